// A print's output and its temporary files when things go wrong: a disk that fills, a print
// that is ended by a signal, leftovers of a killed run, and the reasons the user is given.
#include "PrintFixtures.h"

#include "support/FullDisk.h"
#include "support/TestSupport.h"
#include "support/ToolRun.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace print_fixtures;
using testing_support::TFullDisk;

namespace {

const QByteArray kOlder("an older print, to be kept byte for byte");

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

// A print spools below the cache folder; the tests give each run its own, which is also
// its temporary folder.
QString spoolOf(const QString& cache) { return cache + QStringLiteral("/sorvela/temp"); }

// What a run left in its temporary and cache folder, the (empty) spool folder not counted.
QStringList leftovers(const QString& tmp) {
    QStringList left = entries(tmp);
    left.removeAll(QStringLiteral("sorvela"));
    return left + entries(spoolOf(tmp));
}

QString reason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// A merge template printing one sheet of six QR codes per record, with its records.
struct MergeJob {
    QTemporaryDir dir;
    QString tda, records;
    explicit MergeJob(int recordCount) {
        TDoc doc = qrDocument(2);
        doc.page().RecordFile1 = QStringLiteral("r1.txt");
        tda = dir.filePath(QStringLiteral("merge.tda"));
        writeTemplate(doc, tda);
        records = dir.filePath(QStringLiteral("records"));
        QDir().mkpath(records);
        QByteArray text;
        for (int i = 0; i < recordCount; ++i)
            text += "K" + QByteArray::number(i) + "\tvalue\r\n";
        put(records + QStringLiteral("/r1.txt"), text);
    }
    QStringList args(const QString& pdf) const {
        return {QStringLiteral("print"), tda, QStringLiteral("--records"), records, QStringLiteral("--pdf"), pdf,
                QStringLiteral("--dpi"), QStringLiteral("150")};
    }
};

void startTool(QProcess& p, const QStringList& args, const QString& tmpdir) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), tmpdir);
    env.insert(QStringLiteral("XDG_CACHE_HOME"), tmpdir);
    static QTemporaryDir runtime; // Qt's runtime folder is not ours to count
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    p.setProcessEnvironment(env);
    p.start(testing_support::exeDir() + QStringLiteral("/sorvela-tool"), args);
}

testing_support::ToolRun runTool(const QStringList& args, const QString& tmpdir) {
    static QTemporaryDir runtime;
    testing_support::ToolOptions options;
    options.env.insert(QStringLiteral("TMPDIR"), tmpdir);
    options.env.insert(QStringLiteral("XDG_CACHE_HOME"), tmpdir);
    options.env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    options.timeoutMs = 300000;
    return testing_support::RunTool(args, options);
}

} // namespace

TEST(PrintOutputSafety, APdfThatFillsTheDiskFailsWithTheReasonAndKeepsTheOlderFile) {
    TFullDisk disk;
    if (!disk.IsMounted())
        GTEST_SKIP() << "needs root for a small tmpfs";
    // 200 sheets of codes are far more than the 64 KB the disk holds: it fills part way.
    MergeJob job(200);
    const QString target = disk.FilePath(QStringLiteral("keep.pdf"));
    put(target, kOlder);
    QTemporaryDir tmp;
    const testing_support::ToolRun r = runTool(job.args(target), tmp.path());
    EXPECT_EQ(r.status, 1) << qPrintable(r.err);
    EXPECT_TRUE(r.err.contains(reason(ENOSPC))) << qPrintable(r.err);
    EXPECT_TRUE(r.err.contains(target)) << qPrintable(r.err);
    EXPECT_EQ(contents(target), kOlder);
    EXPECT_EQ(entries(disk.Path()), QStringList{QStringLiteral("keep.pdf")});
    EXPECT_EQ(leftovers(tmp.path()), QStringList());
}

TEST(PrintOutputSafety, APdfOnAFullDiskAndItsSpoolOnAFullDiskBothFailLoudly) {
    MergeJob job(3);
    for (const bool spoolOnDisk : {false, true}) {
        TFullDisk disk;
        QTemporaryDir out, tmp;
        const QString target = spoolOnDisk ? out.filePath(QStringLiteral("keep.pdf")) : disk.FilePath(QStringLiteral("keep.pdf"));
        put(target, kOlder);
        testing_support::ToolRun r;
        disk.Full([&] { r = runTool(job.args(target), spoolOnDisk ? disk.Path() : tmp.path()); });
        EXPECT_EQ(r.status, 1) << spoolOnDisk << qPrintable(r.err);
        EXPECT_TRUE(r.err.contains(reason(disk.IsMounted() ? ENOSPC : EFBIG))) << qPrintable(r.err);
        // The message names where it failed: the PDF, or the temporary folder. (Under a
        // file-size limit every write of the run fails, so the first is not known.)
        if (disk.IsMounted()) {
            EXPECT_TRUE(r.err.contains(spoolOnDisk ? disk.Path() : target)) << qPrintable(r.err);
        }
        EXPECT_EQ(contents(target), kOlder);
        EXPECT_EQ(entries(QFileInfo(target).path()), QStringList{QStringLiteral("keep.pdf")});
    }
}

TEST(PrintOutputSafety, ReasonsNameThePathForFoldersAndNames) {
    MergeJob job(1);
    QTemporaryDir out, tmp;
    // A folder the user may not write: a read-only mount for root, whom modes do not stop.
    const QString locked = out.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkdir(locked));
    bool mounted = false;
    if (::geteuid() == 0)
        mounted = ::mount("tmpfs", QFile::encodeName(locked).constData(), "tmpfs", MS_RDONLY, "size=64k") == 0;
    else
        ::chmod(QFile::encodeName(locked).constData(), 0555);
    const QString longName = QString(300, QLatin1Char('n')) + QStringLiteral(".pdf");
    const struct {
        const char* name;
        QString pdf;
        int error;
    } cases[] = {
        {"unwritable folder", locked + QStringLiteral("/a.pdf"), mounted ? EROFS : EACCES},
        {"name too long", out.filePath(longName), ENAMETOOLONG},
    };
    for (const auto& c : cases) {
        const testing_support::ToolRun r = runTool(job.args(c.pdf), tmp.path());
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_TRUE(r.err.contains(reason(c.error))) << c.name << ": " << qPrintable(r.err);
        EXPECT_TRUE(r.err.contains(QFileInfo(c.pdf).path())) << c.name << ": " << qPrintable(r.err);
        EXPECT_EQ(leftovers(tmp.path()), QStringList()) << c.name;
    }
    if (mounted)
        ::umount2(QFile::encodeName(locked).constData(), MNT_DETACH);

    // A 244-byte name is one the file system takes, and so does the print.
    const QString name = QString(80, QChar(0x3042)) + QStringLiteral(".pdf");
    const testing_support::ToolRun r = runTool(job.args(out.filePath(name)), tmp.path());
    EXPECT_EQ(r.status, 0) << qPrintable(r.err);
    EXPECT_EQ(pdfPageCount(out.filePath(name)), 1);
}

TEST(PrintOutputSafety, APdfFollowsTheUmask) {
    MergeJob job(1);
    QTemporaryDir out, tmp;
    const QString pdf = out.filePath(QStringLiteral("addresses.pdf"));
    const mode_t saved = ::umask(077);
    const testing_support::ToolRun r = runTool(job.args(pdf), tmp.path());
    ::umask(saved);
    ASSERT_EQ(r.status, 0) << qPrintable(r.err);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(pdf).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Ended by SIGTERM or SIGINT while it spools pages and while it writes the PDF: the run's
// temporary files go, and the older output stays.
TEST(PrintOutputSafety, ASignalEndsAPrintWithoutLeavingFiles) {
    // Long enough to be caught spooling; short enough to reach the PDF soon.
    MergeJob spooling(1500), writing(300);
    const struct {
        const char* name;
        int signal;
        bool whileWriting; // else while spooling
    } cases[] = {
        {"SIGTERM while spooling", SIGTERM, false},
        {"SIGINT while spooling", SIGINT, false},
        {"SIGTERM while writing the PDF", SIGTERM, true},
    };
    for (const auto& c : cases) {
        QTemporaryDir out, tmp;
        const QString target = out.filePath(QStringLiteral("keep.pdf"));
        put(target, kOlder);
        QProcess p;
        const MergeJob& job = c.whileWriting ? writing : spooling;
        startTool(p, job.args(target), tmp.path());
        ASSERT_TRUE(p.waitForStarted());
        // Waits for the moment: page files in the spool folder, or the PDF's passing name.
        QElapsedTimer clock;
        clock.start();
        bool reached = false;
        while (!reached && p.state() == QProcess::Running && clock.elapsed() < 600000) {
            if (c.whileWriting) {
                reached = entries(out.path()).size() > 1;
            } else {
                const QString folder = spoolOf(tmp.path());
                const QStringList spool = QDir(folder).entryList({QStringLiteral("sorvela-print-*")}, QDir::Dirs);
                reached = !spool.isEmpty() && entries(folder + QLatin1Char('/') + spool.front()).size() > 2;
            }
            if (!reached)
                QThread::msleep(5);
        }
        ASSERT_TRUE(reached) << c.name << ": " << p.readAllStandardError().toStdString();
        ::kill(pid_t(p.processId()), c.signal);
        ASSERT_TRUE(p.waitForFinished(60000)) << c.name;
        EXPECT_EQ(p.exitStatus(), QProcess::CrashExit) << c.name; // ended by the signal, as before
        EXPECT_EQ(leftovers(tmp.path()), QStringList()) << c.name;
        EXPECT_EQ(entries(out.path()), QStringList{QStringLiteral("keep.pdf")}) << c.name;
        EXPECT_EQ(contents(target), kOlder) << c.name;
    }
}

// What a crash or SIGKILL leaves, the next print clears: its spool folder and its half PDF,
// when the run that made them has ended; a running print's files are left alone.
TEST(PrintOutputSafety, TheNextPrintSweepsWhatAKilledRunLeft) {
    MergeJob job(1);
    QTemporaryDir out, tmp;
    const QDir spool(spoolOf(tmp.path()));
    ASSERT_TRUE(spool.mkpath(QStringLiteral(".")));
    const QString deadSpool = spool.filePath(QStringLiteral("sorvela-print-999999999-AbCdEf"));
    const QString liveSpool = spool.filePath(QStringLiteral("sorvela-job-%1-AbCdEf").arg(::getpid()));
    const QString foreign = spool.filePath(QStringLiteral("sorvela-notes"));
    for (const QString& d : {deadSpool, liveSpool, foreign}) {
        ASSERT_TRUE(QDir().mkdir(d));
        put(d + QStringLiteral("/PTemp0.TMP"), "an address");
    }
    const QString deadPart = out.filePath(QStringLiteral(".keep.pdf.999999999.AbCdEf.part"));
    put(deadPart, "%PDF-1.4 half");

    const testing_support::ToolRun r = runTool(job.args(out.filePath(QStringLiteral("keep.pdf"))), tmp.path());
    ASSERT_EQ(r.status, 0) << qPrintable(r.err);
    EXPECT_FALSE(QFileInfo::exists(deadSpool));
    EXPECT_FALSE(QFileInfo::exists(deadPart));
    EXPECT_TRUE(QFileInfo::exists(liveSpool + QStringLiteral("/PTemp0.TMP")));
    EXPECT_TRUE(QFileInfo::exists(foreign + QStringLiteral("/PTemp0.TMP")));
    EXPECT_EQ(entries(out.path()), QStringList{QStringLiteral("keep.pdf")});
}
