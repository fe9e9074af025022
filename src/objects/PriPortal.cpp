/*
 * Draws and edits a portal, a frame split into Rows equal rows, where only the first row,
 * ObjHeight tall, is moved and sized by the user while Height follows as ObjHeight times the row
 * count. BeginDrag, DragSize and ApplyDrag must run in that order: the first scales the first row
 * into view pixels, the second replaces DragRect with the dragged rectangle, the third writes it
 * back. Layout drawing, printing and thumbnails all go through DrawPortal, each passing its own
 * pen width and row spacing. Loading and saving read and write the same fields in the same order.
 */
#include "objects/PriPortal.h"

#include "objects/RecordText.h"
#include "objects/FigurePainting.h"
#include "objects/PriColor.h"
#include "io/PriStream.h"

#include <QPainter>

#include <algorithm>

namespace {

// A damaged record may carry no rows; it draws and sizes as one row.
int rowsOf(int rows) { return std::max(rows, 1); }

} // namespace

TPriPortal::TPriPortal() : TPriBase(OBJECT_PORTAL) {}

// Indices up to 2 sit on the top edge, 3 and 4 halfway down the first row, and the rest at its
// bottom, each 3 pixels above its line; with Top 100 and ObjHeight 40, index 3 gives 117.
int TPriPortal::GetHandleTop(int index) const {
    if (index <= 2)
        return Top - 3;
    if (index <= 4)
        return Top + ObjHeight / 2 - 3;
    return Top + ObjHeight - 3;
}

void TPriPortal::DrawFocus(QPainter& canvas) {
    if (mForcusCheck)
        DrawHandleSquares(canvas, mHandles, LockCheck);
}

void TPriPortal::BeginDrag(QPoint pageSize, QPoint viewSize) {
    // View pixels per page pixel; with a page 1000 wide shown 500 wide, fx is 0.5 and Left 200
    // becomes 100.
    const double fx = static_cast<double>(viewSize.x()) / pageSize.x();
    const double fy = static_cast<double>(viewSize.y()) / pageSize.y();
    DragRect = {Rnd(Left * fx), Rnd(Top * fy), Rnd((Left + Width) * fx), Rnd((Top + ObjHeight) * fy)};
    // The new drag starts with no previous frame drawn.
    LastFrame = {};
}

void TPriPortal::DragSize(QPainter*, QPoint delta, QPoint, int handle, QPoint pageSize, QPoint viewSize) {
    if (LockCheck)
        return;
    // The first row is what the handles size.
    DragRect = DraggedRect({Left, Top, Left + Width, Top + ObjHeight}, handle, delta, pageSize, viewSize);
}

void TPriPortal::ApplyDrag(QPoint pageSize, QPoint) {
    // A rectangle wholly off the page is dropped and the portal keeps its place.
    if (DragRect.Left > pageSize.x() || DragRect.Top > pageSize.y() || DragRect.Right < 0 || DragRect.Bottom < 0)
        return;
    Left = DragRect.Left;
    Top = DragRect.Top;
    Width = DragRect.width();
    ObjHeight = DragRect.height();
    // With ObjHeight 30 and Rows 4, Height becomes 120; a record with no rows gets 30.
    Height = ObjHeight * rowsOf(Rows);
}

void TPriPortal::SizeBy(QPoint delta) {
    if (LockCheck)
        return;
    if (Width > 1)
        Width += delta.x();
    if (ObjHeight > 0) {
        // Traced: ObjHeight 30, Height 120, Rows 4, delta.y -40 gives ObjHeight max(-10, 1) = 1,
        // Height 120 - 160 = -40, then at least 1 × 4 = 4.
        ObjHeight = std::max(ObjHeight + delta.y(), 1);
        Height += delta.y() * rowsOf(Rows);
        Height = std::max(Height, ObjHeight * rowsOf(Rows));
    }
}

void TPriPortal::DrawPortal(QPainter& canvas, const TRect& r, TBltMode mode, int penWidth, const TRect& clip,
                            int rowHeight) {
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing, false);
    if (mode == bmPrint || mode == bmPreview)
        canvas.setClipRect(clip.toQRect(), Qt::IntersectClip);
    // One pixel short of the right and bottom edges, so the outline falls on the last pixel column
    // and row of `r`.
    const QRect frame(r.Left, r.Top, std::max(r.width() - 1, 0), std::max(r.height() - 1, 0));
    // Fill, grey rows, then the lines, so a filled portal still shows which rows repeat.
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(MakeFigureBrush(Brush));
    canvas.drawRect(frame);
    // The hatch only appears while laying out, and only when there is a second row inside `r`.
    if (mode == bmLayout && Rows > 1 && rowHeight < r.height())
        canvas.fillRect(QRect(r.Left, r.Top + rowHeight, r.width(), r.height() - rowHeight),
                        QBrush(toQColor(clr::clSilver), Qt::DiagCrossPattern));
    const QPen pen = MakeGeometricPen(Pen.Color, Pen.Style, penWidth, Qt::FlatCap);
    canvas.setPen(pen);
    canvas.setBrush(Qt::NoBrush);
    canvas.drawRect(frame);
    // Row lines end before the right outline, at least one pixel short.
    const int lineEnd = r.Right - std::max(pen.width(), 1);
    for (int k = 1; k < Rows && rowHeight > 0; ++k) {
        // Taken in 64 bits so a large row count times row height cannot overflow; with Top 0,
        // Bottom 120, rowHeight 30 and Rows 4, lines fall at 30, 60 and 90.
        const qint64 y = r.Top + static_cast<qint64>(k) * rowHeight;
        if (y >= r.Bottom)
            break;
        canvas.drawLine(r.Left, static_cast<int>(y), lineEnd, static_cast<int>(y));
    }
    canvas.restore();
}

void TPriPortal::DrawObject(TBltMode mode, QPainter& canvas) {
    // Layout drawing passes the bounds as clip, though DrawPortal only clips in print and preview.
    DrawPortal(canvas, BoundsRect(), mode, Pen.Width, BoundsRect(), ObjHeight);
    DrawFocus(canvas);
}

void TPriPortal::PrintObject(QPainter& canvas, const QRect& r, const QRect& cell, const TRect&, QPoint, bool) {
    // Row spacing comes from the device rectangle: a height of 119 with 4 rows gives (119 + 1) / 4
    // = 30.
    DrawPortal(canvas, TRect::fromQRect(r), bmPrint, ScaleToDevice(4, 1, mSamePSize), TRect::fromQRect(cell),
               (r.height() + 1) / rowsOf(Rows));
}

void TPriPortal::DrawToBitmap(QPainter& canvas, const QRect& r, QPoint, QPoint) {
    DrawPortal(canvas, TRect::fromQRect(r), bmPrint, Pen.Width, TRect::fromQRect(r), (r.height() + 1) / rowsOf(Rows));
}

void TPriPortal::SetSamePSize(int size) {
    // Pen.Width and the stored size are kept equal, so loading the size also sets the drawing
    // width.
    mSamePSize = size;
    Pen.Width = size;
}

void TPriPortal::AssignObject(const TPriBase& source, bool geometryOnly) {
    TPriBase::AssignObject(source, geometryOnly);
    const auto* s = dynamic_cast<const TPriPortal*>(&source);
    if (!s)
        return;
    // The row height travels with the geometry, so even a geometry-only copy keeps the row layout.
    ObjHeight = s->ObjHeight;
    if (geometryOnly)
        return;
    Rows = s->Rows;
    Dataname = s->Dataname;
    mDatanameKept = s->mDatanameKept;
    mSamePSize = s->mSamePSize;
    Pen = s->Pen;
    Brush = s->Brush;
}

void TPriPortal::MmToScreen(QPoint pageSize, int screenInch) {
    TPriBase::MmToScreen(pageSize, screenInch);
    // After the base conversion, the row height is derived from the whole height: Height 121 with
    // 4 rows gives 30.
    ObjHeight = Height / rowsOf(Rows);
}

bool TPriPortal::LoadFromStream(TStreamReader& stream, int) {
    try {
        LoadBase(stream);
        ObjHeight = stream.readInt32();
        Rows = stream.readInt32();
        Dataname = ReadRecordText(stream, mDatanameKept);
        Pen.Color = stream.readColor64();
        Pen.Style = static_cast<TPenStyle>(stream.readEnum32());
        // Goes through SetSamePSize so the pen width matches the stored size.
        SetSamePSize(stream.readInt32());
        Brush.Color = stream.readColor64();
        Brush.Style = static_cast<TBrushStyle>(stream.readEnum32());
        return true;
    } catch (const EStreamError&) {
        return false;
    }
}

bool TPriPortal::SaveToStream(TStreamWriter& stream, int) const {
    try {
        SaveBase(stream);
        stream.writeInt32(ObjHeight);
        stream.writeInt32(Rows);
        WriteRecordText(stream, Dataname, mDatanameKept);
        stream.writePen(Pen.Color, Pen.Style);
        stream.writeInt32(mSamePSize);
        stream.writeBrush(Brush.Color, Brush.Style);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
