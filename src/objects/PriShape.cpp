/*
 * Draws a shape as a rectangle, rounded rectangle, ellipse or white eraser, and reads and writes
 * its record. SetSamePSize keeps the stored outline width and Pen.Width equal. Layout drawing uses
 * those screen values. Printing uses PrintPenSize and PrintRoundSize, which CalcPrintRect or
 * CalcAreaRect must compute for the device before PrintObject runs; until then both are 0. Every
 * path ends in DrawShape, which clips only for print and preview. ReadShapeRecord and
 * WriteShapeRecord are shared with derived kinds, which add their own fields after them.
 */
#include "objects/PriShape.h"

#include "objects/FigurePainting.h"
#include "io/PriStream.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

// Delegates so a plain shape and a derived kind are built the same way.
TPriShape::TPriShape() : TPriShape(OBJECT_SHAPE) {}

TPriShape::TPriShape(TObjectNumber kind) : TPriBase(kind) {}

void TPriShape::SetSamePSize(int size) {
    mSamePSize = size;
    Pen.Width = size;
}

void TPriShape::AssignObject(const TPriBase& source, bool geometryOnly) {
    TPriBase::AssignObject(source, geometryOnly);
    const auto* s = dynamic_cast<const TPriShape*>(&source);
    // A source of another kind contributes only the base fields.
    if (!s || geometryOnly)
        return;
    Shape = s->Shape;
    Pen = s->Pen;
    Brush = s->Brush;
    RoundNum = s->RoundNum;
    mSamePSize = s->mSamePSize;
}

void TPriShape::ReadShapeRecord(TStreamReader& s, int version) {
    Shape = static_cast<TBltShape>(s.readEnum32());
    Pen.Color = s.readColor64();
    Pen.Style = static_cast<TPenStyle>(s.readEnum32());
    // Goes through SetSamePSize so the pen width follows the stored size.
    SetSamePSize(s.readInt32());
    Brush.Color = s.readColor64();
    Brush.Style = static_cast<TBrushStyle>(s.readEnum32());
    if (version > 4)
        RoundNum = s.readInt32();
}

void TPriShape::WriteShapeRecord(TStreamWriter& s, int version) const {
    s.writeEnum32(Shape);
    s.writePen(Pen.Color, Pen.Style);
    s.writeInt32(mSamePSize);
    s.writeBrush(Brush.Color, Brush.Style);
    if (version > 4)
        s.writeInt32(RoundNum);
}

bool TPriShape::LoadFromStream(TStreamReader& stream, int version) {
    try {
        LoadBase(stream);
        ReadShapeRecord(stream, version);
        return true;
    } catch (const EStreamError&) {
        return false;
    }
}

bool TPriShape::SaveToStream(TStreamWriter& stream, int version) const {
    try {
        SaveBase(stream);
        WriteShapeRecord(stream, version);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void TPriShape::DrawFocus(QPainter& canvas) {
    if (mForcusCheck)
        DrawHandleSquares(canvas, mHandles, LockCheck);
}

void TPriShape::CalcPrintRect(bool offset, QPoint deviceInch, double offsetX, double offsetY, QRect& r) const {
    TPriBase::CalcPrintRect(offset, deviceInch, offsetX, offsetY, r);
    // Outline width and corner size are scaled from screen to device resolution alongside the
    // rectangle, so PrintObject draws at the device size.
    PrintPenSize = ScaleToDevice(deviceInch.x(), iScreenInch(), mSamePSize);
    PrintRoundSize = ScaleToDevice(deviceInch.x(), iScreenInch(), RoundNum);
}

void TPriShape::CalcAreaRect(QPoint destSize, QPoint pageSize, const TRect& margins, QPoint deviceInch,
                             QRect& r) const {
    TPriBase::CalcAreaRect(destSize, pageSize, margins, deviceInch, r);
    PrintPenSize = ScaleToDevice(deviceInch.x(), iScreenInch(), mSamePSize);
    PrintRoundSize = ScaleToDevice(deviceInch.x(), iScreenInch(), RoundNum);
}

void TPriShape::PrintObject(QPainter& canvas, const QRect& r, const QRect& cell, const TRect&, QPoint, bool) {
    DrawShape(canvas, TRect::fromQRect(r), TRect::fromQRect(cell), PrintPenSize, bmPrint);
}

void TPriShape::DrawObject(TBltMode mode, QPainter& canvas) {
    // Print and preview would clip to the background image's size; layout modes ignore this
    // rectangle.
    const TRect clip{0, 0, BackImage ? BackImage->width() : 0, BackImage ? BackImage->height() : 0};
    DrawShape(canvas, BoundsRect(), clip, Pen.Width, mode);
    DrawFocus(canvas);
}

void TPriShape::DrawToBitmap(QPainter& canvas, const QRect& r, QPoint, QPoint) {
    const TRect box = TRect::fromQRect(r);
    // bmLayout is passed so the thumbnail is neither clipped nor drawn with device corner sizes.
    DrawShape(canvas, box, box, Pen.Width, bmLayout);
}

void TPriShape::DrawShape(QPainter& canvas, const TRect& r, const TRect& clipRect, int penWidth, TBltMode mode) {
    // save/restore gives back the caller's pen, brush and clip on every path out, which is
    // all the clean-up a figure needs.
    canvas.save();
    // Figures are hard-edged: a printed rule must not turn grey at its edges.
    canvas.setRenderHint(QPainter::Antialiasing, false);
    int corner = RoundNum;
    if (mode == bmPreview || mode == bmPrint) {
        canvas.setClipRect(clipRect.toQRect());
        // Print and preview take the device corner size computed by CalcPrintRect or CalcAreaRect.
        corner = PrintRoundSize;
    }
    // The figure's edge runs through its first and last pixel, so a one-pixel outline
    // stays inside `r` and a wide one is centred on the same line.
    const int l = std::min(r.Left, r.Right), t = std::min(r.Top, r.Bottom);
    // Normalised so a reversed `r` still draws: for Left 10 and Right 50, the figure spans x
    // 10..49.
    const QRect figure(l, t, std::max(std::abs(r.width()) - 1, 0), std::max(std::abs(r.height()) - 1, 0));
    if (Shape == Eraser) {
        canvas.setPen(Qt::NoPen);
        canvas.setBrush(Qt::white);
        canvas.drawRect(figure);
    } else if (Shape != nothing) {
        // Flat caps keep rectangle corners square; the other figures use round caps.
        canvas.setPen(MakeGeometricPen(Pen.Color, Pen.Style, penWidth, Shape == RectAngle ? Qt::FlatCap : Qt::RoundCap));
        canvas.setBrush(MakeFigureBrush(Brush));
        switch (Shape) {
        case RectAngle: canvas.drawRect(figure); break;
        // RoundNum is the corner ellipse's full size, so the radius is half of it.
        case RoundRect: canvas.drawRoundedRect(figure, corner / 2.0, corner / 2.0, Qt::AbsoluteSize); break;
        case Ellipse: canvas.drawEllipse(figure); break;
        default: break;
        }
    }
    canvas.restore();
}
