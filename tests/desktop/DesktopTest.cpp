// The desktop integration as a desktop meets it: the files `cmake --install` lays out,
// checked by the desktop's own tools, the template type recognised by shared-mime-info,
// and the thumbnailer started from its .thumbnailer entry.
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtEndian>

#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>

namespace {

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
    if (!p.waitForFinished(120000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A template the program wrote, with a stored page picture.
QString sampleTemplate() {
    return testing_support::exeDir() + QStringLiteral("/Template/Sample/商品ラベル_通常印刷.tda");
}

// The desktop component installed once into a folder of the test program's own.
class Installed : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sDir = new QTemporaryDir;
        const TRun r = run(QStringLiteral(SORVELA_CMAKE),
                           {QStringLiteral("--install"), QStringLiteral(SORVELA_BUILD_DIR), QStringLiteral("--component"),
                            QStringLiteral("desktop"), QStringLiteral("--prefix"), sDir->path()});
        sInstallOutput = r.Output;
        sInstalled = r.Exit == 0;
    }
    static void TearDownTestSuite() {
        delete sDir;
        sDir = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(sInstalled) << sInstallOutput.toStdString(); }

    static QString share(const QString& rest) { return sDir->path() + QStringLiteral("/share/") + rest; }

    static QTemporaryDir* sDir;
    static QString sInstallOutput;
    static bool sInstalled;
};
QTemporaryDir* Installed::sDir = nullptr;
QString Installed::sInstallOutput;
bool Installed::sInstalled = false;

TEST_F(Installed, DesktopEntryPassesTheValidatorAndOpensTemplates) {
    const QString entry = share(QStringLiteral("applications/sorvela.desktop"));
    const TRun v = run(QStringLiteral("desktop-file-validate"), {entry});
    EXPECT_EQ(v.Exit, 0) << v.Output.toStdString();
    EXPECT_TRUE(v.Output.trimmed().isEmpty()) << v.Output.toStdString(); // no hints or warnings either

    const QString text = QString::fromUtf8(readAll(entry));
    EXPECT_TRUE(text.contains(QStringLiteral("\nExec=sorvela %f\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nMimeType=application/x-sorvela-template;\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nGenericName[ja]=ラベル・ジャケット作成\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nIcon=sorvela\n")));
}

TEST_F(Installed, IconsInEveryThemeSizeTheirOwnSize) {
    for (const int size : {48, 128, 256})
        for (const char* name : {"apps/sorvela.png", "mimetypes/application-x-sorvela-template.png"}) {
            const QString path = share(QStringLiteral("icons/hicolor/%1x%1/").arg(size) + QLatin1String(name));
            const QImage icon(path);
            ASSERT_FALSE(icon.isNull()) << path.toStdString();
            EXPECT_EQ(icon.size(), QSize(size, size)) << path.toStdString();
            // Drawn, with a transparent surround: not an empty or solid square.
            EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0) << path.toStdString();
            EXPECT_EQ(qAlpha(icon.pixel(size / 2, size / 2)), 255) << path.toStdString();
        }
}

// shared-mime-info as the desktop uses it: the database compiled from the installed
// package, asked through GIO, whose answers the file managers show.
TEST_F(Installed, TemplateTypeKnownByNameAndByLeadingBytes) {
    ASSERT_EQ(run(QStringLiteral("update-mime-database"), {share(QStringLiteral("mime"))}).Exit, 0);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_DIRS"), share(QString()) + QStringLiteral(":/usr/share"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), sDir->path() + QStringLiteral("/nohome"));

    QTemporaryDir files;
    const QByteArray real = readAll(sampleTemplate());
    ASSERT_GT(real.size(), 100);
    QByteArray older = real;
    older[4] = 10; // a version-10 header: the leading bytes no longer say version 11

    const struct {
        const char* name;
        QByteArray bytes;
        bool ours;
    } cases[] = {
        {"label.tda", real, true},
        {"LABEL-upper.TDA", real, true},                                  // the glob ignores case
        {"renamed-without-extension", real, true},                        // only the bytes say so
        {"renamed.bin", real, true},                                      // an unknown extension
        {"old-version-without-extension", older, false},                  // the magic is version 11's
        {"notes-without-extension", QByteArray("ただのメモです\n"), false}, // plain text
    };
    for (const auto& c : cases) {
        const QString path = files.filePath(QString::fromUtf8(c.name));
        ASSERT_TRUE(writeAll(path, c.bytes));
        const TRun r = run(QStringLiteral("gio"), {QStringLiteral("info"), QStringLiteral("-a"),
                                                   QStringLiteral("standard::content-type"), path},
                           env);
        ASSERT_EQ(r.Exit, 0) << r.Output.toStdString();
        EXPECT_EQ(r.Output.contains(QStringLiteral("content-type: application/x-sorvela-template")), c.ours)
            << c.name << ": " << r.Output.toStdString();
    }
}

// The thumbnailer as the file manager starts it: the Exec line of the installed entry with
// %i, %o and %s filled in, the command found where the program installs it.
class Thumbnailer : public Installed {
protected:
    TRun thumbnail(const QString& in, const QString& out, int size) {
        QSettings entry(share(QStringLiteral("thumbnailers/sorvela.thumbnailer")), QSettings::IniFormat);
        QStringList exec = entry.value(QStringLiteral("Thumbnailer Entry/Exec")).toString().split(QLatin1Char(' '));
        EXPECT_EQ(exec.value(0), QStringLiteral("sorvela-tool"));
        for (QString& a : exec) {
            if (a == QLatin1String("%i"))
                a = in;
            else if (a == QLatin1String("%o"))
                a = out;
            else if (a == QLatin1String("%s"))
                a = QString::number(size);
        }
        const QString program = testing_support::exeDir() + QLatin1Char('/') + exec.takeFirst();
        return run(program, exec);
    }
    QTemporaryDir mDir;
};

TEST_F(Thumbnailer, FitsTheStoredPageIntoTheAskedSizeWithoutEnlargingIt) {
    const QString entry = QString::fromUtf8(readAll(share(QStringLiteral("thumbnailers/sorvela.thumbnailer"))));
    EXPECT_TRUE(entry.contains(QStringLiteral("\nMimeType=application/x-sorvela-template;\n")));

    // The stored picture of this label is its page at 96 dpi: 91 × 55 mm, 343 × 207. The
    // thumbnail is that picture (not a page drawn afresh), shrunk to fit and never enlarged.
    const QByteArray file = readAll(sampleTemplate());
    const qint64 jpegLength = qFromLittleEndian<qint64>(file.constData() + 100);
    const QImage stored = QImage::fromData(file.mid(108, jpegLength), "JPEG").convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(stored.size(), QSize(343, 207));
    for (const int size : {48, 128, 256, 1024}) {
        const QString out = mDir.filePath(QStringLiteral("t%1.png").arg(size));
        const TRun r = thumbnail(sampleTemplate(), out, size);
        ASSERT_EQ(r.Exit, 0) << r.Output.toStdString();
        const QImage png = QImage(out, "PNG").convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(png.isNull());
        const int longest = std::min(size, 343);
        EXPECT_EQ(png.width(), longest) << size;
        EXPECT_NEAR(png.height(), longest * 207.0 / 343, 1.0) << size;
        const QImage expected = stored.scaled(png.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        double diff = 0;
        for (int y = 0; y < png.height(); ++y)
            for (int x = 0; x < png.width(); ++x)
                diff += std::abs(qGray(png.pixel(x, y)) - qGray(expected.pixel(x, y)));
        EXPECT_LT(diff / (png.width() * png.height()), 4.0) << size;
    }
}

TEST_F(Thumbnailer, DamagedOrForeignFilesGiveNoPictureAndFail) {
    const QByteArray good = readAll(sampleTemplate());
    ASSERT_GT(good.size(), 400);
    // Header 12 bytes, paper 64, page count at 76, first page block length at 80, its
    // thumbnail flag at 88, the stored picture's length at 100 and its bytes from 108.
    auto patched = [&good](int at, QByteArray bytes) {
        QByteArray b = good;
        b.replace(at, bytes.size(), bytes);
        return b;
    };
    const QByteArray le0 = QByteArray(4, '\0');
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"magic only", good.left(4)},
        {"cut in the paper", good.left(40)},
        {"cut after the page count", good.left(80)},
        {"cut inside the picture", good.left(140)},
        {"another program's file", patched(0, QByteArray("PK\3\4"))},
        {"version 10 keeps no picture", patched(4, QByteArray("\x0a\0\0\0", 4))},
        {"portrait 2", patched(20, QByteArray("\2\0\0\0", 4))},
        {"no pages", patched(76, le0)},
        {"page block longer than the file", patched(80, QByteArray("\xff\xff\xff\x7f\0\0\0\0", 8))},
        {"negative page block", patched(80, QByteArray(8, '\xff'))},
        {"page without picture", patched(88, le0)},
        {"picture longer than the block", patched(100, QByteArray("\xff\xff\xff\x0f\0\0\0\0", 8))},
        {"picture bytes overwritten", patched(108, QByteArray(64, '\x55'))},
    };
    for (const auto& c : cases) {
        const QString in = mDir.filePath(QStringLiteral("in.tda"));
        const QString out = mDir.filePath(QStringLiteral("out.png"));
        ASSERT_TRUE(writeAll(in, c.bytes));
        const TRun r = thumbnail(in, out, 128);
        EXPECT_NE(r.Exit, 0) << c.what;
        EXPECT_FALSE(QFile::exists(out)) << c.what;
        EXPECT_FALSE(r.Output.isEmpty()) << c.what << ": failure without a reason";
    }
    // Not a file at all, and arguments the desktop never gives.
    const QString out = mDir.filePath(QStringLiteral("out.png"));
    for (const QString& in : {mDir.filePath(QStringLiteral("missing.tda")), mDir.path()}) {
        EXPECT_NE(thumbnail(in, out, 128).Exit, 0) << in.toStdString();
        EXPECT_FALSE(QFile::exists(out));
    }
    for (const int size : {0, -5, 100000}) {
        EXPECT_NE(thumbnail(sampleTemplate(), out, size).Exit, 0) << size;
        EXPECT_FALSE(QFile::exists(out));
    }
    EXPECT_EQ(QDir(mDir.path()).entryList(QDir::Files), QStringList{QStringLiteral("in.tda")}); // no leftovers
}

} // namespace
