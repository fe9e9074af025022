// sorvela-tool print as scripts run it, printer profiles, and printing through a real CUPS
// scheduler (the Cups* tests run under the private scheduler of cups-scheduler.sh).
#include "PrintFixtures.h"

#include "printing/FrmPrinterSetting.h"
#include "printing/PrinterUtils.h"
#include "support/FullDisk.h"
#include "support/TestSupport.h"
#include "support/ToolRun.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QThread>

#include <gtest/gtest.h>

#include <cstring>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace print_fixtures;

namespace {

using testing_support::ToolRun;

// Runs sorvela-tool print with args and allows five minutes. When tmpdir is given, TMPDIR and
// XDG_CACHE_HOME both point there, so every temporary and spool file the tool makes lands where
// the caller can inspect it.
ToolRun tool(const QStringList& args, const QString& tmpdir = QString()) {
    testing_support::ToolOptions options;
    options.timeoutMs = 300000;
    if (!tmpdir.isEmpty()) {
        options.env.insert(QStringLiteral("TMPDIR"), tmpdir);
        // The spool folder lies below the cache folder.
        options.env.insert(QStringLiteral("XDG_CACHE_HOME"), tmpdir);
        // Qt keeps its runtime folder below the temporary folder unless told otherwise;
        // it is not ours to count.
        static QTemporaryDir runtime;
        // One runtime folder serves every call, outside tmpdir, and lives until the test program
        // ends.
        options.env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    }
    // "print" always comes before the caller's arguments.
    return testing_support::RunTool(QStringList{QStringLiteral("print")} + args, options);
}

QStringList entries(const QString& folder) {
    // Every entry in folder, hidden ones included, without . and ..; a folder that does not exist
    // gives an empty list.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

} // namespace

TEST(PrintTool, PrintsALabelSheetToPdfAndSaysWhatItDid) {
    QTemporaryDir dir;
    TDoc doc = qrDocument(0);
    const QString tda = dir.filePath(QStringLiteral("sheet.tda"));
    ASSERT_TRUE(writeTemplate(doc, tda));
    const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
    // --dpi 300 sets the resolution of the PDF output.
    const ToolRun r = tool({tda, QStringLiteral("--pdf"), pdf, QStringLiteral("--dpi"), QStringLiteral("300")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // The tool reports what it did as one JSON object on stdout.
    const QJsonObject json = QJsonDocument::fromJson(r.out.trimmed()).object();
    EXPECT_EQ(json.value(QStringLiteral("pages")).toInt(), 1);
    EXPECT_EQ(json.value(QStringLiteral("sheets")).toInt(), 1);
    EXPECT_EQ(json.value(QStringLiteral("records")).toInt(), 0);
    EXPECT_EQ(json.value(QStringLiteral("output")).toString(), pdf);
    // Rendered at 150 dpi, each of the six label cells on the sheet must hold a readable code.
    EXPECT_EQ(cellsWithCode(renderPdf(pdf, 1, 150), doc.Paper, 150), std::vector<bool>(6, true));
}

TEST(PrintTool, WithoutAPrinterThePdfGoesBesideTheTemplate) {
    QTemporaryDir dir;
    TDoc doc = qrDocument(0);
    const QString tda = dir.filePath(QStringLiteral("cover.tda"));
    ASSERT_TRUE(writeTemplate(doc, tda));
    // Neither --pdf nor --printer is given, so the tool writes cover.pdf next to cover.tda.
    const ToolRun r = tool({tda, QStringLiteral("--start-row"), QStringLiteral("2"), QStringLiteral("--progress")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("cover.pdf"))));
    // The last progress line on stderr reads 6/6 even though printing starts at row 2.
    EXPECT_TRUE(r.err.contains(QStringLiteral("progress 6/6")));
}

TEST(PrintTool, BadInputSaysWhyExitsOneAndLeavesNothingBehind) {
    QTemporaryDir dir;
    TDoc doc = qrDocument(2);
    const QString tda = dir.filePath(QStringLiteral("good.tda"));
    ASSERT_TRUE(writeTemplate(doc, tda));
    QFile good(tda);
    good.open(QIODevice::ReadOnly);
    const QByteArray bytes = good.readAll();
    const QString damaged = dir.filePath(QStringLiteral("damaged.tda"));
    QFile bad(damaged);
    bad.open(QIODevice::WriteOnly);
    // Keeping only the first half of the good bytes gives a truncated template that must fail to
    // load.
    bad.write(bytes.left(bytes.size() / 2));
    bad.close();
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    // Each case pairs the arguments with a fragment that the error message must contain.
    const struct {
        const char* name;
        QStringList args;
        const char* says;
    } cases[] = {
        {"damaged template", {damaged, QStringLiteral("--pdf"), pdf}, "テンプレート"},
        {"no such template", {dir.filePath(QStringLiteral("none.tda")), QStringLiteral("--pdf"), pdf}, "テンプレート"},
        {"page past the end", {tda, QStringLiteral("--page"), QStringLiteral("3"), QStringLiteral("--pdf"), pdf},
         "ページ 3"},
        {"output folder missing", {tda, QStringLiteral("--pdf"), dir.filePath(QStringLiteral("no/out.pdf"))},
         "フォルダ"},
        {"unknown queue", {tda, QStringLiteral("--printer"), QStringLiteral("NoSuchQueue")}, "NoSuchQueue"},
        {"unknown option", {tda, QStringLiteral("--colour")}, "--colour"},
        {"offset out of range", {tda, QStringLiteral("--offset-right"), QStringLiteral("1000")}, "--offset-right"},
        {"range half given", {tda, QStringLiteral("--from"), QStringLiteral("2")}, "--from"},
    };
    // Each case gets its own temporary folder, so any leftovers are charged to that case alone.
    for (const auto& c : cases) {
        QTemporaryDir tmp;
        const ToolRun r = tool(c.args, tmp.path());
        EXPECT_EQ(r.status, 1) << c.name;
        // A failed run prints nothing on stdout.
        EXPECT_TRUE(r.out.isEmpty()) << c.name;
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << c.name << ": " << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(pdf)) << c.name;
        QStringList left = entries(tmp.path());
        // The sorvela folder itself may remain. What must be empty is everything else in tmp and
        // the sorvela/temp folder below it.
        left.removeAll(QStringLiteral("sorvela"));
        EXPECT_EQ(left + entries(tmp.path() + QStringLiteral("/sorvela/temp")), QStringList()) << c.name;
        // No partly written .part file may stay beside the template.
        EXPECT_EQ(entries(dir.path()).filter(QStringLiteral(".part")).size(), 0) << c.name;
    }
}

// A profile or a record file the print cannot use would send the job to another printer or
// print sample text in place of the data: each is a failure that names the file, unless
// --fallback accepts the window's way (the current printer, the sample), which is still
// said. A pipe in a file's place is refused, never waited on.
TEST(PrintTool, AProfileOrRecordFileItCannotUseFailsUnlessToldToFallBack) {
    QTemporaryDir dir;
    TDoc doc = qrDocument(2);
    // The template reads its records from r1.txt in whatever folder --records names.
    doc.page().RecordFile1 = QStringLiteral("r1.txt");
    const QString tda = dir.filePath(QStringLiteral("merge.tda"));
    ASSERT_TRUE(writeTemplate(doc, tda));
    // Writes bytes to a file under dir, making its folders first, and returns the file's path.
    auto put = [&dir](const QString& name, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(dir.filePath(name)).path());
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName();
    };
    // Makes a named pipe where a file would be. A reader opening it would wait for a writer, so
    // the tool has to refuse it rather than open it.
    auto fifo = [&dir](const QString& name) {
        QDir().mkpath(QFileInfo(dir.filePath(name)).path());
        EXPECT_EQ(::mkfifo(QFile::encodeName(dir.filePath(name)).constData(), 0600), 0);
        return dir.filePath(name);
    };
    const QString good = put(QStringLiteral("good/r1.txt"), "K1\tone\r\nK2\ttwo\r\n");
    const QString goodRecords = QFileInfo(good).path();
    // One record line of 1 MiB plus one byte, just over the 1048576 that the error must name.
    put(QStringLiteral("long/r1.txt"), "K1\t" + QByteArray((1 << 20) + 1, 'x') + "\r\n");
    fifo(QStringLiteral("pipe/r1.txt"));
    // A folder with no r1.txt in it.
    QDir().mkpath(dir.filePath(QStringLiteral("none")));
    TPrinterProfile absent;
    absent.Kind = 2;
    absent.Name = QStringLiteral("NoSuchQueue");
    // A profile that names a queue no printer has.
    const QString noQueue = put(QStringLiteral("noqueue.prf"), ProfileBytes(absent));
    const QString junk = put(QStringLiteral("junk.prf"), "not a profile");
    const QString pipeProfile = fifo(QStringLiteral("pipe.prf"));
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    auto records = [&dir](const char* folder) {
        return QStringList{QStringLiteral("--records"), dir.filePath(QString::fromLatin1(folder))};
    };
    const struct {
        const char* name;
        QStringList args;
        const char* says;
    } cases[] = {
        {"record file missing", records("none"), "r1.txt"},
        {"record file a pipe", records("pipe"), "not a regular file"},
        {"record line too long", records("long"), "1048576"},
        {"damaged profile", records("good") + QStringList{QStringLiteral("--profile"), junk}, "junk.prf"},
        {"profile a pipe", records("good") + QStringList{QStringLiteral("--profile"), pipeProfile}, "pipe.prf"},
        {"profile of a missing queue", records("good") + QStringList{QStringLiteral("--profile"), noQueue},
         "NoSuchQueue"},
    };
    for (const auto& c : cases) {
        const QStringList args = QStringList{tda, QStringLiteral("--pdf"), pdf} + c.args;
        // Without --fallback every case exits 1, with nothing on stdout and no PDF written.
        const ToolRun failed = tool(args);
        EXPECT_EQ(failed.status, 1) << c.name;
        EXPECT_TRUE(failed.out.isEmpty()) << c.name;
        EXPECT_TRUE(failed.err.contains(QString::fromUtf8(c.says))) << c.name << ": " << failed.err.toStdString();
        EXPECT_FALSE(QFile::exists(pdf)) << c.name;

        // With --fallback the same run succeeds but still names the problem on stderr.
        const ToolRun fellBack = tool(args + QStringList{QStringLiteral("--fallback")});
        EXPECT_EQ(fellBack.status, 0) << c.name << ": " << fellBack.err.toStdString();
        EXPECT_TRUE(fellBack.err.contains(QString::fromUtf8(c.says))) << c.name;
        const QJsonObject json = QJsonDocument::fromJson(fellBack.out.trimmed()).object();
        // Record cases fall back to the sample, which prints no records. Profile cases keep the
        // good records and print both of them.
        const int printed = QString::fromUtf8(c.name).startsWith(QStringLiteral("record")) ? 0 : 2;
        EXPECT_EQ(json.value(QStringLiteral("records")).toInt(), printed) << c.name;
        // Removed so that the next case's check for no PDF starts clean.
        QFile::remove(pdf);
    }
    // The good records alone print every record and pass nothing over.
    const ToolRun r = tool({tda, QStringLiteral("--pdf"), pdf, QStringLiteral("--records"), goodRecords});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(r.out.trimmed()).object().value(QStringLiteral("records")).toInt(), 2);
    EXPECT_FALSE(r.err.contains(QStringLiteral("ません"))) << r.err.toStdString();
}

// --- printer profiles ----------------------------------------------------------------------------

TEST(PrinterProfile, BytesRoundTripAndDamagedFilesAreRefused) {
    TPrinterProfile p;
    p.Kind = 3;
    p.Name = QStringLiteral("事務所のプリンタ");
    p.Bin = 2;
    // ProfileBytes and ParseProfile must undo each other: the bytes parse back and encode to the
    // same bytes again.
    const QByteArray bytes = ProfileBytes(p);
    TPrinterProfile back;
    ASSERT_TRUE(ParseProfile(bytes, back));
    EXPECT_EQ(back.Kind, 3);
    EXPECT_EQ(back.Name, p.Name);
    EXPECT_EQ(back.Bin, 2);
    EXPECT_EQ(ProfileBytes(back), bytes);

    // A profile chosen by index keeps its index. One with no tray set parses back with Bin -1.
    TPrinterProfile byIndex;
    byIndex.Kind = 1;
    byIndex.Index = 4;
    ASSERT_TRUE(ParseProfile(ProfileBytes(byIndex), back));
    EXPECT_EQ(back.Kind, 1);
    EXPECT_EQ(back.Index, 4);
    EXPECT_EQ(back.Bin, -1);

    // Copies bytes and overwrites the four bytes at offset at with v in host byte order, so each
    // case can damage a single field.
    auto withInt = [&](int at, std::int32_t v) {
        QByteArray b = bytes;
        std::memcpy(b.data() + at, &v, 4);
        return b;
    };
    // The cases place the magic at 0, the kind at 4, the name length at 8 and the end marker in
    // the last four bytes. Kinds 0 and 4 are refused while 1 and 3 parse.
    const struct {
        const char* name;
        QByteArray bytes;
    } damaged[] = {
        {"empty", QByteArray()},
        {"other magic", withInt(0, 65450)},
        {"kind 0", withInt(4, 0)},
        {"kind 4", withInt(4, 4)},
        {"name longer than the file", withInt(8, 1 << 30)},
        {"negative name length", withInt(8, -1)},
        {"no end marker", bytes.left(bytes.size() - 4)},
        {"other end marker", withInt(int(bytes.size()) - 4, 1)},
    };
    // A failed parse leaves the target untouched, so Name is still "kept".
    for (const auto& d : damaged) {
        TPrinterProfile kept;
        kept.Name = QStringLiteral("kept");
        EXPECT_FALSE(ParseProfile(d.bytes, kept)) << d.name;
        EXPECT_EQ(kept.Name, QStringLiteral("kept")) << d.name;
    }
}

TEST(PrinterProfile, AProfileOfAPrinterThatIsNotThereChangesNothing) {
    QTemporaryDir dir;
    TPrinterProfile p;
    p.Kind = 1;
    p.Index = 50;
    QFile f(dir.filePath(QStringLiteral("far.prf")));
    f.open(QIODevice::WriteOnly);
    f.write(ProfileBytes(p));
    f.close();
    SelectPdfOutput(dir.filePath(QStringLiteral("x.pdf")), 600);
    TFrmPrinterSettingDlg dlg;
    // Loading only reads the file. Applying a profile for printer index 50 fails, and the PDF
    // output stays current.
    ASSERT_TRUE(dlg.LoadProfile(f.fileName()));
    EXPECT_FALSE(dlg.ApplyProfile());
    EXPECT_TRUE(PrinterIsPdfStandIn());
    // A file that does not exist fails to load.
    EXPECT_FALSE(dlg.LoadProfile(dir.filePath(QStringLiteral("missing.prf"))));
    // The longest name a profile may hold, with a tray, is read; one byte more is not.
    TPrinterProfile longest;
    longest.Name = QString(4096, QLatin1Char('q'));
    longest.Bin = 7;
    // With extra 0 the file holds exactly the profile. With extra 1 a trailing byte is added,
    // which must make the load fail.
    for (const int extra : {0, 1}) {
        QFile l(dir.filePath(QStringLiteral("long.prf")));
        l.open(QIODevice::WriteOnly | QIODevice::Truncate);
        l.write(ProfileBytes(longest) + QByteArray(extra, 'x'));
        l.close();
        EXPECT_EQ(dlg.LoadProfile(l.fileName()), extra == 0) << extra;
    }
    // The dialog still holds the profile loaded with extra 0, because the failed load replaced
    // nothing.
    EXPECT_EQ(dlg.Profile().Name.size(), 4096);
}

// --- through a real CUPS scheduler -------------------------------------------------------------

namespace {

// The Cups tests skip unless SORVELA_CUPS_TEST is set in the environment.
bool underCups() { return qEnvironmentVariableIsSet("SORVELA_CUPS_TEST"); }

// cups-pdf writes to the PDF folder of the job's user, named after the job.
QString cupsPdfFolder() {
    // The home folder comes from the running user's password entry, and /root is used when there
    // is none.
    const passwd* pw = getpwuid(getuid());
    return QDir(QString::fromLocal8Bit(pw ? pw->pw_dir : "/root")).filePath(QStringLiteral("PDF"));
}

// Polls every 100 ms for up to seconds, so 60 seconds means 600 polls. It returns the first job
// PDF not listed in before that already reads as at least one page. A file still being written is
// tried again on the next poll, and an empty result means none came.
QString waitForNewPdf(const QStringList& before, int seconds) {
    for (int i = 0; i < seconds * 10; ++i) {
        const QStringList now = QDir(cupsPdfFolder()).entryList({QStringLiteral("Sorvela-job_*.pdf")}, QDir::Files);
        for (const QString& f : now)
            if (!before.contains(f)) {
                const QString path = QDir(cupsPdfFolder()).filePath(f);
                // cups-pdf is done when the file stops growing and is a whole PDF.
                QThread::msleep(300);
                if (pdfPageCount(path) > 0)
                    return path;
            }
        QThread::msleep(100);
    }
    return {};
}

} // namespace

TEST(CupsPrint, AJobToTheCupsPdfQueueIsAPdfOfTheSheetWhoseCodesDecode) {
    if (!underCups())
        GTEST_SKIP() << "runs under the private CUPS scheduler (ctest -R printing_cups)";
    QTemporaryDir dir;
    TDoc doc = qrDocument(0);
    const QString tda = dir.filePath(QStringLiteral("cups.tda"));
    ASSERT_TRUE(writeTemplate(doc, tda));
    // Job files already present are listed so that the new one can be told apart.
    const QStringList before = QDir(cupsPdfFolder()).entryList({QStringLiteral("Sorvela-job_*.pdf")}, QDir::Files);
    const ToolRun r = tool({tda, QStringLiteral("--printer"), QStringLiteral("SorvelaPDF"), QStringLiteral("--copies"),
                        QStringLiteral("1")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // For a printer, the output field holds the queue name.
    EXPECT_EQ(QJsonDocument::fromJson(r.out.trimmed()).object().value(QStringLiteral("output")).toString(),
              QStringLiteral("SorvelaPDF"));
    const QString pdf = waitForNewPdf(before, 60);
    ASSERT_FALSE(pdf.isEmpty()) << "no PDF came out of cups-pdf";
    const QSizeF pts = pdfPageSize(pdf);
    // 595.3 x 841.9 points is A4 in PDF units.
    EXPECT_NEAR(pts.width(), 595.3, 1.0);
    EXPECT_NEAR(pts.height(), 841.9, 1.0);
    EXPECT_EQ(cellsWithCode(renderPdf(pdf, 1, 150), doc.Paper, 150), std::vector<bool>(6, true));
    QFile::remove(pdf);
}

TEST(CupsPrint, AMergeOfTwelveSheetsIsOneJobInTheQueue) {
    if (!underCups())
        GTEST_SKIP() << "runs under the private CUPS scheduler (ctest -R printing_cups)";
    const QStringList before = QDir(cupsPdfFolder()).entryList({QStringLiteral("Sorvela-job_*.pdf")}, QDir::Files);
    testing_support::ToolOptions options;
    // SORVELA_HOME is set to the test program folder, where the sample template below also lies.
    options.env.insert(QStringLiteral("SORVELA_HOME"), testing_support::exeDir());
    options.timeoutMs = 300000;
    const ToolRun r = testing_support::RunTool(
        {QStringLiteral("print"),
         QDir(testing_support::exeDir()).filePath(QString::fromUtf8("Template/Sample/宛名ラベル_レコード印刷.tda")),
         QStringLiteral("--printer"), QStringLiteral("SorvelaPDF")},
        options);
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QJsonObject json = QJsonDocument::fromJson(r.out.trimmed()).object();
    EXPECT_EQ(json.value(QStringLiteral("sheets")).toInt(), 12);
    EXPECT_EQ(json.value(QStringLiteral("jobs")).toInt(), 1);
    const QString pdf = waitForNewPdf(before, 60);
    ASSERT_FALSE(pdf.isEmpty()) << "no PDF came out of cups-pdf";
    QThread::msleep(1500); // a second job, were there one, would have landed by now
    const QStringList after = QDir(cupsPdfFolder()).entryList({QStringLiteral("Sorvela-job_*.pdf")}, QDir::Files);
    // Exactly one new job file came out.
    EXPECT_EQ(after.size(), before.size() + 1);
    // All twelve sheets are pages of that single PDF.
    EXPECT_EQ(pdfPageCount(pdf), 12);
    QFile::remove(pdf);
}

TEST(CupsPrint, TraysAreTheMediaSourcesOfTheQueueAndAProfileKeepsOne) {
    if (!underCups())
        GTEST_SKIP() << "runs under the private CUPS scheduler (ctest -R printing_cups)";
    EXPECT_TRUE(ListPrinters().contains(QStringLiteral("SorvelaTray")));
    ASSERT_TRUE(SelectPrinter(QStringLiteral("SorvelaPDF")));
    TBinNames names;
    TBinNums nums;
    EXPECT_FALSE(GetBinNames(names, nums)); // the plain cups-pdf driver has no trays
    ASSERT_TRUE(SelectPrinter(QStringLiteral("SorvelaTray")));
    ASSERT_TRUE(GetBinNames(names, nums));
    ASSERT_EQ(names.size(), 2u);
    // The tray numbers are 1 and 2, in listed order.
    EXPECT_EQ(nums, (TBinNums{1, 2}));
    EXPECT_FALSE(BinKeyword(2).isEmpty());
    // The window's routine gives the same trays.
    TBinNames binNames;
    TBinNums binNums;
    ASSERT_TRUE(PrinterBins(binNames, binNums));
    EXPECT_EQ(binNames, names);
    EXPECT_EQ(binNums, nums);
    for (const QString& n : binNames)
        EXPECT_LE(n.size(), kBinNameLength);
    EXPECT_FALSE(SelectPrinter(QStringLiteral("NoSuchQueue")));

    // The profile dialog lists the queues and their trays; a saved profile brings the
    // queue and the tray back.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tray.prf"));
    {
        // Listing every queue's trays leaves the current printer and its settings alone.
        ASSERT_TRUE(SelectPrinter(QStringLiteral("SorvelaPDF")));
        // Copies set to 3 on SorvelaPDF serves as a marker that must survive the dialog listing
        // every queue's trays.
        TDeviceMode chosen = LockDeviceMode();
        chosen.Copies = 3;
        UnlockDeviceMode(chosen, true);
        TFrmPrinterSettingDlg dlg;
        dlg.PrepareBins();
        EXPECT_EQ(CurrentPrinter().printerName(), QStringLiteral("SorvelaPDF"));
        EXPECT_EQ(LockDeviceMode().Copies, 3);
        // Choosing SorvelaTray fills the tray list with its two trays and enables OK.
        const auto items = dlg.PrinterList()->findItems(QStringLiteral("SorvelaTray"), Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        dlg.PrinterList()->setCurrentItem(items.front());
        EXPECT_TRUE(dlg.OkButton()->isEnabled());
        ASSERT_EQ(dlg.BinList()->count(), 2);
        // Row 1 is the second tray, number 2, which the load below expects as Bin.
        dlg.BinList()->setCurrentRow(1);
        ASSERT_TRUE(dlg.SaveProfile(path));

        // On a full disk the save fails and the profile there stays as it was.
        testing_support::TFullDisk disk;
        // kept.prf lies on the disk that Full fills while the save runs.
        const QString kept = disk.FilePath(QStringLiteral("kept.prf"));
        ASSERT_TRUE(QFile::copy(path, kept));
        // Row 0 differs from the saved tray, so a save that got through would change the file.
        dlg.BinList()->setCurrentRow(0);
        bool saved = true;
        disk.Full([&] { saved = dlg.SaveProfile(kept); });
        EXPECT_FALSE(saved);
        QFile a(path), b(kept);
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        // kept still matches the saved profile byte for byte.
        EXPECT_EQ(a.readAll(), b.readAll());
    }
    // Starting from SorvelaPDF means applying the profile must switch the printer.
    ASSERT_TRUE(SelectPrinter(QStringLiteral("SorvelaPDF")));
    TFrmPrinterSettingDlg dlg;
    ASSERT_TRUE(dlg.LoadProfile(path));
    EXPECT_EQ(dlg.Profile().Name, QStringLiteral("SorvelaTray"));
    EXPECT_EQ(dlg.Profile().Bin, 2);
    ASSERT_TRUE(dlg.ApplyProfile());
    EXPECT_EQ(CurrentPrinter().printerName(), QStringLiteral("SorvelaTray"));
    // Tray 2 comes back as the device's default source.
    EXPECT_EQ(LockDeviceMode().DefaultSource, 2);
}
