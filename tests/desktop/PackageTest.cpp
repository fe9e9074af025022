// The Debian package as a user's system meets it: built by cpack from this build, its
// dependencies declared, the desktop files and the AppStream description inside; installed
// into a fresh root with dpkg, started from there, and removed without a trace.
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

struct TRun {
    int Exit = -1;
    QString Output;
};

// Stdout and stderr are merged so a failed step shows everything it printed. After 480 seconds the
// process is killed, and its output so far is returned with exit -1, the same value a crash gives.
TRun run(const QString& program, const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(480000)) {
        p.kill();
        p.waitForFinished();
        return {-1, QString::fromUtf8(p.readAll())};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

// Every file and link below `root`, as paths relative to it.
QStringList files(const QString& root) {
    QStringList out;
    // Files plus System and Hidden take in links and dot files as well; directories are left out
    // here and checked separately after removal.
    QDirIterator it(root, QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(root).relativeFilePath(it.next());
    out.sort();
    return out;
}

} // namespace

TEST(Package, BuiltDescribedInstalledStartedAndRemoved) {
    // Without dpkg-deb neither the fields nor the contents can be read, so the whole test is
    // skipped rather than failed.
    const QString dpkgDeb = QStandardPaths::findExecutable(QStringLiteral("dpkg-deb"));
    if (dpkgDeb.isEmpty())
        GTEST_SKIP() << "dpkg-deb is not installed";
    QTemporaryDir out;
    // cpack is taken from the folder of the cmake used for the build, and the package lands in the
    // temporary folder.
    const TRun built = run(QFileInfo(QStringLiteral(SORVELA_CMAKE)).dir().filePath(QStringLiteral("cpack")),
                           {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("-B"), out.path(),
                            QStringLiteral("--config"), QStringLiteral(SORVELA_BUILD_DIR "/CPackConfig.cmake")});
    ASSERT_EQ(built.Exit, 0) << built.Output.toStdString();
    // Exactly one package is required, so the one examined below is unambiguous.
    const QStringList debs = QDir(out.path()).entryList({QStringLiteral("sorvela_*.deb")}, QDir::Files);
    ASSERT_EQ(debs.size(), 1);
    const QString deb = out.filePath(debs.first());

    // Each name is found by substring in the Depends field, so alternatives and version
    // constraints around it do not matter.
    const QString depends = run(dpkgDeb, {QStringLiteral("-f"), deb, QStringLiteral("Depends")}).Output;
    for (const char* needed : {"libqt6widgets6", "libqt6printsupport6", "libcups2", "libjpeg62-turbo", "fonts-ipafont-gothic"})
        EXPECT_TRUE(depends.contains(QString::fromLatin1(needed))) << needed << " in " << depends.toStdString();

    const QString unpacked = out.filePath(QStringLiteral("x"));
    ASSERT_EQ(run(dpkgDeb, {QStringLiteral("-x"), deb, unpacked}).Exit, 0);
    // dpkg-deb -x unpacks only the payload; no maintainer scripts run here.
    for (const char* shipped : {"usr/bin/sorvela", "usr/bin/sorvela-tool", "usr/lib/sorvela/settings/stImage.ims",
                                "usr/share/applications/sorvela.desktop", "usr/share/mime/packages/sorvela.xml",
                                "usr/share/thumbnailers/sorvela.thumbnailer",
                                "usr/share/metainfo/org.sorvela.Sorvela.metainfo.xml",
                                "usr/share/icons/hicolor/256x256/apps/sorvela.png"})
        EXPECT_TRUE(QFileInfo(QDir(unpacked).filePath(QString::fromLatin1(shipped))).exists()) << shipped;
    // Validation runs only when appstreamcli is present, and --no-net keeps it offline.
    const QString appstream = QStandardPaths::findExecutable(QStringLiteral("appstreamcli"));
    if (!appstream.isEmpty()) {
        const TRun valid = run(appstream, {QStringLiteral("validate"), QStringLiteral("--no-net"),
                                           QDir(unpacked).filePath(QStringLiteral("usr/share/metainfo/org.sorvela.Sorvela.metainfo.xml"))});
        EXPECT_EQ(valid.Exit, 0) << valid.Output.toStdString();
    }

    // Debian's own checker finds no error (warnings, such as the sample records' code page,
    // are allowed).
    const QString lintian = QStandardPaths::findExecutable(QStringLiteral("lintian"));
    if (!lintian.isEmpty()) {
        const TRun checked = run(lintian, {deb});
        QStringList errors;
        // Only lines starting with E: count; warnings and notes stay in the printed output alone.
        for (const QString& line : checked.Output.split(QLatin1Char('\n')))
            if (line.startsWith(QStringLiteral("E:")))
                errors << line;
        EXPECT_EQ(errors, QStringList()) << checked.Output.toStdString();
    }

    // Every check before this point has already run for non-root users; only the install and
    // removal need root.
    if (::geteuid() != 0)
        GTEST_SKIP() << "installing into a fresh root with dpkg --root needs root";
    const QString dpkg = QStandardPaths::findExecutable(QStringLiteral("dpkg"));
    ASSERT_FALSE(dpkg.isEmpty());
    const QString root = out.filePath(QStringLiteral("root"));
    // dpkg --root needs its own database: these folders and an empty status file, which makes the
    // root look like a system with nothing installed.
    for (const char* folder : {"var/lib/dpkg/info", "var/lib/dpkg/updates", "var/lib/dpkg/triggers"})
        ASSERT_TRUE(QDir().mkpath(QDir(root).filePath(QString::fromLatin1(folder))));
    {
        // Opened in its own block so the file is closed, and exists, before the snapshot.
        QFile status(QDir(root).filePath(QStringLiteral("var/lib/dpkg/status")));
        ASSERT_TRUE(status.open(QIODevice::WriteOnly));
    }
    const QStringList before = files(root);
    // The fresh root holds no libraries or shell: dependencies are the system's, and the
    // package's scripts run outside it.
    const QStringList common = {QStringLiteral("--root=") + root, QStringLiteral("--log=/dev/null"),
                                QStringLiteral("--force-depends"), QStringLiteral("--force-script-chrootless")};
    const TRun installed = run(dpkg, common + QStringList{QStringLiteral("-i"), deb});
    ASSERT_EQ(installed.Exit, 0) << installed.Output.toStdString();
    const QString tool = QDir(root).filePath(QStringLiteral("usr/bin/sorvela-tool"));
    const QString disc = QDir(root).filePath(QStringLiteral("usr/lib/sorvela/Template/Disc"));
    const QStringList templates = QDir(disc).entryList({QStringLiteral("*.tda")}, QDir::Files);
    ASSERT_FALSE(templates.isEmpty());
    const QString png = out.filePath(QStringLiteral("thumb.png"));
    // The installed tool makes a thumbnail of the first installed disc template, so the binary and
    // its data work from their installed places. The picture goes outside the root, so it never
    // counts as a leftover.
    const TRun started = run(tool, {QStringLiteral("thumbnail"), QDir(disc).filePath(templates.first()), png,
                                    QStringLiteral("128")});
    EXPECT_EQ(started.Exit, 0) << started.Output.toStdString();
    EXPECT_TRUE(QFileInfo(png).size() > 0);

    // --purge also removes configuration files, so afterwards the root should hold only what was
    // there before.
    const TRun removed = run(dpkg, common + QStringList{QStringLiteral("--purge"), QStringLiteral("sorvela")});
    ASSERT_EQ(removed.Exit, 0) << removed.Output.toStdString();
    QStringList left = files(root);
    // dpkg keeps its own records under var/lib/dpkg, so that part is left out of both lists before
    // they are compared.
    left.removeIf([](const QString& f) { return f.startsWith(QStringLiteral("var/lib/dpkg/")); });
    QStringList expected = before;
    expected.removeIf([](const QString& f) { return f.startsWith(QStringLiteral("var/lib/dpkg/")); });
    EXPECT_EQ(left, expected);
    QStringList dirs;
    QDirIterator it(root, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString d = QDir(root).relativeFilePath(it.next());
        // Any folder outside var, such as usr made by the install, must have been removed, so the
        // list is expected empty.
        if (!d.startsWith(QStringLiteral("var")))
            dirs << d;
    }
    EXPECT_EQ(dirs, QStringList());
}
