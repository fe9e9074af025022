// sorvela-tool dump FILE.tda — the whole template as JSON on standard output.
// sorvela-tool resave IN.tda OUT.tda — read with the program's reader, write with its writer.
#include "ToolCommand.h"

#include "objects/ProgramFolder.h"

#include "document/PriDocument.h"
#include "objects/PriCarendar.h"
#include "objects/PriEffectLabel.h"
#include "objects/PriField.h"
#include "objects/PriGroup.h"
#include "objects/PriImage.h"
#include "objects/PriLine.h"
#include "objects/PriPortal.h"
#include "objects/PriQRImage.h"
#include "objects/PriShape.h"
#include "objects/PriTable.h"
#include "store/OutMessage.h"
#include "store/TemplateReader.h"

#include <QLocale>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Writes JSON with the keys in the order they are given, as a reader of the dump expects
// to find them (the record's order), indented two spaces per level.
class JsonWriter {
public:
    // open pushes a "no item yet" flag for the new level and close pops it. For example,
    // beginObject, field("a", 1), field("b", 2), endObject produces {, a newline, two spaces and
    // "a": 1, then a comma, a newline, two spaces and "b": 2, then a newline and }.
    void beginObject() { open('{'); }
    void endObject() { close('}'); }
    void beginArray() { open('['); }
    void endArray() { close(']'); }
    // Setting mAfterKey makes the next value skip separate(), so it stays on the same line as its
    // key instead of getting a comma and a new line.
    void key(const char* name) {
        separate();
        appendString(QString::fromLatin1(name));
        mOut += ": ";
        mAfterKey = true;
    }
    void value(qint64 v) { scalar(QByteArray::number(v)); }
    // Both integer widths go through QByteArray::number, so int and qint64 members look the same
    // in the output.
    void value(int v) { value(static_cast<qint64>(v)); }
    void value(bool v) { scalar(v ? "true" : "false"); }
    // FloatingPointShortest writes 0.1 as 0.1, not 0.10000000000000001, and a NaN or infinite
    // value in a member becomes null.
    void value(double v) {
        // Shortest text that reads back as the same double; JSON has no NaN or infinity.
        scalar(std::isfinite(v) ? QByteArray::number(v, 'g', QLocale::FloatingPointShortest) : QByteArray("null"));
    }
    // Strings go through appendString rather than scalar, because scalar writes its bytes without
    // quoting or escaping.
    void value(const QString& v) {
        separate();
        appendString(v);
    }
    void null() { scalar("null"); }
    // The overload of value is chosen by T, so callers cast enums and colour values to int to make
    // them print as numbers.
    template <typename T>
    void field(const char* name, const T& v) {
        key(name);
        value(v);
    }
    // The text has no trailing newline; dumpDocument adds one.
    const QByteArray& text() const { return mOut; }

private:
    // There are three cases: right after a key nothing is written; the first item in a container
    // gets only a new line and indentation; each later item gets a comma first. At the top level,
    // with no container open, nothing is written.
    void separate() {
        if (mAfterKey) {
            mAfterKey = false;
            return;
        }
        if (!mFirst.empty()) {
            if (!mFirst.back())
                mOut += ',';
            mFirst.back() = false;
            newline();
        }
    }
    // The indent is two spaces per open container. close calls this after popping, so a closing
    // bracket lines up with the line that opened it.
    void newline() {
        mOut += '\n';
        mOut += QByteArray(static_cast<qsizetype>(mFirst.size()) * 2, ' ');
    }
    // separate() runs before the bracket, so a nested object or array gets its comma and new line
    // like any other value.
    void open(char c) {
        separate();
        mOut += c;
        mFirst.push_back(true);
    }
    // If the flag is still true, nothing was written inside, so an empty container comes out as {}
    // or [] on one line. Every close must match an earlier open, since it reads the top of the
    // stack.
    void close(char c) {
        const bool empty = mFirst.back();
        mFirst.pop_back();
        if (!empty)
            newline();
        mOut += c;
    }
    void scalar(const QByteArray& text) {
        separate();
        mOut += text;
    }
    void appendString(const QString& s) {
        // UTF-8 bytes of characters beyond ASCII are all 0x80 or above, so escaping byte by
        // byte touches only quotes, backslashes and control characters.
        mOut += '"';
        // char may be signed, so the byte is cast to unsigned char before it is compared with
        // 0x20; without that cast, UTF-8 bytes of 0x80 and above would look negative and be
        // escaped.
        for (const char c : s.toUtf8()) {
            switch (c) {
            case '"': mOut += "\\\""; break;
            case '\\': mOut += "\\\\"; break;
            case '\n': mOut += "\\n"; break;
            case '\r': mOut += "\\r"; break;
            case '\t': mOut += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20)
                    mOut += QByteArray("\\u00") + QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0');
                else
                    mOut += c;
            }
        }
        mOut += '"';
    }

    // mOut collects the whole document; nothing is written to a stream until the caller takes
    // text().
    QByteArray mOut;
    // One entry per open container, true until that container has received its first item.
    std::vector<bool> mFirst;
    bool mAfterKey = false;
};

// The pen is written as a small object under the given key, with the colour first and then the
// style.
void writePen(JsonWriter& j, const char* name, const TPriPen& pen) {
    j.key(name);
    j.beginObject();
    j.field("Color", static_cast<int>(pen.Color));
    j.field("Style", static_cast<int>(pen.Style));
    j.endObject();
}

void writeBrush(JsonWriter& j, const TPriBrush& brush) {
    j.key("Brush");
    j.beginObject();
    j.field("Color", static_cast<int>(brush.Color));
    j.field("Style", static_cast<int>(brush.Style));
    j.endObject();
}

void writePoint(JsonWriter& j, const char* name, QPoint p) {
    j.key(name);
    j.beginObject();
    j.field("x", p.x());
    j.field("y", p.y());
    j.endObject();
}

// The table is indexed directly by ObjectNum(), so its entries must stay in object-number order up
// to OBJECT_QR; any larger number is reported as "TPriBase".
const char* className(const TPriBase& o) {
    static const char* const kNames[] = {"TPriLabel", "TPriImage",       "TPriField", "TPriShape",
                                         "TPriLine",  "TPriPortal",      "TPriCarendar",
                                         "TPriEffectLabel", "TPriTable", "TPriGroup", "TPriQRImage"};
    return o.ObjectNum() <= OBJECT_QR ? kNames[o.ObjectNum()] : "TPriBase";
}

// Labels, effect labels and fields share these keys, in record order. field must be true only when
// l really is a TPriField, because the cast below is not checked.
void writeLabel(JsonWriter& j, const TPriLabel& l, bool field) {
    j.field("CharSpace", l.CharSpace);
    j.field("BltAngle", l.BltAngle);
    j.field("LongPos", static_cast<int>(l.LongPos));
    j.field("SidePos", static_cast<int>(l.SidePos));
    j.field("FontName", l.FontName);
    j.field("FontStyle", static_cast<int>(l.FontStyle));
    j.field("SameFSize", l.SameFSize);
    j.field("FontColor", static_cast<int>(l.FontColor));
    j.field("Color", static_cast<int>(l.Color));
    // A field's record carries its direct string; what it shows in the layout is its name.
    if (field)
        j.field("DirectString", static_cast<const TPriField&>(l).DirectString);
    j.field("DataString", l.DataString());
    j.field("SmallCheck", l.SmallCheck);
    j.field("FontAngle", static_cast<int>(l.FontAngle));
    j.field("LongSpace", static_cast<int>(l.LongSpace));
    j.field("KinsokuCheck", l.KinsokuCheck);
    j.field("LongKanaCheck", l.LongKanaCheck);
}

// Shapes and tables share this, so a table's shape keys come before its row and column data.
void writeShape(JsonWriter& j, const TPriShape& s) {
    j.field("Shape", static_cast<int>(s.Shape));
    writePen(j, "Pen", s.Pen);
    j.field("SamePSize", s.SamePSize());
    writeBrush(j, s.Brush);
    j.field("RoundNum", s.RoundNum);
}

// Declared ahead because a group writes its members through writeObject, which in turn calls
// writeOwnFields.
void writeObject(JsonWriter& j, const TPriBase& o, int version);

// The static_casts depend on ObjectNum() matching the object's real class. A kind not listed here
// writes only the common keys, and version is used only to pass it on to group members.
void writeOwnFields(JsonWriter& j, const TPriBase& o, int version) {
    switch (o.ObjectNum()) {
    case OBJECT_LABEL: writeLabel(j, static_cast<const TPriLabel&>(o), false); break;
    // An effect label is a label with an anchor and a width added after the label keys.
    case OBJECT_EFFECTLABEL: {
        const auto& e = static_cast<const TPriEffectLabel&>(o);
        writeLabel(j, e, false);
        j.field("MmAnchorX", e.MmAnchorX);
        j.field("MmAnchorY", e.MmAnchorY);
        j.field("dWidth", e.dWidth);
        break;
    }
    case OBJECT_FIELD: {
        const auto& f = static_cast<const TPriField&>(o);
        writeLabel(j, f, true);
        j.field("CategoryNum", f.CategoryNum);
        j.field("CategoryName", f.CategoryName());
        j.field("FileName", f.FileName);
        // The field's number style is written flat inside the field object, not as a nested
        // object.
        const TFieldPlusStyle& s = f.FieldPStyle;
        j.field("ThreeDevideCheck", s.ThreeDevideCheck);
        j.field("MinusCheck", s.MinusCheck);
        j.field("DecimalCheck", s.DecimalCheck);
        j.field("Decimalcount", s.Decimalcount);
        j.field("FirstAddCheck", s.FirstAddCheck);
        j.field("LastAddCheck", s.LastAddCheck);
        j.field("FirstAddStr", s.FirstAddStr);
        j.field("LastAddStr", s.LastAddStr);
        j.field("PageBltStyle", static_cast<int>(s.PageBltStyle));
        j.field("PageBltStr", s.PageBltStr);
        j.field("DecimalDeleteCheck", s.DecimalDeleteCheck);
        j.field("DecimalZeroAddCheck", s.DecimalZeroAddCheck);
        j.field("FieldState", static_cast<int>(f.FieldState));
        j.field("FieldMode", static_cast<int>(f.FieldMode));
        break;
    }
    case OBJECT_IMAGE: {
        const auto& i = static_cast<const TPriImage&>(o);
        j.field("center", i.center);
        j.field("Proportional", i.Proportional);
        j.field("Stretch", i.Stretch);
        j.field("ImageType", static_cast<int>(i.ImageType));
        // Only the picture's type and size are written, not its pixels, so two images of the same
        // size dump alike; imageType repeats ImageType.
        j.key("BaseBmp");
        j.beginObject();
        j.field("imageType", static_cast<int>(i.ImageType));
        j.field("width", i.BaseBmp.width());
        j.field("height", i.BaseBmp.height());
        j.endObject();
        j.field("Color", static_cast<int>(i.Color));
        j.field("TurnNum", i.TurnNum);
        j.field("RedNum", i.RedNum);
        j.field("GreenNum", i.GreenNum);
        j.field("BlueNum", i.BlueNum);
        j.field("SideReverse", i.SideReverse);
        j.field("LongReverse", i.LongReverse);
        writePoint(j, "TrimOffset", i.TrimOffset);
        writePoint(j, "TrimGrowth", i.TrimGrowth);
        break;
    }
    case OBJECT_SHAPE: writeShape(j, static_cast<const TPriShape&>(o)); break;
    case OBJECT_TABLE: {
        const auto& t = static_cast<const TPriTable&>(o);
        writeShape(j, t);
        j.field("iRows", t.iRows());
        j.field("iCuls", t.iCuls());
        j.key("RowLines");
        // The row and column line positions are written as plain number arrays; any value that is
        // not finite appears as null.
        j.beginArray();
        for (double v : t.RowLines)
            j.value(v);
        j.endArray();
        j.key("ColLines");
        j.beginArray();
        for (double v : t.ColLines)
            j.value(v);
        j.endArray();
        break;
    }
    case OBJECT_LINE: {
        const auto& l = static_cast<const TPriLine&>(o);
        writePoint(j, "StartPoint", l.StartPoint);
        writePoint(j, "EndPoint", l.EndPoint);
        writePen(j, "Pen", l.Pen);
        j.field("SamePSize", l.SamePSize());
        break;
    }
    case OBJECT_PORTAL: {
        const auto& p = static_cast<const TPriPortal&>(o);
        j.field("ObjHeight", p.ObjHeight);
        j.field("Rows", p.Rows);
        j.field("Dataname", p.Dataname);
        writePen(j, "Pen", p.Pen);
        j.field("SamePSize", p.SamePSize());
        writeBrush(j, p.Brush);
        break;
    }
    case OBJECT_CARENDAR: {
        const auto& c = static_cast<const TPriCarendar&>(o);
        j.field("Year", c.Year);
        j.field("Month", c.Month);
        j.field("DayColor", static_cast<int>(c.DayColor));
        j.field("SunColor", static_cast<int>(c.SunColor));
        j.field("SatColor", static_cast<int>(c.SatColor));
        j.field("HoliColor", static_cast<int>(c.HoliColor));
        j.field("FontName", c.FontName);
        j.field("SameFSize", c.SameFSize);
        j.field("BeDayBltCheck", c.BeDayBltCheck);
        j.field("CarenType", static_cast<int>(c.CarenType));
        j.field("CarenMonth", static_cast<int>(c.CarenMonth));
        j.field("StartYoubi", static_cast<int>(c.StartYoubi));
        j.field("StepCount", static_cast<int>(c.StepCount));
        j.field("SidePos", static_cast<int>(c.SidePos));
        j.field("LongPos", static_cast<int>(c.LongPos));
        j.field("GridCheck", c.GridCheck);
        j.field("DaybackColor1", static_cast<int>(c.DaybackColor1));
        j.field("SunbackColor1", static_cast<int>(c.SunbackColor1));
        j.field("SatbackColor1", static_cast<int>(c.SatbackColor1));
        j.field("HolibackColor1", static_cast<int>(c.HolibackColor1));
        j.field("DaybackColor2", static_cast<int>(c.DaybackColor2));
        j.field("SunbackColor2", static_cast<int>(c.SunbackColor2));
        j.field("SatbackColor2", static_cast<int>(c.SatbackColor2));
        j.field("HolibackColor2", static_cast<int>(c.HolibackColor2));
        break;
    }
    case OBJECT_GROUP: {
        const auto& g = static_cast<const TPriGroup&>(o);
        j.field("Count", g.Count());
        j.key("members");
        // Members are written with the same writeObject, so the JSON nests as deeply as the groups
        // do.
        j.beginArray();
        for (const auto& m : g.GroupList())
            writeObject(j, *m, version);
        j.endArray();
        break;
    }
    case OBJECT_QR: {
        const auto& q = static_cast<const TPriQRImage&>(o);
        j.field("Data", q.Data);
        j.field("Mode", static_cast<int>(q.Mode));
        j.field("Carrier", static_cast<int>(q.Carrier));
        j.field("ErrorMode", static_cast<int>(q.ErrorMode));
        j.field("Version", q.Version);
        j.field("DPI", q.DPI);
        break;
    }
    }
}

// Every object gets its kind, class name, position, size and the three flags first, then the keys
// of its own kind, all inside one JSON object.
void writeObject(JsonWriter& j, const TPriBase& o, int version) {
    j.beginObject();
    j.field("kind", static_cast<int>(o.ObjectNum()));
    j.field("class", QString::fromLatin1(className(o)));
    j.field("MmLeft", o.MmLeft);
    j.field("MmTop", o.MmTop);
    j.field("MmWidth", o.MmWidth);
    j.field("MmHeight", o.MmHeight);
    j.field("PrintCheck", o.PrintCheck);
    j.field("LockCheck", o.LockCheck);
    j.field("TransParent", o.TransParent);
    writeOwnFields(j, o, version);
    j.endObject();
}

// Pages and PageInfo are read with the same index, so PageInfo must have an entry for every page.
QByteArray dumpDocument(const TTemplateDocument& doc) {
    JsonWriter j;
    j.beginObject();
    j.field("version", doc.Version);
    j.field("contentKind", doc.ContentKind);
    j.key("paper");
    j.beginArray();
    for (std::int32_t v : doc.Paper.values())
        j.value(static_cast<int>(v));
    j.endArray();
    j.key("pages");
    j.beginArray();
    for (size_t p = 0; p < doc.Pages.size(); ++p) {
        const TPriData& page = *doc.Pages[p];
        const TPageFileInfo& info = doc.PageInfo[p];
        j.beginObject();
        j.field("printType", page.PrintType);
        j.field("recordFile1", page.RecordFile1);
        j.field("recordFile2", page.RecordFile2);
        j.key("background");
        // background and thumbnail are null when absent; otherwise they give only the picture's
        // size, plus the show flag for the background.
        if (page.Background.isNull()) {
            j.null();
        } else {
            j.beginObject();
            j.field("show", page.ShowBackground);
            j.field("width", page.Background.width());
            j.field("height", page.Background.height());
            j.endObject();
        }
        j.key("thumbnail");
        if (!info.HasThumbnail) {
            j.null();
        } else {
            j.beginObject();
            j.field("width", info.ThumbnailWidth);
            j.field("height", info.ThumbnailHeight);
            j.endObject();
        }
        j.key("objects");
        j.beginArray();
        for (const auto& o : page.Objects)
            writeObject(j, *o, doc.Version);
        j.endArray();
        j.endObject();
    }
    j.endArray();
    j.endObject();
    // The trailing newline makes the output end cleanly on a terminal or in a file.
    QByteArray out = j.text();
    out += '\n';
    return out;
}

// The user sees the same texts the program would show, then what exactly went wrong.
void report(const TTemplateResult& result) {
    // The message table is loaded from the program folder on each call, and the numbered messages
    // print in the order the result lists them, before the fixed text and the description.
    TOutMessage table;
    table.LoadMessages(ProgramFolder() + QStringLiteral("settings/outmessage.txt"));
    for (int number : result.Messages)
        std::fprintf(stderr, "%s\n", table.GetMessage(number).toUtf8().constData());
    if (!result.FixedText.isEmpty())
        std::fprintf(stderr, "%s\n", result.FixedText.toUtf8().constData());
    std::fprintf(stderr, "sorvela-tool: %s\n", result.Describe().toUtf8().constData());
}

// Exit status 2 means wrong usage, 1 means the read failed and 0 means success. On failure nothing
// goes to standard output, because the JSON is built only after the whole read succeeds.
int runDump(const QStringList& args) {
    if (args.size() != 1) {
        std::fputs("usage: sorvela-tool dump FILE.tda\n", stderr);
        return 2;
    }
    TTemplateDocument doc;
    const TTemplateResult result = TTemplateReader::ReadFile(args.at(0), tda::ckAll, doc);
    if (!result.Ok) {
        report(result);
        return 1;
    }
    const QByteArray json = dumpDocument(doc);
    // The bytes are written as they are, so standard output receives UTF-8 with no conversion.
    std::fwrite(json.constData(), 1, static_cast<size_t>(json.size()), stdout);
    return 0;
}

int runResave(const QStringList& args) {
    if (args.size() != 2) {
        std::fputs("usage: sorvela-tool resave IN.tda OUT.tda\n", stderr);
        return 2;
    }
    // Loaded and saved as the window does, so the page thumbnails show what it would.
    TPriDocument doc;
    // Reading and writing report errors the same way, and a failure at either step gives status 1.
    TTemplateResult result = doc.LoadTemplate(args.at(0), tda::ckAll);
    if (!result.Ok) {
        report(result);
        return 1;
    }
    result = doc.SaveTemplate(args.at(1), TRect{});
    if (!result.Ok) {
        report(result);
        return 1;
    }
    return 0;
}

} // namespace

SORVELA_TOOL_COMMAND(dump, "dump", "FILE.tda   print the template as JSON", runDump);
SORVELA_TOOL_COMMAND(resave, "resave", "IN.tda OUT.tda   read and write a template again", runResave);
