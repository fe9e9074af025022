#include "app/MainUnit.h"
#include "io/CrashReport.h"
#include "io/UserFolders.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// Set when this program runs again as the run that crashes.
constexpr const char* kCrashingRun = "SORVELA_CRASHING_RUN";

} // namespace

TEST(CrashingRun, FaultsAfterInstallingTheReport) {
    if (!qEnvironmentVariableIsSet(kCrashingRun))
        GTEST_SKIP() << "started by the crash report test";
    io::InstallCrashReport(QStringLiteral("9.8.7"));
    std::raise(SIGSEGV);
}

// A fatal signal leaves a report with the version, the signal and a back trace in the state
// folder; the next start mentions it once.
TEST(CrashReport, AFatalSignalLeavesAReportTheNextStartMentionsOnce) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kCrashingRun), QStringLiteral("1"));
    // The sanitizers' own handlers would stand in for the program's.
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("handle_segv=0:detect_leaks=0"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=CrashingRun.*")});
    ASSERT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitStatus(), QProcess::CrashExit) << p.readAll().toStdString();
    const QStringList found = QDir(userfolders::StateFolder()).entryList({QStringLiteral("crash-*.txt")}, QDir::Files);
    ASSERT_EQ(found.size(), 1) << found.join(QLatin1Char(' ')).toStdString();
    QFile f(QDir(userfolders::StateFolder()).filePath(found.first()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_TRUE(text.contains("9.8.7\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("signal " + QByteArray::number(SIGSEGV) + "\n")) << text.toStdString();
    EXPECT_GT(text.count('\n'), 4) << text.toStdString(); // frames of the back trace
    f.close();

    for (const bool first : {true, false}) {
        testing_support::MessageCatcher messages;
        TPrintMainForm window;
        ASSERT_TRUE(window.FormCreate({}));
        const QStringList shown = messages.shown;
        if (first) {
            ASSERT_EQ(shown.size(), 1);
            EXPECT_TRUE(shown[0].contains(found.first().chopped(4))) << shown[0].toStdString();
        } else {
            EXPECT_EQ(shown, QStringList());
        }
    }
}
