#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TRecordRows;

// The rows of one key group, read as lists of fields. A row is decoded when it is asked
// for; `Rows[r]` gives row r's fields (field 0 is the key column), an empty list when r is
// out of range.
class TRowRange {
public:
    QStringList operator[](std::size_t row) const;
    std::size_t size() const { return mCount; }
    bool empty() const { return mCount == 0; }

private:
    friend class TKeyUnit;
    friend class TRecordFile;
    std::shared_ptr<TRecordRows> mStore;
    qsizetype mFirst = 0;
    std::size_t mCount = 0;
};

// Consecutive rows of a record file that share one key. Field 0 of every row is the key
// column. The rows of a loaded file stay in the file's one block of field bytes and are
// decoded when read, so a group costs a few words however many fields it has.
class TKeyUnit {
public:
    TKeyUnit() = default;
    // A group of its own (not part of a file) with this key; rows are added with AddRow.
    TKeyUnit(QString key, QByteArray keyBytes);

    // Splits one line of code page 932 bytes into fields (see TRecordFile) and appends it.
    void AddRow(QByteArrayView line, char separator);

    int RowCount() const { return static_cast<int>(Rows.size()); }
    // Empty when `row` or `column` is out of range.
    QString GetValue(int row, int column) const;

    // Decoded, for showing.
    QString Key() const;
    // The bytes as in the file (split and unquoted, vertical tabs kept); groups are told
    // apart by these.
    QByteArray KeyBytes() const;
    // Whether the key has exactly these bytes, without copying them.
    bool HasKeyBytes(QByteArrayView key) const;

    TRowRange Rows;

private:
    friend class TRecordFile;
    QByteArrayView keyView() const;
};

// One record file: rows of fields, one row per non-empty line, grouped by key.
//
// Lines end at CR LF, LF or CR. Fields are separated by "," in a file whose extension is
// ".CSV" in any case and by TAB otherwise. A backslash before a separator makes the
// separator part of the field; a double-byte character is never taken apart, so its second
// byte is never a backslash. A field that begins with a double quote keeps only what lies
// between that quote and the next one. In row fields a vertical tab (11) becomes CR LF; the
// key keeps it.
class TRecordFile {
public:
    // False when the file cannot be read or is empty; a file of empty lines loads with no
    // groups. Never throws, whatever the bytes. A file past the limits of a record file
    // (limits::kRecordFileBytes, a line longer than limits::kRecordLineBytes) is refused
    // before it is held. On false, `why` (when given) says why, with the path.
    bool LoadFromFile(const QString& path, QString* why = nullptr);
    // The same over bytes already in memory; `name` decides the separator.
    bool LoadFromBytes(const QByteArray& bytes, const QString& name, QString* why = nullptr);

    int KeyCount() const { return static_cast<int>(KeyGroups.size()); }
    // Empty when `group` is out of range.
    QString KeyName(int group) const;
    QByteArray KeyBytes(int group) const;
    // The first group whose key has exactly these bytes; -1 when there is none.
    int IndexOfKey(const QByteArray& key) const;
    // The first group whose decoded key equals `key`. Two different byte keys can decode to
    // the same text (damaged bytes, duplicate code points), so matching one file's groups
    // against another's should go by KeyBytes.
    int IndexOfKey(const QString& key) const;
    // RowCount of the first group with that key; -1 when there is none.
    int RowCountOfKey(const QByteArray& key) const;
    int RowCountOfKey(const QString& key) const;
    // nullptr when `group` is out of range.
    const TKeyUnit* Group(int group) const;

    // Empty when any index is out of range.
    QString GetValue(int group, int row, int column) const;
    // Sum of the column's values over the group's rows, in decimal. Values that are empty or
    // hold anything but 0-9, "-" and "." are passed over; the others must each be a 32-bit
    // integer, else the total is empty. The sum itself is exact (64-bit), never wrapped.
    // Empty when `group` is out of range.
    QString GroupTotal(int group, int column) const;
    // Sum of the column's values over rows start .. min(stop, RowCount) - 1 as decimal
    // numbers, in the general format (15 significant digits, no trailing zeros; "0" for no
    // values). Empty when `group` is out of range, start < 0, start >= stop, or a value that
    // passes the filter above is not a number.
    QString RangeTotal(int group, int column, int stop, int start) const;

    // In file order; held by value, as a file of short rows can have millions.
    std::vector<TKeyUnit> KeyGroups;
    QString Name;   // file name without folder
    QString Folder; // the folder it was read from (absolute); empty when read from bytes

private:
    std::shared_ptr<TRecordRows> mRows; // every row of the file, shared by its groups
};

// The record files loaded while the program runs. `Names[i]` is the name of `Files[i]`;
// a name is loaded once: adding it again (even from another folder) is refused.
class TRecordUnit {
public:
    // False when a file of that name is already loaded or the file does not load, with the
    // reason in `why` when given.
    bool AddFile(const QString& path, QString* why = nullptr);
    int Count() const { return static_cast<int>(Files.size()); }
    // nullptr when out of range or not found.
    TRecordFile* File(int index) const;
    TRecordFile* FindFile(const QString& name) const;

    std::vector<std::unique_ptr<TRecordFile>> Files;
    QStringList Names;
};

// Formats like the general floating format: up to 15 significant digits, no trailing zeros,
// fixed notation from 1E-4 to below 1E15 and "1.5E20" / "1E-5" style outside.
QString FormatGeneral(double value);
