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
    int PrintPenSize = 0;   // outline width on the current device
    int PrintRoundSize = 0; // corner size on the current device

    int SamePSize() const { return mSamePSize; }
    // The outline width in layout pixels; the pen's width follows.
    void SetSamePSize(int size);

    // Base copy; unless geometryOnly the figure, pen, brush, RoundNum and SamePSize.
    void AssignObject(const TPriBase& source, bool geometryOnly) override;
    // RoundNum is part of the record only from version 5 on, when reading and writing.
    bool LoadFromStream(TStreamReader& stream, int version) override;
    bool SaveToStream(TStreamWriter& stream, int version) const override;

protected:
    explicit TPriShape(TObjectNumber kind);
    void ReadShapeRecord(TStreamReader& stream, int version);
    void WriteShapeRecord(TStreamWriter& stream, int version) const;

private:
    int mSamePSize = 1;
};
