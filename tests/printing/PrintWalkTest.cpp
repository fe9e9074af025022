// What a print puts on paper, through sorvela-tool print: the 印刷する switch of objects,
// groups and members, and record flow's sample label.
#include "PrintFixtures.h"

#include "objects/PriGroup.h"
#include "objects/PriShape.h"
#include "printing/FrmPrintDialog.h"
#include "printing/PrintPipeline.h"
#include "printing/PrinterUtils.h"
#include "support/TestSupport.h"
#include "support/ToolRun.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace print_fixtures;

namespace {

// A 15 mm code at (x, y) mm in the label, switched on or off.
std::unique_ptr<TPriBase> code(const char* data, int x, int y, bool prints) {
    auto q = qr(QString::fromLatin1(data), x * 10, y * 10);
    q->MmWidth = q->MmHeight = 150;
    q->PrintCheck = prints;
    return q;
}

std::unique_ptr<TPriBase> group(std::vector<std::unique_ptr<TPriBase>> members, bool prints) {
    auto g = std::make_unique<TPriGroup>();
    int l = 1 << 30, t = 1 << 30, r = -(1 << 30), b = -(1 << 30);
    for (auto& m : members) {
        l = std::min(l, m->MmLeft);
        t = std::min(t, m->MmTop);
        r = std::max(r, m->MmLeft + m->MmWidth);
        b = std::max(b, m->MmTop + m->MmHeight);
        g->AddMember(std::move(m));
    }
    g->MmLeft = l;
    g->MmTop = t;
    g->MmWidth = r - l;
    g->MmHeight = b - t;
    g->PrintCheck = prints;
    return g;
}

int printTool(const QString& tda, const QString& pdf, const QStringList& more = {}) {
    const testing_support::ToolRun r = testing_support::RunTool(
        QStringList{QStringLiteral("print"), tda, QStringLiteral("--pdf"), pdf, QStringLiteral("--dpi"), QStringLiteral("300")} +
        more);
    if (r.status != 0)
        ADD_FAILURE() << r.err.toStdString();
    return r.status;
}

std::vector<std::unique_ptr<TPriBase>> list(std::unique_ptr<TPriBase> a, std::unique_ptr<TPriBase> b) {
    std::vector<std::unique_ptr<TPriBase>> v;
    v.push_back(std::move(a));
    v.push_back(std::move(b));
    return v;
}

} // namespace

TEST(PrintWalk, AGroupSwitchedOffPrintsNoneOfItsMembersAndAMemberSwitchedOffStaysOff) {
    TDoc doc;
    doc.Pages.push_back(std::make_unique<TPriData>());
    TPriData& page = doc.page();
    page.Append(code("ON", 3, 3, true));
    page.Append(code("OFF", 22, 3, false));
    page.Append(group(list(code("GROUP-ON", 41, 3, true), code("MEMBER-OFF", 60, 3, false)), true));
    page.Append(group(list(code("GROUP-OFF-1", 3, 30, true), code("GROUP-OFF-2", 22, 30, true)), false));
    const TPriPaper paper = doc.Paper;

    QTemporaryDir dir;
    const QString tda = dir.filePath(QStringLiteral("switch.tda"));
    ASSERT_TRUE(writeTemplate(doc, tda));
    const QString pdf = dir.filePath(QStringLiteral("switch.pdf"));
    ASSERT_EQ(printTool(tda, pdf), 0);

    const int dpi = 300;
    const QImage sheet = renderPdf(pdf, 1, dpi);
    std::set<QByteArray> seen;
    for (const auto& s : ZbarRead(sheet.copy(cellRect(paper, 0, 0, dpi)), TZbarLook::QR, 8))
        seen.insert(s.data);
    EXPECT_EQ(seen, (std::set<QByteArray>{"ON", "GROUP-ON"}));
}

// Record flow whose record file is not there prints its sample when told to go on without
// it: one label, in the first cell (the start cell), and only the background in the others.
TEST(PrintWalk, RecordFlowWithoutItsRecordsPrintsTheSampleOnce) {
    for (const int start : {0, 3}) {
        TDoc doc = qrDocument(3);
        doc.page().RecordFile1 = QStringLiteral("not-loaded.txt");
        const TPriPaper paper = doc.Paper;
        QTemporaryDir dir;
        const QString tda = dir.filePath(QStringLiteral("flow.tda"));
        ASSERT_TRUE(writeTemplate(doc, tda));
        const QString pdf = dir.filePath(QStringLiteral("flow.pdf"));
        ASSERT_EQ(printTool(tda, pdf,
                            {QStringLiteral("--fallback"), QStringLiteral("--start-row"), QString::number(start / 2 + 1),
                             QStringLiteral("--start-col"), QString::number(start % 2 + 1)}),
                  0);
        std::vector<bool> expected(6, false);
        expected[size_t(start)] = true;
        EXPECT_EQ(cellsWithCode(renderPdf(pdf, 1, 300), paper, 300), expected) << start;
    }
}

// A PDF holds the copies asked for, collated: the whole run of sheets once per copy.
TEST(PrintWalk, APdfHoldsTheCopiesCollated) {
    QTemporaryDir dir;
    TDoc doc = qrDocument(2);
    doc.page().RecordFile1 = QStringLiteral("r1.txt");
    const QString tda = dir.filePath(QStringLiteral("copies.tda"));
    ASSERT_TRUE(writeTemplate(doc, tda));
    const QString records = dir.filePath(QStringLiteral("records"));
    ASSERT_TRUE(QDir().mkpath(records));
    QFile f(records + QStringLiteral("/r1.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("K1\tone\r\nK2\ttwo\r\n");
    f.close();
    for (const int copies : {1, 3}) {
        const QString pdf = dir.filePath(QStringLiteral("copies%1.pdf").arg(copies));
        ASSERT_EQ(printTool(tda, pdf,
                            {QStringLiteral("--records"), records, QStringLiteral("--copies"), QString::number(copies)}),
                  0);
        EXPECT_EQ(pdfPageCount(pdf), 2 * copies) << copies;
    }
}

// The preview records with the document's start cell; its 印刷 asks again, and a start
// cell chosen there must print as the toolbar's 印刷 prints it.
TEST(PrintWalk, PrintingFromThePreviewHonoursTheStartCellOfItsDialog) {
    QTemporaryDir dir;
    TDoc doc = qrDocument(3);
    doc.page().RecordFile1 = QStringLiteral("not-loaded.txt"); // the sample: one label
    const TPriPaper paper = doc.Paper;
    TPriDocument loaded;
    ASSERT_TRUE(loadDocument(doc, dir.filePath(QStringLiteral("seat.tda")), loaded));
    auto startAt = [](int row, int column) {
        return [=](TPrintDlgSX& d) {
            d.RowSpin()->setValue(row);
            d.ColumnSpin()->setValue(column);
            d.accept();
            return true;
        };
    };
    std::vector<bool> expected(6, false);
    expected[2 * 2 + 1] = true; // row 3, column 2
    for (const bool fromPreview : {false, true}) {
        const QString pdf = dir.filePath(fromPreview ? QStringLiteral("preview.pdf") : QStringLiteral("toolbar.pdf"));
        SelectPdfOutput(pdf, 300);
        TPrintPipeline pipeline{TPrintDocument(loaded, 0)};
        pipeline.RunDialog = startAt(3, 2);
        if (fromPreview) {
            // The preview's 印刷 pressed.
            const testing_support::ScriptedCompanions preview({QStringLiteral("PrintPreviewDlg|1")});
            pipeline.PreviewPages(QString());
            ASSERT_TRUE(QFile::exists(pdf)) << pipeline.LastError().toStdString();
        } else {
            ASSERT_TRUE(pipeline.PrintPages(false, false, true, QString())) << pipeline.LastError().toStdString();
        }
        EXPECT_EQ(cellsWithCode(renderPdf(pdf, 1, 300), paper, 300), expected) << fromPreview;
    }
}

// A single label smaller than its sheet is a label, not a page: it prints at its true size
// where the sheet's offset puts it. One that is the whole sheet is fitted into what the
// printer reaches with one scale, so its circle stays round.
TEST(PrintWalk, ASingleLabelPrintsAtItsTrueSizeAndAWholePageStaysRound) {
    const struct {
        const char* name;
        int labelW, labelH, offsetX, offsetY;
    } cases[] = {
        {"100 x 50 mm label at (20, 30) mm", 1000, 500, 200, 300},
        {"the whole A4 page", 2100, 2970, 0, 0},
    };
    constexpr int dpi = 300;
    auto px = [](double mm) { return mm / 25.4 * dpi; };
    for (const auto& c : cases) {
        TDoc doc;
        doc.Paper = TPriPaper{};
        doc.Paper.PaperValue1 = 1;
        doc.Paper.Portrait = 1;
        doc.Paper.PaperFlag = 1;
        doc.Paper.SheetWidth = 2100;
        doc.Paper.SheetHeight = 2970;
        doc.Paper.OffsetX = c.offsetX;
        doc.Paper.OffsetY = c.offsetY;
        doc.Paper.Columns = doc.Paper.Rows = 1;
        doc.Paper.LabelWidth = c.labelW;
        doc.Paper.LabelHeight = c.labelH;
        doc.Pages.push_back(std::make_unique<TPriData>());
        auto circle = std::make_unique<TPriShape>();
        circle->Shape = Ellipse;
        circle->Pen = TPriPen{0x000000, psSolid, 1};
        circle->Brush = TPriBrush{0x000000, bsSolid};
        circle->MmLeft = 100;
        circle->MmTop = 50;
        circle->MmWidth = circle->MmHeight = 400;
        doc.page().Append(std::move(circle));

        QTemporaryDir dir;
        const QString tda = dir.filePath(QStringLiteral("single.tda"));
        ASSERT_TRUE(writeTemplate(doc, tda));
        const QString pdf = dir.filePath(QStringLiteral("single.pdf"));
        ASSERT_EQ(printTool(tda, pdf), 0) << c.name;
        const QRect ink = inkBox(renderPdf(pdf, 1, dpi));
        ASSERT_FALSE(ink.isEmpty()) << c.name;
        EXPECT_NEAR(ink.width(), px(40), px(0.5)) << c.name;
        EXPECT_NEAR(ink.height(), px(40), px(0.5)) << c.name;
        EXPECT_LE(std::abs(ink.width() - ink.height()), 2) << c.name;
        if (c.labelW < 2100) {
            EXPECT_NEAR(ink.left(), px(20 + 10), px(0.5)) << c.name;
            EXPECT_NEAR(ink.top(), px(30 + 5), px(0.5)) << c.name;
        }
    }
}
