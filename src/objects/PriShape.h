#pragma once

#include "objects/PenBrush.h"
#include "objects/PriBase.h"

// Stored as its ordinal.
enum TBltShape : std::uint8_t { nothing, RectAngle, RoundRect, Ellipse, Eraser };

// A rectangle, rounded rectangle, ellipse or eraser (an opaque white rectangle) with its
// own pen and brush. The base of the table.
class TPriShape : public TPriBase {
public:
    TPriShape();

    TBltShape Shape = nothing;
    TPriPen Pen;
    TPriBrush Brush;
    int RoundNum = 10;      // corner ellipse size of a RoundRect, layout pixels
    // Outline width and corner size on the current print or preview device, set by
    // CalcPrintRect and CalcAreaRect (which are const to every other kind).
    mutable int PrintPenSize = 0;
    mutable int PrintRoundSize = 0;

    int SamePSize() const { return mSamePSize; }
    // The outline width in layout pixels; the pen's width follows.
    void SetSamePSize(int size);

    // Base copy; unless geometryOnly the figure, pen, brush, RoundNum and SamePSize.
    void AssignObject(const TPriBase& source, bool geometryOnly) override;
    // RoundNum is part of the record only from version 5 on, when reading and writing.
    bool LoadFromStream(TStreamReader& stream, int version) override;
    bool SaveToStream(TStreamWriter& stream, int version) const override;

    // Handles only, no frame; nothing unless selected.
    void DrawFocus(QPainter& canvas) override;
    // The base rectangle; then the device outline width and corner size.
    void CalcPrintRect(bool offset, QPoint deviceInch, double offsetX, double offsetY, QRect& r) const override;
    void CalcAreaRect(QPoint destSize, QPoint pageSize, const TRect& margins, QPoint deviceInch,
                      QRect& r) const override;
    // Draws into `r` (device pixels) clipped to the label cell, at the device width.
    void PrintObject(QPainter& canvas, const QRect& r, const QRect& cell, const TRect& margins, QPoint origin,
                     bool singleLabel) override;
    // Draws on the layout at the screen width, then the handles.
    void DrawObject(TBltMode mode, QPainter& canvas) override;
    // Draws into `r` of a thumbnail at the screen width, clipped to nothing.
    void DrawToBitmap(QPainter& canvas, const QRect& r, QPoint imageSize, QPoint pageSize) override;

    // The one drawing routine of every device. `r` and `clipRect` are edge rectangles.
    // Preview and print clip to `clipRect` and use PrintRoundSize for the corners; the
    // other modes draw unclipped with RoundNum. The outline is centred on the figure's
    // edge, which runs through the first and the last pixel column and row of `r`, as a
    // printer's rectangle does; without an outline the fill stops one pixel short of the
    // right and bottom edges. An eraser is that outline-less white rectangle whatever the
    // pen and brush say. The painter comes back as it was given.
    virtual void DrawShape(QPainter& canvas, const TRect& r, const TRect& clipRect, int penWidth, TBltMode mode);

protected:
    explicit TPriShape(TObjectNumber kind);
    void ReadShapeRecord(TStreamReader& stream, int version);
    void WriteShapeRecord(TStreamWriter& stream, int version) const;

private:
    int mSamePSize = 1;
};
