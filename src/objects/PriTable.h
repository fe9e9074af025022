#pragma once

#include "objects/PriShape.h"

#include <vector>

// A ruled table: the shape's frame and straight interior lines, each kept as a fraction of
// the table's height (rows) or width (columns), so the table resizes freely.
class TPriTable : public TPriShape {
public:
    TPriTable();

    int iRows() const { return mRows; }   // horizontal interior lines
    int iCuls() const { return mCuls; }   // vertical interior lines
    std::vector<double> RowLines;        // fractions of Height, ascending
    std::vector<double> ColLines;        // fractions of Width, ascending
    int SelRow = -1;
    int SelCol = -1;

    // New line counts with evenly spaced lines; an unchanged count keeps its lines.
    void SetLineCounts(int rows, int cols);
    void SpreadRows();
    void SpreadColumns();

    // Shape copy; unless geometryOnly the line counts, selections and lines.
    void AssignObject(const TPriBase& source, bool geometryOnly) override;
    // A count below 1 has no lines in the record; counts whose lines the record cannot
    // hold fail before anything is allocated.
    bool LoadFromStream(TStreamReader& stream, int version) override;
    bool SaveToStream(TStreamWriter& stream, int version) const override;

private:
    int mRows = 0;
    int mCuls = 0;
};
