// Merge printing, the headline figure: whole `sorvela-tool print` processes merging N
// records into labels on PDF, against gLabels 3 doing the same work by its batch command
// (../shared/anchors/glabels/run-glabels.sh) in the same run.
//
// The work: an A4 sheet of 2 × 5 labels of 99.1 × 57 mm, record flow (print type 3); per
// label the name in 16 pt bold, two address lines in 10 pt (IPA Gothic, as the peer uses),
// an EAN-13 field with its digits and a QR code field of a 44-byte URL; the records are
// the peer's own generator's (fixed seed), turned into a code page 932 CSV without header.
//
//   10 x gLabels:   our seconds per label / (gLabels' seconds per label / 10), N = 1,000,
//                   the two processes alternating round by round. Goal <= 1: ten times it.
//   380 labels/s:   our seconds per label / (1 / 380) at N = 1,000, 10,000 and 100,000.
//   flat rate:      seconds per label at 100,000 / at 1,000. Goal <= 1.
//   peak memory:    the process's resident high-water mark / 300 MB, at every N. Goal <= 1.
// Outputs are checked every run: the page count, and the first and last sheet rendered at
// 300 dpi and read by zbar, whose EAN-13 and QR codes must be exactly those of the records
// on that sheet.
//
//   bench_merge_print [N...]            (default 1000 10000 100000)
//   BENCH_MERGE_ROUNDS=R                rounds at each N below 100,000 (default 3; 1 above)
//   BENCH_MERGE_PEER=0                  leaves the peer out (it installs gLabels from Debian
//                                       when it is missing)
#include "BenchKit.h"

#include "io/Cp932.h"
#include "objects/FontAliases.h"
#include "objects/PriField.h"
#include "store/PriData.h"
#include "store/PriPaper.h"
#include "store/TemplateWriter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kInch = 96;
constexpr double kRateGoal = 380.0;
constexpr double kPeakGoalMb = 300.0;

QString u8(const char* s) { return QString::fromUtf8(s); }

QString anchorFolder() {
    return QDir::cleanPath(QStringLiteral(SORVELA_SOURCE_DIR "/../shared/anchors/glabels"));
}

struct TRecord {
    QString Name, Addr1, Addr2, Jan, Qr;
};

// The peer's generator, so both sides print the same people and the same codes.
bool makeRecords(int n, const QString& csv, std::vector<TRecord>& out) {
    QProcess gen;
    gen.start(QStringLiteral("python3"), {anchorFolder() + QStringLiteral("/gencsv.py"), QString::number(n), csv});
    if (!gen.waitForFinished(600000) || gen.exitCode() != 0)
        return false;
    QFile f(csv);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    out.clear();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList v = lines[i].split(QLatin1Char(','));
        if (v.size() != 5)
            return false;
        out.push_back({v[0], v[1], v[2], v[3], v[4]});
    }
    return int(out.size()) == n;
}

// Our record file: the same values, the symbol fields carrying the items a field reads
// (EAN-13 with its check digit given and its text shown; QR version 4, level M, 4 px),
// after a customer number: a record file's first column is its key, and rows that share
// a key are one record, as two people of the same name next to each other would be.
bool writeOurRecords(const std::vector<TRecord>& records, const QString& path) {
    QByteArray bytes;
    bytes.reserve(int(records.size()) * 170);
    int number = 0;
    for (const TRecord& r : records) {
        const QString line = QString::number(++number) + u',' + r.Name + u',' + r.Addr1 + u',' + r.Addr2 + u',' + r.Jan + QStringLiteral(" 1 0 1,") +
                             r.Qr + QStringLiteral("#^4#^1#^4\r\n");
        bytes += cp932::encode(line);
    }
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

bool writeFieldFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) &&
           f.write(cp932::encode(QStringLiteral("number\r\nname\r\naddr1\r\naddr2\r\njan\r\nqr\r\n"))) > 0;
}

// The peer's template in 0.1 mm: points × 3.528, its label 99.1 × 57 mm at (5, 6) mm with
// a 3 mm gap between the columns.
bool writeTemplate(const QString& path) {
    TPriPaper paper;
    paper.Portrait = 1;
    paper.SheetWidth = 2100;
    paper.SheetHeight = 2970;
    paper.OffsetX = 50;
    paper.OffsetY = 60;
    paper.GapX = 30;
    paper.Columns = 2;
    paper.Rows = 5;
    paper.LabelWidth = 991;
    paper.LabelHeight = 570;
    const QPoint pageSize(int(paper.PageWidth() / 254.0 * kInch), int(paper.PageHeight() / 254.0 * kInch));
    QImage display(pageSize.x(), pageSize.y(), QImage::Format_RGB32);
    std::vector<std::unique_ptr<TPriData>> pages;
    pages.push_back(std::make_unique<TPriData>());
    TPriData& page = *pages.front();
    page.PrintType = 3;
    page.RecordFile1 = QStringLiteral("bench.csv");
    auto field = [&](QRect mm, int column, const char* name, const char* typed, int size, TFieldState state,
                     int style) {
        auto f = std::make_unique<TPriField>();
        f->FontName = u8("IPAゴシック");
        f->FontStyle = style;
        f->SameFSize = size;
        f->Color = clr::clWhite;
        f->FileName = QStringLiteral("bench.csv");
        f->CategoryNum = column;
        f->SetCategoryName(u8(name));
        f->DirectString = u8(typed);
        f->FieldState = state;
        f->MmLeft = mm.x();
        f->MmTop = mm.y();
        f->MmWidth = mm.width();
        f->MmHeight = mm.height();
        f->BackImage = &display;
        f->ListNum = page.Count();
        TPriField* raw = f.get();
        page.Append(std::move(f));
        raw->MmToScreen(pageSize, kInch);
    };
    field({42, 35, 903, 85}, 1, "name", "山田 太郎 様", 16, fsText, 1);
    field({42, 134, 903, 56}, 2, "addr1", "東京都千代田区丸の内1丁目1番1号", 10, fsText, 0);
    field({42, 194, 903, 56}, 3, "addr2", "丸の内ビル 101号室", 10, fsText, 0);
    field({42, 275, 529, 254}, 4, "jan", "4900012345006 1 0 1", 9, fsBarcode, 0);
    field({670, 254, 282, 282}, 5, "qr", "https://example.jp/#^4#^1#^4", 9, fsQRcode, 0);
    TTemplateWriter writer(paper, pages);
    writer.PageSize = pageSize;
    writer.ScreenInch = kInch;
    const TTemplateResult r = writer.Save(path);
    if (!r.Ok)
        std::fprintf(stderr, "bench_merge_print: template: %s\n", qUtf8Printable(r.Describe()));
    return r.Ok;
}

struct TRun {
    double Seconds = NAN;
    double PeakMb = NAN;
    std::string Error;
};

// One whole process, its wall time and its resident high-water mark from the kernel.
TRun runProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env) {
    TRun run;
    const double t0 = benchkit::WallSeconds();
    const pid_t pid = fork();
    if (pid == 0) {
        for (const auto& [k, v] : env)
            setenv(k.c_str(), v.c_str(), 1);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        if (!freopen("/dev/null", "w", stdout))
            _exit(126);
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    rusage use{};
    if (pid < 0 || wait4(pid, &status, 0, &use) != pid) {
        run.Error = "could not start " + argv[0];
        return run;
    }
    run.Seconds = benchkit::WallSeconds() - t0;
    run.PeakMb = double(use.ru_maxrss) / 1024.0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        run.Error = argv[0] + " failed (status " + std::to_string(status) + ")";
    return run;
}

int pdfPages(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(60000);
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
            .match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// What zbar reads in one label of a sheet, as "TYPE:data" lines. Each label is rendered on
// its own: on a whole sheet zbar now and then passes over one of ten QR codes it reads
// at once when shown the label alone.
QSet<QString> readLabel(const QString& pdf, int page, int index, const QString& scratch) {
    constexpr double dpi = 300, perTenth = dpi / 254.0;
    const int column = index % 2, row = index / 2;
    const QRect cell(qRound((50 + column * (991 + 30)) * perTenth), qRound((60 + row * 570) * perTenth),
                     qRound(991 * perTenth), qRound(570 * perTenth));
    QProcess render;
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"), QStringLiteral("-f"),
                  QString::number(page), QStringLiteral("-l"), QString::number(page), QStringLiteral("-x"),
                  QString::number(cell.x()), QStringLiteral("-y"), QString::number(cell.y()), QStringLiteral("-W"),
                  QString::number(cell.width()), QStringLiteral("-H"), QString::number(cell.height()),
                  QStringLiteral("-singlefile"), pdf, scratch});
    render.waitForFinished(120000);
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("-Sean13.enable"),
                                           QStringLiteral("-Sqrcode.enable"), scratch + QStringLiteral(".pgm")});
    zbar.waitForFinished(120000);
    QSet<QString> found;
    for (const QString& line : QString::fromUtf8(zbar.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts))
        if (line.startsWith(QLatin1String("EAN-13:")) || line.startsWith(QLatin1String("QR-Code:")))
            found.insert(line);
    return found;
}

// The page count, and the first and last sheet carrying exactly their records' codes.
std::string checkOutput(const QString& pdf, const std::vector<TRecord>& records, const QString& scratch) {
    const int n = int(records.size());
    const int sheets = (n + 9) / 10;
    const int pages = pdfPages(pdf);
    if (pages != sheets)
        return "the PDF has " + std::to_string(pages) + " pages, not " + std::to_string(sheets);
    for (int sheet : {1, sheets}) {
        QSet<QString> expected;
        for (int i = (sheet - 1) * 10; i < std::min(n, sheet * 10); ++i) {
            expected.insert(QStringLiteral("EAN-13:") + records[i].Jan);
            expected.insert(QStringLiteral("QR-Code:") + records[i].Qr);
        }
        QSet<QString> found;
        for (int label = 0; label < 10; ++label)
            found.unite(readLabel(pdf, sheet, label, scratch));
        if (found != expected) {
            const QSet<QString> missing = QSet<QString>(expected).subtract(found);
            const QSet<QString> extra = QSet<QString>(found).subtract(expected);
            return "sheet " + std::to_string(sheet) + ": zbar missed " + std::to_string(missing.size()) +
                   " codes (" + (missing.isEmpty() ? QString() : *missing.begin()).toStdString() + ") and read " +
                   std::to_string(extra.size()) + " others (" +
                   (extra.isEmpty() ? QString() : *extra.begin()).toStdString() + ")";
        }
    }
    return {};
}

struct TPeerRun {
    double Seconds = NAN, PeakMb = NAN;
    int Pages = -1;
    std::string Error;
};

// run-glabels.sh prints "N=… wall=…s labels/s=… peak=…MB pages=…".
TPeerRun runPeer(int n) {
    TPeerRun run;
    QProcess p;
    p.start(QStringLiteral("bash"), {anchorFolder() + QStringLiteral("/run-glabels.sh"), QString::number(n)});
    if (!p.waitForFinished(-1) || p.exitCode() != 0) {
        run.Error = "run-glabels.sh failed: " + p.readAllStandardError().trimmed().toStdString();
        return run;
    }
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("wall=([0-9.]+)s .* peak=([0-9.]+)MB pages=(\\d+)"))
            .match(QString::fromUtf8(p.readAllStandardOutput()));
    if (!m.hasMatch()) {
        run.Error = "run-glabels.sh printed no result line";
        return run;
    }
    run.Seconds = m.captured(1).toDouble();
    run.PeakMb = m.captured(2).toDouble();
    run.Pages = m.captured(3).toInt();
    return run;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    InstallFontAliases();
    QApplication app(argc, argv);
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = {1000, 10000, 100000};
    bool given = false;
    const int asked = qEnvironmentVariableIntValue("BENCH_MERGE_ROUNDS", &given);
    const int rounds = given ? std::max(1, asked) : 3;
    const bool peer = qEnvironmentVariable("BENCH_MERGE_PEER", QStringLiteral("1")) != QLatin1String("0");

    const QString tool = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/sorvela-tool"));
    const QString home = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin"));
    QTemporaryDir dir;
    dir.setAutoRemove(qEnvironmentVariableIsEmpty("BENCH_MERGE_KEEP"));
    const QString fields = dir.filePath(QStringLiteral("fields"));
    QDir().mkpath(fields);
    const QString tpl = dir.filePath(QStringLiteral("bench.tda"));
    benchkit::TReport report("bench_merge_print");
    if (!writeFieldFile(fields + QStringLiteral("/bench.csv")) || !writeTemplate(tpl)) {
        std::fprintf(stderr, "bench_merge_print: could not write the template\n");
        return 1;
    }
    const std::map<std::string, std::string> env{{"SORVELA_HOME", home.toStdString()},
                                                 {"QT_QPA_PLATFORM", "offscreen"},
                                                 {"CUPS_SERVER", "/nonexistent/cups.sock"}};

    double rateAtSmallest = NAN;
    for (int n : sizes) {
        std::vector<TRecord> records;
        const QString records_folder = dir.filePath(QStringLiteral("records%1").arg(n));
        QDir().mkpath(records_folder);
        if (!makeRecords(n, dir.filePath(QStringLiteral("peer%1.csv").arg(n)), records) ||
            !writeOurRecords(records, records_folder + QStringLiteral("/bench.csv"))) {
            std::fprintf(stderr, "bench_merge_print: could not make %d records\n", n);
            return 1;
        }
        const QString pdf = dir.filePath(QStringLiteral("out%1.pdf").arg(n));
        const std::vector<std::string> command{tool.toStdString(), "print", tpl.toStdString(),     "--records",
                                               records_folder.toStdString(), "--fields", fields.toStdString(),
                                               "--pdf", pdf.toStdString(), "--strict"};
        const bool withPeer = peer && n <= 1000;
        const int r = n < 100000 ? rounds : 1;
        std::vector<double> ours, peerTimes, peaks, tenTimes, absolute;
        std::string wrong;
        for (int round = 0; round < r && wrong.empty(); ++round) {
            TPeerRun p;
            if (withPeer && round % 2 == 1)
                p = runPeer(n);
            const TRun run = runProcess(command, env);
            if (withPeer && round % 2 == 0)
                p = runPeer(n);
            if (!run.Error.empty()) {
                wrong = run.Error;
                break;
            }
            wrong = checkOutput(pdf, records, dir.filePath(QStringLiteral("sheet")));
            if (withPeer && wrong.empty()) {
                if (!p.Error.empty())
                    wrong = "peer: " + p.Error;
                else if (p.Pages != (n + 9) / 10)
                    wrong = "peer printed " + std::to_string(p.Pages) + " pages";
                else {
                    peerTimes.push_back(p.Seconds / n * 1e3);
                    tenTimes.push_back((run.Seconds / n) / (p.Seconds / n / 10.0));
                }
            }
            ours.push_back(run.Seconds / n * 1e3);
            absolute.push_back((run.Seconds / n) * kRateGoal);
            peaks.push_back(run.PeakMb);
            std::printf("N=%d round %d: ours %.2f s (%.0f labels/s, peak %.0f MB)", n, round, run.Seconds,
                        n / run.Seconds, run.PeakMb);
            if (withPeer && p.Error.empty())
                std::printf("  gLabels %.2f s (%.1f labels/s, peak %.0f MB)", p.Seconds, n / p.Seconds, p.PeakMb);
            std::printf("\n");
            std::fflush(stdout);
        }
        const std::string at = " at N=" + std::to_string(n);
        if (!wrong.empty()) {
            report.Add(benchkit::WrongOutput("merge print" + at, 1.0, wrong));
            continue;
        }
        if (withPeer)
            report.Add(benchkit::FromRatios("10 x gLabels' labels/s" + at, 1.0, tenTimes, ours, peerTimes, "ms"));
        report.Add(benchkit::FromRatios(">= 380 labels/s" + at, 1.0, absolute, ours,
                                        std::vector<double>(ours.size(), 1e3 / kRateGoal), "ms"));
        std::vector<double> peakRatios;
        for (double p : peaks)
            peakRatios.push_back(p / kPeakGoalMb);
        report.Add(benchkit::FromRatios("peak memory <= 300 MB" + at, 1.0, peakRatios, peaks,
                                        std::vector<double>(peaks.size(), kPeakGoalMb), "MB"));
        const double perLabel = benchkit::Median(ours);
        if (std::isnan(rateAtSmallest))
            rateAtSmallest = perLabel;
        else if (n >= 100000)
            report.Add(benchkit::FromRatios("flat rate: per label" + at + " / smallest N", 1.0,
                                            {perLabel / rateAtSmallest}, {perLabel}, {rateAtSmallest}, "ms"));
    }
    return report.Finish();
}
