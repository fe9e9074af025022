#pragma once

#include "objects/PenBrush.h"
#include "objects/PriBase.h"

#include <QByteArray>
#include <QString>

// A block of repeated rows: Rows rows of ObjHeight layout pixels each. In merge printing
// the objects of the first row are drawn once per row with successive records.
class TPriPortal : public TPriBase {
public:
    TPriPortal();

    int Rows = 1;
    int ObjHeight = 0; // one row, layout pixels
    QString Dataname;  // the field definition file the rows show
    TPriPen Pen;
    TPriBrush Brush;

    int SamePSize() const { return mSamePSize; }
    // The pen width in layout pixels; the pen's width follows.
    void SetSamePSize(int size);

    // Base copy and ObjHeight; unless geometryOnly also the rows, name, pen and brush.
    void AssignObject(const TPriBase& source, bool geometryOnly) override;
    // The base, then ObjHeight := Height div Rows (the whole height when Rows is not
    // positive, as a damaged record may have it).
    void MmToScreen(QPoint pageSize, int screenInch) override;
    bool LoadFromStream(TStreamReader& stream, int version) override;
    bool SaveToStream(TStreamWriter& stream, int version) const override;

private:
    int mSamePSize = 1;
    QByteArray mDatanameKept;
};
