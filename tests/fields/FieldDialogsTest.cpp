/*
 * Drives the field, portal and record-file dialogs of the companion libraries. Each test registers
 * a callback with WhenDialogOpens that reads and changes the dialog's widgets by object name and
 * returns true to accept or false to cancel. It then calls the companion function and checks what
 * was written back into the setting struct. The fixture sets up a temporary home named by
 * SORVELA_HOME, with fieldfile and recordfile folders. It writes two CP932 field lists there and
 * loads them into the TFieldUnit that the field dialog lists.
 */
#include "dialogs/DialogDriver.h"
#include "merge/FieldUnit.h"
#include "outside/CompanionCalls.h"
#include "support/TestSupport.h"
#include "io/Cp932.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The field, portal and record-file dialogs of the real companion libraries, driven as a
// user drives them. With SORVELA_LOOK_DIR set each dialog is also kept as a picture.

namespace {

using dialog_driver::Find;
using dialog_driver::WhenDialogOpens;

QString u8(const char* s) { return QString::fromUtf8(s); }

// Returns at once unless SORVELA_LOOK_DIR is set. Otherwise it moves the dialog to a fixed spot
// and pumps events ten times so layout and painting settle, then saves a grab under name in that
// folder.
void keep(QDialog& dlg, const char* name) {
    const QString dir = qEnvironmentVariable("SORVELA_LOOK_DIR");
    if (dir.isEmpty())
        return;
    dlg.move(20, 20);
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    dlg.grab().save(QDir(dir).filePath(u8(name)));
}

// Stores text as CP932 bytes, the encoding the dialogs must decode. A failed open ends only this
// helper, not the calling test.
void writeCp932(const QString& path, const char* text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(cp932::encode(u8(text)));
}

class CompanionDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        QDir dir(mHome.path());
        ASSERT_TRUE(dir.mkpath(u8("fieldfile")) && dir.mkpath(u8("recordfile")));
        // One field name per line; the fourth line carries a note after the comma, which
        // FieldDialogOpensOnTheFieldsOwnLine expects the dialog to drop from the returned name.
        writeCp932(dir.filePath(u8("fieldfile/住所録.csv")), "顧客番号\r\n郵便番号\r\n住所\r\n氏名,漢字で\r\n");
        writeCp932(dir.filePath(u8("fieldfile/商品.csv")), "商品番号\r\n商品名\r\nJANコード\r\n");
        mFields.LoadFolder(dir.filePath(u8("fieldfile")));
        // Later tests index mFields.Names, so the order LoadFolder gives is what the dialog's file
        // list shows.
        ASSERT_EQ(mFields.Count(), 2);
    }

    QTemporaryDir mHome;
    // mHome is declared first, so its directory already exists when its path is handed to mEnv.
    testing_support::ScopedEnv mEnv{"SORVELA_HOME", mHome.path().toUtf8()};
    testing_support::RealCompanions mReal;
    TFieldUnit mFields;
};

TEST_F(CompanionDialogs, FieldDialogReturnsTheChosenLineAndKind) {
    WhenDialogOpens([](QDialog& dlg) {
        // A new field starts on the first line of the first file.
        EXPECT_EQ(Find<QListWidget>(dlg, "files")->currentRow(), 0);
        EXPECT_EQ(Find<QListWidget>(dlg, "fields")->currentRow(), 0);
        EXPECT_TRUE(Find<QPushButton>(dlg, "ok")->isEnabled());
        Find<QListWidget>(dlg, "files")->setCurrentRow(1);
        Find<QListWidget>(dlg, "fields")->setCurrentRow(2);
        auto* kind = Find<QComboBox>(dlg, "kind");
        kind->setCurrentIndex(kind->findText(u8("バーコード")));
        keep(dlg, "field-dialog.png");
        return true;
    });
    companion::FieldSelection s{9999, QString(), QString(), 0};
    ASSERT_TRUE(companion::FieldSelectDlg(s, u8("商品.txt"), &mFields));
    EXPECT_EQ(s.CategoryNum, 2);
    EXPECT_EQ(s.CategoryName, u8("JANコード"));
    EXPECT_EQ(s.FileName, mFields.Names.at(1));
    EXPECT_EQ(s.FieldState, 2);
}

TEST_F(CompanionDialogs, FieldDialogOpensOnTheFieldsOwnLine) {
    const int addressFile = mFields.Names.indexOf(u8("住所録.csv"));
    WhenDialogOpens([addressFile](QDialog& dlg) {
        EXPECT_EQ(Find<QListWidget>(dlg, "files")->currentRow(), addressFile);
        EXPECT_EQ(Find<QListWidget>(dlg, "fields")->currentRow(), 3);
        EXPECT_EQ(Find<QComboBox>(dlg, "kind")->currentText(), u8("合計"));
        return true;
    });
    // Category 3 with name 氏名 points at the fourth line of 住所録.csv, and state 3 opens the kind box
    // on 合計. Accepting unchanged returns the same line and state.
    companion::FieldSelection s{3, u8("氏名"), QString(), 3};
    ASSERT_TRUE(companion::FieldSelectDlg(s, QString(), &mFields));
    // The note after the comma is the dialog's, not part of the name.
    EXPECT_EQ(s.CategoryName, u8("氏名"));
    EXPECT_EQ(s.FieldState, 3);
    // A callback that returns false cancels, and FieldSelectDlg then returns false.
    WhenDialogOpens([](QDialog&) { return false; });
    EXPECT_FALSE(companion::FieldSelectDlg(s, QString(), &mFields));
}

TEST_F(CompanionDialogs, PortalDialogReturnsRowsAndAListedFile) {
    WhenDialogOpens([](QDialog& dlg) {
        auto* rows = Find<QSpinBox>(dlg, "rows");
        // The spin box starts at the Rows passed in, 10 here.
        EXPECT_EQ(rows->value(), 10);
        rows->setValue(4);
        Find<QComboBox>(dlg, "dataName")->setCurrentIndex(1);
        keep(dlg, "portal-dialog.png");
        return true;
    });
    // The names passed in fill the dataName box, so index 1 hands back Names[1].
    companion::PortalSetting s{10, QString()};
    ASSERT_TRUE(companion::PortalSettingDlg(s, mFields.Names));
    EXPECT_EQ(s.Rows, 4);
    EXPECT_EQ(s.Dataname, mFields.Names.at(1));
}

TEST_F(CompanionDialogs, RecordDialogPreviewsDecodedRowsAndReturnsTheChoice) {
    QDir dir(mHome.path());
    // Rows are comma separated here and tab separated in 商品.txt. The vertical tab inside a cell is
    // expected in the preview as " ⏎ ", and kanji such as 髙 and 﨑 must survive the CP932 round
    // trip.
    writeCp932(dir.filePath(u8("recordfile/住所録.csv")),
               "A001,100-0005,東京都千代田区\v丸の内ビル,山田　太郎\r\nA002,530-0001,大阪府,髙橋　﨑子\r\n");
    writeCp932(dir.filePath(u8("recordfile/商品.txt")), "P001\t緑茶\t1080\r\n");
    WhenDialogOpens([](QDialog& dlg) {
        auto* file1 = Find<QComboBox>(dlg, "file1");
        EXPECT_EQ(file1->currentText(), u8("住所録.csv"));
        auto* preview = Find<QTableWidget>(dlg, "preview1");
        EXPECT_EQ(preview->rowCount(), 2);
        EXPECT_EQ(preview->item(1, 3)->text(), u8("髙橋　﨑子"));
        EXPECT_EQ(preview->item(0, 2)->text(), u8("東京都千代田区 ⏎ 丸の内ビル"));
        auto* file2 = Find<QComboBox>(dlg, "file2");
        EXPECT_EQ(file2->currentIndex(), 0); // （なし）
        file2->setCurrentIndex(file2->findText(u8("商品.txt")));
        EXPECT_EQ(Find<QTableWidget>(dlg, "preview2")->item(0, 1)->text(), u8("緑茶"));
        Find<QComboBox>(dlg, "printType")->setCurrentIndex(3);
        keep(dlg, "record-dialog.png");
        return true;
    });
    companion::RecordSetting s{u8("住所録.csv"), QString(), 0};
    ASSERT_TRUE(companion::RecordSettingDlg(s));
    EXPECT_EQ(s.RecordFile1, u8("住所録.csv"));
    EXPECT_EQ(s.RecordFile2, u8("商品.txt"));
    EXPECT_EQ(s.PrintType, 3);

    // A name the page keeps whose file is gone stays as it was; none clears the second.
    WhenDialogOpens([](QDialog& dlg) {
        Find<QComboBox>(dlg, "file2")->setCurrentIndex(0);
        return true;
    });
    // The first name has no file in recordfile and is expected back unchanged. Entry 0 of file2
    // clears the second name, and PrintType 4 passes through untouched.
    companion::RecordSetting gone{u8("消えた.csv"), u8("商品.txt"), 4};
    ASSERT_TRUE(companion::RecordSettingDlg(gone));
    EXPECT_EQ(gone.RecordFile1, u8("消えた.csv"));
    EXPECT_EQ(gone.RecordFile2, QString());
    EXPECT_EQ(gone.PrintType, 4);
}

} // namespace
