// sorvela-tool render: the layout view of one page of a template, as the canvas shows it
// at 96 dots per inch with nothing selected, written as a PNG file. The document is drawn
// alone, without a canvas widget.
#include "ToolCommand.h"

#include "objects/ProgramFolder.h"

#include "canvas/PageRenderer.h"
#include "document/PriDocument.h"
#include "printing/MetafileEx.h"
#include "printing/PrinterUtils.h"
#include "store/OutMessage.h"

#include <QFileInfo>

#include <cstdio>

namespace {

void fail(const QString& text) { std::fprintf(stderr, "sorvela-tool render: %s\n", text.toUtf8().constData()); }

bool parseZoom(const QString& text, TBltSize& zoom) {
    static const struct {
        const char* name;
        TBltSize zoom;
    } zooms[] = {{"1", bsNormal}, {"2", bs200}, {"3", bs300}, {"4", bs400}, {"fit", bsStretch}};
    for (const auto& z : zooms)
        if (text == QLatin1String(z.name)) {
            zoom = z.zoom;
            return true;
        }
    return false;
}

int render(const QStringList& args) {
    QString input, output;
    int page = 1;
    TBltSize zoom = bsNormal;
    bool grid = false;
    QSize area(800, 800); // what "fit" fits into
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        const bool hasValue = i + 1 < args.size();
        bool ok = true;
        if (a == QLatin1String("--page") && hasValue) {
            page = args.at(++i).toInt(&ok);
            ok = ok && page >= 1;
        } else if (a == QLatin1String("--zoom") && hasValue) {
            ok = parseZoom(args.at(++i), zoom);
        } else if (a == QLatin1String("--area") && hasValue) {
            const QStringList wh = args.at(++i).split(QLatin1Char('x'));
            bool okW = false, okH = false;
            if (wh.size() == 2)
                area = QSize(wh.at(0).toInt(&okW), wh.at(1).toInt(&okH));
            ok = okW && okH && area.width() > 0 && area.height() > 0;
        } else if (a == QLatin1String("--grid")) {
            grid = true;
        } else if (a == QLatin1String("-o") && hasValue) {
            output = args.at(++i);
        } else if (!a.startsWith(QLatin1Char('-')) && input.isEmpty()) {
            input = a;
        } else {
            ok = false;
        }
        if (!ok) {
            fail(QStringLiteral("cannot use '%1'").arg(a));
            return 2;
        }
    }
    if (input.isEmpty() || output.isEmpty()) {
        fail(QStringLiteral("a template and -o OUT.png are needed"));
        return 2;
    }
    TOutMessage messages;
    messages.LoadMessages(ProgramFolder() + QStringLiteral("settings/outmessage.txt"));
    if (!QFileInfo(input).isFile()) {
        fail(QStringLiteral("no such file: %1").arg(input));
        return 1;
    }
    TPriDocument doc;
    const TTemplateResult loaded = doc.LoadTemplate(input, tda::ckAll);
    if (!loaded.Ok) {
        // The texts the program would show, then what exactly went wrong.
        for (int number : loaded.Messages)
            fail(messages.GetMessage(number));
        fail(loaded.Describe());
        return 1;
    }
    if (page > doc.PageCount()) {
        fail(QStringLiteral("the template has %1 page(s)").arg(doc.PageCount()));
        return 1;
    }
    doc.SetPageNum(page - 1);
    TPageLook look;
    look.Grid = grid;
    // The margin frame shows the margins of the printer paper the document asks for.
    const TPriPaper& paper = doc.PrintPaper;
    try {
        if (SelectPaperOnPrinter(paper.SheetWidth, paper.SheetHeight, paper.Portrait == 1) == pcNone)
            fail(messages.GetMessage(5));
        TPrinterInfo info;
        if (GetPrinterInfo(info))
            look.PrintMargins = page_view::MarginsFromPrinter(info, doc.PageSize());
    } catch (const std::exception&) {
        // A printer that cannot say where its page is gives no margins at all.
    }
    const QRect geometry = page_view::ViewGeometry(zoom, doc.PageSize(), QPoint(paper.PageWidth(), paper.PageHeight()),
                                                   QPoint(0, 0), QPoint(area.width(), area.height()));
    QImage view = page_view::MakeViewBitmap(geometry.size());
    if (view.isNull() || doc.PageSize().x() <= 0 || doc.PageSize().y() <= 0) {
        fail(QStringLiteral("the page has no size"));
        return 1;
    }
    // The objects measure and clip on the view as they do on the canvas's display bitmap.
    doc.SetSurface(&view);
    doc.LayoutObjects();
    TMetafileEx recorder;
    page_view::Render(doc, recorder, view, look, QRect(QPoint(0, 0), QSize(doc.PageSize().x(), doc.PageSize().y())));
    if (grid)
        page_view::DrawGrid(doc, view, look, TRect{0, 0, view.width(), view.height()});
    doc.SetSurface(nullptr);
    if (!view.save(output, "PNG")) {
        fail(QStringLiteral("cannot write %1").arg(output));
        return 1;
    }
    std::printf("%s: page %d, %dx%d\n", output.toUtf8().constData(), page, view.width(), view.height());
    return 0;
}

} // namespace

SORVELA_TOOL_COMMAND(render, "render", "FILE.tda [--page N] [--zoom 1|2|3|4|fit] [--area WxH] [--grid] -o OUT.png",
                     render);
