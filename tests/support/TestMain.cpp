#include "objects/FontAliases.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Every test starts without the settings an earlier test's window left behind.
class FreshSettings : public ::testing::EmptyTestEventListener {
public:
    explicit FreshSettings(QString documents) : mDocuments(std::move(documents)) {}
    void OnTestStart(const ::testing::TestInfo&) override {
        QFile::remove(mDocuments + QStringLiteral("/Sorvela/settings/settings.ini"));
    }

private:
    QString mDocuments;
};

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
    // The user's documents stay untouched: windows save and keep settings in a folder of
    // this run.
    QTemporaryDir documents;
    qputenv("SORVELA_DOCUMENTS", documents.path().toLocal8Bit());
    // The numbering history and numbered templates go to the user's data folder: one of
    // this run's own as well.
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshSettings(documents.path()));
    return RUN_ALL_TESTS();
}
