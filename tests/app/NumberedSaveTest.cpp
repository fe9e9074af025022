/*
 * Tests how a window started with a companion program's start code saves or prints templates, with
 * every dialog answered by a script or cancelled. Setting gives each test its own user data folder
 * and a master template whose name begins with k. addRectangle makes a change, Save triggers a
 * save action and records which companion dialogs it opened, and the tests then check the shown
 * messages, the files in the numbered folder, the template path and the window title. Start codes
 * 6 and 7 number the template, other starts open the by-name dialog, a damaged history database
 * leaves the document unsaved, and codes 8 and 9 print a template chosen by number.
 */
#include "app/MainUnit.h"
#include "app/SmallDialogs.h"
#include "canvas/PriPaint.h"
#include "printing/DialogRunner.h"
#include "store/HistoryDatabase.h"
#include "store/UserDataFolder.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

// A window a companion program started on a user template (start codes 6 and 7) saves
// under numbers, however the wizard's screens are shown afterwards; other starts never do.
namespace {

using testing_support::MessageCatcher;
using testing_support::ScopedEnv;
using testing_support::ScriptedCompanions;

// Scripted answer for the paper dialog, which the case-7 start opens because its argument names a
// template path that does not exist.
const QString kPaper = QStringLiteral("PaperNewSettingDlg|1|values=1,0,1,1,900,500,0,0,0,0,0,0,1,1,900,500");
// The name dialog call a numbered save is expected to make, compared with the calls
// ScriptedCompanions records.
const QString kAskName = QStringLiteral("EditDlg|caption=テンプレートファイル保存|size=1024");

// Expected message after a numbered save; savedAs("kaa001") gives the text with kaa001 in its
// middle.
QString savedAs(const QString& number) {
    return QStringLiteral("保存しました。 番号は ") + number + QStringLiteral(" になります");
}

// Draws one rectangle at canvas point (20,20) so the document has unsaved changes; without it a
// Save might have nothing to write.
void addRectangle(TPrintMainForm& window) {
    window.ToolAction(omSquare)->trigger();
    TPriPaint* canvas = window.Canvas();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // The press reports LeftButton as held and the release reports no buttons held, as real
        // mouse events do.
        QMouseEvent e(type, QPointF(20, 20), QPointF(canvas->mapToGlobal(QPoint(20, 20))), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &e);
    }
}

// A user data folder of the test's own and a template the companion program hands over,
// whose file name begins with k.
struct Setting {
    // Declared first, so data and master can build their paths from it; the whole folder is
    // removed when Setting is destroyed.
    QTemporaryDir dir;
    ScopedEnv data{"XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toLocal8Bit()};
    // The leading k is what sends a code-6 numbered copy into series folder k.
    QString master = dir.filePath(QStringLiteral("kmaster.tda"));
    // Writes a single-label template on 900×500 paper to master, so each start has a real file to
    // open.
    Setting() {
        TPriPaint canvas;
        canvas.SetPaper(testing_support::SingleLabelPaper(900, 500));
        canvas.SaveTemplate(master, 0);
    }
    // Lists each file one level down in every series folder as "series/file", so it can be
    // compared directly with the list a test expects.
    QStringList numbered() const {
        QStringList out;
        QDir root(NumberedTemplateFolder());
        for (const QString& series : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            for (const QString& f : QDir(root.filePath(series)).entryList(QDir::Files))
                out << series + QLatin1Char('/') + f;
        return out;
    }
};

// One save through the window's own action, its dialog answered from `script`.
struct Save {
    // The timer starts before the action because trigger() does not return until its modal dialogs
    // close, and those dialogs' event loops let the 5 ms poll run; the timer stops when the
    // constructor ends.
    Save(TPrintMainForm& window, const char* action, const QStringList& script) : scripted(script) {
        // A by-name dialog would wait for a person: it is cancelled and counted.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [this] {
            if (auto* dlg = qobject_cast<TSaveTempLateDlg*>(QApplication::activeModalWidget())) {
                ++byName;
                dlg->reject();
            }
        });
        poll.start(5);
        window.findChild<QAction*>(QString::fromLatin1(action))->trigger();
        // Read after trigger() returns, so it holds every companion dialog that this save opened.
        calls = scripted.calls();
    }
    ScriptedCompanions scripted;
    QStringList calls;
    int byName = 0;
};

TEST(NumberedSave, StartCodesSixAndSevenSaveUnderNumbers) {
    struct Step {
        const char* action;
        QStringList script;
        bool asksName;
        QString shown;    // the message, "" for message 6 (saved in place)
        QString numbered; // the file made, series folder included; "" when none
    };
    struct Case {
        const char* what;
        QString argument; // %1: the master template
        QStringList startScript;
        QList<Step> steps;
    };
    // Answer to the name dialog; its text becomes the suffix of the numbered file name, as in
    // kaa001_見積.tda.
    const QString name = QStringLiteral("EditDlg|1|text=見積");
    const QList<Case> cases = {
        {"6: the handed template is copied under a number of its own letter's series, which Save then keeps",
         QStringLiteral("6,1,,%1,,,,,,"), {},
         {{"Action_Save", {name}, true, savedAs(QStringLiteral("kaa001")), QStringLiteral("k/kaa001_見積.tda")},
          {"Action_Save", {}, false, QString(), QString()},
          {"MenuItem_NameSave", {name}, true, savedAs(QStringLiteral("kaa002")), QStringLiteral("k/kaa002_見積.tda")}}},
        {"7 on a new paper: the first Save numbers it in series z",
         QStringLiteral("7,1,,%1-none,,,,,,"), {kPaper},
         {{"Action_Save", {name}, true, savedAs(QStringLiteral("zaa001")), QStringLiteral("z/zaa001_見積.tda")},
          {"Action_Save", {}, false, QString(), QString()}}},
        {"7 on an existing template: Save writes it in place, Save As numbers a copy",
         QStringLiteral("7,2,,%1,,,,,,"), {},
         {{"Action_Save", {}, false, QString(), QString()},
          {"MenuItem_NameSave", {name}, true, savedAs(QStringLiteral("zaa001")), QStringLiteral("z/zaa001_見積.tda")}}},
    };
    // Each case gets a fresh Setting, so numbering restarts at aa001. In case 6, the first Save
    // makes kaa001, the second writes in place with message 6 and no new file, and Save As makes
    // kaa002.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Setting s;
        MessageCatcher messages;
        TPrintMainForm window;
        {
            // Scoped so the start script answers only the dialogs FormCreate opens, not those
            // opened by the steps.
            ScriptedCompanions start(c.startScript);
            ASSERT_TRUE(window.FormCreate({c.argument.arg(s.master)}));
        }
        EXPECT_EQ(window.RunMode(), TPrintMainForm::rmEditScreen) << "the wizard shows the screen";
        QStringList made;
        for (const Step& step : c.steps) {
            addRectangle(window);
            Save save(window, step.action, step.script);
            EXPECT_EQ(save.calls, step.asksName ? QStringList{kAskName} : QStringList{}) << step.action;
            EXPECT_EQ(save.byName, 0);
            // A step whose shown text is empty expects message 6.
            EXPECT_EQ(messages.shown, QStringList{step.shown.isEmpty() ? window.Messages().GetMessage(6) : step.shown});
            messages.shown.clear();
            EXPECT_FALSE(window.HasUnsavedChanges());
            if (!step.numbered.isEmpty()) {
                made << step.numbered;
                EXPECT_EQ(window.Canvas()->TempLatePath, NumberedTemplateFolder() + step.numbered);
                EXPECT_EQ(window.windowTitle(), QStringLiteral("Sorvela - ") + QFileInfo(step.numbered).completeBaseName());
            }
            // The whole folder is compared after every step, so an in-place save that made any
            // file would fail here.
            EXPECT_EQ(s.numbered(), made);
        }
    }
}

// Start code 0 must open the by-name dialog once (cancelled by Save), with no companion calls, no
// numbered files and no message.
TEST(NumberedSave, OtherStartsSaveByName) {
    Setting s;
    MessageCatcher messages;
    TPrintMainForm window;
    ASSERT_TRUE(window.FormCreate({QStringLiteral("0,,,%1,,,,,,").arg(s.master)}));
    addRectangle(window);
    Save save(window, "Action_Save", {QStringLiteral("EditDlg|1|text=見積")});
    EXPECT_EQ(save.byName, 1);
    EXPECT_TRUE(save.calls.isEmpty());
    EXPECT_TRUE(s.numbered().isEmpty());
    EXPECT_TRUE(messages.shown.isEmpty());
}

// A history path that holds non-database bytes or a folder must make the save fail with message
// 33. The template path and caption stay as they were, and the document stays unsaved.
TEST(NumberedSave, ADamagedHistoryKeepsTheDocumentOpenAndUnsaved) {
    struct Case {
        const char* what;
        QByteArray databaseBytes; // written over the history file first; empty: a folder in its place
    };
    const Case cases[] = {
        {"not a database", QByteArray("\x00\x01garbage", 9) + QByteArray(2048, 'x')},
        {"a folder where the file belongs", QByteArray()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Setting s;
        // Creates the parent folder so the bad file or folder can be placed at the history path.
        QDir().mkpath(QFileInfo(HistoryDatabasePath()).absolutePath());
        if (c.databaseBytes.isEmpty()) {
            QDir().mkpath(HistoryDatabasePath());
        } else {
            QFile f(HistoryDatabasePath());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.databaseBytes);
        }
        MessageCatcher messages;
        TPrintMainForm window;
        ASSERT_TRUE(window.FormCreate({QStringLiteral("6,1,,%1,,,,,,").arg(s.master)}));
        // Captured before the save, to show afterwards that the caption is unchanged.
        const QString caption = window.windowTitle();
        addRectangle(window);
        Save save(window, "Action_Save", {QStringLiteral("EditDlg|1|text=見積")});
        EXPECT_EQ(messages.shown, QStringList{window.Messages().GetMessage(33)});
        EXPECT_TRUE(s.numbered().isEmpty());
        EXPECT_TRUE(window.HasUnsavedChanges());
        EXPECT_EQ(window.Canvas()->TempLatePath, s.master);
        EXPECT_EQ(window.windowTitle(), caption);
    }
}

// Codes 8 and 9 find a numbered template through the history dialog and print it, the
// second after the preview; the print is the pipeline's (a PDF here, with no printer).
TEST(NumberedSave, CodesEightAndNinePrintTheTemplateChosenByNumber) {
    struct Case {
        const char* argument;
        QStringList script; // after the history dialog
    };
    const Case cases[] = {
        {"8,0,,,,,,,,", {}},
        {"9,0,,,,,,,,", {QStringLiteral("PrintPreviewDlg|1")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        Setting s;
        // Seeds the history with one numbered save in series z; its callback copies the master to
        // the path it is given, so the first number becomes zaa001.
        auto db = OpenHistoryDatabase(HistoryDatabasePath(), QString(), true);
        const TNumberedSave saved = db->SaveNumbered(u'z', QStringLiteral("見積"), NumberedTemplateFolder(),
                                                     QDate::currentDate(), [&](const QString& path) {
                                                         return QFile::copy(s.master, path);
                                                     });
        ASSERT_EQ(saved.Status, TNumberedSave::nsSaved);
        // Removed first, so the size check below can only pass if a PDF was written during this
        // run.
        const QString pdf = qEnvironmentVariable("SORVELA_DOCUMENTS") + QStringLiteral("/Sorvela/zaa001_見積.pdf");
        QFile::remove(pdf);
        // Accepts the print dialog without showing it; it is reset after FormCreate so later tests
        // get the default behaviour.
        PrintDialogRunner() = [](QDialog&) { return true; };
        // The number dialog is answered with the seeded path, then with the case's own script (the
        // preview for 9).
        ScriptedCompanions scripted(QStringList{QStringLiteral("SetTemplateNumDlg|1|number=1|path=") + saved.Path} + c.script);
        MessageCatcher messages;
        TPrintMainForm window;
        EXPECT_FALSE(window.FormCreate({QString::fromLatin1(c.argument)})) << "the process ends after printing";
        PrintDialogRunner() = nullptr;
        const QStringList calls = scripted.calls();
        ASSERT_FALSE(calls.isEmpty());
        // The number dialog must be the first call, given the history database path and number 0.
        EXPECT_EQ(calls.first(), QStringLiteral("SetTemplateNumDlg|db=%1|number=0").arg(HistoryDatabasePath()));
        EXPECT_EQ(calls.size(), 1 + c.script.size());
        EXPECT_GT(QFileInfo(pdf).size(), 0) << pdf.toStdString();
        EXPECT_TRUE(messages.shown.isEmpty());
    }
}

} // namespace
