// A companion library that answers from a script instead of a person. Each line of the
// file in SORVELA_COMPANION_SCRIPT is "Export|result|key=value|...": the n-th call of an
// export takes the n-th line naming it (none left: cancel). Every call is appended to
// SORVELA_COMPANION_LOG as "Export|key=value|..." with the values it was given.
#include "CompanionExport.h"
#include "objects/PriLabel.h"
#include "outside/Contracts.h"
#include "store/PriPaper.h"
#include "io/Cp932.h"

#include <QFile>
#include <QHash>
#include <QStringList>

namespace {

// Turns the script's two-character "\n" back into CR LF, the line ending the returned values
// carry.
QString unescape(QString v) {
    v.replace(QLatin1String("\\n"), QLatin1String("\r\n"));
    return v;
}

// Makes a value fit one log field: CR LF is replaced before lone LF, since the reverse order would
// leave a stray CR, and '|' becomes "\p" so it cannot split fields; for example "a\r\nb|c" is
// logged as a\nb\pc with literal backslashes.
QString escape(QString v) {
    v.replace(QLatin1String("\r\n"), QLatin1String("\\n")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
    v.replace(QLatin1Char('|'), QLatin1String("\\p"));
    return v;
}

// found separates a scripted line from the default, result is field 1 of that line, and values
// holds its key=value fields.
struct Answer {
    bool found = false;
    int result = 0;
    QHash<QString, QString> values;
    QString get(const char* key) const { return values.value(QString::fromLatin1(key)); }
    bool has(const char* key) const { return values.contains(QString::fromLatin1(key)); }
};

// Reads the file whose path is in the named environment variable; an unset variable or unreadable
// file gives an empty list, and empty lines are skipped, so blank lines in the script shift
// nothing.
QStringList readLines(const QByteArray& var) {
    QFile f(QString::fromLocal8Bit(qgetenv(var.constData())));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Logs the call, then finds its answer.
Answer call(const char* exportName, const QStringList& passed) {
    const QString name = QString::fromLatin1(exportName);
    const QString prefix = name + QLatin1Char('|');
    // The number of earlier log lines for this export is the 0-based index of the script line to
    // use; the log therefore acts as the call counter and must be read before this call is
    // appended, e.g. two logged StringEditDlg calls select the third StringEditDlg line.
    int earlier = 0;
    // A line equal to the bare name is a call logged with no arguments.
    for (const QString& l : readLines("SORVELA_COMPANION_LOG"))
        if (l.startsWith(prefix) || l == name)
            ++earlier;
    QFile log(QString::fromLocal8Bit(qgetenv("SORVELA_COMPANION_LOG")));
    // If the log cannot be opened the call goes unrecorded, the count does not advance, and every
    // later call of the export receives the same script line.
    if (log.open(QIODevice::Append | QIODevice::WriteOnly)) {
        QStringList parts{name};
        for (const QString& p : passed)
            parts << escape(p);
        log.write((parts.join(QLatin1Char('|')) + QLatin1Char('\n')).toUtf8());
    }
    Answer a;
    int seen = 0;
    for (const QString& l : readLines("SORVELA_COMPANION_SCRIPT")) {
        const QStringList f = l.split(QLatin1Char('|'));
        if (f.value(0) != name)
            continue;
        // seen counts only lines naming this export, so lines for other exports can be interleaved
        // freely.
        if (seen++ != earlier)
            continue;
        a.found = true;
        // A missing or non-numeric result field reads as 0, which the exports treat as a cancel.
        a.result = f.value(1).toInt();
        for (int i = 2; i < f.size(); ++i) {
            const qsizetype eq = f[i].indexOf(QLatin1Char('='));
            // Fields with no '=' or an empty key are skipped; a key given twice keeps its last
            // value because insert replaces.
            if (eq > 0)
                a.values.insert(f[i].left(eq), unescape(f[i].mid(eq + 1)));
        }
        break;
    }
    // With no matching line the answer is found false, result 0 and no values.
    return a;
}

QString kv(const char* key, const QString& value) { return QString::fromLatin1(key) + QLatin1Char('=') + value; }
// A null pointer gives an empty string; otherwise 1 << 20 (1 MiB) is passed to cp932::fromBuffer
// as the bound.
QString text(const char* p) { return p ? cp932::fromBuffer(p, 1 << 20) : QString(); }

// Writes only when the answer names the key, so outputs the script leaves out keep whatever the
// caller put there.
void put(const Answer& a, const char* key, char* out, std::int32_t size) {
    if (a.has(key))
        cp932::copyToBuffer(a.get(key), out, size);
}

// The text is parsed as a long long, then narrowed to T, so "300" for a uint8_t stores 44;
// unparseable text stores 0, and a null out is left alone.
template <typename T>
void putInt(const Answer& a, const char* key, T* out) {
    if (a.has(key) && out)
        *out = static_cast<T>(a.get(key).toLongLong());
}

} // namespace

SORVELA_COMPANION std::int16_t StringEditDlg(const char* current, char* out, std::int32_t size) {
    Answer a = call("StringEditDlg", {kv("text", text(current)), kv("size", QString::number(size))});
    if (a.result)
        put(a, "text", out, size);
    return static_cast<std::int16_t>(a.result);
}

// Unlike the other exports, an unscripted call returns -1 instead of 0, and the text is copied out
// whatever the result.
SORVELA_COMPANION std::int32_t StrTempDlg(char* out, std::int32_t size, const char* listPath) {
    Answer a = call("StrTempDlg", {kv("size", QString::number(size)), kv("list", text(listPath))});
    if (!a.found)
        return -1;
    put(a, "text", out, size);
    return a.result;
}

SORVELA_COMPANION std::int16_t FontEditDlg(std::uint8_t zero, TPriBase* label, const char* fontName, char* outName,
                                           std::int32_t outSize, std::int32_t* fontSize, std::uint8_t* style,
                                           std::int32_t* color, const char* colors, char* outColors) {
    // Null pointers are logged as 0, so the log line keeps the same keys whether or not an output
    // was supplied.
    Answer a = call("FontEditDlg", {kv("zero", QString::number(zero)), kv("font", text(fontName)),
                                    kv("size", QString::number(fontSize ? *fontSize : 0)),
                                    kv("style", QString::number(style ? *style : 0)),
                                    kv("color", QString::number(color ? *color : 0)), kv("colors", text(colors))});
    if (a.result) {
        put(a, "font", outName, outSize);
        putInt(a, "size", fontSize);
        putInt(a, "style", style);
        putInt(a, "color", color);
        // The colour buffer is bounded by kCustomColorBufferSize rather than by a size the caller
        // passes.
        put(a, "colors", outColors, kCustomColorBufferSize);
        // The label carries the text settings the dialog may change besides the font.
        if (auto* l = static_cast<TPriLabel*>(label)) {
            putInt(a, "sidepos", &l->SidePos);
            putInt(a, "longpos", &l->LongPos);
            putInt(a, "fontangle", &l->FontAngle);
            putInt(a, "bltangle", &l->BltAngle);
            putInt(a, "charspace", &l->CharSpace);
            putInt(a, "longspace", &l->LongSpace);
            putInt(a, "backcolor", &l->Color);
            // Only the exact text "1" sets a flag true; any other value, "true" included, sets it
            // false.
            auto flag = [&a](const char* key, bool& out) {
                if (a.has(key))
                    out = a.get(key) == QLatin1String("1");
            };
            flag("transparent", l->TransParent);
            flag("kinsoku", l->KinsokuCheck);
            flag("kanji", l->LongKanaCheck);
            flag("small", l->SmallCheck);
        }
    }
    return static_cast<std::int16_t>(a.result);
}

// The TFieldUnit pointer is neither logged nor used.
SORVELA_COMPANION std::int16_t FieldSelectDlg(std::int32_t* category, const char* categoryName, char* outCategoryName,
                                              std::int32_t outCategoryNameSize, const char* recordFile,
                                              char* outFile, std::int32_t outFileSize, std::uint8_t* state,
                                              const TFieldUnit*, std::int32_t one) {
    Answer a = call("FieldSelectDlg", {kv("category", QString::number(category ? *category : 0)),
                                       kv("name", text(categoryName)), kv("record", text(recordFile)),
                                       kv("state", QString::number(state ? *state : 0)),
                                       kv("one", QString::number(one))});
    if (a.result) {
        putInt(a, "category", category);
        put(a, "name", outCategoryName, outCategoryNameSize);
        put(a, "file", outFile, outFileSize);
        putInt(a, "state", state);
    }
    return static_cast<std::int16_t>(a.result);
}

// The record's year and month are logged; an answer may set them, the four bytes of any
// colour ("color8" … "color52" by offset) and the single-byte choices, in place.
SORVELA_COMPANION std::int16_t CarendarSetDlg(void* settings, const char* fontName, char* outName,
                                              std::int32_t outSize, const char* colors, char* outColors) {
    // The settings are handled as raw bytes: year at offset 0, month at 4, the size at 64, each a
    // little-endian 32-bit integer.
    auto* record = static_cast<std::uint8_t*>(settings);
    // Assembles four bytes low first; bytes E8 07 00 00 (hex) read as 232 + 7 × 256 = 2024.
    const auto int32At = [record](int at) {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<std::uint32_t>(record[at + i]) << (8 * i);
        return static_cast<std::int32_t>(v);
    };
    // Stores the low 32 bits of the value, low byte first; higher bits are dropped.
    const auto setInt32 = [record](int at, long long value) {
        for (int i = 0; i < 4; ++i)
            record[at + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
    };
    Answer a = call("CarendarSetDlg", {kv("year", QString::number(record ? int32At(0) : 0)),
                                       kv("month", QString::number(record ? int32At(4) : 0)),
                                       kv("font", text(fontName)), kv("colors", text(colors))});
    if (a.result && record) {
        if (a.has("year"))
            setInt32(0, a.get("year").toLongLong());
        if (a.has("month"))
            setInt32(4, a.get("month").toLongLong());
        // Offsets 8, 12, …, 52 give twelve keys, color8 through color52.
        for (int at = 8; at <= 52; at += 4)
            if (const QString key = QStringLiteral("color%1").arg(at); a.values.contains(key))
                setInt32(at, a.values.value(key).toLongLong());
        // Offsets 56 to 61 and 68 to 69 are single bytes; a value is narrowed to its low byte, so
        // "257" stores 1.
        const std::pair<const char*, int> bytes[] = {{"type", 56},  {"months", 57}, {"start", 58},      {"step", 59},
                                                     {"side", 60},  {"long", 61},   {"grid", 68},       {"transparent", 69}};
        for (const auto& [key, at] : bytes)
            if (a.has(key))
                record[at] = static_cast<std::uint8_t>(a.get(key).toInt());
        // The size occupies offsets 64 to 67, between the byte at 61 and the bytes from 68.
        if (a.has("size"))
            setInt32(64, a.get("size").toLongLong());
        put(a, "font", outName, outSize);
        put(a, "colors", outColors, kCustomColorBufferSize);
    }
    return static_cast<std::int16_t>(a.result);
}

SORVELA_COMPANION std::int16_t QRStringCreateDlg(std::int32_t* carrier, std::int32_t* mode, std::int32_t* version,
                                                 std::int32_t* level, const char* data, char* out,
                                                 std::int32_t outSize) {
    Answer a = call("QRStringCreateDlg", {kv("carrier", QString::number(carrier ? *carrier : 0)),
                                          kv("mode", QString::number(mode ? *mode : 0)),
                                          kv("version", QString::number(version ? *version : 0)),
                                          kv("level", QString::number(level ? *level : 0)), kv("data", text(data)),
                                          kv("size", QString::number(outSize))});
    if (a.result) {
        putInt(a, "carrier", carrier);
        putInt(a, "mode", mode);
        putInt(a, "version", version);
        putInt(a, "level", level);
        put(a, "data", out, outSize);
    }
    return static_cast<std::int16_t>(a.result);
}

SORVELA_COMPANION std::int16_t PenBrushSetDlg(std::int32_t zero, std::uint8_t* penStyle, std::int32_t* penWidth,
                                              std::int32_t* penColor, std::uint8_t* brushStyle,
                                              std::int32_t* brushColor, std::int32_t* corner, std::int32_t mode,
                                              const char* colors, char* outColors) {
    Answer a = call("PenBrushSetDlg",
                    {kv("zero", QString::number(zero)), kv("penstyle", QString::number(penStyle ? *penStyle : 0)),
                     kv("penwidth", QString::number(penWidth ? *penWidth : 0)),
                     kv("pencolor", QString::number(penColor ? *penColor : 0)),
                     kv("brushstyle", QString::number(brushStyle ? *brushStyle : 0)),
                     kv("brushcolor", QString::number(brushColor ? *brushColor : 0)),
                     kv("corner", QString::number(corner ? *corner : 0)), kv("mode", QString::number(mode)),
                     kv("colors", text(colors))});
    if (a.result) {
        putInt(a, "penstyle", penStyle);
        putInt(a, "penwidth", penWidth);
        putInt(a, "pencolor", penColor);
        putInt(a, "brushstyle", brushStyle);
        putInt(a, "brushcolor", brushColor);
        putInt(a, "corner", corner);
        put(a, "colors", outColors, kCustomColorBufferSize);
    }
    return static_cast<std::int16_t>(a.result);
}

SORVELA_COMPANION std::int16_t PortalSettingDlg(std::int32_t* rows, const char* dataName, char* out,
                                                std::int32_t outSize, const QStringList* groups) {
    Answer a = call("PortalSettingDlg", {kv("rows", QString::number(rows ? *rows : 0)), kv("name", text(dataName)),
                                         kv("groups", groups ? groups->join(QLatin1Char(',')) : QString())});
    if (a.result) {
        putInt(a, "rows", rows);
        put(a, "name", out, outSize);
    }
    return static_cast<std::int16_t>(a.result);
}

SORVELA_COMPANION std::int16_t SetTableDlg(std::int32_t* first, std::int32_t* second) {
    Answer a = call("SetTableDlg", {kv("first", QString::number(first ? *first : 0)),
                                    kv("second", QString::number(second ? *second : 0))});
    if (a.result) {
        putInt(a, "first", first);
        putInt(a, "second", second);
    }
    return static_cast<std::int16_t>(a.result);
}

// The paper's values are logged as a comma list; an answered list is written back in order through
// 1-based setValue, entries beyond kValueCount are ignored and a shorter list leaves the remaining
// values as they were.
SORVELA_COMPANION std::int16_t PaperNewSettingDlg(TPriPaper* paper, std::int32_t mode) {
    QStringList passed{kv("mode", QString::number(mode))};
    if (paper) {
        QStringList v;
        for (std::int32_t x : paper->values())
            v << QString::number(x);
        passed << kv("values", v.join(QLatin1Char(',')));
    }
    Answer a = call("PaperNewSettingDlg", passed);
    if (a.result && paper && a.has("values")) {
        const QStringList v = a.get("values").split(QLatin1Char(','));
        for (int i = 0; i < v.size() && i < TPriPaper::kValueCount; ++i)
            paper->setValue(i + 1, v[i].toInt());
    }
    return static_cast<std::int16_t>(a.result);
}

// Only logs its arguments; nothing is written back, and the scripted result is returned.
SORVELA_COMPANION std::int16_t PrintPreviewDlg(TPrintPreview*, std::int32_t l, std::int32_t t, std::int32_t r,
                                               std::int32_t b, std::int32_t w, std::int32_t h, std::int32_t color,
                                               std::int16_t single, std::int32_t ox, std::int32_t oy, QStringList*) {
    Answer a = call("PrintPreviewDlg",
                    {kv("margins", QStringLiteral("%1,%2,%3,%4").arg(l).arg(t).arg(r).arg(b)),
                     kv("paper", QStringLiteral("%1,%2").arg(w).arg(h)), kv("color", QString::number(color)),
                     kv("single", QString::number(single)), kv("offset", QStringLiteral("%1,%2").arg(ox).arg(oy))});
    return static_cast<std::int16_t>(a.result);
}

SORVELA_COMPANION std::int16_t EditDlg(const char* caption, char* out, std::int32_t size) {
    Answer a = call("EditDlg", {kv("caption", text(caption)), kv("size", QString::number(size))});
    if (a.result)
        put(a, "text", out, size);
    return static_cast<std::int16_t>(a.result);
}

// A null connection logs an empty database path.
SORVELA_COMPANION std::int16_t SetTemplateNumDlg(TDbConnection* connection, std::int32_t* number, char* out,
                                                 std::int32_t size) {
    Answer a = call("SetTemplateNumDlg", {kv("db", connection ? text(connection->DatabasePath) : QString()),
                                          kv("number", QString::number(number ? *number : 0))});
    if (a.result) {
        putInt(a, "number", number);
        put(a, "path", out, size);
    }
    return static_cast<std::int16_t>(a.result);
}

// Both output buffers are bounded by the same size.
SORVELA_COMPANION std::int16_t RecordSettingDlg(const char* f1, const char* f2, char* out1, char* out2,
                                                std::int32_t size, std::int32_t* type) {
    Answer a = call("RecordSettingDlg", {kv("file1", text(f1)), kv("file2", text(f2)),
                                         kv("size", QString::number(size)),
                                         kv("type", QString::number(type ? *type : 0))});
    if (a.result) {
        put(a, "file1", out1, size);
        put(a, "file2", out2, size);
        putInt(a, "type", type);
    }
    return static_cast<std::int16_t>(a.result);
}
