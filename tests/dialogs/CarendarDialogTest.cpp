/*
 * Tests the calendar settings dialog through companion::CarendarSetDlg. A record is built from a
 * TPriCarendar, and a timer callback from DialogDriver.h drives the dialog. The record is then
 * read back into a fresh TPriCarendar so each field can be checked. One test changes values, scans
 * the live preview for a picked colour and presses OK. The other changes a value and cancels,
 * expecting the record and the font to stay untouched.
 */
#include "DialogDriver.h"
#include "objects/PriCarendar.h"
#include "outside/CompanionCalls.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <QWidget>

#include <gtest/gtest.h>

// The calendar dialog of the real text-side library: what it writes into the record, and
// the preview the calendar draws from the values as they stand.

using dialog_driver::Find;
using dialog_driver::WhenDialogOpens;
using testing_support::RealCompanions;

namespace {

// Only year, month and transparency are set, so every other field in the record carries
// TPriCarendar's defaults, which later checks compare against.
TCarenSettings february2024() {
    TPriCarendar c;
    c.Year = 2024;
    c.Month = 2;
    c.TransParent = false;
    TCarenSettings r;
    c.GetSettings(r);
    return r;
}

} // namespace

TEST(CarendarDialog, OkWritesTheChoicesIntoTheRecordAndThePreviewShowsThem) {
    RealCompanions companions;
    TCarenSettings record = february2024();
    QString font = QStringLiteral("ＭＳ ゴシック");
    QStringList colors(16, QStringLiteral("000000"));
    const QColor holidayBack(0x20, 0xC0, 0x40);
    bool previewShowedIt = false;
    WhenDialogOpens([&](QDialog& d) {
        Find<QSpinBox>(d, "year")->setValue(2025);
        Find<QSpinBox>(d, "month")->setValue(11);
        Find<QComboBox>(d, "start")->setCurrentIndex(sySun);
        Find<QComboBox>(d, "rows")->setCurrentIndex(sc5);
        // The end of the test reads index 2 of the side combo back as psRight, so the combo's
        // order must match that enum.
        Find<QComboBox>(d, "side")->setCurrentIndex(2);
        Find<QComboBox>(d, "font")->setCurrentText(QStringLiteral("ＭＳ 明朝"));
        Find<QCheckBox>(d, "grid")->setChecked(false);
        // 祝日 background of the first set: 3 and 23 November 2025 are holidays.
        dialog_driver::PickColor(Find<QAbstractButton>(d, "holi1"), holidayBack);
        // The preview is grabbed after the colour pick and before OK, so finding the exact picked
        // colour shows that it redraws from the unsaved values.
        const QImage shown = Find<QWidget>(d, "preview")->grab().toImage();
        for (int y = 0; y < shown.height() && !previewShowedIt; ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (shown.pixelColor(x, y) == holidayBack) {
                    previewShowedIt = true;
                    break;
                }
        return true;
    });
    ASSERT_TRUE(companion::CarendarSetDlg(record, font, colors));
    EXPECT_TRUE(previewShowedIt);
    TPriCarendar c;
    c.SetSettings(record);
    EXPECT_EQ(c.Year, 2025);
    EXPECT_EQ(c.Month, 11);
    EXPECT_EQ(c.StartYoubi, sySun);
    EXPECT_EQ(c.StepCount, sc5);
    EXPECT_EQ(c.SidePos, psRight);
    EXPECT_FALSE(c.GridCheck);
    EXPECT_FALSE(c.TransParent);
    // Traced: QColor(0x20, 0xC0, 0x40) is stored as 0x40C020, with red in the low byte and blue in
    // the high byte.
    EXPECT_EQ(c.HolibackColor1, 0x40C020);
    EXPECT_EQ(c.HolibackColor2, TPriCarendar().HolibackColor2) << "the colours not touched stay as given";
    EXPECT_EQ(font, QStringLiteral("ＭＳ 明朝"));
    EXPECT_EQ(colors.size(), 16);
}

TEST(CarendarDialog, CancelLeavesTheRecordAndFontAlone) {
    RealCompanions companions;
    const TCarenSettings before = february2024();
    TCarenSettings record = before;
    QString font = QStringLiteral("ＭＳ ゴシック");
    QStringList colors(16, QStringLiteral("000000"));
    WhenDialogOpens([](QDialog& d) {
        // The year is changed before cancelling, so an unchanged record proves that cancel
        // discards the edits.
        Find<QSpinBox>(d, "year")->setValue(2030);
        return false;
    });
    EXPECT_FALSE(companion::CarendarSetDlg(record, font, colors));
    EXPECT_EQ(record, before);
    EXPECT_EQ(font, QStringLiteral("ＭＳ ゴシック"));
}
