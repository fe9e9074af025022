// A table template printed by sorvela-tool to PDF, the PDF rendered and looked at where the
// rules must be, in every label of the sheet.
#include "TableFixtures.h"

#include "store/PriData.h"
#include "store/PriPaper.h"
#include "store/TemplateWriter.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace table_test;

namespace {

// A4, 2 columns × 3 rows of 80 × 60 mm labels, the first at (20, 30) mm, 10 mm apart.
TPriPaper labelSheet() {
    TPriPaper p;
    p.PaperValue1 = 1;
    p.Portrait = 1;
    p.PaperFlag = 1;
    p.SheetWidth = 2100;
    p.SheetHeight = 2970;
    p.OffsetX = 200;
    p.OffsetY = 300;
    p.GapX = 100;
    p.GapY = 100;
    p.Columns = 2;
    p.Rows = 3;
    p.LabelWidth = 800;
    p.LabelHeight = 600;
    return p;
}

QImage renderPdf(const QString& pdf, const QString& folder, int dpi) {
    const QString prefix = QDir(folder).filePath(QStringLiteral("page"));
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                                         QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                         QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf, prefix});
    p.waitForFinished(120000);
    return QImage(prefix + QStringLiteral(".png"));
}

bool dark(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 100; }

// Any dark pixel within `reach` pixels of (x, y) along the given axis.
bool darkAcross(const QImage& image, int x, int y, bool vertical, int reach = 3) {
    for (int d = -reach; d <= reach; ++d)
        if (dark(image, vertical ? x : x + d, vertical ? y + d : y))
            return true;
    return false;
}

TEST(TablePrint, TheToolPrintsTheRulesInEveryLabel) {
    QTemporaryDir dir;
    const TPriPaper paper = labelSheet();
    std::vector<std::unique_ptr<TPriData>> pages;
    pages.push_back(std::make_unique<TPriData>());
    // 60 × 40 mm at (10, 10) mm in the label; one row rule at half, a column rule at a
    // quarter; a 2 px pen, rounded corners.
    auto t = table({0, 0, 0, 0}, {0.5}, {0.25}, 2);
    t->RoundNum = 12;
    t->MmLeft = 100;
    t->MmTop = 100;
    t->MmWidth = 600;
    t->MmHeight = 400;
    const QPoint pageSize(int(paper.PageWidth() / 254.0 * 96), int(paper.PageHeight() / 254.0 * 96));
    t->MmToScreen(pageSize, 96);
    pages.front()->Append(std::move(t));
    const QString tda = dir.filePath(QStringLiteral("table.tda"));
    {
        TTemplateWriter writer(paper, pages);
        writer.PageSize = pageSize;
        ASSERT_TRUE(writer.Save(tda).Ok);
    }
    const QString pdf = dir.filePath(QStringLiteral("table.pdf"));
    QProcess tool;
    tool.start(testing_support::exeDir() + QStringLiteral("/sorvela-tool"),
               {QStringLiteral("print"), tda, QStringLiteral("--pdf"), pdf, QStringLiteral("--dpi"),
                QStringLiteral("300")});
    ASSERT_TRUE(tool.waitForFinished(300000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();

    // A person can look at what was printed: the template and its PDF are kept there.
    if (const QByteArray look = qgetenv("SORVELA_LOOK_DIR"); !look.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(look));
        QFile::copy(tda, QDir(QString::fromLocal8Bit(look)).filePath(QStringLiteral("table.tda")));
        QFile::copy(pdf, QDir(QString::fromLocal8Bit(look)).filePath(QStringLiteral("table.pdf")));
    }
    constexpr int dpi = 150;
    const QImage sheet = renderPdf(pdf, dir.path(), dpi);
    ASSERT_FALSE(sheet.isNull());
    const auto px = [](double mm10) { return static_cast<int>(mm10 * dpi / 254.0); };
    for (int row = 0; row < paper.Rows; ++row) {
        for (int col = 0; col < paper.Columns; ++col) {
            const int x0 = px(paper.OffsetX + col * (paper.LabelWidth + paper.GapX));
            const int y0 = px(paper.OffsetY + row * (paper.LabelHeight + paper.GapY));
            const std::string cell = std::to_string(row) + "," + std::to_string(col);
            // Frame (away from its round corners), the row rule, the column rule.
            EXPECT_TRUE(darkAcross(sheet, x0 + px(400), y0 + px(100), true)) << cell << " top edge";
            EXPECT_TRUE(darkAcross(sheet, x0 + px(400), y0 + px(500), true)) << cell << " bottom edge";
            EXPECT_TRUE(darkAcross(sheet, x0 + px(100), y0 + px(300), false)) << cell << " left edge";
            EXPECT_TRUE(darkAcross(sheet, x0 + px(700), y0 + px(200), false)) << cell << " right edge";
            EXPECT_TRUE(darkAcross(sheet, x0 + px(500), y0 + px(300), true)) << cell << " row rule";
            EXPECT_TRUE(darkAcross(sheet, x0 + px(250), y0 + px(400), false)) << cell << " column rule";
            // Inside the bands and outside the table: paper.
            for (QPoint inside : {QPoint(450, 200), QPoint(450, 400), QPoint(175, 200), QPoint(50, 50)})
                EXPECT_FALSE(darkAcross(sheet, x0 + px(inside.x()), y0 + px(inside.y()), true, 6))
                    << cell << " at " << inside.x() << "," << inside.y();
            EXPECT_FALSE(dark(sheet, x0 + px(102), y0 + px(102))) << cell << " the corner is round";
        }
    }
}

} // namespace
