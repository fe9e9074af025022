/*
 * Turns a page's print type and record files into the value each merged field shows in each cell.
 * The constructor finds the two record files by name, decides sample mode and indexes the second
 * file's keys by their bytes. Records, DetailRows and GroupPages then size the walk. Value and
 * RowValue each fill in the page or record number first and stop there in sample mode. Otherwise
 * they read a plain value, a group total or a range total through the record's key in the second
 * file.
 */
#include "merge/MergeValues.h"

#include "merge/RecordUnit.h"

#include <algorithm>

namespace {

const QString& sampleText() {
    // Built once on first use and shared by every call.
    static const QString text = QStringLiteral("00000000");
    return text;
}

bool isGroupType(int type) { return type == 1 || type == 4; }
bool isMergeType(int type) { return type >= 1 && type <= 5; }

// In sample mode a field prints what the user typed into it, on group pages the sample
// text; true when the value is settled that way.
bool sampleValue(bool sample, int printType, TMergeValue& v) {
    if (!sample)
        return false;
    if (printType == 1)
        v.Text = sampleText();
    else
        v.OwnText = true;
    return true;
}

} // namespace

TMergeValues::TMergeValues(const TRecordUnit* unit, int printType, const QString& recordFile1,
                           const QString& recordFile2, int portalRows)
    : mType(printType), mPortalRows(std::max(portalRows, 1)) {
    if (unit) {
        mFile1 = recordFile1.isEmpty() ? nullptr : unit->FindFile(recordFile1);
        mFile2 = recordFile2.isEmpty() ? nullptr : unit->FindFile(recordFile2);
    }
    // Types outside 1..5 always print samples; group types need either file, the other types need
    // the first.
    if (!isMergeType(mType))
        mSample = true;
    else if (isGroupType(mType))
        mSample = !mFile1 && !mFile2;
    else
        mSample = !mFile1;
    // Every record looks its key up in the second file; a scan per record would make a
    // long run quadratic.
    if (mFile2) {
        mDetailIndex.reserve(mFile2->KeyCount());
        // Walking from the last group to the first lets an earlier group with the same key bytes
        // overwrite a later one, so the index keeps the first group of each key.
        for (int g = mFile2->KeyCount() - 1; g >= 0; --g)
            mDetailIndex.insert(mFile2->KeyBytes(g), g);
    }
}

int TMergeValues::Records() const {
    if (mSample)
        return mType == 1 ? 2 : 1;
    return mFile1 ? mFile1->KeyCount() : 0;
}

// Maps a record of the first file to the second file's group with the same key bytes; -1 when
// either file or the key is missing.
int TMergeValues::detailGroup(int record) const {
    if (!mFile1 || !mFile2)
        return -1;
    const TKeyUnit* group = mFile1->Group(record);
    if (!group)
        return -1;
    return mDetailIndex.value(group->KeyBytes(), -1);
}

int TMergeValues::DetailRows(int record) const {
    if (mSample)
        return mPortalRows;
    // A record whose key is absent from the second file yields -1 here, which GroupPages still
    // turns into one page.
    const TKeyUnit* group = mFile2 ? mFile2->Group(detailGroup(record)) : nullptr;
    return group ? group->RowCount() : -1;
}

int TMergeValues::GroupPages(int record) const {
    const int detail = DetailRows(record);
    // Example: 7 detail rows on 3-row portals give q = 2 with remainder 1, so 3 pages; 6 rows give
    // 2; 0 rows or -1 give 1.
    const int q = detail / mPortalRows;
    // A remainder needs a page of its own; no detail at all still gets one page.
    return detail % mPortalRows != 0 || q <= 0 ? q + 1 : q;
}

void TMergeValues::numbers(const TMergeCell& cell, TMergeValue& v) const {
    switch (mType) {
    case 1:
        v.Number = cell.GroupPage + 1;
        v.Count = GroupPages(cell.Record);
        break;
    case 2:
    case 5:
        // Record sheets number from 0, so Count is the last record index rather than the record
        // count.
        v.Number = cell.Record;
        v.Count = Records() - 1;
        break;
    case 3:
        v.Number = cell.Sheet;
        v.Count = cell.Sheets;
        break;
    case 4:
        // Group flow numbers records from 1.
        v.Number = cell.Record + 1;
        v.Count = Records();
        break;
    default:
        v.Number = 1;
        v.Count = 1;
        break;
    }
}

QString TMergeValues::total(int record, int column) const {
    return mFile2 ? mFile2->GroupTotal(detailGroup(record), column) : QString();
}

QString TMergeValues::rangeTotal(int record, int column, int stop, int start) const {
    return mFile2 ? mFile2->RangeTotal(detailGroup(record), column, stop, start) : QString();
}

TMergeValue TMergeValues::Value(const TMergeCell& cell, int column, TMergeKind kind) const {
    TMergeValue v;
    numbers(cell, v);
    if (sampleValue(mSample, mType, v))
        return v;
    switch (kind) {
    case mkTotal: v.Text = total(cell.Record, column); break;
    case mkRangeTotal:
        if (mType == 1) {
            // Page p of r-row portals totals rows p·r to p·r + r − 1, e.g. page 2 of 5-row portals
            // sums rows 10 to 14. The product is taken in 64 bits and clamped to int.
            const qint64 start = static_cast<qint64>(cell.GroupPage) * mPortalRows;
            v.Text = rangeTotal(cell.Record, column, static_cast<int>(std::min<qint64>(start + mPortalRows, INT32_MAX)),
                                static_cast<int>(std::min<qint64>(start, INT32_MAX)));
        } else if (mPortalRows != kNoPortal) {
            v.Text = rangeTotal(cell.Record, column, mPortalRows, 0);
        }
        break;
    case mkPlain: v.Text = mFile1 ? mFile1->GetValue(cell.Record, 0, column) : QString(); break;
    }
    return v;
}

TMergeValue TMergeValues::RowValue(const TMergeCell& cell, int portalRows, int row, int column,
                                   TMergeKind kind) const {
    TMergeValue v;
    numbers(cell, v);
    if (sampleValue(mSample, mType, v))
        return v;
    const qint64 rows = std::max(portalRows, 1);
    // On group pages row k of page p reads detail row p·rows + k; other types read row k directly.
    const qint64 first = mType == 1 ? cell.GroupPage * rows : 0;
    const auto clampRow = [](qint64 r) { return static_cast<int>(std::min<qint64>(r, INT32_MAX)); };
    if (mType == 1 && kind == mkTotal) {
        v.Text = total(cell.Record, column);
    } else if (mType == 1 && kind == mkRangeTotal) {
        v.Text = rangeTotal(cell.Record, column, clampRow(first + rows), clampRow(first));
    } else {
        const TKeyUnit* group = mFile2 ? mFile2->Group(detailGroup(cell.Record)) : nullptr;
        v.Text = group ? group->GetValue(clampRow(first + row), column) : QString();
    }
    return v;
}
