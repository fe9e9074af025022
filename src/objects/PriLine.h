#pragma once

#include "objects/PenBrush.h"
#include "objects/PriBase.h"

#include <QPoint>

// A straight line between two ends, edited by its ends. Its bounds are always the box of
// the two ends; the stored ends only give the line's direction, because loading places
// them on the corners of the bounds.
class TPriLine : public TPriBase {
public:
    TPriLine();

    QPoint StartPoint; // layout pixels
    QPoint EndPoint;   // layout pixels
    TPriPen Pen;
    // Width on the current print or preview device, set by CalcPrintRect and CalcAreaRect.
    mutable int PrintPenSize = 0;

    int SamePSize() const { return mSamePSize; }
    // The line width in layout pixels; the pen's width follows.
    void SetSamePSize(int size);

    // Base copy, then the ends, pen and SamePSize whatever geometryOnly says.
    void AssignObject(const TPriBase& source, bool geometryOnly) override;
    // Bounds from 0.1 mm like the base (a zero extent stays zero), then the ends placed on
    // the corners of the bounds in the stored direction.
    void MmToScreen(QPoint pageSize, int screenInch) override;
    bool LoadFromStream(TStreamReader& stream, int version) override;
    bool SaveToStream(TStreamWriter& stream, int version) const override;

    // --- geometry ---
    // Store one end; the bounds are left as they are.
    void SetStartPoint(QPoint p) { StartPoint = p; }
    void SetEndPoint(QPoint p) { EndPoint = p; }
    // An odd handle grabs EndPoint, an even one StartPoint; the other end stays fixed.
    QPoint FixedEnd(int handle) const { return handle % 2 != 0 ? StartPoint : EndPoint; }
    QPoint DraggedEnd(int handle) const { return handle % 2 != 0 ? EndPoint : StartPoint; }
    // The fixed end becomes StartPoint and the dragged end moved by `delta` EndPoint, so
    // dragging the start swaps the roles of the ends; the bounds follow the ends.
    void MoveEnd(int handle, QPoint delta);
    // Hit along the segment, about two pixels across a slanting line and only on its own
    // row or column for a level or upright one. Deleted lines are never hit.
    bool PtInObject(QPoint pt) const override;
    // Handle 0 (and every even one) is the square around StartPoint, 1 (and every odd one)
    // the square around EndPoint.
    void UpdateHandles() override;
    // Refused while locked or when the moved box would leave the display bitmap (the
    // shared page when there is none); otherwise the bounds and both ends move.
    void MoveBy(QPoint delta) override;
    // Widens by delta.x when wider than 1 and heightens by delta.y when taller than 1 by
    // moving the right and the bottom end; the bounds stay the box of the ends.
    void SizeBy(QPoint delta) override;
    // DragRect in layout pixels: the moved edge carries the end on that side with it.
    void ApplyDrag(QPoint pageSize, QPoint viewSize) override;
    // Both ends' x (axis 0) or y (axis 1) become to + rnd(factor × (v - from)); the caller
    // sets the bounds.
    void ScaleAxis(int axis, int from, double factor, int to) override;

    // --- drawing ---
    void DrawFocus(QPainter& canvas) override;
    // The base rectangle; then the device width.
    void CalcPrintRect(bool offset, QPoint deviceInch, double offsetX, double offsetY, QRect& r) const override;
    void CalcAreaRect(QPoint destSize, QPoint pageSize, const TRect& margins, QPoint deviceInch,
                      QRect& r) const override;
    // Draws between the corners of `r` on the line's diagonal, clipped to the label cell.
    void PrintObject(QPainter& canvas, const QRect& r, const QRect& cell, const TRect& margins, QPoint origin,
                     bool singleLabel) override;
    void DrawObject(TBltMode mode, QPainter& canvas) override;
    void DrawToBitmap(QPainter& canvas, const QRect& r, QPoint imageSize, QPoint pageSize) override;
    // The one drawing routine: a flat-ended geometric pen of the line's colour and style,
    // clipped to `clipRect` only in print mode. The painter comes back as it was given.
    virtual void DrawLine(QPainter& canvas, QPoint from, QPoint to, const TRect& clipRect, int penWidth,
                          TBltMode mode);

    // --- drag feedback: lines are never shown as frames ---
    void EndDrag(QPainter* canvas) override;
    void DrawDragFrame(QPainter* canvas) override;
    void DrawDragOutline(QPainter& canvas, QPoint viewSize, QPoint pageSize) override;
    // Draws the line where the drag would put it, black, in view pixels. Moving: `current`
    // is the mouse offset from the press in view pixels. Sizing an end by `handle`: from
    // the fixed end to the dragged end plus (current - pressPoint), or with `constrain` to
    // (current.x, fixed y) when current.x is not 0, else to (fixed x, current.y).
    void DrawDragLine(QPainter& canvas, int handle, QPoint pressPoint, QPoint current, QPoint viewSize,
                      QPoint pageSize, bool moving, bool constrain) const;

private:
    // Bounds := the box of the two ends.
    void BoundsFromEnds();
    // The ends of a line drawn into `r` (x, y, width, height): the corners on its diagonal.
    void EndsIn(const QRect& r, QPoint& from, QPoint& to) const;

    int mSamePSize = 1;
};
