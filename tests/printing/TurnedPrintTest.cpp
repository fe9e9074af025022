// Turned text printed by sorvela-tool print on every label of a sheet, looked at in the PDF.
#include "PrintFixtures.h"

#include "objects/PriEffectLabel.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace print_fixtures;

namespace {

// Dark pixels in `mm` (0.1 mm, relative to the cell) of one cell of a sheet rendered at `dpi`.
int inkIn(const QImage& sheet, const QRect& cell, QRect mm, int dpi) {
    const double f = dpi / 254.0;
    const QRect area(cell.x() + int(mm.x() * f), cell.y() + int(mm.y() * f), int(mm.width() * f),
                     int(mm.height() * f));
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(sheet.pixel(x, y)) < 128)
                ++n;
    return n;
}

} // namespace

TEST(TurnedPrint, EveryLabelShowsTheTextTurnedUpFromItsAnchor) {
    QTemporaryDir dir;
    TDoc doc;
    doc.Pages.push_back(std::make_unique<TPriData>());
    auto turned = std::make_unique<TPriEffectLabel>();
    turned->FontName = QString::fromUtf8("ＭＳ ゴシック");
    turned->SameFSize = 14;
    turned->BltAngle = 900;
    turned->SetDataString(QString::fromUtf8("回転文字列"));
    // Anchored 20 mm in and 50 mm down the label: turned a quarter to the left the line
    // runs up from there; unturned it would run to the right.
    turned->MmAnchorX = 200;
    turned->MmAnchorY = 500;
    turned->MmLeft = 200;
    turned->MmTop = 250;
    turned->MmWidth = 50;
    turned->MmHeight = 250;
    doc.page().Append(std::move(turned));
    // A second one at 30 degrees in the label's upper right, clear of the places looked at.
    auto slanted = std::make_unique<TPriEffectLabel>();
    slanted->FontName = QString::fromUtf8("ＭＳ 明朝");
    slanted->SameFSize = 10;
    slanted->BltAngle = 300;
    slanted->SetDataString(QString::fromUtf8("斜め三十度"));
    slanted->MmAnchorX = 550;
    slanted->MmAnchorY = 350;
    slanted->MmLeft = 550;
    slanted->MmTop = 250;
    slanted->MmWidth = 200;
    slanted->MmHeight = 130;
    doc.page().Append(std::move(slanted));
    const QString tda = dir.filePath(QStringLiteral("turned.tda"));
    ASSERT_TRUE(writeTemplate(doc, tda));
    const QString keepDir = qEnvironmentVariable("SORVELA_RENDER_DIR");
    if (!keepDir.isEmpty())
        QFile::copy(tda, keepDir + QStringLiteral("/turned.tda"));

    const QString pdf = dir.filePath(QStringLiteral("turned.pdf"));
    QProcess p;
    p.start(testing_support::exeDir() + QStringLiteral("/sorvela-tool"),
            {QStringLiteral("print"), tda, QStringLiteral("--pdf"), pdf, QStringLiteral("--dpi"), QStringLiteral("300")});
    ASSERT_TRUE(p.waitForFinished(300000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();

    constexpr int dpi = 150;
    const QImage sheet = renderPdf(pdf, 1, dpi);
    ASSERT_FALSE(sheet.isNull());
    if (!keepDir.isEmpty())
        sheet.save(keepDir + QStringLiteral("/turned-print.png"));
    for (int r = 0; r < doc.Paper.Rows; ++r)
        for (int c = 0; c < doc.Paper.Columns; ++c) {
            SCOPED_TRACE(QStringLiteral("row %1 column %2").arg(r).arg(c).toStdString());
            const QRect cell = cellRect(doc.Paper, r, c, dpi);
            // Five 14-point characters make about 25 mm; the line is about 5 mm thick.
            EXPECT_GT(inkIn(sheet, cell, {200, 300, 60, 200}, dpi), 200) << "the turned column";
            EXPECT_EQ(inkIn(sheet, cell, {270, 440, 250, 120}, dpi), 0) << "where the unturned line would be";
            EXPECT_EQ(inkIn(sheet, cell, {0, 0, 180, 600}, dpi), 0) << "left of the anchor";
            EXPECT_EQ(inkIn(sheet, cell, {0, 520, 800, 80}, dpi), 0) << "below the anchor";
            EXPECT_GT(inkIn(sheet, cell, {560, 230, 180, 120}, dpi), 100) << "the slanted line";
        }
}
