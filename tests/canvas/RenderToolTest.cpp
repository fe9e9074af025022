/*
 * Runs the external render tool through RunTool and checks its exit status, its error text and the
 * PNG it writes. Bad arguments give status 2. A missing template or page gives 1, and each refusal
 * writes an error message and no output file. A two-page A4 template with plain-coloured page
 * backgrounds is saved through the canvas. It is then rendered at the default zoom, at double
 * zoom, fitted to an area and on its second page, and the size and colour of each image are
 * checked at sample pixels.
 */
#include "canvas/PriPaint.h"
#include "support/TestSupport.h"
#include "support/ToolRun.h"

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using testing_support::ToolRun;

ToolRun tool(const QStringList& args) {
    // Every call goes through the render subcommand, so the cases list only its own arguments.
    return testing_support::RunTool(QStringList{QStringLiteral("render")} + args);
}

TEST(RenderTool, RefusesWhatItCannotUse) {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.png"));
    struct Case {
        QStringList args;
        int status;
    };
    // The first five cases are argument errors and expect status 2. Only the missing template gets
    // as far as loading and expects 1.
    const QList<Case> cases = {
        {{}, 2},
        {{QStringLiteral("a.tda")}, 2},                                                       // no output
        {{QStringLiteral("a.tda"), QStringLiteral("--zoom"), QStringLiteral("5"), QStringLiteral("-o"), out}, 2},
        {{QStringLiteral("a.tda"), QStringLiteral("--page"), QStringLiteral("0"), QStringLiteral("-o"), out}, 2},
        {{QStringLiteral("a.tda"), QStringLiteral("--area"), QStringLiteral("9"), QStringLiteral("-o"), out}, 2},
        {{dir.filePath(QStringLiteral("missing.tda")), QStringLiteral("-o"), out}, 1},
    };
    for (const Case& c : cases) {
        const ToolRun r = tool(c.args);
        EXPECT_EQ(r.status, c.status) << c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_FALSE(r.err.isEmpty());
    }
    // None of the refused runs may have created the output file.
    EXPECT_FALSE(QFileInfo::exists(out));
}

// A two-page A4 template whose pages are plain colours.
QString writeTemplate(const QString& path) {
    TPriPaint doc;
    const TPriPaper paper = testing_support::SingleLabelPaper(2100, 2970);
    doc.SetPaper(paper);
    doc.AddPage();
    const QColor colours[] = {QColor(250, 240, 200), QColor(200, 220, 250)};
    for (int i = 0; i < 2; ++i) {
        QImage bg(210, 297, QImage::Format_RGB32);
        bg.fill(colours[i]);
        doc.Page(i)->Background = bg;
    }
    testing_support::MessageCatcher quiet;
    // An empty path tells the caller the save failed.
    return doc.SaveTemplate(path, 0) ? path : QString();
}

bool near(QRgb a, QColor b) {
    // Each channel must lie within 7 of the expected colour.
    return std::abs(qRed(a) - b.red()) < 8 && std::abs(qGreen(a) - b.green()) < 8 && std::abs(qBlue(a) - b.blue()) < 8;
}

TEST(RenderTool, DrawsThePageAsTheCanvasShowsIt) {
    QTemporaryDir dir;
    const QString tda = writeTemplate(dir.filePath(QStringLiteral("two.tda")));
    ASSERT_FALSE(tda.isEmpty());
    const QString out = dir.filePath(QStringLiteral("out.png"));
    struct Case {
        QStringList args;
        QSize size;
        QColor page;
    };
    // 793 x 1122 is 2100 and 2970 taken times 96 over 254 and cut down, and zoom 2 doubles it to
    // 1586 x 2244. When fitted, the height is 400 less 5, and the width is 2100 × 400 / 2970 in
    // integer division, which is 282.
    const QList<Case> cases = {
        {{}, {793, 1122}, QColor(250, 240, 200)},
        {{QStringLiteral("--zoom"), QStringLiteral("2")}, {1586, 2244}, QColor(250, 240, 200)},
        {{QStringLiteral("--page"), QStringLiteral("2")}, {793, 1122}, QColor(200, 220, 250)},
        // Fitted into 400 x 400: a tall page fills the height less 5 pixels.
        {{QStringLiteral("--zoom"), QStringLiteral("fit"), QStringLiteral("--area"), QStringLiteral("400x400")},
         {2100 * 400 / 2970, 395},
         QColor(250, 240, 200)},
    };
    for (const Case& c : cases) {
        const ToolRun r = tool(QStringList{tda} + c.args + QStringList{QStringLiteral("-o"), out});
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        const QImage img(out);
        EXPECT_EQ(img.size(), c.size) << c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(near(img.pixel(img.width() / 2, img.height() / 2), c.page));
        // No grid unless asked for: the first solid line lies 1 cm in.
        EXPECT_TRUE(near(img.pixel(37 * img.width() / 793, img.height() / 2), c.page));
    }
    // With --grid, x 37 falls on the 1 cm line at mid-height (561 is half of 1122) and shows the
    // grid grey 192, 192, 192.
    ASSERT_EQ(tool({tda, QStringLiteral("--grid"), QStringLiteral("-o"), out}).status, 0);
    EXPECT_EQ(QImage(out).pixel(37, 561), qRgb(192, 192, 192));
    // The template has only two pages, so page 3 is refused with status 1.
    EXPECT_EQ(tool({tda, QStringLiteral("--page"), QStringLiteral("3"), QStringLiteral("-o"), out}).status, 1);
}

} // namespace
