#include "app/MainUnit.h"
#include "canvas/PriPaint.h"
#include "io/UserFolders.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using testing_support::MessageCatcher;
using testing_support::ScopedEnv;

void put(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A program folder an earlier copy wrote into, and user folders of this test alone.
struct EarlierCopy {
    QTemporaryDir program, docs, config, data, state;
    ScopedEnv homeEnv{"SORVELA_HOME", QFile::encodeName(program.path())};
    ScopedEnv docsEnv{"SORVELA_DOCUMENTS", QFile::encodeName(docs.path())};
    ScopedEnv configEnv{"XDG_CONFIG_HOME", QFile::encodeName(config.path())};
    ScopedEnv dataEnv{"XDG_DATA_HOME", QFile::encodeName(data.path())};
    ScopedEnv stateEnv{"XDG_STATE_HOME", QFile::encodeName(state.path())};

    EarlierCopy() {
        const QString exe = testing_support::exeDir();
        QDir().mkpath(program.filePath(QStringLiteral("settings")));
        for (const char* f : {"settings/stImage.ims", "settings/outmessage.txt"})
            QFile::copy(QDir(exe).filePath(QString::fromLatin1(f)), program.filePath(QString::fromLatin1(f)));
    }
    QString in(const char* rest) const { return program.filePath(QString::fromUtf8(rest)); }
};

} // namespace

// Numbered templates, printer profiles and the settings of an earlier copy reach the user's
// folders on the first start, which says what moved; a later start says nothing, and a
// file the user already has is not overwritten.
TEST(EarlierFiles, TheFirstStartMovesThemOnceAndSaysSo) {
    EarlierCopy e;
    put(e.in("userdata/z/zaa001_名刺.tda"), "numbered");
    put(e.in("userdata/.keep"), "");
    put(e.in("printprofile/宛名.ini"), "profile");
    put(e.in("printprofile/既にある.ini"), "older profile");
    put(e.in("settings/history.db"), "numbers");
    put(e.docs.filePath(QStringLiteral("Sorvela/settings/settings.ini")), "[Screen]\r\nGridCheck=1\r\n");
    put(QDir(userfolders::PrinterProfileFolder()).filePath(QStringLiteral("既にある.ini")), "the user's own");
    {
        MessageCatcher messages;
        TPrintMainForm window;
        ASSERT_TRUE(window.FormCreate({}));
        const QStringList shown = messages.shown;
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].startsWith(QStringLiteral("以前のバージョンが"))) << shown[0].toStdString();
        for (const char* moved : {"zaa001_名刺.tda", "宛名.ini", "settings.ini"})
            EXPECT_TRUE(shown[0].contains(QString::fromUtf8(moved))) << moved;
        EXPECT_FALSE(shown[0].contains(QStringLiteral("既にある"))) << shown[0].toStdString();
        // The moved settings are the ones the window reads.
        EXPECT_TRUE(window.Canvas()->BltGridCheck);
    }
    EXPECT_EQ(contents(QDir(userfolders::NumberedFolder()).filePath(QStringLiteral("z/zaa001_名刺.tda"))), "numbered");
    EXPECT_EQ(contents(QDir(userfolders::PrinterProfileFolder()).filePath(QStringLiteral("宛名.ini"))), "profile");
    EXPECT_EQ(contents(QDir(userfolders::PrinterProfileFolder()).filePath(QStringLiteral("既にある.ini"))),
              "the user's own");
    EXPECT_EQ(contents(userfolders::HistoryDatabaseFile()), "numbers");
    EXPECT_FALSE(QFile::exists(e.in("userdata/z/zaa001_名刺.tda")));
    EXPECT_FALSE(QFile::exists(e.docs.filePath(QStringLiteral("Sorvela/settings/settings.ini"))));
    // The history database may be the shipped one: it stays for other accounts.
    EXPECT_TRUE(QFile::exists(e.in("settings/history.db")));

    put(e.in("userdata/z/zaa002_後から.tda"), "later");
    {
        MessageCatcher messages;
        TPrintMainForm window;
        ASSERT_TRUE(window.FormCreate({}));
        EXPECT_EQ(messages.shown, QStringList());
    }
    EXPECT_TRUE(QFile::exists(e.in("userdata/z/zaa002_後から.tda")));
}
