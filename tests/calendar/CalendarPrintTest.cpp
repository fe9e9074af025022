#include "CalendarFixtures.h"

#include "store/PriData.h"
#include "store/PriPaper.h"
#include "store/TemplateWriter.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A calendar template printed by sorvela-tool to PDF and rendered by pdftoppm: the cells
// of the month, with the holidays of the shipped list, where the layout has them.

using namespace calendar_fixtures;

namespace {

// A4 portrait with two 140 x 100 mm labels, one above the other, the first at (35, 30) mm.
TPriPaper twoLabels() {
    TPriPaper p;
    p.PaperValue1 = 1;
    p.Portrait = 1;
    p.PaperFlag = 1;
    p.SheetWidth = 2100;
    p.SheetHeight = 2970;
    p.OffsetX = 350;
    p.OffsetY = 300;
    p.GapX = 0;
    p.GapY = 200;
    p.Columns = 1;
    p.Rows = 2;
    p.LabelWidth = 1400;
    p.LabelHeight = 1000;
    return p;
}

int runTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(300000);
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// February 2024 over the whole label, cells 20 mm wide and 16.7 mm high.
bool writeCalendarTemplate(const TPriPaper& paper, const QString& tda) {
    const QPoint pageSize(Rnd(paper.PageWidth() / 254.0 * 96), Rnd(paper.PageHeight() / 254.0 * 96));
    std::vector<std::unique_ptr<TPriData>> pages;
    pages.push_back(std::make_unique<TPriData>());
    auto cal = painted(2024, 2, syMon, sc6);
    cal->LoadHolidays(); // as a calendar made on the canvas has them, for the page picture
    cal->MmLeft = 0;
    cal->MmTop = 0;
    cal->MmWidth = 1400;
    cal->MmHeight = 1000;
    cal->MmToScreen(pageSize, 96);
    pages.front()->Append(std::move(cal));
    TTemplateWriter writer(paper, pages);
    writer.PageSize = pageSize;
    return writer.Save(tda).Ok;
}

} // namespace

// Writes the template below to the file SORVELA_CALENDAR_TEMPLATE names, for a person to
// render and look at (run with --gtest_also_run_disabled_tests).
TEST(CalendarPrint, DISABLED_WritesTheTemplateToLookAt) {
    const QString path = qEnvironmentVariable("SORVELA_CALENDAR_TEMPLATE");
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(writeCalendarTemplate(twoLabels(), path));
}

TEST(CalendarPrint, ThePrintedMonthShowsItsHolidaysInEveryLabel) {
    QTemporaryDir dir;
    const TPriPaper paper = twoLabels();
    const QString tda = dir.filePath(QStringLiteral("calendar.tda"));
    ASSERT_TRUE(writeCalendarTemplate(paper, tda));

    const QString pdf = dir.filePath(QStringLiteral("calendar.pdf"));
    ASSERT_EQ(runTool(testing_support::exeDir() + QStringLiteral("/sorvela-tool"),
                      {QStringLiteral("print"), tda, QStringLiteral("--pdf"), pdf}),
              0);
    constexpr int dpi = 100;
    const QString prefix = dir.filePath(QStringLiteral("page"));
    ASSERT_EQ(runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                                                   QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                                   QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf, prefix}),
              0);
    const QImage page(prefix + QStringLiteral(".png"));
    ASSERT_FALSE(page.isNull());

    const double f = dpi / 254.0;
    for (int label = 0; label < 2; ++label) {
        const double x0 = paper.OffsetX * f, y0 = (paper.OffsetY + label * (paper.LabelHeight + paper.GapY)) * f;
        const double cw = 200 * f, rh = 1000.0 / 6 * f;
        const auto cellBox = [&](int row, int col) {
            return QRect(int(x0 + col * cw), int(y0 + row * rh), int(cw), int(rh));
        };
        const auto backBox = [&](int row, int col) {
            return QRect(int(x0 + (col + 0.6) * cw), int(y0 + (row + 0.6) * rh), int(cw * 0.3), int(rh * 0.3));
        };
        struct Expect {
            const char* what;
            int row, col;
            QColor back, text;
        };
        const Expect cases[] = {
            {"11: holiday on a Sunday", 1, 6, kHoliBack2, kHoliText},
            {"12: its substitute", 2, 0, kHoliBack1, kHoliText},
            {"18: Sunday", 2, 6, kSunBack1, kSunText},
            {"17: Saturday", 2, 5, kSatBack1, kSatText},
            {"13: weekday", 2, 1, kDayBack1, kDayText},
        };
        for (const Expect& e : cases) {
            EXPECT_LT(distance(mostOf(page, backBox(e.row, e.col)), e.back), 12) << e.what << " in label " << label;
            EXPECT_GT(inkOf(page, cellBox(e.row, e.col), e.text), 10) << e.what << " in label " << label;
        }
    }
}
