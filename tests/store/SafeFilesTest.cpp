// Files the program writes survive a full disk, and files it is handed are read only when
// they are what they claim to be.
#include "TemplateFixtures.h"

#include "io/FileRead.h"
#include "io/Limits.h"
#include "io/SafeWrite.h"
#include "imaging/BigBitmap.h"
#include "merge/FieldUnit.h"
#include "merge/RecordUnit.h"
#include "objects/PriImage.h"
#include "printing/FrmPrinterSetting.h"
#include "printing/MetafileEx.h"
#include "store/ImagePack.h"
#include "store/IniFile.h"
#include "store/OutMessage.h"
#include "store/PriData.h"
#include "store/TemplateReader.h"
#include "store/TemplateWriter.h"
#include "support/FullDisk.h"
#include "support/TestSupport.h"
#include "support/ToolRun.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

using namespace fixtures;
using testing_support::TFullDisk;

namespace {

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray smallTemplate() {
    Page page;
    page.objects = {{OBJECT_LABEL, labelRecord(11, QStringLiteral("満杯のディスク")).data},
                    {OBJECT_SHAPE, shapeRecord(11).data}};
    return file(11, {page});
}

// Every writer of the program, each asked to replace `path` with something new: they all
// go through one routine, and each must fail on a full disk without touching the old file.
struct Writer {
    const char* name;
    std::function<bool(const QString& path)> write;
};

std::vector<Writer> writers() {
    return {
        {"template", [](const QString& path) {
             TTemplateDocument doc;
             if (!TTemplateReader::ReadBytes(smallTemplate(), tda::ckAll, doc).Ok)
                 return false;
             TTemplateWriter writer(doc.Paper, doc.Pages);
             writer.PageSize = QPoint(120, 80);
             return writer.Save(path).Ok;
         }},
        {"settings", [](const QString& path) {
             TIniFile ini;
             ini.WriteString(QStringLiteral("Screen"), QStringLiteral("FontName"), QStringLiteral("ＭＳ ゴシック"));
             return ini.Save(path);
         }},
        {"thumbnail", [](const QString& path) {
             return io::WriteFileAtomically(path, QByteArray(3000, 'j')).Ok;
         }},
        {"picture pack", [](const QString& path) {
             return TImagePack::Write(path, {QByteArray(2000, 'p'), QByteArray(2000, 'q')});
         }},
        {"page file", [](const QString& path) {
             TMetafileEx page;
             page.SetDevice(QSize(400, 300), QPoint(96, 96));
             {
                 QPainter p(&page);
                 p.drawText(QPoint(10, 20), QStringLiteral("ページ"));
             }
             return page.SaveToFile(path);
         }},
    };
}

TEST(SafeFiles, EveryWriterLeavesTheOldFileIntactOnAFullDisk) {
    TFullDisk disk;
    for (const Writer& w : writers()) {
        const QString path = disk.FilePath(QStringLiteral("OUT-%1").arg(QString::fromLatin1(w.name)));
        const QByteArray old("the file as it was before the disk filled up");
        put(path, old);
        // With room to spare the writer works, so the failure below is the disk's doing.
        const QString spare = disk.FilePath(QStringLiteral("spare"));
        ASSERT_TRUE(w.write(spare)) << w.name;
        QFile::remove(spare);

        bool written = true;
        disk.Full([&] { written = w.write(path); });
        EXPECT_FALSE(written) << w.name << " reported success on a full disk";
        EXPECT_EQ(contents(path), old) << w.name;
        const QStringList left = QDir(disk.Path()).entryList(QDir::Files | QDir::Hidden);
        EXPECT_EQ(left.filter(QStringLiteral("OUT-%1.").arg(QString::fromLatin1(w.name))), QStringList())
            << w.name << " left a temporary file";
    }
}

TEST(SafeFiles, AFailedWriteSaysWhatTheSystemSaid) {
    TFullDisk disk;
    const QString path = disk.FilePath(QStringLiteral("a.tda"));
    io::TWriteResult result;
    disk.Full([&] { result = io::WriteFileAtomically(path, QByteArray(100, 'x')); });
    ASSERT_FALSE(result.Ok);
    const QString expected = QString::fromLocal8Bit(std::strerror(disk.IsMounted() ? ENOSPC : EFBIG));
    EXPECT_TRUE(result.Error.contains(expected)) << qPrintable(result.Error);

    // The template writer passes the reason on, for the tool to print.
    TTemplateDocument doc;
    ASSERT_TRUE(TTemplateReader::ReadBytes(smallTemplate(), tda::ckAll, doc).Ok);
    TTemplateWriter writer(doc.Paper, doc.Pages);
    writer.PageSize = QPoint(120, 80);
    TTemplateResult saved;
    disk.Full([&] { saved = writer.Save(path); });
    EXPECT_EQ(saved.Messages, std::vector<int>{32});
    EXPECT_TRUE(saved.Detail.contains(expected)) << qPrintable(saved.Detail);
}

TEST(SafeFiles, ReplacingKeepsPermissionsAndFollowsALink) {
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("real.tda"));
    put(real, "old");
    QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    const QString link = dir.filePath(QStringLiteral("link.tda"));
    ASSERT_TRUE(QFile::link(real, link));

    ASSERT_TRUE(io::WriteFileAtomically(link, "new").Ok);
    EXPECT_EQ(contents(real), "new");
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(real).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);

    // A folder that is not there, a folder in the file's place: refused, nothing made.
    EXPECT_FALSE(io::WriteFileAtomically(dir.filePath(QStringLiteral("missing/a.tda")), "x").Ok);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub.tda")));
    EXPECT_FALSE(io::WriteFileAtomically(dir.filePath(QStringLiteral("sub.tda")), "x").Ok);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// What another program can name instead of a template: each is refused at once, with the
// file's name in the reason, and nothing is read from it.
TEST(SafeFiles, OnlyRegularFilesAreReadAndOnlyUpToTheLimit) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe.tda"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = dir.filePath(QStringLiteral("zero.tda"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    const QString regular = dir.filePath(QStringLiteral("small.tda"));
    put(regular, smallTemplate());

    struct Case {
        const char* name;
        QString path;
        qint64 limit;
        io::TReadResult::Kind kind;
    };
    const Case cases[] = {
        {"regular file", regular, io::kMaxReadBytes, io::TReadResult::rkOk},
        {"named pipe", fifo, io::kMaxReadBytes, io::TReadResult::rkNotRegular},
        {"link to a device", zero, io::kMaxReadBytes, io::TReadResult::rkNotRegular},
        {"folder", dir.path(), io::kMaxReadBytes, io::TReadResult::rkNotRegular},
        {"missing", dir.filePath(QStringLiteral("none.tda")), io::kMaxReadBytes, io::TReadResult::rkMissing},
        {"over the limit", regular, 16, io::TReadResult::rkTooLarge},
    };
    for (const Case& c : cases) {
        QByteArray bytes("left over");
        const io::TReadResult r = io::ReadRegularFile(c.path, bytes, c.limit);
        EXPECT_EQ(r.Result, c.kind) << c.name;
        if (r.Ok()) {
            EXPECT_EQ(bytes, smallTemplate()) << c.name;
        } else {
            EXPECT_TRUE(bytes.isEmpty()) << c.name;
            EXPECT_TRUE(r.Error.startsWith(c.path)) << c.name << ": " << qPrintable(r.Error);
        }
    }

    // The template reader says message 31 for each and returns without waiting.
    for (const QString& path : {fifo, zero}) {
        TTemplateDocument doc;
        const TTemplateResult r = TTemplateReader::ReadFile(path, tda::ckAll, doc);
        EXPECT_FALSE(r.Ok);
        EXPECT_EQ(r.Messages, std::vector<int>{31});
        EXPECT_TRUE(r.Detail.contains(QStringLiteral("not a regular file"))) << qPrintable(r.Detail);
    }
}

// Every other reader of files from outside refuses a pipe and a link to a device at once
// (a pipe without a writer would hold it for ever, a device would never end), and each is
// held to its own size: a file one byte over it is not read.
TEST(SafeFiles, EveryReaderTakesOnlyRegularFilesOfItsSize) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe.bmp"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = dir.filePath(QStringLiteral("zero.bmp"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    struct Reader {
        const char* name;
        qint64 limit;
        std::function<bool(const QString&)> read;
    };
    const Reader readers[] = {
        {"settings file", limits::kSettingsBytes, [](const QString& p) { return TIniFile().Load(p); }},
        {"message table", limits::kMessageTableBytes, [](const QString& p) { return TOutMessage().LoadMessages(p); }},
        {"picture pack", limits::kImagePackBytes,
         [](const QString& p) { return TImagePack().Load(p) == TImagePack::Result::Ok; }},
        {"page file", limits::kPageFileBytes, [](const QString& p) { return TMetafileEx().LoadFromFile(p); }},
        {"printer profile", limits::kProfileBytes,
         [](const QString& p) { return TFrmPrinterSettingDlg().LoadProfile(p); }},
        {"picture", limits::kPictureFileBytes, [](const QString& p) { return TPriImage().LoadImageFile(p); }},
        {"background", limits::kPictureFileBytes, [](const QString& p) { return TPriData().LoadBackgroundFromFile(p); }},
        {"bitmap", limits::kPictureFileBytes,
         [](const QString& p) {
             try {
                 TBigBitmap().LoadFromFile(p);
                 return true;
             } catch (const std::exception&) {
                 return false;
             }
         }},
        {"record file", limits::kRecordFileBytes, [](const QString& p) { return TRecordFile().LoadFromFile(p); }},
        {"field definitions", limits::kFieldFileBytes, [](const QString& p) { return TFieldSon().LoadFromFile(p); }},
    };
    // One byte over the limit, as a sparse file: the size alone refuses it.
    const QString over = dir.filePath(QStringLiteral("over.bmp"));
    for (const Reader& r : readers) {
        EXPECT_FALSE(r.read(fifo)) << r.name;
        EXPECT_FALSE(r.read(zero)) << r.name;
        put(over, "x");
        ASSERT_TRUE(QFile::resize(over, r.limit + 1));
        EXPECT_FALSE(r.read(over)) << r.name;
    }
}

using testing_support::ToolRun;

ToolRun tool(const QStringList& args) { return testing_support::RunTool(args); }

// The reported fault itself: resave onto a full disk once replaced the old template with
// an empty file and ended with status 0.
TEST(SafeFiles, ResaveOntoAFullDiskFailsAndKeepsTheOldTemplate) {
    TFullDisk disk;
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.tda"));
    put(in, smallTemplate());
    const QString out = disk.FilePath(QStringLiteral("OUT.tda"));
    const QByteArray old = smallTemplate() + QByteArray("-old");
    put(out, old);
    ToolRun run;
    disk.Full([&] { run = tool({QStringLiteral("resave"), in, out}); });
    EXPECT_EQ(run.status, 1) << run.err.toStdString();
    EXPECT_EQ(contents(out), old);
    EXPECT_TRUE(run.err.contains(QString::fromLocal8Bit(std::strerror(disk.IsMounted() ? ENOSPC : EFBIG))))
        << run.err.toStdString();

    // Tools asked to read a device or a pipe end at once with status 1.
    const QString fifo = dir.filePath(QStringLiteral("pipe.tda"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = dir.filePath(QStringLiteral("zero.tda"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    for (const QString& path : {fifo, zero}) {
        EXPECT_EQ(tool({QStringLiteral("dump"), path}).status, 1) << qPrintable(path);
        EXPECT_EQ(tool({QStringLiteral("resave"), path, dir.filePath(QStringLiteral("x.tda"))}).status, 1);
        EXPECT_EQ(tool({QStringLiteral("layout"), path}).status, 1) << qPrintable(path);
        EXPECT_EQ(tool({QStringLiteral("thumbnail"), path, dir.filePath(QStringLiteral("t.png")), QStringLiteral("64")})
                      .status,
                  1);
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x.tda"))));
}

} // namespace
