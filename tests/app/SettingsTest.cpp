/*
 * Tests how the main window's preferences are kept in the settings file and reach each canvas. A
 * window's changes are read back by a fresh window, and a damaged or partial file still loads with
 * fallback values. The ini reader and writer is checked on its own for section and key case, CP932
 * output and line breaks inside values. The dialog test replaces the dialog runner and the colour
 * chooser with scripted lambdas, so Cancel and OK can be compared on one window.
 */
#include "app/MainSettingDlg.h"
#include "app/MainUnit.h"
#include "canvas/PriPaint.h"
#include "canvas/PriRuler.h"
#include "store/IniFile.h"
#include "io/Cp932.h"
#include "io/UserFolders.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using testing_support::MessageCatcher;

QString settingsPath() { return userfolders::SettingsFile(); }

// The folder is created first because a fresh run may have no config folder yet. ASSERT_TRUE here
// only returns from this helper, so a failed open does not end the calling test.
void writeSettings(const QByteArray& text) {
    QDir().mkpath(QFileInfo(settingsPath()).path());
    QFile f(settingsPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// The inner scope destroys the first window, and the test then expects its settings to be on disk.
// Only after that are the file bytes checked and a second window loaded.
TEST(Settings, WhatOneRunLeavesTheNextFinds) {
    MessageCatcher messages;
    QTemporaryDir dir;
    const QString tda = dir.filePath(QStringLiteral("t.tda"));
    {
        TPrintMainForm window;
        ASSERT_TRUE(window.FormCreate({}));
        ASSERT_TRUE(window.Canvas()->SaveTemplate(tda, 0));
        ASSERT_TRUE(window.OpenTemplate(tda));
        TPriPaint* canvas = window.Canvas();
        window.SetRulerCheck(true);
        canvas->BltGridCheck = true;
        canvas->GridColor = 0x123456;
        canvas->DefaultFont.setFamily(QStringLiteral("ＭＳ 明朝"));
        canvas->DefaultFont.setPointSize(14);
        canvas->DefaultFontColor = 255;
        QStringList colors = canvas->CustomColorList();
        colors[3] = QStringLiteral("ABCDEF");
        canvas->SetCustomColorList(colors);
        window.RulerLong()->SetTextColor(0x00FF00);
    }
    // Written in the code page the file is read in.
    QFile f(settingsPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The font name has full-width characters, so finding its cp932-encoded bytes shows the file
    // was written in that code page, not in UTF-8.
    EXPECT_TRUE(f.readAll().contains(cp932::encode(QStringLiteral("FontName=ＭＳ 明朝"))));

    TPrintMainForm window;
    ASSERT_TRUE(window.FormCreate({}));
    TPriPaint* canvas = window.Canvas();
    EXPECT_TRUE(window.RulerCheck());
    EXPECT_TRUE(canvas->BltGridCheck);
    EXPECT_TRUE(canvas->BltMarginCheck);
    EXPECT_EQ(canvas->GridColor, 0x123456);
    EXPECT_EQ(canvas->DefaultFont.family(), QStringLiteral("ＭＳ 明朝"));
    EXPECT_EQ(canvas->DefaultFont.pointSize(), 14);
    EXPECT_EQ(canvas->DefaultFontColor, 255);
    EXPECT_EQ(canvas->CustomColorList().value(3), QStringLiteral("ABCDEF"));
    EXPECT_EQ(window.RulerSide()->TextColor(), 0x00FF00) << "both rulers take the vertical one's colours";
    EXPECT_EQ(window.RecentFiles(), QStringList{tda});
}

TEST(Settings, DamagedOrPartialFilesGiveSaneValues) {
    MessageCatcher messages;
    QTemporaryDir dir;
    const QString kept = dir.filePath(QStringLiteral("kept.tda"));
    // An empty kept.tda is created so that History File0 names an existing file and stays in the
    // list.
    QFile(kept).open(QIODevice::WriteOnly);
    // Left -200 and Top 5000 fall outside the screen, and the window is expected at the work
    // area's top-left corner. The lower-case section and key still set the grid check.
    // FontSize=abc falls back to 10, and the history entry for a file that does not exist is
    // dropped.
    writeSettings("[MainForm]\r\nLeft=-200\r\nTop=5000\r\nWidth=700\r\nHeight=500\r\nToolBar=0\r\n"
                  "garbage line without equals\r\n[screen]\r\ngridcheck=1\r\nFontSize=abc\r\n"
                  "[History]\r\nFile0=" + kept.toUtf8() + "\r\nFile1=/no/such/file.tda\r\nFile7=/old/entry.tda\r\n"
                  "[CustomColor]\r\nColor0=FF0000\r\n");
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    {
        TPrintMainForm window;
        ASSERT_TRUE(window.FormCreate({}));
        TPriPaint* canvas = window.Canvas();
        EXPECT_EQ(window.geometry().left(), work.left());
        EXPECT_EQ(window.geometry().top(), work.top());
        EXPECT_TRUE(canvas->BltGridCheck) << "sections and keys in any case";
        EXPECT_EQ(canvas->DefaultFont.pointSize(), 10) << "a number that does not parse";
        EXPECT_EQ(window.RecentFiles(), QStringList{kept}) << "vanished files are passed over";
        // Only Color0 is given, yet the list keeps all 16 slots and the others read as "000000".
        ASSERT_EQ(canvas->CustomColorList().size(), 16);
        EXPECT_EQ(canvas->CustomColorList().value(0), QStringLiteral("FF0000"));
        EXPECT_EQ(canvas->CustomColorList().value(15), QStringLiteral("000000"));
        // The side bar is shown even though the file says ToolBar=0.
        EXPECT_TRUE(window.findChild<QWidget*>(QStringLiteral("ScrollBox_ToolBar"))->isVisibleTo(&window))
            << "the side bar starts shown";
    }
    // The file is read raw after the window has closed: File7 was not rewritten by the window and
    // keeps its old value, and File0 still names kept.tda.
    TIniFile ini;
    ASSERT_TRUE(ini.Load(settingsPath()));
    EXPECT_EQ(ini.ReadString(QStringLiteral("History"), QStringLiteral("File7"), QString()),
              QStringLiteral("/old/entry.tda"))
        << "keys not written keep their older values";
    EXPECT_EQ(ini.ReadString(QStringLiteral("History"), QStringLiteral("File0"), QString()), kept);
}

TEST(Settings, IniFileKeepsWhatItDoesNotOwn) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.ini"));
    TIniFile ini;
    // The file does not exist yet, so Load fails, but the object still takes the writes that
    // follow.
    EXPECT_FALSE(ini.Load(path));
    ini.WriteString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("1"));
    ini.WriteString(QStringLiteral("B"), QStringLiteral("y"), QStringLiteral("行\r\n2")); // breaks cannot end the value
    ini.WriteString(QStringLiteral("a"), QStringLiteral("z"), QStringLiteral("3"));      // joins section A
    ASSERT_TRUE(ini.Save(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Sections and keys keep the order they were first written, "a" is merged into "A", lines end
    // in CR LF, and the CR LF inside the value is written as two spaces.
    EXPECT_EQ(cp932::decode(f.readAll()), QStringLiteral("[A]\r\nx=1\r\nz=3\r\n[B]\r\ny=行  2\r\n"));
    TIniFile back;
    ASSERT_TRUE(back.Load(path));
    // Lookups ignore case for both section and key, so "a" and "Z" find the value written as A/z.
    EXPECT_EQ(back.ReadInteger(QStringLiteral("a"), QStringLiteral("Z"), 0), 3);
    // "行  2" does not parse as a number, so ReadInteger returns the default -1.
    EXPECT_EQ(back.ReadInteger(QStringLiteral("B"), QStringLiteral("y"), -1), -1);
    EXPECT_EQ(back.ReadString(QStringLiteral("B"), QStringLiteral("missing"), QStringLiteral("d")), QStringLiteral("d"));
}

} // namespace

namespace {

TEST(Settings, TheDialogAppliesOnOkAndCustomColoursTravel) {
    MessageCatcher messages;
    TPrintMainForm window;
    ASSERT_TRUE(window.FormCreate({}));
    TPriPaint* canvas = window.Canvas();
    canvas->DefaultFont.setPointSize(11); // not in the list: no size chosen, the size stays
    // Both hooks are reset to empty when the test ends, so other tests do not keep these scripted
    // lambdas.
    const testing_support::OnExit restore([] {
        TPrintMainForm::SettingDialogRunner() = {};
        TPriPaint::SetColorChooser({});
    });
    // Every swatch gets blue from this chooser, which also writes custom slot 2. The grid and font
    // buttons therefore both lead to 0x0000FF.
    TPriPaint::SetColorChooser([](QWidget*, TColor, QStringList& custom) -> std::optional<TColor> {
        custom[2] = QStringLiteral("112233");
        return 0x0000FF;
    });
    // Cancel runs first, so the values it must leave unchanged have not yet been set by an OK
    // pass. In the reverse order the Cancel checks would see colours that OK had already applied.
    for (bool ok : {false, true}) {
        // The runner's return value counts as the dialog's answer; returning false without
        // clicking OK acts as Cancel.
        TPrintMainForm::SettingDialogRunner() = [ok](TMainSettingDlg& dlg) {
            EXPECT_EQ(dlg.findChild<QComboBox*>(QStringLiteral("ComboBox_FontSize"))->currentIndex(), -1);
            dlg.SwatchButton(TMainSettingDlg::scGrid)->click();
            dlg.SwatchButton(TMainSettingDlg::scFont)->click();
            dlg.findChild<QCheckBox*>(QStringLiteral("CheckBox_RulerText"))->setChecked(false);
            if (!ok)
                return false;
            dlg.findChild<QPushButton*>(QStringLiteral("OKBtn"))->click();
            return dlg.result() == QDialog::Accepted;
        };
        window.findChild<QAction*>(QStringLiteral("MenuItem_Setting"))->trigger();
        EXPECT_EQ(canvas->GridColor == 0x0000FF, ok);
        EXPECT_EQ(canvas->DefaultFontColor == 0x0000FF, ok);
        EXPECT_EQ(canvas->CustomColorList().value(2) == QStringLiteral("112233"), ok);
        // The ruler-text box was unchecked in the dialog, but both rulers lose their text only
        // when OK is pressed.
        EXPECT_EQ(window.RulerSide()->BltStrCheck(), !ok);
        EXPECT_EQ(window.RulerLong()->BltStrCheck(), !ok);
        EXPECT_EQ(canvas->DefaultFont.pointSize(), 11);
    }
}

} // namespace

namespace {

// The preferences are the window's: a template opened after they were changed shows the
// same grid and margin frame and creates text with the same font, and the colours chosen
// in one canvas's dialogs are offered in the next.
TEST(Settings, EveryNewCanvasTakesTheWindowsPreferences) {
    MessageCatcher messages;
    QTemporaryDir dir;
    const QString tda = dir.filePath(QStringLiteral("t.tda"));
    TPrintMainForm window;
    ASSERT_TRUE(window.FormCreate({}));
    ASSERT_TRUE(window.Canvas()->SaveTemplate(tda, 0));
    TPriPaint* first = window.Canvas();
    first->BltGridCheck = true;
    first->BltMarginCheck = false;
    first->GridColor = 0x123456;
    first->DefaultFont.setPointSize(18);
    first->DefaultFontColor = 255;
    QStringList colors = first->CustomColorList();
    colors[5] = QStringLiteral("0A0B0C");
    first->SetCustomColorList(colors);
    // Opening a template replaces the canvas (checked on the next lines), and the new canvas must
    // copy every value set on the first one.
    ASSERT_TRUE(window.OpenTemplate(tda));
    TPriPaint* second = window.Canvas();
    ASSERT_NE(second, first);
    EXPECT_TRUE(second->BltGridCheck);
    EXPECT_FALSE(second->BltMarginCheck);
    EXPECT_EQ(second->GridColor, 0x123456);
    EXPECT_EQ(second->DefaultFont.pointSize(), 18);
    EXPECT_EQ(second->DefaultFontColor, 255);
    EXPECT_EQ(second->CustomColorList().value(5), QStringLiteral("0A0B0C"));
}

} // namespace
