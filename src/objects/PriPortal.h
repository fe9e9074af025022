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

    // The frame and its row lines inside `r`: the canvas pen `penWidth` device pixels wide,
    // rows `rowHeight` apart. Print and preview clip to `clip`; the layout greys the rows
    // below the first with a silver diagonal hatch.
    void DrawPortal(QPainter& canvas, const TRect& r, TBltMode mode, int penWidth, const TRect& clip,
                    int rowHeight);

    // Handles sit around the first row, the one the user designs.
    int GetHandleTop(int index) const override;
    void DrawFocus(QPainter& canvas) override;
    // Drags and sizes work on the first row; the other rows follow its height.
    void BeginDrag(QPoint pageSize, QPoint viewSize) override;
    void DragSize(QPainter* canvas, QPoint delta, QPoint anchor, int handle, QPoint pageSize,
                  QPoint viewSize) override;
    void ApplyDrag(QPoint pageSize, QPoint viewSize) override;
    // Width and row height change; Height stays ObjHeight × Rows.
    void SizeBy(QPoint delta) override;
    void DrawObject(TBltMode mode, QPainter& canvas) override;
    // The pen is 4 × SamePSize device pixels wide, whatever the printer's resolution.
    void PrintObject(QPainter& canvas, const QRect& r, const QRect& cell, const TRect& margins, QPoint origin,
                     bool singleLabel) override;
    void DrawToBitmap(QPainter& canvas, const QRect& r, QPoint imageSize, QPoint pageSize) override;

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
