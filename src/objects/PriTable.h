#pragma once

#include "objects/DragFeedback.h"
#include "objects/PriShape.h"

#include <vector>

// A ruled table: the shape's frame and straight interior lines, each kept as a fraction of
// the table's height (rows) or width (columns), so the table resizes freely. It holds no
// text; labels are laid over it.
//
// Band k of an axis with n lines runs from line k-1 (the top or left edge for k = 0) to
// line k (the bottom or right edge for k = n). Editing and hit testing place line i at
// Top + Rnd(Height × RowLines[i]) (Left and Width for columns); drawing truncates.
class TPriTable : public TPriShape, public TTableLineFeedback {
public:
    TPriTable();

    int iRows() const { return mRows; }   // horizontal interior lines
    int iCuls() const { return mCuls; }   // vertical interior lines
    std::vector<double> RowLines;        // fractions of Height, ascending
    std::vector<double> ColLines;        // fractions of Width, ascending
    // The selected row and column band, -1 for none. Hit tests move them (PtInObject is
    // how the mouse picks a band), so they change on a const table too.
    mutable int SelRow = -1;
    mutable int SelCol = -1;

    // --- operations of the kind ---
    // Silver over the selected bands; nothing unless the table is selected.
    void DrawSelection(QPainter& canvas);
    // New line counts (below 0 counts as 0) with evenly spaced lines; an unchanged count
    // keeps its lines.
    void SetLineCounts(int rows, int cols);
    // Whether line or edge `code` may be dragged to `p` (layout px): it must stay more than
    // three pen widths from its neighbours, so a rule never passes another.
    bool CanDragLine(QPoint p, int code) const override;
    // Moves line or edge `code` to `p` (layout px). Every other line keeps its place on the
    // page; the table grows or shrinks by the move. An unknown code changes nothing.
    void DragLine(QPoint p, int code);
    void SpreadRows();
    void SpreadColumns();
    // The row and column edits below leave the table as it was (but for the selection)
    // where they would flatten it or make it larger than a record can store.
    // A copy of the selected band inserted right after it; the table grows by its size. A
    // table without lines doubles and gets one line in the middle. Selection cleared.
    void InsertRow();
    void InsertColumn();
    // The selected band removed, the table shrinking by its size (the line below it goes;
    // for the last band the one above). Nothing without lines. Selection cleared.
    void DeleteRow();
    void DeleteColumn();
    // The line below (right of) the selected band removed, the size kept; a single line
    // goes whatever is selected. Selection cleared.
    void JoinRows();
    void JoinColumns();
    // The rule's two corners (layout px): (Left, y) and (Left + Width, y + pen width) for
    // a row line, (x, Top) and (x + pen width, Top + Height) for a column line. False for
    // an index beyond the lines.
    bool GetRowLineRect(int index, QPoint& p1, QPoint& p2) const;
    bool GetColLineRect(int index, QPoint& p1, QPoint& p2) const;
    // The dragged line across the table at `p`, or the frame with the dragged edge at `p`
    // (layout px), drawn in view pixels.
    void DrawDragLine(QPainter& canvas, int code, QPoint pageSize, QPoint viewSize, QPoint p) override;

    // --- object operations ---
    // Deselecting the table clears its band selection.
    void SetForcusCheck(bool value) override;
    // The base test; a hit selects the bands under `pt`, a miss clears them.
    bool PtInObject(QPoint pt) const override;
    // The frame's handles, then the edges (top, left, right, bottom), then the row lines
    // and the column lines, each from the last to the first. Lines past the hundredth of
    // an axis have no code and are not hit.
    bool PtInHandle(QPoint pt, int& index) const override;
    // Shape copy; unless geometryOnly the line counts, selections and lines.
    void AssignObject(const TPriBase& source, bool geometryOnly) override;
    // A count below 1 has no lines in the record; counts whose lines the record cannot
    // hold fail before anything is allocated.
    bool LoadFromStream(TStreamReader& stream, int version) override;
    bool SaveToStream(TStreamWriter& stream, int version) const override;
    // Layout: frame, band selection, rules, then the handles.
    void DrawObject(TBltMode mode, QPainter& canvas) override;
    // Into `r` (device px) clipped to the label cell, at the device pen width and corner.
    void PrintObject(QPainter& canvas, const QRect& r, const QRect& cell, const TRect& margins, QPoint origin,
                     bool singleLabel) override;
    // Into `r` of a thumbnail, as the layout shows it without the selection.
    void DrawToBitmap(QPainter& canvas, const QRect& r, QPoint imageSize, QPoint pageSize) override;
    // The frame (square when RoundNum is 0, flat line ends then) and the rules with one
    // pen; the bands in bmLayout. Preview and print clip to `clipRect` and use the device
    // corner size. The painter comes back as it was given.
    void DrawShape(QPainter& canvas, const TRect& r, const TRect& clipRect, int penWidth, TBltMode mode) override;

private:
    int mRows = 0;
    int mCuls = 0;
};
