// One template holding an object of every kind, loaded through every entrance that draws
// it: the window's canvas, `sorvela-tool render`, `resave`, `thumbnail` and `print`, and
// the print pipeline. Each must draw what the canvas draws at the same resolution; a kind
// readied on one path and not on another shows up here as the pictures part.
#include "PrintFixtures.h"

#include "canvas/PriPaint.h"
#include "canvas/PriScrollbox.h"
#include "objects/ObjectFactory.h"
#include "objects/PriCarendar.h"
#include "objects/PriGroup.h"
#include "objects/PriImage.h"
#include "objects/PriLabel.h"
#include "printing/PrintPipeline.h"
#include "printing/PrinterUtils.h"
#include "support/TestSupport.h"
#include "support/ToolRun.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace print_fixtures;

namespace {

// A4 with two labels of 100 x 140 mm side by side: not a single label, so the canvas
// shows no printer margins and printing places the page unscaled in the first cell.
TPriPaper twoLabels() {
    TPriPaper p = labelSheet();
    p.OffsetX = 50;
    p.OffsetY = 100;
    p.GapX = 0;
    p.GapY = 0;
    p.Columns = 2;
    p.Rows = 1;
    p.LabelWidth = 1000;
    p.LabelHeight = 1400;
    return p;
}

std::unique_ptr<TPriBase> made(int kind, int left, int top, int width, int height) {
    std::unique_ptr<TPriBase> o = CreateObjectByKind(kind);
    if (!o)
        return o;
    o->MmLeft = left;
    o->MmTop = top;
    o->MmWidth = width;
    o->MmHeight = height;
    return o;
}

// Every kind the factory makes, four to a row of 25 x 35 mm cells, with what each needs
// to show something: text, a picture turned a quarter, a code.
bool writeEveryKind(const QString& path) {
    TPriDocument doc;
    doc.SetPaper(twoLabels());
    TPriData& page = *doc.CurrentPage();
    int cell = 0;
    for (int kind = OBJECT_LABEL; kind <= OBJECT_QR; ++kind) {
        const int left = 20 + cell % 4 * 245, top = 20 + cell / 4 * 350;
        ++cell;
        std::unique_ptr<TPriBase> o = made(kind, left, top, 220, 320);
        if (!o)
            return false;
        if (auto* label = dynamic_cast<TPriLabel*>(o.get()))
            label->SetDataString(QStringLiteral("宛名ラベル 山田"));
        if (auto* image = dynamic_cast<TPriImage*>(o.get())) {
            if (!image->LoadImageFile(testing_support::fixture("image/pic.gif")))
                return false;
            image->TurnNum = 90;
        }
        if (auto* code = dynamic_cast<TPriQRImage*>(o.get())) {
            code->Data = QStringLiteral("EVERY-ENTRANCE");
            code->MakeSymbol();
        }
        if (auto* group = dynamic_cast<TPriGroup*>(o.get())) {
            group->AddMember(made(OBJECT_SHAPE, left, top, 100, 150));
            auto picture = made(OBJECT_IMAGE, left + 110, top + 160, 110, 160);
            static_cast<TPriImage*>(picture.get())->LoadImageFile(testing_support::fixture("image/pic.gif"));
            static_cast<TPriImage*>(picture.get())->TurnNum = 180;
            group->AddMember(std::move(picture));
        }
        page.Append(std::move(o));
    }
    page.NumberObjects();
    return doc.SaveTemplate(path, TRect{}).Ok;
}

// The canvas of the window at 100 %, without grid or margin frame.
QImage canvasPicture(const QString& path) {
    TPriScrollbox box;
    box.resize(1000, 800);
    auto* canvas = new TPriPaint(box.Client());
    canvas->BltGridCheck = false;
    canvas->BltMarginCheck = false;
    if (!canvas->LoadTemplate(path, 0))
        return {};
    canvas->BltSizeCheck = bsNormal;
    canvas->LayoutView(QPoint(0, 0), QPoint(980, 775));
    canvas->Redraw(true, true);
    return canvas->DisplayBitmap().convertToFormat(QImage::Format_RGB32);
}

// Share of pixels whose grey differs by more than `tolerance`.
double differing(const QImage& a, const QImage& b, int tolerance) {
    if (a.size() != b.size() || a.isNull())
        return 1.0;
    qint64 n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > tolerance)
                ++n;
    return double(n) / (double(a.width()) * a.height());
}

// The first label of a printed sheet, rendered at the screen resolution.
QImage firstCell(const QString& pdf, const TPriPaper& paper, QSize page) {
    const QRect cell = cellRect(paper, 0, 0, 96);
    return renderPdf(pdf, 1, 96).copy(QRect(cell.topLeft(), page)).convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST(EveryEntrance, DrawsWhatTheCanvasDraws) {
    QTemporaryDir dir;
    const QString tda = dir.filePath(QStringLiteral("every.tda"));
    ASSERT_TRUE(writeEveryKind(tda));
    const QImage canvas = canvasPicture(tda);
    ASSERT_FALSE(canvas.isNull());
    TPriDocument loaded;
    ASSERT_TRUE(loaded.LoadTemplate(tda).Ok);
    const QSize page(loaded.PageSize().x(), loaded.PageSize().y());
    ASSERT_EQ(canvas.size(), page);

    // The page view without a window: the same painter path, so the same pixels.
    const QString rendered = dir.filePath(QStringLiteral("render.png"));
    testing_support::ToolRun r = testing_support::RunTool({QStringLiteral("render"), tda, QStringLiteral("--zoom"), QStringLiteral("1"), QStringLiteral("-o"), rendered});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(QImage(rendered).convertToFormat(QImage::Format_RGB32), canvas) << "render";

    // Read and written again by the tool, then shown: nothing lost or readied differently.
    const QString resaved = dir.filePath(QStringLiteral("resaved.tda"));
    r = testing_support::RunTool({QStringLiteral("resave"), tda, resaved});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(canvasPicture(resaved), canvas) << "resave";

    // The stored page picture the desktop shows: a JPEG of the page at layout pixels.
    const QString thumb = dir.filePath(QStringLiteral("thumb.png"));
    r = testing_support::RunTool({QStringLiteral("thumbnail"), resaved, thumb, QString::number(std::max(page.width(), page.height()))});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // (Tables and calendars draw their page picture as printed, without the layout's band
    // marks and hairlines.)
    EXPECT_LT(differing(QImage(thumb).convertToFormat(QImage::Format_RGB32), canvas, 48), 0.03) << "thumbnail";

    // Printed at the screen resolution, by the tool and by the pipeline in this process:
    // the two sheets are the same, and the first label is the canvas's page.
    const QString toolPdf = dir.filePath(QStringLiteral("tool.pdf"));
    r = testing_support::RunTool({QStringLiteral("print"), tda, QStringLiteral("--pdf"), toolPdf, QStringLiteral("--dpi"), QStringLiteral("96")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QString pipelinePdf = dir.filePath(QStringLiteral("pipeline.pdf"));
    {
        TPrintPipeline pipeline(TPrintDocument(loaded, 0));
        pipeline.Progress = [](int, int) { return true; };
        QStringList reported;
        pipeline.Report = [&reported](const QString& text) { reported << text; };
        SelectPdfOutput(pipelinePdf, 96);
        pipeline.SetPrinterPaper(loaded.PrintPaper.SheetWidth, loaded.PrintPaper.SheetHeight, true);
        ASSERT_TRUE(pipeline.PrintWithSettings(TPrintSettings{}, false)) << pipeline.LastError().toStdString();
        EXPECT_TRUE(reported.isEmpty()) << reported.join(QLatin1Char('\n')).toStdString();
    }
    const QImage byTool = firstCell(toolPdf, loaded.PrintPaper, page);
    const QImage byPipeline = firstCell(pipelinePdf, loaded.PrintPaper, page);
    EXPECT_EQ(byTool, byPipeline) << "sorvela-tool print and the pipeline";
    // Printing draws for the device (text placed by its own metrics, pictures stretched
    // from their sources, a calendar's grid and a table's rules at the print pen), so edges
    // may fall a pixel apart; a missing or unreadied object changes far more.
    EXPECT_LT(differing(byPipeline, canvas, 96), 0.05) << "print";
}

// A calendar stores only its year and month: the days it shows are built as it loads, on
// every entrance alike (they once were built only when a calendar was pasted).
TEST(EveryEntrance, ALoadedCalendarHasItsMonth) {
    QTemporaryDir dir;
    const QString tda = dir.filePath(QStringLiteral("calendar.tda"));
    {
        TPriDocument doc;
        doc.SetPaper(twoLabels());
        auto calendar = made(OBJECT_CARENDAR, 100, 100, 600, 500);
        ASSERT_TRUE(calendar);
        static_cast<TPriCarendar*>(calendar.get())->Year = 2024;
        static_cast<TPriCarendar*>(calendar.get())->Month = 2;
        doc.CurrentPage()->Append(std::move(calendar));
        ASSERT_TRUE(doc.SaveTemplate(tda, TRect{}).Ok);
    }
    TPriDocument loaded;
    ASSERT_TRUE(loaded.LoadTemplate(tda).Ok);
    const auto* calendar = dynamic_cast<const TPriCarendar*>(loaded.CurrentPage()->At(0));
    ASSERT_TRUE(calendar);
    EXPECT_EQ(calendar->DayCount, 29);
}
