#include "app/MainUnit.h"
#include "app/SmallDialogs.h"
#include "canvas/PriPaint.h"
#include "canvas/UserMessages.h"
#include "document/EditLock.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

using testing_support::MessageCatcher;

// Set when this program runs again as the other editor; names the template it opens.
constexpr const char* kOtherEditor = "SORVELA_OTHER_EDITOR_TEMPLATE";

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString shippedCopy(const QTemporaryDir& dir, const QString& name) {
    const QString tda = dir.filePath(name);
    EXPECT_TRUE(QFile::copy(testing_support::exeDir() + QStringLiteral("/Template/Disc/CDラベル_8cm_A4六面.tda"), tda));
    return tda;
}

// Answers the three-way questions with `answer` and keeps their texts.
struct ThreeWay {
    explicit ThreeWay(ui::TAnswer answer) {
        mPrevious = ui::SetThreeWayHook([this, answer](const QString& text) {
            asked << text;
            return answer;
        });
    }
    ~ThreeWay() { ui::SetThreeWayHook(mPrevious); }
    QStringList asked;

private:
    ui::ThreeWayHook mPrevious;
};

// Another run of this program with `tda` open, until it is killed.
class OtherEditor {
public:
    explicit OtherEditor(const QString& tda) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kOtherEditor), tda);
        mProcess.setProcessEnvironment(env);
        mProcess.setProcessChannelMode(QProcess::MergedChannels);
        mProcess.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=OtherEditor.*")});
        while (!mSeen.contains("editing\n") && mProcess.waitForReadyRead(120000))
            mSeen += mProcess.readAll();
    }
    ~OtherEditor() { Kill(SIGTERM); }
    bool Editing() const { return mSeen.contains("editing\n"); }
    QByteArray Output() const { return mSeen; }
    qint64 Pid() const { return mProcess.processId(); }
    void Kill(int signal) {
        if (mProcess.processId() > 0) // 0 once it has ended, which would name this process group
            ::kill(pid_t(mProcess.processId()), signal);
        mProcess.waitForFinished();
    }

private:
    QProcess mProcess;
    QByteArray mSeen;
};

} // namespace

TEST(OtherEditor, OpensAndWaits) {
    if (!qEnvironmentVariableIsSet(kOtherEditor))
        GTEST_SKIP() << "started by the edit-lock test";
    MessageCatcher messages;
    auto* window = new TPrintMainForm; // never deleted: the process is killed
    ASSERT_TRUE(window->FormCreate({}));
    ASSERT_TRUE(window->OpenTemplate(qEnvironmentVariable(kOtherEditor)));
    std::printf("editing\n");
    std::fflush(stdout);
    for (;;)
        ::pause();
}

// A template another run edits: its mark names that run; opening it asks, and the answer
// opens it read-only, anyway, or not at all. Once that run is gone (killed), the mark it
// left is stale and opening asks nothing; a window that closes removes its own mark.
TEST(EditLock, ASecondEditorIsToldAndChoosesHowToOpen) {
    QTemporaryDir dir;
    const QString tda = shippedCopy(dir, QStringLiteral("共有.tda"));
    const QString lock = dir.filePath(QStringLiteral(".~lock.共有.tda#"));
    OtherEditor other(tda);
    ASSERT_TRUE(other.Editing()) << other.Output().toStdString();
    const QStringList mark = QString::fromUtf8(contents(lock)).trimmed().split(QLatin1Char(','));
    ASSERT_EQ(mark.size(), 4) << contents(lock).toStdString();
    EXPECT_EQ(mark[3].toLongLong(), other.Pid());
    EXPECT_TRUE(QDateTime::fromString(mark[2], Qt::ISODate).isValid());

    MessageCatcher messages;
    const struct {
        const char* name;
        ui::TAnswer answer;
        bool opens, readOnly;
    } cases[] = {{"cancel", ui::anCancel, false, false}, {"read-only", ui::anYes, true, true}, {"anyway", ui::anNo, true, false}};
    for (const auto& c : cases) {
        TPrintMainForm window;
        ASSERT_TRUE(window.FormCreate({}));
        ThreeWay three(c.answer);
        EXPECT_EQ(window.OpenTemplate(tda), c.opens) << c.name;
        ASSERT_EQ(three.asked.size(), 1) << c.name;
        EXPECT_TRUE(three.asked[0].contains(mark[0]) && three.asked[0].contains(mark[1])) << three.asked[0].toStdString();
        if (c.opens) {
            EXPECT_EQ(window.Canvas()->TempLatePath.isEmpty(), c.readOnly) << c.name;
            EXPECT_EQ(window.windowTitle().contains(QStringLiteral("読み取り専用")), c.readOnly) << c.name;
        }
        // Only opening anyway puts this run's mark in place of the other's.
        EXPECT_EQ(contents(lock).trimmed().endsWith(QByteArray::number(QCoreApplication::applicationPid())),
                  c.answer == ui::anNo)
            << c.name;
    }
    // That window closed and took its mark away; the other run's is gone with it.
    EXPECT_FALSE(QFile::exists(lock));

    // A run that is killed leaves its mark behind: stale, so nobody is asked.
    QTemporaryDir dir2;
    const QString second = shippedCopy(dir2, QStringLiteral("二つ目.tda"));
    OtherEditor killed(second);
    ASSERT_TRUE(killed.Editing()) << killed.Output().toStdString();
    killed.Kill(SIGKILL);
    ASSERT_TRUE(QFile::exists(TEditLock::LockPath(second)));
    {
        TPrintMainForm window;
        ASSERT_TRUE(window.FormCreate({}));
        ThreeWay three(ui::anCancel);
        EXPECT_TRUE(window.OpenTemplate(second));
        EXPECT_EQ(three.asked, QStringList());
        EXPECT_EQ(window.Canvas()->TempLatePath, second);
    }
    EXPECT_FALSE(QFile::exists(TEditLock::LockPath(second)));
}

// A save over the document's own file asks first when another program wrote the file
// since it was read or saved; No keeps that program's bytes.
TEST(EditLock, ASaveOverAFileChangedOnDiskAsksFirst) {
    MessageCatcher messages;
    TPrintMainForm window;
    ASSERT_TRUE(window.FormCreate({}));
    QTemporaryDir dir;
    ASSERT_TRUE(window.OpenTemplate(shippedCopy(dir, QStringLiteral("元.tda"))));
    window.ShowScreen(TPrintMainForm::rmEditScreen); // its commands act on a shown document
    // Saved by name into the user folder: later saves write in place.
    QTimer typer;
    QObject::connect(&typer, &QTimer::timeout, [] {
        if (auto* dlg = qobject_cast<TSaveTempLateDlg*>(QApplication::activeModalWidget())) {
            dlg->Edit1->setText(QStringLiteral("上書き確認"));
            dlg->findChild<QPushButton*>(QStringLiteral("OKBtn"))->click();
        }
    });
    typer.start(5);
    window.findChild<QAction*>(QStringLiteral("MenuItem_NameSave"))->trigger();
    typer.stop();
    ASSERT_TRUE(window.UserSaved());
    const QString own = window.Canvas()->TempLatePath;
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("保存しました。")});
    messages.shown.clear();
    QAction* save = window.findChild<QAction*>(QStringLiteral("Action_Save"));

    // Unchanged on disk: no question.
    save->trigger();
    EXPECT_EQ(messages.asked, QStringList());
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("保存しました。")});
    messages.shown.clear();

    const QByteArray theirs = contents(own) + "written by another program";
    for (const bool overwrite : {false, true}) {
        {
            QFile f(own);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(theirs);
        }
        MessageCatcher answers(overwrite);
        save->trigger();
        const QStringList asked = answers.asked;
        ASSERT_EQ(asked.size(), 1) << overwrite;
        EXPECT_TRUE(asked[0].contains(QStringLiteral("上書き確認.tda"))) << asked[0].toStdString();
        EXPECT_EQ(contents(own) == theirs, !overwrite) << overwrite;
        EXPECT_EQ(answers.shown, overwrite ? QStringList{QStringLiteral("保存しました。")} : QStringList());
    }
}
