#include "merge/RecordUnit.h"

#include "merge/TextRoutines.h"
#include "io/Cp932.h"

#include <QFile>
#include <QFileInfo>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

bool isLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool isTrailByte(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

char separatorFor(const QString& name) { return HasCsvExtension(name) ? ',' : '\t'; }

bool sameBytes(QByteArrayView a, QByteArrayView b) {
    return a.size() == b.size() && (b.isEmpty() || std::memcmp(a.data(), b.data(), static_cast<std::size_t>(b.size())) == 0);
}

// A line's fields as spans of one reused buffer, so a big file costs no allocation per
// character or per field while it is split.
struct SplitLine {
    std::string bytes;
    std::vector<std::pair<std::size_t, std::size_t>> spans; // offset, length

    void split(const char* p, qsizetype n, char sep) {
        bytes.clear();
        spans.clear();
        std::size_t start = 0;
        qsizetype i = 0;
        while (i < n) {
            const auto b = static_cast<unsigned char>(p[i]);
            // A lead byte takes its second byte with it only when that byte can be one; a
            // damaged character must not swallow the separator after it.
            if (isLeadByte(b) && i + 1 < n && isTrailByte(static_cast<unsigned char>(p[i + 1]))) {
                bytes.append(p + i, 2);
                i += 2;
            } else if (b == '\\' && i + 1 < n && p[i + 1] == sep) {
                bytes.push_back(sep);
                i += 2;
            } else if (p[i] == sep) {
                spans.emplace_back(start, bytes.size() - start);
                start = bytes.size();
                ++i;
            } else {
                bytes.push_back(p[i]);
                ++i;
            }
        }
        spans.emplace_back(start, bytes.size() - start);
    }

    // The field's bytes after unquoting. A double quote is never the second byte of a
    // double-byte character, so searching for it byte-wise is safe.
    QByteArrayView field(std::size_t index) const {
        QByteArrayView f(bytes.data() + spans[index].first, static_cast<qsizetype>(spans[index].second));
        if (f.isEmpty() || f.front() != '"')
            return f;
        f = f.sliced(1);
        const qsizetype close = f.indexOf('"');
        return close < 0 ? f : f.first(close);
    }
};

// Seven bits of a length a byte, low bits first, the high bit saying that more follow.
void putLength(std::string& out, std::size_t n) {
    while (n >= 0x80) {
        out.push_back(static_cast<char>((n & 0x7F) | 0x80));
        n >>= 7;
    }
    out.push_back(static_cast<char>(n));
}

// Reads a length written by putLength, never past `end`; false on a cut-off length.
bool getLength(const char*& p, const char* end, std::size_t& n) {
    n = 0;
    for (int shift = 0; p < end && shift < 64; shift += 7) {
        const auto b = static_cast<unsigned char>(*p++);
        n |= static_cast<std::size_t>(b & 0x7F) << shift;
        if (!(b & 0x80))
            return true;
    }
    return false;
}

QString decodeField(QByteArrayView f) {
    for (char c : f) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return cp932::decode(f.data(), f.size());
    }
    return QString::fromLatin1(f.data(), f.size());
}

QString rowField(QByteArrayView f) {
    QString s = decodeField(f);
    if (f.contains('\v'))
        s.replace(QLatin1Char('\v'), QStringLiteral("\r\n"));
    return s;
}

// Parses what the numeric filter let through as a 32-bit integer.
bool parseInt32(const QString& text, std::int64_t& out) {
    qsizetype i = 0;
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative)
        ++i;
    if (i >= text.size())
        return false;
    std::int64_t v = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return false;
        v = v * 10 + (c - u'0');
        if (v > 2147483648LL)
            return false;
    }
    if (negative)
        v = -v;
    if (v > 2147483647LL)
        return false;
    out = v;
    return true;
}

bool parseDecimal(const QString& text, double& out) {
    const QByteArray latin = text.toLatin1();
    const char* begin = latin.constData();
    const char* end = begin + latin.size();
    bool digit = false;
    for (const char* p = begin; p != end; ++p)
        digit = digit || (*p >= '0' && *p <= '9');
    if (!digit)
        return false;
    double v = 0;
    const auto r = std::from_chars(begin, end, v, std::chars_format::fixed);
    if (r.ec != std::errc() || r.ptr != end || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

} // namespace

// Every row of a record file as the bytes of its fields, split and unquoted once and kept
// in one block: each field is its length (putLength) followed by its bytes, each row
// begins where mRowStart says. A file so kept holds little more than its own size; values
// are decoded when they are read.
class TRecordRows {
public:
    void reserve(qsizetype bytes, qsizetype rows) {
        mBytes.reserve(static_cast<std::size_t>(bytes));
        mRowStart.reserve(static_cast<std::size_t>(rows));
    }

    void append(const SplitLine& split) {
        mRowStart.push_back(mBytes.size());
        for (std::size_t i = 0; i < split.spans.size(); ++i) {
            const QByteArrayView f = split.field(i);
            putLength(mBytes, static_cast<std::size_t>(f.size()));
            mBytes.append(f.data(), static_cast<std::size_t>(f.size()));
        }
        // An empty row cannot come from a line, but the end of a row must still be known.
        if (split.spans.empty())
            putLength(mBytes, 0);
    }

    void appendFrom(const TRecordRows& other, qsizetype row) {
        mRowStart.push_back(mBytes.size());
        const auto [begin, end] = other.span(row);
        mBytes.append(begin, static_cast<std::size_t>(end - begin));
    }

    // Gives back what growing left over once the file is read.
    void squeeze() {
        if (mBytes.capacity() > mBytes.size() + mBytes.size() / 8)
            mBytes.shrink_to_fit();
        mRowStart.shrink_to_fit();
    }

    qsizetype rowCount() const { return static_cast<qsizetype>(mRowStart.size()); }

    // Field `column` of `row` as stored; false when either is out of range.
    bool field(qsizetype row, int column, QByteArrayView& out) const {
        if (row < 0 || row >= rowCount() || column < 0)
            return false;
        auto [p, end] = span(row);
        for (int c = 0; p < end; ++c) {
            std::size_t n = 0;
            if (!getLength(p, end, n) || n > static_cast<std::size_t>(end - p))
                return false;
            if (c == column) {
                out = QByteArrayView(p, static_cast<qsizetype>(n));
                return true;
            }
            p += n;
        }
        return false;
    }

    QStringList row(qsizetype row) const {
        QStringList fields;
        if (row < 0 || row >= rowCount())
            return fields;
        auto [p, end] = span(row);
        while (p < end) {
            std::size_t n = 0;
            if (!getLength(p, end, n) || n > static_cast<std::size_t>(end - p))
                break;
            fields.append(rowField(QByteArrayView(p, static_cast<qsizetype>(n))));
            p += n;
        }
        return fields;
    }

    // A group of its own keeps its key here; the groups of a file take theirs from their
    // first row.
    bool HasOwnKey = false;
    QString OwnKey;
    QByteArray OwnKeyBytes;

private:
    std::pair<const char*, const char*> span(qsizetype row) const {
        const auto r = static_cast<std::size_t>(row);
        const std::size_t end = r + 1 < mRowStart.size() ? mRowStart[r + 1] : mBytes.size();
        return {mBytes.data() + mRowStart[r], mBytes.data() + end};
    }

    std::string mBytes;
    std::vector<std::size_t> mRowStart;
};

QString FormatGeneral(double value) {
    if (!std::isfinite(value))
        return {};
    if (value == 0)
        return QStringLiteral("0");
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    const std::string sci(buf, r.ptr); // [-]d.dddddddddddddde[+-]xx
    const std::size_t e = sci.find('e');
    const bool negative = sci[0] == '-';
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < e; ++i) {
        if (sci[i] != '.')
            digits.push_back(sci[i]);
    }
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    const int exponent = std::stoi(sci.substr(e + 1));
    std::string out = negative ? "-" : "";
    if (exponent >= 15 || exponent < -4) {
        out += digits[0];
        if (digits.size() > 1)
            out += '.' + digits.substr(1);
        out += 'E' + std::to_string(exponent);
    } else if (exponent >= 0) {
        const auto whole = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() <= whole) {
            out += digits + std::string(whole - digits.size(), '0');
        } else {
            out += digits.substr(0, whole) + '.' + digits.substr(whole);
        }
    } else {
        out += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    return QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
}

QStringList TRowRange::operator[](std::size_t row) const {
    if (!mStore || row >= mCount)
        return {};
    return mStore->row(mFirst + static_cast<qsizetype>(row));
}

TKeyUnit::TKeyUnit(QString key, QByteArray keyBytes) {
    Rows.mStore = std::make_shared<TRecordRows>();
    Rows.mStore->HasOwnKey = true;
    Rows.mStore->OwnKey = std::move(key);
    Rows.mStore->OwnKeyBytes = std::move(keyBytes);
}

void TKeyUnit::AddRow(QByteArrayView line, char separator) {
    // Rows are added at the end of a block this group has to itself; a group that shares
    // its file's block first takes a copy of its own rows.
    TRowRange& r = Rows;
    if (!r.mStore || r.mStore.use_count() > 1 || r.mFirst + static_cast<qsizetype>(r.mCount) != r.mStore->rowCount()) {
        auto own = std::make_shared<TRecordRows>();
        own->HasOwnKey = true;
        own->OwnKey = Key();
        own->OwnKeyBytes = KeyBytes();
        for (std::size_t i = 0; i < r.mCount; ++i)
            own->appendFrom(*r.mStore, r.mFirst + static_cast<qsizetype>(i));
        r.mStore = std::move(own);
        r.mFirst = 0;
    }
    SplitLine split;
    split.split(line.data(), line.size(), separator);
    r.mStore->append(split);
    ++r.mCount;
}

QString TKeyUnit::GetValue(int row, int column) const {
    if (row < 0 || row >= RowCount() || column < 0)
        return {};
    QByteArrayView f;
    if (!Rows.mStore->field(Rows.mFirst + row, column, f))
        return {};
    return rowField(f);
}

QByteArrayView TKeyUnit::keyView() const {
    const TRecordRows* store = Rows.mStore.get();
    if (!store)
        return {};
    if (store->HasOwnKey)
        return QByteArrayView(store->OwnKeyBytes);
    QByteArrayView key;
    if (Rows.mCount == 0 || !store->field(Rows.mFirst, 0, key))
        return {};
    return key;
}

QString TKeyUnit::Key() const {
    if (Rows.mStore && Rows.mStore->HasOwnKey)
        return Rows.mStore->OwnKey;
    return decodeField(keyView());
}

QByteArray TKeyUnit::KeyBytes() const { return keyView().toByteArray(); }

bool TKeyUnit::HasKeyBytes(QByteArrayView key) const { return sameBytes(keyView(), key); }

bool TRecordFile::LoadFromFile(const QString& path, QString* why) {
    QByteArray bytes;
    if (!ReadWholeFile(path, bytes, limits::kRecordFileBytes, why))
        return false;
    if (!LoadFromBytes(bytes, QFileInfo(path).fileName(), why)) {
        if (why)
            *why = path + QStringLiteral(": ") + *why;
        return false;
    }
    Folder = QFileInfo(path).absolutePath();
    return true;
}

bool TRecordFile::LoadFromBytes(const QByteArray& bytes, const QString& name, QString* why) {
    Folder.clear();
    KeyGroups.clear();
    mRows.reset();
    if (bytes.isEmpty()) {
        if (why)
            *why = QStringLiteral("empty");
        return false;
    }
    const char sep = separatorFor(name);
    const char* data = bytes.constData();
    const qsizetype size = bytes.size();
    // CR and LF are never the second byte of a double-byte character, so lines can be cut
    // byte-wise before any character is looked at.
    auto lineAt = [data, size](qsizetype start, qsizetype& end) {
        end = start;
        while (end < size && data[end] != '\r' && data[end] != '\n')
            ++end;
        return (end + 1 < size && data[end] == '\r' && data[end + 1] == '\n') ? end + 2 : end + 1;
    };
    // The file is measured against the limits of a record file before anything is kept,
    // and what it will hold is reserved once, exactly: growing the lists as rows come
    // would hold the old and the new list at once.
    qsizetype rowCount = 0;
    for (qsizetype start = 0, end = 0; start < size; start = lineAt(start, end)) {
        lineAt(start, end);
        if (end - start > limits::kRecordLineBytes) {
            if (why)
                *why = QStringLiteral("a line of %1 bytes at byte %2, more than the %3 a record may have")
                           .arg(end - start)
                           .arg(start)
                           .arg(limits::kRecordLineBytes);
            return false;
        }
        if (end > start && ++rowCount > limits::kRecordRows) {
            if (why)
                *why = QStringLiteral("more than the %1 rows a record file may have").arg(limits::kRecordRows);
            return false;
        }
    }
    auto rows = std::make_shared<TRecordRows>();
    // The fields take about the file's own size: separators and line ends give way to
    // one length byte a field.
    rows->reserve(size + size / 64 + 16, rowCount);
    KeyGroups.reserve(static_cast<std::size_t>(rowCount));
    SplitLine split;
    TKeyUnit* group = nullptr;
    std::string groupKey;
    for (qsizetype start = 0, end = 0; start < size;) {
        const qsizetype next = lineAt(start, end);
        if (end > start) {
            split.split(data + start, end - start, sep);
            const QByteArrayView key = split.field(0);
            if (!group || groupKey.size() != static_cast<std::size_t>(key.size())
                || std::memcmp(groupKey.data(), key.data(), groupKey.size()) != 0) {
                group = &KeyGroups.emplace_back();
                group->Rows.mStore = rows;
                group->Rows.mFirst = rows->rowCount();
                groupKey.assign(key.data(), static_cast<std::size_t>(key.size()));
            }
            rows->append(split);
            ++group->Rows.mCount;
        }
        start = next;
    }
    rows->squeeze();
    mRows = std::move(rows);
    Name = name;
    return true;
}

QString TRecordFile::KeyName(int group) const {
    const TKeyUnit* g = Group(group);
    return g ? g->Key() : QString();
}

QByteArray TRecordFile::KeyBytes(int group) const {
    const TKeyUnit* g = Group(group);
    return g ? g->KeyBytes() : QByteArray();
}

int TRecordFile::IndexOfKey(const QByteArray& key) const {
    for (std::size_t i = 0; i < KeyGroups.size(); ++i) {
        if (KeyGroups[i].HasKeyBytes(key))
            return static_cast<int>(i);
    }
    return -1;
}

int TRecordFile::IndexOfKey(const QString& key) const {
    for (std::size_t i = 0; i < KeyGroups.size(); ++i) {
        // Plain ASCII keys compare without decoding; the rest compare as decoded text.
        const QByteArrayView bytes = KeyGroups[i].keyView();
        bool ascii = true;
        for (char c : bytes)
            ascii = ascii && static_cast<unsigned char>(c) < 0x80;
        if (ascii ? key == QLatin1StringView(bytes.data(), bytes.size()) : decodeField(bytes) == key)
            return static_cast<int>(i);
    }
    return -1;
}

int TRecordFile::RowCountOfKey(const QByteArray& key) const {
    const TKeyUnit* g = Group(IndexOfKey(key));
    return g ? g->RowCount() : -1;
}

int TRecordFile::RowCountOfKey(const QString& key) const {
    const TKeyUnit* g = Group(IndexOfKey(key));
    return g ? g->RowCount() : -1;
}

const TKeyUnit* TRecordFile::Group(int group) const {
    if (group < 0 || group >= KeyCount())
        return nullptr;
    return &KeyGroups[static_cast<std::size_t>(group)];
}

QString TRecordFile::GetValue(int group, int row, int column) const {
    const TKeyUnit* g = Group(group);
    return g ? g->GetValue(row, column) : QString();
}

QString TRecordFile::GroupTotal(int group, int column) const {
    const TKeyUnit* g = Group(group);
    if (!g)
        return {};
    // Each value is held to 32 bits; the sum is kept in 64 so that many large values give
    // their true total rather than a wrapped one.
    std::int64_t sum = 0;
    for (int row = 0; row < g->RowCount(); ++row) {
        const QString value = g->GetValue(row, column);
        if (value.isEmpty() || !IsNumericText(value))
            continue;
        std::int64_t v = 0;
        if (!parseInt32(value, v))
            return {};
        sum += v;
    }
    return QString::number(sum);
}

QString TRecordFile::RangeTotal(int group, int column, int stop, int start) const {
    const TKeyUnit* g = Group(group);
    if (!g || start < 0 || start >= stop)
        return {};
    const int last = std::min(stop, g->RowCount());
    double sum = 0;
    for (int row = start; row < last; ++row) {
        const QString value = g->GetValue(row, column);
        if (value.isEmpty() || !IsNumericText(value))
            continue;
        double v = 0;
        if (!parseDecimal(value, v))
            return {};
        sum += v;
    }
    return FormatGeneral(sum);
}

bool TRecordUnit::AddFile(const QString& path, QString* why) {
    const QString name = QFileInfo(path).fileName();
    if (Names.contains(name)) {
        if (why)
            *why = QStringLiteral("%1: a file of that name is loaded already").arg(path);
        return false;
    }
    auto file = std::make_unique<TRecordFile>();
    if (!file->LoadFromFile(path, why))
        return false;
    Names.append(file->Name);
    Files.push_back(std::move(file));
    return true;
}

TRecordFile* TRecordUnit::File(int index) const {
    if (index < 0 || index >= Count())
        return nullptr;
    return Files[static_cast<std::size_t>(index)].get();
}

TRecordFile* TRecordUnit::FindFile(const QString& name) const {
    const qsizetype i = Names.indexOf(name);
    return i < 0 ? nullptr : Files[static_cast<std::size_t>(i)].get();
}
