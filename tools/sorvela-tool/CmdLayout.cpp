// sorvela-tool layout FILE.tda [--page N] — the text labels and fields of page N (from 1,
// the first by default) laid out at the screen resolution as the window lays them out, in page order (group members in
// their group's place): each one's broken lines and glyph records as JSON.
#include "ToolCommand.h"

#include "document/PriDocument.h"
#include "objects/PriField.h"
#include "objects/PriGroup.h"
#include "objects/PriLabel.h"
#include "io/FileRead.h"
#include "io/PriStream.h"

#include <cstdio>
#include <functional>

namespace {

QByteArray jsonString(const QString& text) {
    QByteArray out = "\"";
    for (const char c : text.toUtf8()) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            out += QByteArray("\\u00") + QByteArray::number(u, 16).rightJustified(2, '0');
        } else {
            out += c;
        }
    }
    return out + '"';
}

QByteArray labelJson(const TPriLabel& label, int index) {
    QByteArray out = "    {\n";
    out += "      \"index\": " + QByteArray::number(index) + ",\n";
    out += QByteArray("      \"kind\": ") + (label.ObjectNum() == OBJECT_FIELD ? "\"field\"" : "\"label\"") + ",\n";
    out += "      \"bounds\": [" + QByteArray::number(label.Left) + ", " + QByteArray::number(label.Top) + ", " +
           QByteArray::number(label.Width) + ", " + QByteArray::number(label.Height) + "],\n";
    out += "      \"BltStrings\": [";
    for (qsizetype i = 0; i < label.BltStrings.size(); ++i)
        out += (i ? ", " : "") + jsonString(label.BltStrings[i]);
    out += "],\n      \"Glyphs\": [";
    // Glyphs mean something only once there are lines; a label without any keeps the
    // one empty record it was made with.
    if (!label.BltStrings.isEmpty()) {
        for (size_t i = 0; i < label.Glyphs.size(); ++i) {
            const TBltPos& g = label.Glyphs[i];
            out += i ? ",\n        " : "\n        ";
            out += "{\"Text\": " + jsonString(g.Text.isNull() ? QString() : QString(g.Text)) +
                   ", \"X\": " + QByteArray::number(g.X) + ", \"Y\": " + QByteArray::number(g.Y) +
                   ", \"Small\": " + (g.Small ? "true" : "false") + "}";
        }
        out += "\n      ";
    }
    return out + "]\n    }";
}

int runLayout(const QStringList& args) {
    QString path;
    int page = 1;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--page") && i + 1 < args.size()) {
            bool ok = false;
            page = args[++i].toInt(&ok);
            if (!ok || page < 1) {
                std::fprintf(stderr, "sorvela-tool layout: --page takes a page number from 1\n");
                return 2;
            }
        } else if (path.isEmpty()) {
            path = args[i];
        } else {
            std::fprintf(stderr, "usage: sorvela-tool layout FILE.tda [--page N]\n");
            return 2;
        }
    }
    if (path.isEmpty()) {
        std::fprintf(stderr, "usage: sorvela-tool layout FILE.tda [--page N]\n");
        return 2;
    }
    // The reader wants the content kind the file says it holds: peek at the header. Only a
    // regular file of a template's size is read (a pipe would hold the command for ever).
    QByteArray head;
    const io::TReadResult read = io::ReadRegularFile(path, head, limits::kTemplateBytes);
    if (!read.Ok()) {
        std::fprintf(stderr, "sorvela-tool layout: cannot read %s\n", read.Error.toUtf8().constData());
        return 1;
    }
    head.truncate(12);
    int contentKind = 0;
    if (head.size() == 12) {
        TStreamReader r(head);
        r.skip(8);
        contentKind = r.readInt32();
    }
    // Laid out as the window lays a template out when it opens it.
    TPriDocument doc;
    const TTemplateResult result = doc.LoadTemplate(path, contentKind);
    if (!result.Ok) {
        std::fprintf(stderr, "sorvela-tool layout: %s\n", result.Describe().toUtf8().constData());
        return 1;
    }
    if (page > doc.PageCount()) {
        std::fprintf(stderr, "sorvela-tool layout: the template has %d page(s)\n", doc.PageCount());
        return 2;
    }
    const TPriData& data = *doc.Page(page - 1);
    const QPoint pageSize = doc.PageSize();
    const int inch = TPriDocument::ScreenInch();

    QByteArray out = "{\n  \"file\": " + jsonString(path) + ",\n  \"page\": " + QByteArray::number(page) +
                     ",\n  \"inch\": " + QByteArray::number(inch) + ",\n  \"pageSize\": [" +
                     QByteArray::number(pageSize.x()) + ", " + QByteArray::number(pageSize.y()) +
                     "],\n  \"labels\": [";
    int index = 0;
    bool first = true;
    data.ForEachObject([&](TPriBase* o) {
        const int at = index++;
        if (o->ObjectNum() == OBJECT_LABEL || o->ObjectNum() == OBJECT_FIELD) {
            out += first ? "\n" : ",\n";
            first = false;
            out += labelJson(static_cast<const TPriLabel&>(*o), at);
        }
    });
    out += first ? "]\n}\n" : "\n  ]\n}\n";
    std::fwrite(out.constData(), 1, static_cast<size_t>(out.size()), stdout);
    return 0;
}

} // namespace

SORVELA_TOOL_COMMAND(layout, "layout", "FILE.tda [--page N]", runLayout);
