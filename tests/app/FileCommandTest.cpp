#include "app/MainUnit.h"
#include "app/SmallDialogs.h"
#include "canvas/PriPaint.h"
#include "canvas/UserMessages.h"
#include "document/PriDocument.h"
#include "store/PriData.h"
#include "store/PriPaper.h"
#include "printing/DialogRunner.h"
#include "printing/PrinterUtils.h"
#include "support/FullDisk.h"
#include "support/ShownWindow.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using testing_support::MessageCatcher;
using testing_support::ScriptedCompanions;

const QString kEnterName = QStringLiteral("ファイル名を入力して下さい");
const QString kOverwrite = QStringLiteral("既にファイルが存在します。\r\n上書き保存しますか？");

// Types each name into the name dialog as it comes up and presses OK; a name that the
// dialog refuses leaves it open for the next one. Counts the dialogs seen.
class NameTyper {
public:
    explicit NameTyper(QStringList names) : mNames(std::move(names)) {
        QObject::connect(&mTimer, &QTimer::timeout, [this] { Poll(); });
        mTimer.start(5);
    }
    int dialogs = 0;

private:
    void Poll() {
        auto* dlg = qobject_cast<TSaveTempLateDlg*>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        if (dlg != mLast) {
            mLast = dlg;
            ++dialogs;
        }
        if (mNames.isEmpty()) {
            dlg->reject();
            return;
        }
        dlg->Edit1->setText(mNames.takeFirst());
        dlg->findChild<QPushButton*>(QStringLiteral("OKBtn"))->click();
    }
    QStringList mNames;
    QTimer mTimer;
    TSaveTempLateDlg* mLast = nullptr;
};

void click(TPriPaint* canvas, QPoint at) {
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, QPointF(at), QPointF(canvas->mapToGlobal(at)), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &e);
    }
}

// A started window whose user folder lies in a temporary folder, and a template file that
// stands for the one chosen in the wizard.
struct Editor {
    Editor() {
        ok = window.FormCreate({});
        window.SetDocumentsFolder(docs.path());
        chosen = docs.filePath(QStringLiteral("chosen.tda"));
        ok = ok && window.Canvas()->SaveTemplate(chosen, 0);
    }
    QAction* action(const char* name) { return window.findChild<QAction*>(QString::fromLatin1(name)); }
    void addRectangle() {
        // The tools act on a shown document: the edit screen, as the wizard leaves it.
        if (window.RunMode() != TPrintMainForm::rmEditScreen)
            window.ShowScreen(TPrintMainForm::rmEditScreen);
        ASSERT_TRUE(window.ToolAction(omSquare)->isEnabled());
        window.ToolAction(omSquare)->trigger();
        click(window.Canvas(), QPoint(20, 20));
    }
    QString userFile(const QString& name) const { return docs.filePath(QStringLiteral("Sorvela/UserData/") + name); }
    QString message(int n) const { return window.Messages().GetMessage(n); }

    QTemporaryDir docs;
    TPrintMainForm window;
    QString chosen;
    bool ok = false;
};

// Picks `path` in the open dialog as it comes up, or cancels it when empty.
class OpenPicker {
public:
    explicit OpenPicker(QString path) : mPath(std::move(path)) {
        QObject::connect(&mTimer, &QTimer::timeout, [this] {
            auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dlg)
                return;
            ++dialogs;
            filter = dlg->selectedNameFilter();
            if (mPath.isEmpty()) {
                dlg->reject();
                return;
            }
            dlg->selectFile(mPath);
            static_cast<QDialog*>(dlg)->accept(); // checks the file as the user's click does
        });
        mTimer.start(5);
    }
    int dialogs = 0;
    QString filter;

private:
    QString mPath;
    QTimer mTimer;
};

// A user who starts a new template and designs on it meets no command that does nothing:
// (A whole A4 page: its margin frame is the printer's margins.)
// New and Open are in the menu with their keys, Save asks for a name, the views change.
TEST(FileCommands, ANewDocumentIsSavedByNameAndEveryViewCommandActsOnIt) {
    ScriptedCompanions scripted(
        {QStringLiteral("PaperNewSettingDlg|1|values=0,0,1,1,2100,2970,0,0,0,0,0,0,1,1,2100,2970")});
    MessageCatcher messages;
    Editor e;
    ASSERT_TRUE(e.ok);
    auto* file = e.window.findChild<QMenu*>(QStringLiteral("N1"));
    ASSERT_TRUE(file);
    QStringList shown;
    for (QAction* a : file->actions())
        if (a->isVisible() && !a->isSeparator())
            shown << a->text();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("新規作成"), QStringLiteral("開く"), QStringLiteral("開き直す"),
                                  QStringLiteral("名前を付けて保存"), QStringLiteral("保存"),
                                  QStringLiteral("印刷レコード設定"), QStringLiteral("用紙設定"),
                                  QStringLiteral("印刷プレビュー"), QStringLiteral("印刷"), QStringLiteral("終了")}));
    EXPECT_EQ(e.action("Action_Open")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    EXPECT_EQ(e.action("Action_NewFile")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));

    e.action("Action_NewFile")->trigger();
    ASSERT_EQ(e.window.Canvas()->PrintPaper.LabelWidth, 2100);
    ASSERT_EQ(e.window.TemplateName(), QStringLiteral("a.tda")); // no file behind it
    EXPECT_EQ(e.window.windowTitle(), QStringLiteral("Sorvela - 新規ファイル"));

    // Every view command changes the view of the new document.
    TPriPaint* canvas = e.window.Canvas();
    const bool grid = canvas->BltGridCheck, margin = canvas->BltMarginCheck, rulers = e.window.RulerCheck();
    e.action("MenuItem_Glid")->trigger();
    e.action("MenuItem_Margin")->trigger();
    e.action("MenuItem_rooler")->trigger();
    EXPECT_NE(canvas->BltGridCheck, grid);
    EXPECT_NE(canvas->BltMarginCheck, margin);
    EXPECT_NE(e.window.RulerCheck(), rulers);
    for (const auto& [item, zoom] : {std::pair{"MenuItem_200", bs200}, std::pair{"MenuItem_300", bs300},
                                     std::pair{"MenuItem_BltStretch", bsStretch}, std::pair{"MenuItem_BltSame", bsNormal}}) {
        const int before = canvas->width();
        e.action(item)->trigger();
        EXPECT_EQ(canvas->BltSizeCheck, zoom) << item;
        EXPECT_NE(canvas->width(), before) << item;
    }

    // Ctrl+S on it asks for a name and writes the user template.
    e.addRectangle();
    {
        NameTyper typer({QStringLiteral("新しいラベル")});
        e.action("Action_Save")->trigger();
        EXPECT_EQ(typer.dialogs, 1);
    }
    const QString saved = e.userFile(QStringLiteral("新しいラベル.tda"));
    EXPECT_EQ(messages.shown, QStringList{e.message(6)});
    TPriPaint reread;
    ASSERT_TRUE(reread.LoadTemplate(saved, 0));
    EXPECT_EQ(reread.CurrentPage()->Count(), 1);
    EXPECT_EQ(reread.PrintPaper.LabelWidth, 2100);
    EXPECT_FALSE(e.window.HasUnsavedChanges());

    // Open from the menu: the dialog offers templates and opens the one picked; a cancel
    // keeps the document.
    messages.shown.clear();
    {
        OpenPicker picker{QString()};
        e.action("Action_Open")->trigger();
        EXPECT_EQ(picker.dialogs, 1);
        EXPECT_EQ(picker.filter, QStringLiteral("テンプレートファイル(*.tda)"));
    }
    EXPECT_EQ(e.window.Canvas(), canvas);
    EXPECT_EQ(messages.asked, QStringList()); // nothing changed since the save: nothing to ask
    {
        OpenPicker picker(e.chosen);
        e.action("Action_Open")->trigger();
    }
    EXPECT_EQ(e.window.TemplateName(), e.chosen);
    EXPECT_EQ(e.window.Canvas()->CurrentPage()->Count(), 0);
    EXPECT_EQ(e.window.RecentFiles().last(), e.chosen);
    // Saved just before, neither Open asked.
    EXPECT_EQ(messages.asked, QStringList());
    EXPECT_EQ(messages.shown, QStringList());
}

// 終了 and the window's close button ask about unsaved edits (message 10); Yes that ends
// without a file (the name dialog cancelled) keeps the window and the edits.
// On the choice screen no document is shown (at a plain start only the placeholder page
// lies under it): what acts on a document is off there, and on the moment one is shown.
TEST(FileCommands, CommandsThatActOnADocumentAreOffOnTheChoiceScreen) {
    ScriptedCompanions scripted(
        {QStringLiteral("PaperNewSettingDlg|1|values=0,0,1,1,2100,2970,0,0,0,0,0,0,1,1,1000,800")});
    Editor e;
    ASSERT_TRUE(e.ok);
    ASSERT_EQ(e.window.RunMode(), TPrintMainForm::rmChoice);
    const char* const documentCommands[] = {
        "Action_Print", "Action_Preview", "MenuItem_PrintPreview", "Action_Save", "ToolButton_Save",
        "MenuItem_NameSave", "MenuItem_PrintRecordSet", "MenuItem_PaperSetting", "Action_Paste", "Action_AllSelect", "ToolButton_ImageChange",
        "Action_Delete", "Action_Cut", "Action_Copy", "Action1_Undo"};
    for (const char* name : documentCommands) {
        QAction* a = e.action(name);
        ASSERT_TRUE(a) << name;
        EXPECT_FALSE(a->isEnabled()) << name;
    }
    for (TObjectMode tool : {omLabel, omSquare, omQRcode})
        EXPECT_FALSE(e.window.ToolAction(tool)->isEnabled()) << int(tool);
    // A paste key on the choice screen reaches nothing: closing asks about nothing.
    QApplication::clipboard()->setText(QStringLiteral("貼り付け"));
    e.action("Action_Paste")->trigger();
    e.action("Action_AllSelect")->trigger();
    EXPECT_FALSE(e.window.HasUnsavedChanges());
    for (const char* name : {"Action_NewFile", "Action_Open", "MenuItem_Setting"})
        EXPECT_TRUE(e.action(name)->isEnabled()) << name;

    // 新規作成 shows the new document, and its commands are on.
    ASSERT_TRUE(testing_support::TriggerAction(e.window, "Action_NewFile"));
    EXPECT_EQ(e.window.RunMode(), TPrintMainForm::rmEditScreen);
    for (const char* name : {"Action_Print", "Action_Preview", "Action_Save", "MenuItem_NameSave",
                             "MenuItem_PrintRecordSet", "MenuItem_PaperSetting"})
        EXPECT_TRUE(e.action(name)->isEnabled()) << name;
    EXPECT_TRUE(e.window.ToolAction(omSquare)->isEnabled());
}

// Without a printer a print is a PDF in the user's Sorvela folder, named after the
// template. An earlier one of that name is the user's file: printing again asks for a
// name (the next free one offered) and a cancelled question prints nothing.
TEST(FileCommands, APdfPrintAsksBeforeReplacingAnEarlierOne) {
    if (!PrinterIsPdfStandIn())
        GTEST_SKIP() << "a printer is installed: prints go to it";
    ScriptedCompanions scripted(
        {QStringLiteral("PaperNewSettingDlg|1|values=0,0,1,1,2100,2970,0,0,0,0,0,0,1,1,1000,800")});
    MessageCatcher messages;
    Editor e;
    ASSERT_TRUE(e.ok);
    ASSERT_TRUE(testing_support::TriggerAction(e.window, "Action_NewFile"));
    const QString first = e.docs.filePath(QStringLiteral("Sorvela/a.pdf"));
    const QString second = e.docs.filePath(QStringLiteral("Sorvela/a (2).pdf"));
    // Answers the print dialog with OK and the name question with `pick` (empty: cancel).
    QString pick;
    int questions = 0;
    QString offered;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (auto* dlg = qobject_cast<QFileDialog*>(w)) {
            ++questions;
            offered = dlg->selectedFiles().value(0);
            if (pick.isEmpty()) {
                dlg->reject();
                return;
            }
            dlg->selectFile(pick);
            static_cast<QDialog*>(dlg)->accept();
        }
    });
    answer.start(5);
    const testing_support::OnExit restore([] { PrintDialogRunner() = nullptr; });
    PrintDialogRunner() = [](QDialog& d) {
        d.accept();
        return true;
    };

    ASSERT_TRUE(testing_support::TriggerAction(e.window, "Action_Print"));
    ASSERT_TRUE(QFileInfo(first).isFile());
    EXPECT_EQ(questions, 0); // nothing there to replace
    QFile f(first);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();

    ASSERT_TRUE(testing_support::TriggerAction(e.window, "Action_Print")); // cancelled
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(QFileInfo(offered).fileName(), QStringLiteral("a (2).pdf"));
    EXPECT_FALSE(QFileInfo::exists(second));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    f.close();

    pick = second;
    ASSERT_TRUE(testing_support::TriggerAction(e.window, "Action_Print"));
    EXPECT_EQ(questions, 2);
    EXPECT_TRUE(QFileInfo(second).isFile());
    EXPECT_EQ(messages.shown.size(), 2); // "PDF ファイルに印刷しました" for each print made
    messages.shown.clear();
}

// A template of several pages shows a tab a page; a tab shows its page, and what is
// edited there is saved on that page.
TEST(FileCommands, PageTabsShowEveryPageOfATemplate) {
    MessageCatcher messages;
    Editor e;
    ASSERT_TRUE(e.ok);
    const QString path = e.docs.filePath(QStringLiteral("two.tda"));
    {
        TPriDocument doc;
        TPriPaper paper = TPriPaper::Default();
        paper.LabelWidth = 1000;
        paper.LabelHeight = 800;
        doc.SetPaper(paper);
        doc.ClearDocument();
        for (int i = 0; i < 2; ++i)
            doc.AppendPage(std::make_unique<TPriData>());
        ASSERT_TRUE(doc.SaveTemplate(path, TRect{}).Ok);
    }
    e.window.resize(1004, 820);
    e.window.show();
    e.window.OpenAfterAsking(path);
    ASSERT_EQ(e.window.RunMode(), TPrintMainForm::rmEditScreen);
    QTabBar* tabs = e.window.PageTabs();
    ASSERT_TRUE(tabs);
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_TRUE(tabs->isVisible());
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("   2    ")); // the last 8 of "    2    "
    tabs->setCurrentIndex(1);
    EXPECT_EQ(e.window.Canvas()->iPageNum(), 1);
    e.addRectangle(); // on page 2
    ASSERT_TRUE(testing_support::TriggerAction(e.window, "Action_Save"));
    messages.shown.clear();
    TPriDocument back;
    ASSERT_TRUE(back.LoadTemplate(path).Ok);
    ASSERT_EQ(back.PageCount(), 2);
    EXPECT_TRUE(back.Page(0)->Objects.empty());
    EXPECT_EQ(back.Page(1)->Objects.size(), 1u);
    tabs->setCurrentIndex(0);
    EXPECT_EQ(e.window.Canvas()->iPageNum(), 0);
    // A one-page template shows no tabs.
    e.window.OpenAfterAsking(e.chosen);
    EXPECT_FALSE(tabs->isVisible());
}

TEST(FileCommands, ClosingAsksAboutUnsavedChangesAndNeverDropsThem) {
    const struct {
        const char* what;
        bool edit;
        bool answer;
        QStringList names;
        bool closes;
        bool written;
    } cases[] = {
        {"nothing changed", false, true, {}, true, false},
        {"changed, No", true, false, {}, true, false},
        {"changed, Yes, name dialog cancelled", true, true, {}, false, false},
        {"changed, Yes, named", true, true, {QStringLiteral("閉じる前")}, true, true},
        {"changed, キャンセル", true, false, {}, false, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        for (const bool byButton : {false, true}) {
            MessageCatcher messages(c.answer);
            // キャンセル (or Escape) answers the question itself: the window and the edits stay.
            const bool cancel = QString::fromUtf8(c.what).endsWith(QStringLiteral("キャンセル"));
            QStringList cancelled;
            const ui::ThreeWayHook before = ui::SetThreeWayHook(
                cancel ? ui::ThreeWayHook([&cancelled](const QString& text) {
                    cancelled << text;
                    return ui::anCancel;
                })
                       : ui::ThreeWayHook());
            Editor e;
            ASSERT_TRUE(e.ok);
            e.window.show();
            if (c.edit)
                e.addRectangle();
            EXPECT_EQ(e.window.HasUnsavedChanges(), c.edit) << c.what;
            {
                NameTyper typer(c.names);
                if (byButton)
                    e.window.close();
                else
                    e.action("Action_Exit")->trigger();
            }
            EXPECT_EQ(cancel ? cancelled : QStringList(messages.asked), c.edit ? QStringList{e.message(10)} : QStringList())
                << c.what;
            EXPECT_EQ(messages.shown, c.written ? QStringList{e.message(6)} : QStringList()) << c.what;
            EXPECT_EQ(e.window.isVisible(), !c.closes) << c.what << byButton;
            EXPECT_EQ(QFile::exists(e.userFile(QStringLiteral("閉じる前.tda"))), c.written) << c.what;
            if (!c.closes) {
                EXPECT_EQ(e.window.Canvas()->CurrentPage()->Count(), 1) << c.what;
            }
            ui::SetThreeWayHook(before);
            ++n;
        }
    }
    EXPECT_EQ(n, 10);
}

// What counts as unsaved is the document's content: an edit undone is nothing to save,
// and New asks before replacing edits, keeping them when Yes does not save them.
TEST(FileCommands, UnsavedMeansTheContentDiffersAndNewAsksBeforeReplacingIt) {
    ScriptedCompanions scripted({QStringLiteral("PaperNewSettingDlg|1|values=0,0,1,1,0,0,0,0,0,0,0,0,1,1,500,500")});
    MessageCatcher messages;
    Editor e;
    ASSERT_TRUE(e.ok);
    EXPECT_FALSE(e.window.HasUnsavedChanges());
    e.addRectangle();
    EXPECT_TRUE(e.window.HasUnsavedChanges());
    e.action("Action1_Undo")->trigger();
    EXPECT_EQ(e.window.Canvas()->HasObjects(), false);
    EXPECT_FALSE(e.window.HasUnsavedChanges());

    e.addRectangle();
    TPriPaint* before = e.window.Canvas();
    {
        NameTyper cancel({});
        e.action("Action_NewFile")->trigger();
    }
    EXPECT_EQ(messages.asked, QStringList{e.message(10)});
    EXPECT_EQ(e.window.Canvas(), before);
    EXPECT_TRUE(scripted.calls().isEmpty()); // the paper dialog never came up

    {
        NameTyper typer({QStringLiteral("残す")});
        e.action("Action_NewFile")->trigger();
    }
    EXPECT_TRUE(QFile::exists(e.userFile(QStringLiteral("残す.tda"))));
    EXPECT_NE(e.window.Canvas(), before);
    EXPECT_EQ(e.window.Canvas()->PrintPaper.LabelWidth, 500);
    EXPECT_FALSE(e.window.HasUnsavedChanges());
    EXPECT_FALSE(e.window.UserSaved()); // the new one has no file: Save will ask for a name
    EXPECT_EQ(messages.asked, (QStringList{e.message(10), e.message(10)}));
    EXPECT_EQ(messages.shown, QStringList{e.message(6)});
}

TEST(FileCommands, SaveAsNamesAUserTemplateThenSaveWritesInPlace) {
    MessageCatcher messages;
    Editor e;
    ASSERT_TRUE(e.ok);
    e.window.SetTemplateName(e.chosen);
    e.window.ShowScreen(TPrintMainForm::rmEditScreen);
    QAction* save = e.action("Action_Save");
    ASSERT_EQ(save->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));

    save->trigger(); // nothing on the page yet
    EXPECT_EQ(messages.shown, QStringList{e.message(8)});

    e.addRectangle();
    messages.shown.clear();
    {
        // An empty name is refused in the dialog; a path is refused after it.
        NameTyper typer({QString(), QStringLiteral("../秋のチラシ")});
        save->trigger();
        EXPECT_EQ(typer.dialogs, 1);
    }
    ASSERT_EQ(messages.shown.size(), 2);
    EXPECT_EQ(messages.shown[0], kEnterName);
    EXPECT_FALSE(QFile::exists(e.docs.filePath(QStringLiteral("Sorvela/秋のチラシ.tda"))));
    EXPECT_FALSE(e.window.UserSaved());

    messages.shown.clear();
    {
        NameTyper typer({QStringLiteral("秋のチラシ")});
        save->trigger();
    }
    const QString saved = e.userFile(QStringLiteral("秋のチラシ.tda"));
    EXPECT_TRUE(QFile::exists(saved));
    EXPECT_EQ(messages.shown, QStringList{e.message(6)});
    EXPECT_TRUE(e.window.UserSaved());
    EXPECT_EQ(e.window.windowTitle(), QStringLiteral("Sorvela - 秋のチラシ"));
    EXPECT_EQ(e.window.Canvas()->TempLatePath, saved);
    QFile thumb(e.docs.filePath(QStringLiteral("Sorvela/Thumbnail/UserData/秋のチラシ.jpg")));
    ASSERT_TRUE(thumb.open(QIODevice::ReadOnly));
    EXPECT_TRUE(thumb.read(2) == QByteArray("\xFF\xD8", 2)); // a JPEG

    // Saved by name: Save now writes the same file without asking.
    e.addRectangle();
    messages.shown.clear();
    {
        NameTyper typer({});
        save->trigger();
        EXPECT_EQ(typer.dialogs, 0);
    }
    EXPECT_EQ(messages.shown, QStringList{e.message(6)});
    TPriPaint reread;
    ASSERT_TRUE(reread.LoadTemplate(saved, 0));
    EXPECT_EQ(reread.CurrentPage()->Count(), 2);

    // A file the user protected is not written.
    QFile::setPermissions(saved, QFile::ReadOwner | QFile::ReadGroup);
    messages.shown.clear();
    save->trigger();
    EXPECT_EQ(messages.shown, QStringList{e.message(22)});
    QFile::setPermissions(saved, QFile::ReadOwner | QFile::WriteOwner);
}

TEST(FileCommands, SaveAsAsksBeforeReplacingAUserTemplate) {
    for (bool answer : {false, true}) {
        MessageCatcher messages(answer);
        Editor e;
        ASSERT_TRUE(e.ok);
        e.window.SetTemplateName(e.chosen);
        const QString existing = e.userFile(QStringLiteral("名刺.tda"));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(existing).path()));
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
        f.close();

        e.addRectangle();
        NameTyper typer({QStringLiteral("名刺")});
        e.action("Action_Save")->trigger();
        EXPECT_EQ(messages.asked, QStringList{kOverwrite});
        EXPECT_EQ(QFileInfo(existing).size() > 3, answer) << answer;
        EXPECT_EQ(e.window.UserSaved(), answer);
        EXPECT_EQ(messages.shown, answer ? QStringList{e.message(6)} : QStringList()) << answer;
    }
}

TEST(FileCommands, SaveAsRefusesATemplateTheUserMadeReadOnlyInsteadOfOfferingToReplaceIt) {
    MessageCatcher messages(true);
    Editor e;
    ASSERT_TRUE(e.ok);
    e.window.SetTemplateName(e.chosen);
    const QString existing = e.userFile(QStringLiteral("名刺.tda"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(existing).path()));
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old");
    f.close();
    ASSERT_TRUE(QFile::setPermissions(existing, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

    e.addRectangle();
    NameTyper typer({QStringLiteral("名刺")});
    e.action("Action_Save")->trigger();
    EXPECT_EQ(messages.asked, QStringList());
    EXPECT_EQ(messages.shown, QStringList{e.message(22)});
    EXPECT_EQ(QFileInfo(existing).size(), 3);
    EXPECT_FALSE(e.window.UserSaved());
    QFile::setPermissions(existing, QFile::ReadOwner | QFile::WriteOwner);
}

TEST(FileCommands, RecentFilesKeepTheLastTenOpenedNewestFirstInTheMenu) {
    MessageCatcher messages;
    Editor e;
    ASSERT_TRUE(e.ok);
    QStringList paths;
    for (int i = 0; i < 11; ++i) {
        paths << e.docs.filePath(QStringLiteral("t%1.tda").arg(i));
        ASSERT_TRUE(QFile::copy(e.chosen, paths.last()));
    }
    for (const QString& p : paths)
        ASSERT_TRUE(e.window.OpenTemplate(p));
    ASSERT_TRUE(e.window.OpenTemplate(paths.last())); // listed twice
    EXPECT_EQ(e.window.RecentFiles(), paths.mid(2) + QStringList{paths.last()});
    EXPECT_EQ(e.window.TemplateName(), paths.last());
    EXPECT_EQ(e.window.windowTitle(), QStringLiteral("Sorvela - t10"));

    // The menu skips files that have gone and numbers what it shows.
    QFile::remove(paths[9]);
    auto* file = e.window.findChild<QMenu*>(QStringLiteral("N1"));
    auto* reload = e.window.findChild<QMenu*>(QStringLiteral("MenuItem_ReLoad"));
    ASSERT_TRUE(file && reload);
    emit file->aboutToShow();
    const QList<QAction*> items = reload->actions();
    ASSERT_EQ(items.size(), 9);
    EXPECT_EQ(items[0]->text(), QStringLiteral("0 : ") + paths[10]);
    EXPECT_EQ(items[0]->data().toInt(), 9);
    EXPECT_EQ(items[1]->text(), QStringLiteral("1 : ") + paths[10]);
    EXPECT_EQ(items[2]->text(), QStringLiteral("2 : ") + paths[8]);

    // A file that cannot be read leaves the open document and the choice as they were.
    QFile bad(e.docs.filePath(QStringLiteral("bad.tda")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a template");
    bad.close();
    TPriPaint* before = e.window.Canvas();
    EXPECT_FALSE(e.window.OpenTemplate(bad.fileName()));
    EXPECT_EQ(e.window.Canvas(), before);
    EXPECT_EQ(e.window.TemplateName(), paths.last());
    EXPECT_EQ(e.window.RecentFiles().size(), 10);
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("テンプレートを読み込めませんでした。")});
}

// The recent files are reached from the visible file menu and open what they name.
TEST(FileCommands, ARecentFileItemOpensItsTemplate) {
    MessageCatcher messages(false); // "save first?": No
    Editor e;
    ASSERT_TRUE(e.ok);
    const QString older = e.docs.filePath(QStringLiteral("前の.tda"));
    const QString newer = e.docs.filePath(QStringLiteral("後の.tda"));
    ASSERT_TRUE(QFile::copy(e.chosen, older) && QFile::copy(e.chosen, newer));
    ASSERT_TRUE(e.window.OpenTemplate(older));
    ASSERT_TRUE(e.window.OpenTemplate(newer));
    auto* file = e.window.findChild<QMenu*>(QStringLiteral("N1"));
    auto* reload = e.window.findChild<QMenu*>(QStringLiteral("MenuItem_ReLoad"));
    ASSERT_TRUE(file && reload);
    emit file->aboutToShow();
    ASSERT_TRUE(reload->menuAction()->isVisible() && reload->isEnabled());
    ASSERT_EQ(reload->actions().size(), 2);
    reload->actions()[1]->trigger();
    EXPECT_EQ(messages.asked, QStringList()); // the newer one was only opened: nothing to save
    EXPECT_EQ(e.window.TemplateName(), older);
    EXPECT_EQ(e.window.windowTitle(), QStringLiteral("Sorvela - 前の"));
}

TEST(FileCommands, NamesThatLeaveTheFolderAreNotFileNames) {
    for (const char* bad : {"", ".", "..", "a/b", "..\\x", "a\nb"})
        EXPECT_FALSE(TPrintMainForm::IsPlainFileName(QString::fromUtf8(bad))) << bad;
    for (const char* good : {" ", "秋のチラシ", "a.b", "..a", "CD ラベル (2)"})
        EXPECT_TRUE(TPrintMainForm::IsPlainFileName(QString::fromUtf8(good))) << good;
}

// The catalogue's picture of a template is replaced whole or not at all: with its folder
// on a full disk, saving the template still works and the old picture stays as it was
// instead of becoming an empty file the catalogue would show as damaged.
TEST(FileCommands, AThumbnailThatCannotBeWrittenKeepsTheOldOne) {
    testing_support::TFullDisk disk;
    if (!disk.IsMounted())
        GTEST_SKIP() << "needs a small file system of its own (root)";
    MessageCatcher messages;
    Editor e;
    ASSERT_TRUE(e.ok);
    e.window.SetTemplateName(e.chosen);
    ASSERT_TRUE(QDir().mkpath(e.docs.filePath(QStringLiteral("Sorvela"))));
    ASSERT_TRUE(QFile::link(disk.Path(), e.docs.filePath(QStringLiteral("Sorvela/Thumbnail"))));
    e.addRectangle();
    {
        NameTyper typer({QStringLiteral("満杯")});
        e.action("Action_Save")->trigger();
    }
    const QString thumb = disk.FilePath(QStringLiteral("UserData/満杯.jpg"));
    QFile first(thumb);
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    const QByteArray old = first.readAll();
    first.close();
    ASSERT_TRUE(old.startsWith("\xFF\xD8"));

    e.addRectangle();
    messages.shown.clear();
    disk.Full([&] { e.action("Action_Save")->trigger(); });
    EXPECT_EQ(messages.shown, QStringList{e.message(6)}); // the template itself was saved
    TPriPaint reread;
    ASSERT_TRUE(reread.LoadTemplate(e.userFile(QStringLiteral("満杯.tda")), 0));
    EXPECT_EQ(reread.CurrentPage()->Count(), 2);
    QFile after(thumb);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), old);
}

} // namespace
