#include "app/SingleInstance.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each test gets its own temporary folder as the private runtime folder, so its "Sorvela"
// socket is its own.
class SingleInstance : public ::testing::Test {
protected:
    QTemporaryDir tmp;

    QString socketPath() const { return tmp.filePath(QStringLiteral("Sorvela")); }
    QString logPath(const char* name) const { return tmp.filePath(QString::fromLatin1(name)); }

    std::unique_ptr<QProcess> start(const QStringList& args, const char* log) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), tmp.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), tmp.path());
        env.insert(QStringLiteral("HOME"), tmp.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("SORVELA_MESSAGE_LOG"), logPath(log));
        env.insert(QStringLiteral("SORVELA_MESSAGE_ANSWER"), QStringLiteral("no"));
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(testing_support::exeDir() + QStringLiteral("/sorvela"), args);
        p->waitForStarted();
        return p;
    }

    static bool waitFor(const std::function<bool()>& condition, int ms = 15000) {
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired()) {
            if (condition())
                return true;
            QCoreApplication::processEvents();
            QThread::msleep(20);
        }
        return condition();
    }

    QString readLog(const char* log) const {
        QFile f(logPath(log));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    QString templatePath() const {
        const QString path = tmp.filePath(QStringLiteral("渡す.tda"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("x");
        return path;
    }
};

TEST_F(SingleInstance, SecondStartHandsItsFileToTheFirstAndEnds) {
    auto first = start({}, "first.log");
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(socketPath()); })) << "first instance never listened";

    const QString path = templatePath();
    auto second = start({path}, "second.log");
    ASSERT_TRUE(second->waitForFinished(15000));
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_TRUE(readLog("second.log").contains(QStringLiteral("show: ") + path));

    // The first opens the handed file (nothing to save first) and says it cannot be read:
    // the file is no template.
    EXPECT_TRUE(waitFor([&] { return readLog("first.log").contains(QStringLiteral("show: ")); }));
    EXPECT_FALSE(readLog("first.log").contains(QStringLiteral("ask: ")));
    EXPECT_EQ(first->state(), QProcess::Running);
    first->kill();
    first->waitForFinished();
}

TEST_F(SingleInstance, AStaleSocketFromACrashIsTakenOver) {
    auto crashed = start({}, "crashed.log");
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(socketPath()); }));
    crashed->kill(); // no clean shutdown: the socket file stays behind
    crashed->waitForFinished();
    ASSERT_TRUE(QFileInfo::exists(socketPath()));

    auto recovered = start({}, "recovered.log");
    // It must not take the leftover socket for a running instance and end.
    EXPECT_FALSE(recovered->waitForFinished(1500));
    EXPECT_EQ(recovered->state(), QProcess::Running);

    auto third = start({templatePath()}, "third.log");
    ASSERT_TRUE(third->waitForFinished(15000));
    EXPECT_TRUE(waitFor([&] { return readLog("recovered.log").contains(QStringLiteral("show: ")); }));
    recovered->kill();
    recovered->waitForFinished();
}

// Any program of the user can reach the socket. What it sends must not freeze or abort
// the window: a named pipe nobody writes, a link to an endless device, a relative name.
// After them the instance still answers a real hand-over.
TEST_F(SingleInstance, HostileHandOversAreIgnoredAndTheWindowStaysResponsive) {
    auto first = start({}, "first.log");
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(socketPath()); }));

    const QString fifo = tmp.filePath(QStringLiteral("pipe.tda"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = tmp.filePath(QStringLiteral("zero.tda"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    for (const QString& hostile : {fifo, zero, QStringLiteral("relative.tda"), tmp.path()}) {
        QLocalSocket socket;
        socket.connectToServer(socketPath());
        ASSERT_TRUE(socket.waitForConnected(5000)) << qPrintable(hostile);
        socket.write("1074\n" + hostile.toUtf8());
        socket.waitForBytesWritten(5000);
        socket.disconnectFromServer();
    }

    auto second = start({templatePath()}, "second.log");
    ASSERT_TRUE(second->waitForFinished(15000));
    EXPECT_TRUE(waitFor([&] { return readLog("first.log").contains(QStringLiteral("show: ")); }));
    // Only the real file was considered: one message, for it.
    EXPECT_EQ(readLog("first.log").count(QStringLiteral("show: ")), 1) << readLog("first.log").toStdString();
    EXPECT_EQ(first->state(), QProcess::Running);
    first->kill();
    first->waitForFinished();
}

// The socket's folder must be closed to other accounts, or another user could take the
// name first and receive this user's file paths.
TEST(SingleInstancePrivateFolder, OnlyAFolderNobodyElseCanEnterIsUsed) {
    QTemporaryDir tmp;
    testing_support::ScopedEnv runtimeEnv("XDG_RUNTIME_DIR", QByteArray());
    testing_support::ScopedEnv tmpEnv("TMPDIR", QFile::encodeName(tmp.path()));
    const QString own = tmp.filePath(QStringLiteral("sorvela-%1").arg(::geteuid()));

    // A private runtime folder is taken as it is.
    const QString runtime = tmp.filePath(QStringLiteral("run"));
    ASSERT_EQ(::mkdir(QFile::encodeName(runtime).constData(), 0700), 0);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    EXPECT_EQ(TSingleInstance::PrivateFolder(), runtime);
    EXPECT_EQ(TSingleInstance().ServerPath(), runtime + QStringLiteral("/Sorvela"));

    // One that others may enter is passed over for a 0700 folder of our own.
    ::chmod(QFile::encodeName(runtime).constData(), 0777);
    EXPECT_EQ(TSingleInstance::PrivateFolder(), own);
    struct stat info {};
    ASSERT_EQ(::lstat(QFile::encodeName(own).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // A name planted in the shared folder, open to others or a link, is refused outright.
    qunsetenv("XDG_RUNTIME_DIR");
    ::chmod(QFile::encodeName(own).constData(), 0755);
    EXPECT_TRUE(TSingleInstance::PrivateFolder().isEmpty());
    ::rmdir(QFile::encodeName(own).constData());
    ASSERT_TRUE(QFile::link(runtime, own));
    EXPECT_TRUE(TSingleInstance::PrivateFolder().isEmpty());
    EXPECT_TRUE(TSingleInstance().ServerPath().isEmpty());
    EXPECT_FALSE(TSingleInstance().Listen());
}

} // namespace
