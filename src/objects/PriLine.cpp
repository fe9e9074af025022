/*
 * Implements the straight-line print object: two ends in layout pixels whose box is kept as the
 * object's bounds. Loading reads the raw ends, and MmToScreen then rebuilds the bounds from the
 * millimetre fields and puts the ends back on the corners of those bounds, keeping only the stored
 * direction. The editing methods change ends and bounds together, mostly through BoundsFromEnds.
 * Screen, print and bitmap output all go through DrawLine. Printing uses PrintPenSize, so
 * CalcPrintRect or CalcAreaRect must run for the device before PrintObject. During a drag the line
 * itself is drawn, never a frame.
 */
#include "objects/PriLine.h"

#include "objects/FigurePainting.h"
#include "io/PriStream.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

TPriLine::TPriLine() : TPriBase(OBJECT_LINE) {}

// Keeps mSamePSize and Pen.Width in step; LoadFromStream goes through here so a loaded width
// reaches the pen.
void TPriLine::SetSamePSize(int size) {
    mSamePSize = size;
    Pen.Width = size;
}

void TPriLine::AssignObject(const TPriBase& source, bool geometryOnly) {
    TPriBase::AssignObject(source, geometryOnly);
    const auto* s = dynamic_cast<const TPriLine*>(&source);
    if (!s)
        return;
    // The ends are the line's geometry, so they travel even with a geometry-only copy.
    StartPoint = s->StartPoint;
    EndPoint = s->EndPoint;
    Pen = s->Pen;
    mSamePSize = s->mSamePSize;
}

void TPriLine::MmToScreen(QPoint pageSize, int screenInch) {
    Left = MmToPixel(MmLeft, screenInch);
    Top = MmToPixel(MmTop, screenInch);
    Width = MmWidth > 0 ? MmToPixel(MmWidth, screenInch) : 0;
    Height = MmHeight > 0 ? MmToPixel(MmHeight, screenInch) : 0;
    // With clamping on, a box lying wholly off the page on one axis is pulled back to that axis's
    // page edge; the size is kept.
    if (PageClampOn() && (Left + Width < 0 || Left > pageSize.x()))
        Left = 0;
    if (PageClampOn() && (Top + Height < 0 || Top > pageSize.y()))
        Top = 0;
    // The direction is read from the old ends before they are overwritten. Start (50,10), end
    // (20,10), Left 20, Width 30: sx > ex, so start x becomes 50 and end x 20. On a tie both ends
    // get Left + Width, which is Left for a zero width.
    const int sx = StartPoint.x(), ex = EndPoint.x();
    if (sx < ex) {
        StartPoint.setX(Left);
        EndPoint.setX(Left + Width);
    } else {
        StartPoint.setX(Left + Width);
        EndPoint.setX(sx == ex ? Left + Width : Left);
    }
    const int sy = StartPoint.y(), ey = EndPoint.y();
    if (sy < ey) {
        StartPoint.setY(Top);
        EndPoint.setY(Top + Height);
    } else {
        StartPoint.setY(Top + Height);
        EndPoint.setY(sy == ey ? Top + Height : Top);
    }
    RememberScreen(pageSize, screenInch);
}

// The version is ignored. Fields come in the order SaveToStream writes them: base, start x and y,
// end x and y, pen colour and style, width. A stream error returns false, and whatever was read
// before it stays in place.
bool TPriLine::LoadFromStream(TStreamReader& stream, int) {
    try {
        LoadBase(stream);
        const int sx = stream.readInt32();
        const int sy = stream.readInt32();
        StartPoint = QPoint(sx, sy);
        const int ex = stream.readInt32();
        const int ey = stream.readInt32();
        EndPoint = QPoint(ex, ey);
        Pen.Color = stream.readColor64();
        Pen.Style = static_cast<TPenStyle>(stream.readEnum32());
        SetSamePSize(stream.readInt32());
        return true;
    } catch (const EStreamError&) {
        return false;
    }
}

bool TPriLine::SaveToStream(TStreamWriter& stream, int) const {
    try {
        SaveBase(stream);
        stream.writeInt32(StartPoint.x());
        stream.writeInt32(StartPoint.y());
        stream.writeInt32(EndPoint.x());
        stream.writeInt32(EndPoint.y());
        stream.writePen(Pen.Color, Pen.Style);
        stream.writeInt32(mSamePSize);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Start (40,10) and end (10,30) give Left 10, Top 10, Width 30, Height 20.
void TPriLine::BoundsFromEnds() {
    Left = std::min(StartPoint.x(), EndPoint.x());
    Top = std::min(StartPoint.y(), EndPoint.y());
    Width = std::abs(StartPoint.x() - EndPoint.x());
    Height = std::abs(StartPoint.y() - EndPoint.y());
}

// Both ends are read before StartPoint is overwritten. Handle 0 drags the start, so afterwards
// StartPoint is the old EndPoint and EndPoint is the old StartPoint plus delta.
void TPriLine::MoveEnd(int handle, QPoint delta) {
    const QPoint fixed = FixedEnd(handle);
    const QPoint dragged = DraggedEnd(handle) + delta;
    StartPoint = fixed;
    EndPoint = dragged;
    BoundsFromEnds();
}

bool TPriLine::PtInObject(QPoint pt) const {
    if (UndoCheck)
        return false;
    // Wide arithmetic: a cross product of two page-sized vectors overflows 32 bits long
    // before a page does.
    auto hits = [pt](QPoint a, QPoint b) {
        const long long dx = b.x() - a.x(), dy = b.y() - a.y();
        const long long px = pt.x() - a.x(), py = pt.y() - a.y();
        const bool inX = dx > 0 ? (0 <= px && px <= dx) : (dx <= px && px <= 0);
        const bool inY = dy > 0 ? (0 <= py && py <= dy) : (dy <= py && py <= 0);
        const long long ax = std::llabs(dx), ay = std::llabs(dy);
        // |cross| equals the distance from the line times its length. 2·max + min lies between two
        // and three lengths, so a hit lands within about two to three pixels. A zero-length line
        // has 0 < 0 and is never hit. A level line fails inY off its own row.
        return inX && inY && std::llabs(px * dy - py * dx) < 2 * std::max(ax, ay) + std::min(ax, ay);
    };
    return hits(StartPoint, EndPoint) || hits(EndPoint, StartPoint);
}

void TPriLine::UpdateHandles() {
    for (int i = 0; i < 8; ++i) {
        const QPoint c = i % 2 == 0 ? StartPoint : EndPoint;
        // A 7×7 square, from c−3 to c+4, around the chosen end.
        mHandles[static_cast<size_t>(i)] = {c.x() - 3, c.y() - 3, c.x() + 4, c.y() + 4};
    }
}

void TPriLine::MoveBy(QPoint delta) {
    if (LockCheck)
        return;
    // A line may travel as far as the bitmap it is drawn on reaches; an object that has
    // not been placed on a canvas yet goes by the shared page.
    const QPoint area =
        BackImage && !BackImage->isNull() ? QPoint(BackImage->width(), BackImage->height()) : GetPageSize();
    const int nl = Left + delta.x(), nt = Top + delta.y();
    // With an area 800 wide, Left 790 and delta.x 20 give nl 810, and the move is refused as a
    // whole.
    if (nl > area.x() || nt > area.y() || nl + Width < 0 || nt + Height < 0)
        return;
    Left = nl;
    Top = nt;
    StartPoint += delta;
    EndPoint += delta;
}

void TPriLine::SizeBy(QPoint delta) {
    if (LockCheck)
        return;
    // Growing the box means moving the right (or bottom) end, whichever end that is, so
    // the box and the ends keep describing the same line; a level or upright line has no
    // extent to grow on that axis, as a box of width 0 or 1 never grows.
    if (Width > 1)
        (StartPoint.x() > EndPoint.x() ? StartPoint : EndPoint).rx() += delta.x();
    if (Height > 1)
        (StartPoint.y() > EndPoint.y() ? StartPoint : EndPoint).ry() += delta.y();
    BoundsFromEnds();
}

void TPriLine::ApplyDrag(QPoint pageSize, QPoint) {
    const TRect& d = DragRect;
    // A drag box lying wholly outside the page is ignored.
    if (pageSize.x() < d.Left || pageSize.y() < d.Top || d.Right < 0 || d.Bottom < 0)
        return;
    // On a tie (an upright line) the end point is taken as the far end and the start as
    // the near one.
    QPoint& rightEnd = StartPoint.x() > EndPoint.x() ? StartPoint : EndPoint;
    QPoint& leftEnd = StartPoint.x() > EndPoint.x() ? EndPoint : StartPoint;
    // An unchanged left edge means the right edge moved, so the right end follows it. If neither
    // edge matches, as after a plain move, that axis keeps its ends and bounds.
    if (d.Left == Left) {
        rightEnd.setX(d.Right);
        Left = d.Left;
        Width = d.width();
    } else if (Left + Width == d.Right) {
        leftEnd.setX(d.Left);
        Left = d.Left;
        Width = d.width();
    }
    QPoint& bottomEnd = StartPoint.y() > EndPoint.y() ? StartPoint : EndPoint;
    QPoint& topEnd = StartPoint.y() > EndPoint.y() ? EndPoint : StartPoint;
    if (d.Top == Top) {
        bottomEnd.setY(d.Bottom);
        Top = d.Top;
        Height = d.height();
    } else if (Top + Height == d.Bottom) {
        topEnd.setY(d.Top);
        Top = d.Top;
        Height = d.height();
    }
}

void TPriLine::ScaleAxis(int axis, int from, double factor, int to) {
    if (axis == 0) {
        // from 100, factor 2, to 50: x 130 becomes 50 + 60 = 110.
        StartPoint.setX(to + Rnd(factor * (StartPoint.x() - from)));
        EndPoint.setX(to + Rnd(factor * (EndPoint.x() - from)));
    } else {
        StartPoint.setY(to + Rnd(factor * (StartPoint.y() - from)));
        EndPoint.setY(to + Rnd(factor * (EndPoint.y() - from)));
    }
}

void TPriLine::DrawFocus(QPainter& canvas) {
    if (mForcusCheck)
        DrawHandleSquares(canvas, mHandles, LockCheck);
}

void TPriLine::CalcPrintRect(bool offset, QPoint deviceInch, double offsetX, double offsetY, QRect& r) const {
    TPriBase::CalcPrintRect(offset, deviceInch, offsetX, offsetY, r);
    // Converts the layout-pixel width to the device's horizontal resolution for both axes. The
    // field is mutable because this method is const.
    PrintPenSize = ScaleToDevice(deviceInch.x(), iScreenInch(), mSamePSize);
}

void TPriLine::CalcAreaRect(QPoint destSize, QPoint pageSize, const TRect& margins, QPoint deviceInch,
                            QRect& r) const {
    TPriBase::CalcAreaRect(destSize, pageSize, margins, deviceInch, r);
    PrintPenSize = ScaleToDevice(deviceInch.x(), iScreenInch(), mSamePSize);
}

void TPriLine::EndsIn(const QRect& r, QPoint& from, QPoint& to) const {
    const int x = r.x(), y = r.y(), w = r.width(), h = r.height();
    const bool rightward = StartPoint.x() < EndPoint.x();
    const bool downward = StartPoint.y() < EndPoint.y();
    // For r (100,200,50,30), start (10,40) and end (60,20): the line runs rightward and not
    // downward, so from is (100,230) and to is (150,200).
    from = QPoint(rightward ? x : x + w, downward ? y : y + h);
    to = QPoint(rightward ? x + w : x, downward ? y + h : y);
    // An upright or level line stays so however its box was rounded.
    if (StartPoint.x() == EndPoint.x())
        to.setX(from.x());
    if (StartPoint.y() == EndPoint.y())
        to.setY(from.y());
}

void TPriLine::PrintObject(QPainter& canvas, const QRect& r, const QRect& cell, const TRect&, QPoint, bool) {
    QPoint from, to;
    EndsIn(r, from, to);
    // Uses PrintPenSize, so the device width must already have been set for this printer; the line
    // is clipped to the cell.
    DrawLine(canvas, from, to, TRect::fromQRect(cell), PrintPenSize, bmPrint);
}

void TPriLine::DrawObject(TBltMode mode, QPainter& canvas) {
    // The clip is the display bitmap's size, or empty without one. DrawLine applies it only in
    // print mode.
    const TRect clip{0, 0, BackImage ? BackImage->width() : 0, BackImage ? BackImage->height() : 0};
    DrawLine(canvas, StartPoint, EndPoint, clip, Pen.Width, mode);
    DrawFocus(canvas);
}

void TPriLine::DrawToBitmap(QPainter& canvas, const QRect& r, QPoint, QPoint) {
    QPoint from, to;
    EndsIn(r, from, to);
    // Draws at the layout width Pen.Width, unscaled to the bitmap.
    DrawLine(canvas, from, to, TRect::fromQRect(r), Pen.Width, bmImageOut);
}

void TPriLine::DrawLine(QPainter& canvas, QPoint from, QPoint to, const TRect& clipRect, int penWidth,
                        TBltMode mode) {
    // Save and restore keep the pen, brush, clip and antialiasing from leaking into the caller's
    // painter.
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing, false);
    canvas.setPen(MakeGeometricPen(Pen.Color, Pen.Style, penWidth, Qt::FlatCap));
    canvas.setBrush(Qt::NoBrush);
    if (mode == bmPrint)
        canvas.setClipRect(clipRect.toQRect());
    canvas.drawLine(from, to);
    canvas.restore();
}

void TPriLine::EndDrag(QPainter*) {
    // The drag state is cleared only for a focused, unlocked line.
    if (mForcusCheck && !LockCheck) {
        DragRect = {};
        LastFrame = {};
    }
}

// Draws nothing; it only records DragRect as the last frame.
void TPriLine::DrawDragFrame(QPainter*) { LastFrame = DragRect; }

void TPriLine::DrawDragOutline(QPainter&, QPoint, QPoint) {}

void TPriLine::DrawDragLine(QPainter& canvas, int handle, QPoint pressPoint, QPoint current, QPoint viewSize,
                            QPoint pageSize, bool moving, bool constrain) const {
    if (pageSize.x() <= 0 || pageSize.y() <= 0 || viewSize.x() <= 0 || viewSize.y() <= 0)
        return;
    // Page-to-view scale; the guard above keeps these divisions off zero.
    const double fx = static_cast<double>(viewSize.x()) / pageSize.x();
    const double fy = static_cast<double>(viewSize.y()) / pageSize.y();
    auto toView = [fx, fy](QPoint p) { return QPoint(Rnd(p.x() * fx), Rnd(p.y() * fy)); };
    QPoint from, to;
    if (moving) {
        // The mouse offset is in view pixels, so it is turned back into page pixels before being
        // added to the ends. With fx 0.5, a current of (10,0) gives an offset of (20,0).
        const QPoint offset(Rnd(current.x() / fx), Rnd(current.y() / fy));
        from = toView(StartPoint + offset);
        to = toView(EndPoint + offset);
    } else {
        from = toView(FixedEnd(handle));
        if (constrain)
            to = current.x() != 0 ? QPoint(current.x(), from.y()) : QPoint(from.x(), current.y());
        else
            to = toView(DraggedEnd(handle)) + (current - pressPoint);
    }
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing, false);
    // Black, at the layout width and not scaled to the view.
    canvas.setPen(MakeGeometricPen(clr::clBlack, Pen.Style, Pen.Width, Qt::FlatCap));
    canvas.setBrush(Qt::NoBrush);
    canvas.drawLine(from, to);
    canvas.restore();
}
