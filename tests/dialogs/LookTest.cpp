/*
 * Takes screenshots of the font, QR and calendar dialogs for a person to inspect, writing PNG
 * files into the folder named by SORVELA_LOOK_DIR. Each test is skipped when that variable is
 * empty. Each test sets up an object or settings, queues a drive that calls shoot and then
 * cancels, and opens the dialog through its companion call. Nothing is checked beyond each file
 * being saved.
 */
#include "DialogDriver.h"
#include "objects/PriCarendar.h"
#include "objects/PriLabel.h"
#include "outside/CompanionCalls.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>

#include <gtest/gtest.h>

// Pictures of the two dialogs for a person to look at. Skipped unless SORVELA_LOOK_DIR
// names a folder; on a real display run it as
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/test_dialogs -platform xcb --gtest_filter='DialogLook.*'
// with SORVELA_LOOK_DIR set, and the shots are taken from the screen itself.

namespace {

using dialog_driver::Find;
using dialog_driver::WhenDialogOpens;

void shoot(QDialog& dlg, const QString& name) {
    // The dialog is sized to its contents and placed at a fixed spot, so repeated runs give
    // comparable pictures.
    dlg.adjustSize();
    dlg.move(20, 20);
    // Twenty short event passes let layout and painting finish before the capture.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const QString path = QDir(qEnvironmentVariable("SORVELA_LOOK_DIR")).filePath(name);
    QPixmap shot;
    // On xcb the shot comes from the screen and includes the window frame; on other platforms, or
    // if the screen grab fails, it falls back to grabbing the widget alone.
    if (QScreen* screen = QGuiApplication::primaryScreen(); screen && QGuiApplication::platformName() == u"xcb")
        shot = screen->grabWindow(0, dlg.frameGeometry().x(), dlg.frameGeometry().y(), dlg.frameGeometry().width(),
                                  dlg.frameGeometry().height());
    if (shot.isNull())
        shot = dlg.grab();
    EXPECT_TRUE(shot.save(path));
}

TEST(DialogLook, FontDialogWithVerticalTextAndQRDialogWithAContact) {
    if (qEnvironmentVariableIsEmpty("SORVELA_LOOK_DIR"))
        GTEST_SKIP() << "SORVELA_LOOK_DIR not set";
    testing_support::RealCompanions real;

    // The label needs a BackImage to draw on, and a single-pixel image is enough for this.
    QImage back(1, 1, QImage::Format_RGB32);
    TPriLabel label;
    label.BackImage = &back;
    // The size is set in the Mm fields and turned into screen geometry by MmToScreen below, before
    // the dialog reads the label.
    label.MmWidth = 300;
    label.MmHeight = 900;
    label.FontName = QStringLiteral("ＭＳ 明朝");
    label.SameFSize = 14;
    // faLong with a BltAngle of 2700 is the same pair the font dialog test expects for vertical
    // text.
    label.FontAngle = faLong;
    label.BltAngle = 2700;
    label.KinsokuCheck = true;
    label.LongKanaCheck = true;
    label.SmallCheck = true;
    label.SetDataString(QStringLiteral("令和6年12月24日（火）\r\n第25回 冬の演奏会(入場無料)"));
    label.MmToScreen(QPoint(2000, 2000), 96);
    companion::FontSetting font{label.FontName, label.SameFSize, 0, 0};
    QStringList colours(16, QStringLiteral("FFFFFF"));
    WhenDialogOpens([](QDialog& dlg) {
        shoot(dlg, QStringLiteral("font-dialog-vertical.png"));
        return false;
    });
    companion::FontEditDlg(&label, font, colours);

    WhenDialogOpens([](QDialog& dlg) {
        Find<QComboBox>(dlg, "kind")->setCurrentIndex(0);
        Find<QLineEdit>(dlg, "familyName")->setText(QStringLiteral("山田"));
        Find<QLineEdit>(dlg, "givenName")->setText(QStringLiteral("太郎"));
        Find<QLineEdit>(dlg, "familyReading")->setText(QStringLiteral("やまだ"));
        Find<QLineEdit>(dlg, "givenReading")->setText(QStringLiteral("たろう"));
        Find<QLineEdit>(dlg, "phone1")->setText(QStringLiteral("03-1234-5678"));
        Find<QLineEdit>(dlg, "mail1")->setText(QStringLiteral("taro@example.jp"));
        Find<QLineEdit>(dlg, "address")->setText(QStringLiteral("東京都千代田区丸の内1-1"));
        Find<QLineEdit>(dlg, "memo")->setText(QStringLiteral("会議室 3F"));
        shoot(dlg, QStringLiteral("qr-dialog-contact.png"));
        // The third picture is taken after switching to version index 1 and level index 3, with
        // the same contact still filled in.
        Find<QComboBox>(dlg, "version")->setCurrentIndex(1);
        Find<QComboBox>(dlg, "level")->setCurrentIndex(3);
        shoot(dlg, QStringLiteral("qr-dialog-refused.png"));
        return false;
    });
    companion::QRSetting qr;
    companion::QRStringCreateDlg(qr);
}

TEST(DialogLook, CalendarDialogOnAMonthWithHolidays) {
    if (qEnvironmentVariableIsEmpty("SORVELA_LOOK_DIR"))
        GTEST_SKIP() << "SORVELA_LOOK_DIR not set";
    testing_support::RealCompanions real;
    TPriCarendar calendar;
    calendar.Year = 2024;
    calendar.Month = 9;
    // The row count is set before GetSettings copies the calendar into the record the dialog opens
    // on.
    calendar.StepCount = sc5;
    calendar.TransParent = false;
    TCarenSettings settings;
    calendar.GetSettings(settings);
    QString font = calendar.FontName;
    QStringList colours(16, QStringLiteral("FFFFFF"));
    WhenDialogOpens([](QDialog& dlg) {
        shoot(dlg, QStringLiteral("calendar-dialog.png"));
        return false;
    });
    companion::CarendarSetDlg(settings, font, colours);
}

} // namespace
