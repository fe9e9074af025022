#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Each test gets its own temporary folder, so its "Sorvela" socket is its own.
class SingleInstance : public ::testing::Test {
protected:
    QTemporaryDir tmp;

    QString socketPath() const { return tmp.filePath(QStringLiteral("Sorvela")); }
    QString logPath(const char* name) const { return tmp.filePath(QString::fromLatin1(name)); }

    std::unique_ptr<QProcess> start(const QStringList& args, const char* log) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), tmp.path());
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

    // The first asks whether to save (message 10) before opening the handed file.
    EXPECT_TRUE(waitFor([&] { return readLog("first.log").contains(QStringLiteral("ask: 現在のテンプレートを保存しますか？")); }));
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
    EXPECT_TRUE(waitFor([&] { return readLog("recovered.log").contains(QStringLiteral("ask: ")); }));
    recovered->kill();
    recovered->waitForFinished();
}

} // namespace
