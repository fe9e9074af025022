// An installed copy as an ordinary account meets it: the program folder belongs to root and
// nobody may write it. The account starts the window (the catalogue of every category read
// and its pictures cached), saves a template by name, prints to PDF, closes the window, then
// prints a merge with the installed sorvela-tool; afterwards every file the account made lies
// in its own folders, and the program folder is as it was installed.
#include "app/ImageEx.h"
#include "app/MainUnit.h"
#include "app/SmallDialogs.h"
#include "app/TemplateCard.h"
#include "canvas/PriPaint.h"
#include "io/UserFolders.h"
#include "printing/DialogRunner.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Set in the environment of this program when it runs again as the ordinary account.
constexpr const char* kAsAccount = "SORVELA_INSTALLED_RUN";

struct TRun {
    int Exit = -1;
    QString Output;
};

TRun run(const QString& program, const QStringList& args, const QProcessEnvironment& env = {}) {
    QProcess p;
    if (!env.isEmpty())
        p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(300000)) {
        p.kill();
        p.waitForFinished();
        return {-1, QString::fromUtf8(p.readAll())};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

// Every file and folder below `root` with its size and time, to see that nothing changed.
QStringList listing(const QString& root) {
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo f(it.next());
        out << QStringLiteral("%1 %2 %3")
                   .arg(f.filePath())
                   .arg(f.isDir() ? -1 : f.size())
                   .arg(f.lastModified().toMSecsSinceEpoch());
    }
    out.sort();
    return out;
}

// The files below `folders` that `uid` owns and that were made or changed since `since`.
QStringList madeBy(uid_t uid, const QStringList& folders, const QDateTime& since) {
    QStringList out;
    for (const QString& folder : folders) {
        QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            struct stat st {};
            if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && st.st_uid == uid &&
                QFileInfo(path).lastModified() >= since.addSecs(-1))
                out << path;
        }
    }
    return out;
}

void chownTree(const QString& root, uid_t uid, gid_t gid) {
    ASSERT_EQ(::chown(QFile::encodeName(root).constData(), uid, gid), 0) << root.toStdString();
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        ASSERT_EQ(::lchown(QFile::encodeName(it.next()).constData(), uid, gid), 0);
}

// Types `name` into the name dialog when it comes up and presses OK.
class NameTyper {
public:
    explicit NameTyper(QString name) : mName(std::move(name)) {
        QObject::connect(&mTimer, &QTimer::timeout, [this] {
            auto* dlg = qobject_cast<TSaveTempLateDlg*>(QApplication::activeModalWidget());
            if (!dlg)
                return;
            dlg->Edit1->setText(mName);
            dlg->findChild<QPushButton*>(QStringLiteral("OKBtn"))->click();
        });
        mTimer.start(5);
    }

private:
    QString mName;
    QTimer mTimer;
};

} // namespace

TEST(InstalledCopy, AnOrdinaryAccountWritesOnlyIntoItsOwnFolders) {
    if (qEnvironmentVariableIsSet(kAsAccount))
        GTEST_SKIP() << "the outer half runs only in the test's own process";
    // Root may write anywhere, so it proves nothing: the run goes to "nobody" then. Any
    // other account is ordinary already and runs as itself.
    uid_t uid = ::geteuid();
    gid_t gid = ::getegid();
    QStringList asAccount;
    if (uid == 0) {
        const passwd* nobody = ::getpwnam("nobody");
        const QString setpriv = QStringLiteral("/usr/bin/setpriv");
        if (!nobody || !QFileInfo(setpriv).isExecutable())
            GTEST_SKIP() << "running as root with no \"nobody\" account or no setpriv to become it";
        uid = nobody->pw_uid;
        gid = nobody->pw_gid;
        asAccount = {setpriv, QStringLiteral("--reuid=%1").arg(uid), QStringLiteral("--regid=%1").arg(gid),
                     QStringLiteral("--clear-groups"), QStringLiteral("--")};
    }
    // The account must reach this test program and the built tree to start them.
    for (const QString& needed : {QCoreApplication::applicationFilePath(), QStringLiteral(SORVELA_BUILD_DIR)}) {
        QString folder = QFileInfo(needed).absolutePath();
        for (; folder != QStringLiteral("/"); folder = QFileInfo(folder).absolutePath())
            if (!(QFileInfo(folder).permissions() & QFile::ExeOther))
                GTEST_SKIP() << folder.toStdString() << " is closed to other accounts";
    }

    QTemporaryDir root;
    ASSERT_EQ(::chmod(QFile::encodeName(root.path()).constData(), 0755), 0);
    const QString prefix = root.filePath(QStringLiteral("prefix"));
    const TRun install = run(QStringLiteral(SORVELA_CMAKE),
                             {QStringLiteral("--install"), QStringLiteral(SORVELA_BUILD_DIR), QStringLiteral("--component"),
                              QStringLiteral("program"), QStringLiteral("--prefix"), prefix});
    ASSERT_EQ(install.Exit, 0) << install.Output.toStdString();
    ASSERT_EQ(run(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("a-w"), prefix}).Exit, 0);
    const QString program = prefix + QStringLiteral("/lib/sorvela");
    ASSERT_TRUE(QFileInfo(program + QStringLiteral("/sorvela-tool")).isExecutable());
    const QStringList installed = listing(prefix);

    // The account's home, with the runtime folder its session would have.
    const QString home = root.filePath(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/run")));
    ::chmod(QFile::encodeName(home).constData(), 0700);
    ::chmod(QFile::encodeName(home + QStringLiteral("/run")).constData(), 0700);
    chownTree(home, uid, gid);

    QProcessEnvironment env;
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/local/bin:/usr/bin:/bin"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
    // The usual places below HOME, given so the test program takes them as they are.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_STATE_HOME"), home + QStringLiteral("/.local/state"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("SORVELA_DOCUMENTS"), home + QStringLiteral("/Documents"));
    env.insert(QStringLiteral("SORVELA_HOME"), program);
    env.insert(QStringLiteral("SORVELA_MESSAGE_LOG"), home + QStringLiteral("/messages.log"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("SORVELA_SCREEN_DPI"), QStringLiteral("96"));
    env.insert(QStringLiteral("QT_FONT_DPI"), QStringLiteral("96"));
    // No printer: prints become PDF files, as on a desk without one.
    env.insert(QStringLiteral("CUPS_SERVER"), home + QStringLiteral("/run/no-cups.sock"));
    for (const char* keep : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
        if (qEnvironmentVariableIsSet(keep))
            env.insert(QString::fromLatin1(keep), qEnvironmentVariable(keep));
    env.insert(QString::fromLatin1(kAsAccount), QStringLiteral("1"));

    const QDateTime start = QDateTime::currentDateTime();
    const QString self = QCoreApplication::applicationFilePath();
    const TRun window = run(asAccount.value(0, self), asAccount.mid(1) + (asAccount.isEmpty() ? QStringList() : QStringList{self}) +
                                                          QStringList{QStringLiteral("--gtest_filter=InstalledCopyAsAccount.*")},
                            env);
    EXPECT_EQ(window.Exit, 0) << window.Output.toStdString();
    EXPECT_TRUE(window.Output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << window.Output.toStdString();

    // A merge: the shipped address labels over their records, printed by the installed tool.
    const QString merged = home + QStringLiteral("/Documents/merge.pdf");
    const QString tool = prefix + QStringLiteral("/bin/sorvela-tool");
    env.remove(QString::fromLatin1(kAsAccount));
    const TRun merge =
        run(asAccount.value(0, tool),
            asAccount.mid(1) + (asAccount.isEmpty() ? QStringList() : QStringList{tool}) +
                QStringList{QStringLiteral("print"), program + QStringLiteral("/Template/Sample/宛名ラベル_連続印刷.tda"),
                            QStringLiteral("--pdf"), merged, QStringLiteral("--dpi"), QStringLiteral("150")},
            env);
    EXPECT_EQ(merge.Exit, 0) << merge.Output.toStdString();
    EXPECT_TRUE(QFileInfo(merged).size() > 0);

    // The program folder is as installed, and the account made nothing outside its home.
    EXPECT_EQ(listing(prefix), installed);
    QStringList outside;
    for (const QString& shared : {QDir::tempPath(), QStringLiteral("/tmp"), QStringLiteral("/var/tmp"),
                                  QStringLiteral("/dev/shm"), root.path()})
        for (const QString& path : madeBy(uid, {shared}, start))
            if (!path.startsWith(home + QLatin1Char('/')) && path != home)
                outside << path;
    outside.removeDuplicates();
    EXPECT_EQ(outside, QStringList());

    // Inside the home, everything lies in the folders the program is given.
    QStringList stray;
    const QStringList own = {QStringLiteral("/.config/sorvela/"), QStringLiteral("/.local/share/sorvela/"),
                             QStringLiteral("/.local/state/sorvela/"), QStringLiteral("/.cache/sorvela/"),
                             QStringLiteral("/Documents/"), QStringLiteral("/run/")};
    QDirIterator it(home, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString inside = path.mid(home.size());
        if (inside == QStringLiteral("/messages.log") || inside.startsWith(QStringLiteral("/.cache/fontconfig/")))
            continue;
        if (std::none_of(own.begin(), own.end(), [&](const QString& f) { return inside.startsWith(f); }))
            stray << inside;
    }
    EXPECT_EQ(stray, QStringList());
    for (const char* expected : {"/.config/sorvela/settings.ini", "/Documents/Sorvela/UserData/わたしのラベル.tda",
                                 "/Documents/Sorvela/Thumbnail/UserData/わたしのラベル.jpg"})
        EXPECT_TRUE(QFileInfo::exists(home + QString::fromUtf8(expected))) << expected;
    // Every shipped template's picture is cached in the user's folder.
    EXPECT_EQ(QDir(home + QStringLiteral("/Documents/Sorvela/Thumbnail/Disc")).entryList(QDir::Files).size(),
              QDir(program + QStringLiteral("/Template/Disc")).entryList({QStringLiteral("*.tda")}, QDir::Files).size());
    EXPECT_FALSE(QDir(home + QStringLiteral("/Documents/Sorvela")).entryList({QStringLiteral("*.pdf")}).isEmpty());
}

// The half that runs as the ordinary account, from the installed program folder.
TEST(InstalledCopyAsAccount, StartSaveScanPrintAndClose) {
    if (!qEnvironmentVariableIsSet(kAsAccount))
        GTEST_SKIP() << "runs as the ordinary account, started by InstalledCopy";
    testing_support::MessageCatcher messages;
    PrintDialogRunner() = [](QDialog&) { return true; };
    {
        TPrintMainForm window;
        ASSERT_TRUE(window.FormCreate({}));
        ASSERT_EQ(window.ExeFolder(), qEnvironmentVariable("SORVELA_HOME") + QLatin1Char('/'));
        auto click = [](QWidget* button) {
            for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                QMouseEvent e(type, QPointF(2, 2), QPointF(button->mapToGlobal(QPoint(2, 2))), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
                QCoreApplication::sendEvent(button, &e);
            }
        };
        for (const char* category : {"Image_ChoiceCover", "Image_ChoiceUser", "Image_ChoiceDisc"}) {
            auto* button = window.findChild<QWidget*>(QString::fromLatin1(category));
            ASSERT_TRUE(button) << category;
            click(button);
            window.FinishCatalogue();
        }
        // A shipped disc label, opened from its card and saved under a name of the user's.
        ASSERT_FALSE(window.Catalogue().empty());
        click(window.Catalogue().front()->EditButton);
        ASSERT_EQ(window.RunMode(), TPrintMainForm::rmEditScreen);
        EXPECT_EQ(messages.shown, QStringList());
        {
            NameTyper typer(QStringLiteral("わたしのラベル"));
            window.findChild<QAction*>(QStringLiteral("MenuItem_NameSave"))->trigger();
        }
        EXPECT_TRUE(window.UserSaved());
        EXPECT_EQ(messages.shown, QStringList{QStringLiteral("保存しました。")});
        messages.shown.clear();
        window.findChild<QAction*>(QStringLiteral("Action_Print"))->trigger();
        const QStringList shown = messages.shown;
        ASSERT_EQ(shown.size(), 1) << shown.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(shown.first().startsWith(QStringLiteral("PDF ファイルに印刷しました。")));
    }
    PrintDialogRunner() = {};
}
