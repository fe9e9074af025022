/*
 * Tests two dialogs from the companion library. EditDlg returns the typed name, or nothing on
 * cancel. SetTemplateNumDlg lists numbered saves from a history database and returns the chosen
 * template's path and id. History points XDG_DATA_HOME at a temporary folder, records three
 * numbered saves and deletes one file, so the list holds a row whose file is gone. The last test
 * hands the dialog a file of filler bytes in place of a database and expects an error status and a
 * disabled OK.
 */
#include "DialogDriver.h"
#include "outside/CompanionCalls.h"
#include "store/HistoryDatabase.h"
#include "store/UserDataFolder.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The name dialog of numbered saving and the history dialog that finds a numbered
// template again, from the real document-side library.
namespace {

using dialog_driver::Find;
using dialog_driver::WhenDialogOpens;

TEST(HistoryDialogs, TheNameDialogHandsBackWhatWasTyped) {
    testing_support::RealCompanions real;
    bool okWhileEmpty = true;
    WhenDialogOpens([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("テンプレートファイル保存"));
        // OK is read before anything is typed and is expected to be disabled while the name field
        // is empty.
        okWhileEmpty = Find<QPushButton>(d, "ok")->isEnabled();
        // Text with quotes, semicolons and comment dashes is expected back exactly as typed.
        Find<QLineEdit>(d, "name")->setText(QStringLiteral("'; DROP TABLE history; --"));
        return true;
    });
    EXPECT_EQ(companion::EditDlg(QStringLiteral("テンプレートファイル保存")), QStringLiteral("'; DROP TABLE history; --"));
    EXPECT_FALSE(okWhileEmpty);
    WhenDialogOpens([](QDialog& d) {
        Find<QLineEdit>(d, "name")->setText(QStringLiteral("取り消す"));
        return false;
    });
    // Cancelling after typing yields an empty result, not the typed text.
    EXPECT_FALSE(companion::EditDlg(QStringLiteral("テンプレートファイル保存")));
}

struct History {
    QTemporaryDir dir;
    // Declared after dir, so the variable is set from an existing folder path before the
    // constructor body opens the database.
    testing_support::ScopedEnv data{"XDG_DATA_HOME", dir.path().toLocal8Bit()};
    std::vector<TNumberedSave> saved;
    History() {
        auto db = OpenHistoryDatabase(HistoryDatabasePath(), QString(), true);
        // The writer creates the file only if it does not exist, and reports success only when all
        // three bytes are written.
        const auto write = [](const QString& path) {
            QFile f(path);
            return f.open(QIODevice::NewOnly) && f.write("tda") == 3;
        };
        // Two saves use prefix z and one uses k. The list checked later shows zaa002, kaa001 and
        // zaa001, so numbers count up per prefix and show newest first.
        saved.push_back(db->SaveNumbered(u'z', QStringLiteral("春の案内"), NumberedTemplateFolder(), QDate(2026, 3, 1), write));
        saved.push_back(db->SaveNumbered(u'k', QStringLiteral("夏の案内"), NumberedTemplateFolder(), QDate(2026, 7, 1), write));
        saved.push_back(db->SaveNumbered(u'z', QStringLiteral("消えた案内"), NumberedTemplateFolder(), QDate(2026, 8, 1), write));
        // Removing the third save's file leaves a history row whose template no longer exists.
        QFile::remove(saved[2].Path);
    }
    static QStringList column(QTableWidget* table, int c) {
        QStringList out;
        for (int r = 0; r < table->rowCount(); ++r)
            out << table->item(r, c)->text();
        return out;
    }
};

TEST(HistoryDialogs, TheHistoryListsNewestFirstAndFindsByNumberOrName) {
    testing_support::RealCompanions real;
    History h;
    QStringList numbers, afterSearch;
    bool okOnMissing = true;
    WhenDialogOpens([&](QDialog& d) {
        auto* table = Find<QTableWidget>(d, "history");
        // Column 1 holds the numbers and column 2 the names, as the expectations below show.
        numbers = History::column(table, 1);
        table->selectRow(0); // its file is gone
        // OK must stay disabled while the selected row's file is missing.
        okOnMissing = Find<QPushButton>(d, "ok")->isEnabled();
        // Typing in the search box filters the table at once, so column 2 read right afterwards
        // holds only the matches.
        Find<QLineEdit>(d, "search")->setText(QStringLiteral("夏"));
        afterSearch = History::column(table, 2);
        // Selecting the single remaining row, the summer entry, makes it the returned choice.
        table->selectRow(0);
        return true;
    });
    int number = 0;
    const auto path = companion::SetTemplateNumDlg(HistoryDatabasePath(), QString(), NumberedTemplateFolder(), number);
    EXPECT_EQ(numbers, QStringList({QStringLiteral("zaa002"), QStringLiteral("kaa001"), QStringLiteral("zaa001")}));
    EXPECT_FALSE(okOnMissing);
    EXPECT_EQ(afterSearch, QStringList{QStringLiteral("夏の案内")});
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, h.saved[1].Path);
    EXPECT_EQ(number, 2) << "the chosen row's id";

    // The number given in selects its row again.
    QString selected;
    WhenDialogOpens([&](QDialog& d) {
        auto* table = Find<QTableWidget>(d, "history");
        if (!table->selectedItems().isEmpty())
            selected = table->item(table->selectedItems().first()->row(), 2)->text();
        return false;
    });
    // The number passed back in preselects its row; cancelling still returns no path.
    EXPECT_FALSE(companion::SetTemplateNumDlg(HistoryDatabasePath(), QString(), NumberedTemplateFolder(), number));
    EXPECT_EQ(selected, QStringLiteral("夏の案内"));
}

TEST(HistoryDialogs, ADamagedHistorySaysSoAndChoosesNothing) {
    testing_support::RealCompanions real;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.db"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 4096 bytes of one filler value make a file that does not open as a history database.
    f.write(QByteArray(4096, '\x5a'));
    f.close();
    QString status;
    bool ok = true;
    WhenDialogOpens([&](QDialog& d) {
        status = Find<QLabel>(d, "status")->text();
        ok = Find<QPushButton>(d, "ok")->isEnabled();
        return true;
    });
    int number = 0;
    // The damaged file's own path is passed here, not HistoryDatabasePath.
    EXPECT_FALSE(companion::SetTemplateNumDlg(path, QString(), dir.path(), number));
    EXPECT_EQ(status, QStringLiteral("データベースでエラーが発生しました。"));
    EXPECT_FALSE(ok);
}

} // namespace
