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
    int PrintPenSize = 0;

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

private:
    int mSamePSize = 1;
};
