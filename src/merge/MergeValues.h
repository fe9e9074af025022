#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstdint>

class TRecordFile;
class TRecordUnit;

// What one field shows in one cell of a merge print: a value from the records with the
// page or record number and count its page styles and counters read, or the text the
// user typed into the field (sample mode, single sheets).
struct TMergeValue {
    QString Text;
    int Number = 0;
    int Count = 0;
    bool OwnText = false;
    friend bool operator==(const TMergeValue&, const TMergeValue&) = default;
};

// Which kind of value a field asks for: its column in one row, the total of the column
// over the detail rows of the key, or over the detail rows shown on the page or cell.
enum TMergeKind : std::uint8_t { mkPlain, mkTotal, mkRangeTotal };

// The cell being recorded, as the print type walks it.
struct TMergeCell {
    int Record = 0;    // key group of the first record file (0 in sample mode)
    int GroupPage = 0; // group pages: the page of the group, from 0
    int Sheet = 1;     // record flow: the sheet, from 1, and how many there are
    int Sheets = 1;
};

// The record data one page merges, by its print type (0 single sheet, 1 group pages,
// 2 and 5 record sheets, 3 record flow, 4 group flow), its two record files and the
// smallest portal's row count (kNoPortal without portals). It answers, per cell, which
// value every field receives; the print pipeline applies them (TPriField::ApplyMerge),
// drawing a portal row k > 0 with the field's glyphs moved down k portal row heights.
//
// The first file walks the records (key groups); the second gives each key its detail
// rows, matched by the key's exact bytes. Nothing is copied from the files, which must
// outlive this object; a file named but not loaded counts as absent.
class TMergeValues {
public:
    static constexpr int kNoPortal = 1000000;

    TMergeValues(const TRecordUnit* unit, int printType, const QString& recordFile1, const QString& recordFile2,
                 int portalRows = kNoPortal);

    // Without the record data the type needs, fields keep their own text (group pages:
    // every field shows "00000000").
    bool SampleMode() const { return mSample; }
    // Key groups walked: those of the first file; in sample mode two for group pages and
    // one for the other types.
    int Records() const;
    // Detail rows of the record's key in the second file, -1 when the key is not there
    // (sample mode: the portal rows).
    int DetailRows(int record) const;
    // Group pages: the pages the record takes, at least one.
    int GroupPages(int record) const;

    // A field that is not repeated in a portal row.
    TMergeValue Value(const TMergeCell& cell, int column, TMergeKind kind) const;
    // A field in row `row` (from 0) of a portal of `portalRows` rows: group pages show
    // detail row page × rows + row, group flow detail row `row`.
    TMergeValue RowValue(const TMergeCell& cell, int portalRows, int row, int column, TMergeKind kind) const;

private:
    int detailGroup(int record) const;
    void numbers(const TMergeCell& cell, TMergeValue& v) const;
    QString total(int record, int column) const;
    QString rangeTotal(int record, int column, int stop, int start) const;

    int mType = 0;
    int mPortalRows = kNoPortal;
    bool mSample = true;
    const TRecordFile* mFile1 = nullptr;
    const TRecordFile* mFile2 = nullptr;
    QHash<QByteArray, int> mDetailIndex; // first group of each key in the second file
};
