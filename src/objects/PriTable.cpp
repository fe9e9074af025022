#include "objects/PriTable.h"

#include "io/PriStream.h"

#include <algorithm>

TPriTable::TPriTable() : TPriShape(OBJECT_TABLE) { RoundNum = 0; }

void TPriTable::SetLineCounts(int rows, int cols) {
    if (rows != mRows) {
        mRows = rows;
        RowLines.assign(static_cast<size_t>(std::max(rows, 0)), 0.0);
        SpreadRows();
    }
    if (cols != mCuls) {
        mCuls = cols;
        ColLines.assign(static_cast<size_t>(std::max(cols, 0)), 0.0);
        SpreadColumns();
    }
}

void TPriTable::SpreadRows() {
    for (size_t i = 0; i < RowLines.size(); ++i)
        RowLines[i] = static_cast<double>(i + 1) / (mRows + 1);
}

void TPriTable::SpreadColumns() {
    for (size_t j = 0; j < ColLines.size(); ++j)
        ColLines[j] = static_cast<double>(j + 1) / (mCuls + 1);
}

void TPriTable::AssignObject(const TPriBase& source, bool geometryOnly) {
    TPriShape::AssignObject(source, geometryOnly);
    const auto* s = dynamic_cast<const TPriTable*>(&source);
    if (!s || geometryOnly)
        return;
    mRows = s->mRows;
    mCuls = s->mCuls;
    SelRow = s->SelRow;
    SelCol = s->SelCol;
    RowLines = s->RowLines;
    ColLines = s->ColLines;
}

bool TPriTable::LoadFromStream(TStreamReader& stream, int version) {
    try {
        LoadBase(stream);
        ReadShapeRecord(stream, version);
        const int rows = stream.readInt32();
        const int cols = stream.readInt32();
        const qint64 lines = static_cast<qint64>(std::max(rows, 0)) + std::max(cols, 0);
        if (lines * 8 > stream.remaining())
            throw EStreamError("TPriTable: more lines than the record holds");
        std::vector<double> rowLines(static_cast<size_t>(std::max(rows, 0)));
        for (double& v : rowLines)
            v = stream.readDouble64();
        std::vector<double> colLines(static_cast<size_t>(std::max(cols, 0)));
        for (double& v : colLines)
            v = stream.readDouble64();
        mRows = rows;
        mCuls = cols;
        RowLines = std::move(rowLines);
        ColLines = std::move(colLines);
        return true;
    } catch (const EStreamError&) {
        return false;
    }
}

bool TPriTable::SaveToStream(TStreamWriter& stream, int version) const {
    try {
        SaveBase(stream);
        WriteShapeRecord(stream, version);
        stream.writeInt32(mRows);
        stream.writeInt32(mCuls);
        // The counts say how many lines follow; the arrays always hold that many.
        for (int i = 0; i < mRows; ++i)
            stream.writeDouble64(i < static_cast<int>(RowLines.size()) ? RowLines[static_cast<size_t>(i)] : 0.0);
        for (int j = 0; j < mCuls; ++j)
            stream.writeDouble64(j < static_cast<int>(ColLines.size()) ? ColLines[static_cast<size_t>(j)] : 0.0);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
