#include "io/UserFolders.h"
#include "objects/FontAliases.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Every test starts without the settings an earlier test's window left behind.
class FreshSettings : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override { QFile::remove(userfolders::SettingsFile()); }
};

const struct {
    const char* variable;
    const char* folder;
} kUserFolders[] = {{"SORVELA_DOCUMENTS", "Documents"},
                    {"XDG_CONFIG_HOME", "config"},
                    {"XDG_DATA_HOME", "data"},
                    {"XDG_STATE_HOME", "state"},
                    {"XDG_CACHE_HOME", "cache"}};

// Whoever started the program gave every folder (a test that runs this program again as
// another user, in that user's folders).
bool useGivenFolders() {
    for (const auto& f : kUserFolders)
        if (qEnvironmentVariableIsEmpty(f.variable))
            return false;
    return true;
}

// The folders of the user that this run stands in for.
void useFoldersOfThisRun(const QTemporaryDir& root) {
    for (const auto& f : kUserFolders)
        if (qEnvironmentVariableIsEmpty(f.variable)) {
            const QString path = root.filePath(QString::fromLatin1(f.folder));
            QDir().mkpath(path);
            qputenv(f.variable, QFile::encodeName(path));
        }
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("SORVELA_SCREEN_DPI", "96");
    // A message in a program a test starts must not wait for a person: it goes to a log in
    // the temporary folder instead of a box (tests that care give the program a log of their
    // own and read it).
    if (qEnvironmentVariableIsEmpty("SORVELA_MESSAGE_LOG"))
        qputenv("SORVELA_MESSAGE_LOG", QDir::temp().filePath(QStringLiteral("sorvela-test-messages.log")).toLocal8Bit());
    InstallFontAliases();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // Inside this process a message no test expects fails the test that caused it.
    testing_support::FailOnUncaughtMessages();
    // The user's own folders stay untouched: windows save, keep settings, spool and autosave
    // in folders of this run.
    std::unique_ptr<QTemporaryDir> root;
    if (!useGivenFolders()) {
        root = std::make_unique<QTemporaryDir>();
        useFoldersOfThisRun(*root);
    }
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshSettings);
    return RUN_ALL_TESTS();
}
