#include "app/MainUnit.h"
#include "canvas/PriPaint.h"
#include "document/RecoveryFile.h"
#include "io/UserFolders.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

using testing_support::MessageCatcher;
using testing_support::ScopedEnv;

// Set when this program runs again as the run that is killed; names the template it edits.
constexpr const char* kKilledRun = "SORVELA_KILLED_RUN_TEMPLATE";

int liveObjects(const TPriPaint* canvas) {
    int n = 0;
    canvas->Document().Page(0)->ForEachLive([&](TPriBase*) { ++n; });
    return n;
}

// The user's folders of one trial, shared by the killed run and the next start.
struct UserFolders {
    QTemporaryDir root;
    QString path(const char* name) const { return root.filePath(QString::fromLatin1(name)); }
    void into(QProcessEnvironment& env) const {
        for (const auto& [variable, folder] : folders())
            env.insert(QString::fromLatin1(variable), path(folder));
    }
    std::vector<std::pair<const char*, const char*>> folders() const {
        return {{"XDG_CONFIG_HOME", "config"}, {"XDG_DATA_HOME", "data"}, {"XDG_STATE_HOME", "state"},
                {"XDG_CACHE_HOME", "cache"},   {"SORVELA_DOCUMENTS", "docs"}};
    }
};

// Starts this program as a run that opens `tda`, adds a rectangle, autosaves and waits;
// kills it with SIGKILL once it says the copy is written. False when it never got there.
bool editAndKill(const UserFolders& folders, const QString& tda, QString& output) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    folders.into(env);
    env.insert(QString::fromLatin1(kKilledRun), tda);
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=KilledRun.*")});
    QByteArray seen;
    while (!seen.contains("autosaved\n") && p.waitForReadyRead(120000))
        seen += p.readAll();
    const bool reached = seen.contains("autosaved\n");
    if (p.processId() > 0) // 0 once it has ended, which would name this process group
        ::kill(pid_t(p.processId()), SIGKILL);
    p.waitForFinished();
    output = QString::fromUtf8(seen + p.readAll());
    return reached && p.exitStatus() == QProcess::CrashExit;
}

} // namespace

// The run that is killed: it never closes its window.
TEST(KilledRun, EditsAutosavesAndWaits) {
    if (!qEnvironmentVariableIsSet(kKilledRun))
        GTEST_SKIP() << "started by the recovery test";
    MessageCatcher messages;
    auto* window = new TPrintMainForm; // never deleted: the process is killed
    ASSERT_TRUE(window->FormCreate({}));
    ASSERT_TRUE(window->OpenTemplate(qEnvironmentVariable(kKilledRun)));
    window->ShowScreen(TPrintMainForm::rmEditScreen); // the tools act on a shown document
    window->ToolAction(omSquare)->trigger();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, QPointF(20, 20), QPointF(window->Canvas()->mapToGlobal(QPoint(20, 20))), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window->Canvas(), &e);
    }
    ASSERT_TRUE(window->HasUnsavedChanges());
    window->AutoSave();
    std::printf("autosaved\n");
    std::fflush(stdout);
    for (;;)
        ::pause();
}

// A run killed after its autosave leaves its edits; the next start offers exactly that
// document, with its name and the edits, opened as changed and unsaved. Declining removes
// the copy; a window that closes leaves none.
TEST(Recovery, AKilledRunsEditsAreOfferedOnceAtTheNextStart) {
    for (const bool restore : {true, false}) {
        UserFolders folders;
        const QString tda = folders.root.filePath(QStringLiteral("ラベル.tda"));
        ASSERT_TRUE(QFile::copy(testing_support::exeDir() + QStringLiteral("/Template/Disc/CDラベル_8cm_A4六面.tda"), tda));
        QString output;
        ASSERT_TRUE(editAndKill(folders, tda, output)) << output.toStdString();

        std::vector<std::unique_ptr<ScopedEnv>> env;
        for (const auto& [variable, folder] : folders.folders())
            env.push_back(std::make_unique<ScopedEnv>(variable, QFile::encodeName(folders.path(folder))));
        const QByteArray original = [&] {
            QFile f(tda);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        int before = 0;
        {
            MessageCatcher quiet;
            TPrintMainForm plain;
            TRecoveryFile::Leftovers(); // looking does not take them
            ASSERT_EQ(TRecoveryFile::Leftovers().size(), 1u);
            EXPECT_EQ(TRecoveryFile::Leftovers().front().OriginalPath, tda);
        }
        {
            MessageCatcher messages(restore);
            TPrintMainForm window;
            ASSERT_TRUE(window.FormCreate({}));
            const QStringList asked = messages.asked;
            ASSERT_EQ(asked.size(), 1) << restore;
            EXPECT_TRUE(asked[0].contains(QStringLiteral("ラベル.tda"))) << asked[0].toStdString();
            EXPECT_TRUE(TRecoveryFile::Leftovers().empty()) << restore;
            if (restore) {
                EXPECT_TRUE(window.HasUnsavedChanges());
                EXPECT_EQ(window.Canvas()->TempLatePath, tda);
                EXPECT_EQ(window.TemplateName(), tda);
                TPrintMainForm reference;
                ASSERT_TRUE(reference.FormCreate({}));
                ASSERT_TRUE(reference.OpenTemplate(tda));
                before = liveObjects(reference.Canvas());
                EXPECT_EQ(liveObjects(window.Canvas()), before + 1);
                // The restored work is this run's to keep safe now.
                EXPECT_TRUE(QFile::exists(QDir(userfolders::RecoveryFolder())
                                              .filePath(QStringLiteral("%1.tda").arg(QCoreApplication::applicationPid()))));
            } else {
                EXPECT_FALSE(window.HasUnsavedChanges());
            }
        }
        // The user's file was never written, and a closed window leaves no copy.
        QFile f(tda);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), original);
        EXPECT_EQ(QDir(userfolders::RecoveryFolder()).entryList(QDir::Files), QStringList()) << restore;
        {
            MessageCatcher messages;
            TPrintMainForm again;
            ASSERT_TRUE(again.FormCreate({}));
            EXPECT_EQ(messages.asked, QStringList());
        }
    }
}

// The interval is a setting: 5 minutes unless the settings say otherwise, 0 turns it off.
TEST(Recovery, TheAutosaveIntervalIsASetting) {
    MessageCatcher messages;
    for (const int minutes : {5, 0, 12}) {
        if (minutes != 5) {
            QDir().mkpath(userfolders::ConfigFolder());
            QFile f(userfolders::SettingsFile());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("[AutoSave]\r\nMinutes=" + QByteArray::number(minutes) + "\r\n");
        }
        TPrintMainForm window;
        ASSERT_TRUE(window.FormCreate({}));
        auto* timer = window.findChild<QTimer*>(QStringLiteral("AutoSaveTimer"));
        ASSERT_TRUE(timer);
        EXPECT_EQ(timer->isActive(), minutes > 0) << minutes;
        if (minutes > 0) {
            EXPECT_EQ(timer->interval(), minutes * 60 * 1000);
        }
        // Nothing changed: no copy is made.
        window.AutoSave();
        EXPECT_EQ(QDir(userfolders::RecoveryFolder()).entryList(QDir::Files), QStringList());
    }
}
