// Printing one A4 sheet of 10 labels to PDF at 600 dpi, against painting the same objects
// straight onto a QPdfWriter page.
//
//   Pipeline: the whole print command without its dialog: the sheet recorded cell by
//             cell into the page recorder, then replayed into a PDF that is put in place.
//   Direct:   reference: every object of every cell printed straight onto a QPdfWriter
//             page of the same paper and resolution.
// Each label holds three Japanese text labels, an EAN-13 (a picture, as a pasted barcode
// is) and a QR code. The two run in alternating batches (BenchKit.h), wall-clock timed
// since each writes its PDF; both outputs are checked first (one page, a PDF of a sensible
// size). The goal is a ratio of at most 1.5. The PDF sizes and the peak memory are
// reported too.
#include "BenchKit.h"

#include "codes/PriBarcode.h"
#include "document/PriDocument.h"
#include "objects/FontAliases.h"
#include "objects/PriImage.h"
#include "objects/PriLabel.h"
#include "objects/PriQRImage.h"
#include "printing/PrintPipeline.h"
#include "printing/PrinterUtils.h"
#include "store/PriData.h"
#include "store/PriPaper.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr double kGoal = 1.5;

TPriPaper sheet() {
    TPriPaper p;
    p.PaperValue1 = 1;
    p.Portrait = 1;
    p.PaperFlag = 1;
    p.SheetWidth = 2100;
    p.SheetHeight = 2970;
    p.OffsetX = 140;
    p.OffsetY = 110;
    p.Columns = 2;
    p.Rows = 5;
    p.LabelWidth = 910;
    p.LabelHeight = 550;
    return p;
}

void place(TPriBase& o, int left, int top, int width, int height) {
    o.MmLeft = left;
    o.MmTop = top;
    o.MmWidth = width;
    o.MmHeight = height;
}

std::unique_ptr<TPriData> labelPage() {
    auto page = std::make_unique<TPriData>();
    const QString texts[] = {QStringLiteral("株式会社ソルヴェラ 営業部"), QStringLiteral("東京都千代田区丸の内一丁目"),
                             QStringLiteral("電話 03-1234-5678")};
    for (int i = 0; i < 3; ++i) {
        auto label = std::make_unique<TPriLabel>();
        label->FontName = QStringLiteral("ＭＳ Ｐゴシック");
        label->SameFSize = i == 0 ? 12 : 9;
        label->SetDataString(texts[i]);
        place(*label, 40, 30 + i * 80, 560, 70);
        page->Append(std::move(label));
    }
    auto ean = std::make_unique<TPriImage>();
    TPriBarcode code;
    code.SetKind(TPriBarcode::bkEan13);
    code.SetData(QStringLiteral("490123456789"));
    code.SetCheckDigit(true);
    code.SetShowText(true);
    code.SetDpi(600);
    const QImage bars = code.MakeBitmap();
    ean->BaseBmp = ean->BltBmp = bars.convertToFormat(QImage::Format_RGB32);
    place(*ean, 40, 290, 400, 220);
    page->Append(std::move(ean));
    auto qr = std::make_unique<TPriQRImage>();
    qr->Data = QStringLiteral("https://sorvela.example/ラベル/0001");
    qr->Version = 0;
    qr->MakeSymbol();
    place(*qr, 640, 250, 240, 240);
    page->Append(std::move(qr));
    return page;
}

long peakKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

bool looksLikeOnePagePdf(const QString& path, qint64& size) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    size = bytes.size();
    return bytes.startsWith("%PDF") && bytes.count("/Type /Page\n") + bytes.count("/Type /Page ") +
                                               bytes.count("/Type /Page/") + bytes.count("/Type /Page>") ==
                                           1 &&
           size > 10000;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("CUPS_SERVER", "/nonexistent/cups.sock"); // the PDF stand-in, always
    InstallFontAliases();
    QApplication app(argc, argv);
    QTemporaryDir dir;
    // The sheet is printed as the tool prints a template: written, then loaded.
    const QString tda = dir.filePath(QStringLiteral("labels.tda"));
    {
        TPriDocument built;
        built.SetPaper(sheet());
        built.ClearDocument();
        built.AppendPage(labelPage());
        if (!built.SaveTemplate(tda, TRect{}).Ok) {
            std::fprintf(stderr, "bench_print: cannot write the template\n");
            return 1;
        }
    }
    TPriDocument doc;
    if (!doc.LoadTemplate(tda).Ok) {
        std::fprintf(stderr, "bench_print: cannot load the template\n");
        return 1;
    }
    const TPriPaper& paper = doc.PrintPaper;
    const QPoint pageSize = doc.PageSize();
    const TPriData* page = doc.CurrentPage();
    const QString pipelinePdf = dir.filePath(QStringLiteral("pipeline.pdf"));
    const QString directPdf = dir.filePath(QStringLiteral("direct.pdf"));

    TPrintPipeline pipeline(TPrintDocument(doc, 0));
    pipeline.Progress = [](int, int) { return true; };
    SelectPdfOutput(pipelinePdf, 600);
    pipeline.SetPrinterPaper(paper.SheetWidth, paper.SheetHeight, true);
    TPrinterInfo info;
    GetPrinterInfo(info);
    const TSheetGeometry g = SheetGeometry(paper, pageSize, info);
    const std::vector<TPriBase*> objects = TPrintPipeline::PrintableObjects(*page);

    auto runPipeline = [&] { return pipeline.PrintWithSettings(TPrintSettings{}, false); };
    auto runDirect = [&] {
        QPdfWriter writer(directPdf);
        writer.setResolution(600);
        writer.setPageLayout(CurrentPrinter().pageLayout());
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter p(&writer);
        p.translate(g.Origin.x() + info.MarginLeft, g.Origin.y() + info.MarginTop);
        for (int r = 0; r < paper.Rows; ++r)
            for (int c = 0; c < paper.Columns; ++c) {
                const QPoint corner = g.CellCorner(r, c);
                const QRect cell(corner, QSize(g.Label.x(), g.Label.y()));
                for (TPriBase* o : objects) {
                    QRect rect;
                    o->CalcAreaRect(g.Label, pageSize, g.Margins, QPoint(600, 600), rect);
                    p.save();
                    o->PrintObject(p, rect.translated(corner), cell, g.Margins, corner, false);
                    p.restore();
                }
            }
        return p.end();
    };

    // Both outputs are checked first: a one-page PDF each.
    auto check = [&]() -> std::string {
        if (!runPipeline())
            return "the print failed: " + pipeline.LastError().toStdString();
        if (!runDirect())
            return "the direct print failed";
        qint64 pipelineSize = 0, directSize = 0;
        if (!looksLikeOnePagePdf(pipelinePdf, pipelineSize) || !looksLikeOnePagePdf(directPdf, directSize))
            return "an output is not a one-page PDF";
        std::printf("PDF sizes: pipeline %lld bytes, direct %lld bytes\n", static_cast<long long>(pipelineSize),
                    static_cast<long long>(directSize));
        return {};
    };
    benchkit::TOptions options;
    options.Rounds = 15;
    options.BatchSeconds = 0.1;
    options.Wall = true; // the PDF is written to a file
    // A print that fails while timed would be fast and wrong.
    bool failed = false;
    benchkit::TFigure figure =
        benchkit::Compare("one A4 sheet of 10 labels to PDF at 600 dpi / direct", kGoal,
                          [&] { failed = !runPipeline() || failed; }, [&] { failed = !runDirect() || failed; },
                          check, options);
    if (failed && figure.Wrong.empty())
        figure.Wrong = "a print failed while timed";
    benchkit::TReport report("bench_print");
    report.Add(std::move(figure));
    std::printf("peak memory %ld KiB\n", peakKb());
    return report.Finish();
}
