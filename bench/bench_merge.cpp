// A large record file: 100,000 rows of eight fields (Japanese names and addresses, an
// escaped comma in a quoted field, half-width kana), a new key every five rows.
//
//   load time:    TRecordFile::LoadFromFile against what cannot be avoided: reading the
//                 file, decoding all of it from the code page and splitting it into lines.
//                 Goal <= 2.
//   memory held:  heap bytes the loaded file keeps (the allocator's count after the load
//                 less before it, in a fresh child process each round) against the file's
//                 size. Goal <= 3.
//   peak memory:  the child's resident high-water mark while it loads (reset before the
//                 load through /proc/self/clear_refs), less its resident size before,
//                 against the file's size. Goal <= 3.
//   load and read every value: the load followed by one GetValue of every field of every
//                 row, against the same floor; values are decoded when read, so this shows
//                 what a merge that touches everything pays. No goal.
// Before anything is timed, every key, several values of every group and the group and
// range totals are checked against the values the file was made from.
#include "BenchKit.h"

#include "io/Cp932.h"
#include "merge/RecordUnit.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

constexpr int kRows = 100000;
constexpr int kPerKey = 5;

QString rowText(int i) {
    return QStringLiteral("K%1,山田 太郎%2,東京都千代田区丸の内%3丁目,03-1234-%4,%5,%6.25,\"備考\\,その%7\",ｶﾅ\r\n")
        .arg(i / kPerKey)
        .arg(i % 100)
        .arg(i % 9 + 1)
        .arg(i % 10000, 4, 10, QLatin1Char('0'))
        .arg(i % 1000)
        .arg(i % 50)
        .arg(i);
}

QTemporaryDir& folder() {
    static QTemporaryDir dir;
    return dir;
}

// The file is made in a child process, so that this process stays small and the children
// that measure the load start from a heap with nothing freed in it.
QString writeFile() {
    const QString path = folder().filePath(QStringLiteral("bench.csv"));
    const pid_t pid = fork();
    if (pid == 0) {
        QString text;
        for (int i = 0; i < kRows; ++i)
            text += rowText(i);
        QFile f(path);
        _exit(f.open(QIODevice::WriteOnly) && f.write(cp932::encode(text)) > 0 ? 0 : 1);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    return path;
}

// Every key, the values of the first and last row of every group, and the totals.
std::string check(const TRecordFile& file) {
    if (file.KeyCount() != kRows / kPerKey)
        return "wrong number of groups";
    for (int g = 0; g < file.KeyCount(); ++g) {
        if (file.KeyName(g) != QStringLiteral("K%1").arg(g) || file.Group(g)->RowCount() != kPerKey)
            return "wrong key or rows in group " + std::to_string(g);
        qint64 sum = 0;
        double range = 0;
        for (int r : {0, kPerKey - 1}) {
            const int i = g * kPerKey + r;
            if (file.GetValue(g, r, 1) != QStringLiteral("山田 太郎%1").arg(i % 100)
                || file.GetValue(g, r, 6) != QStringLiteral("備考,その%1").arg(i)
                || file.GetValue(g, r, 7) != QStringLiteral("ｶﾅ") || !file.GetValue(g, r, 8).isNull())
                return "wrong value in group " + std::to_string(g);
        }
        for (int r = 0; r < kPerKey; ++r) {
            const int i = g * kPerKey + r;
            sum += i % 1000;
            range += i % 50 + 0.25;
        }
        if (file.GroupTotal(g, 4) != QString::number(sum) || file.RangeTotal(g, 5, kPerKey, 0) != FormatGeneral(range))
            return "wrong total in group " + std::to_string(g);
    }
    const QString last = QStringLiteral("K%1").arg(kRows / kPerKey - 1);
    if (file.IndexOfKey(last) != kRows / kPerKey - 1 || file.IndexOfKey(last.toLatin1()) != kRows / kPerKey - 1
        || file.RowCountOfKey(QStringLiteral("K0")) != kPerKey || file.IndexOfKey(QStringLiteral("K")) != -1)
        return "wrong key lookup";
    return {};
}

void loadFloor(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        std::abort();
    const QStringList lines = cp932::decode(f.readAll()).split(QStringLiteral("\r\n"));
    benchmark::DoNotOptimize(lines.constData());
}

qint64 heapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<qint64>(m.uordblks + m.hblkhd);
}

qint64 statusBytes(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0)
            return std::stoll(line.substr(std::strlen(key))) * 1024;
    return -1;
}

// In a fresh child: heap bytes held after the load and the growth of the resident
// high-water mark during it; {-1, -1} when the child fails.
std::pair<qint64, qint64> memoryOfLoad(const QString& path) {
    int fds[2];
    if (pipe(fds) != 0)
        return {-1, -1};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        // The child's high-water mark starts as its parent's; start it again from here.
        std::ofstream("/proc/self/clear_refs") << "5";
        const qint64 rssBefore = statusBytes("VmRSS:");
        const qint64 heapBefore = heapInUse();
        qint64 out[2] = {-1, -1};
        {
            TRecordFile file;
            if (file.LoadFromFile(path) && file.KeyCount() == kRows / kPerKey) {
                out[0] = heapInUse() - heapBefore;
                out[1] = statusBytes("VmHWM:") - rssBefore;
            }
            benchmark::DoNotOptimize(file.KeyGroups.data());
        }
        (void)!write(fds[1], out, sizeof out);
        _exit(0);
    }
    close(fds[1]);
    qint64 in[2] = {-1, -1};
    if (read(fds[0], in, sizeof in) != sizeof in)
        in[0] = in[1] = -1;
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return {in[0], in[1]};
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString path = writeFile();
    const qint64 size = QFile(path).size();
    benchkit::TReport report("bench_merge");
    if (path.isEmpty() || size <= 0) {
        report.Add(benchkit::WrongOutput("record file", 0, "could not write the file"));
        return report.Finish();
    }
    std::printf("record file: %d rows, %lld bytes\n", kRows, static_cast<long long>(size));

    std::string wrong;

    // Memory first, in children of this process while it is still small; then the check.
    std::vector<double> heldRatio, peakRatio, held, peak, sizes;
    for (int r = 0; r < 7 && wrong.empty(); ++r) {
        const auto [h, p] = memoryOfLoad(path);
        if (h < 0 || p < 0) {
            wrong = "the child process could not load the file";
            break;
        }
        heldRatio.push_back(double(h) / double(size));
        peakRatio.push_back(double(p) / double(size));
        held.push_back(double(h) / 1048576.0);
        peak.push_back(double(p) / 1048576.0);
        sizes.push_back(double(size) / 1048576.0);
    }
    if (wrong.empty()) {
        TRecordFile file;
        wrong = file.LoadFromFile(path) ? check(file) : "the file did not load";
    }
    if (!wrong.empty()) {
        report.Add(benchkit::WrongOutput("record file 100,000 rows", 2, wrong));
        return report.Finish();
    }
    report.Add(benchkit::FromRatios("record file memory held / file size", 3, heldRatio, held, sizes, "MB"));
    report.Add(benchkit::FromRatios("record file peak memory in load / file size", 3, peakRatio, peak, sizes, "MB"));

    benchkit::TOptions slow;
    slow.Rounds = 11;
    slow.BatchSeconds = 0.2;
    report.Add(benchkit::Compare(
        "record file load / read+decode+split", 2,
        [&] {
            TRecordFile file;
            file.LoadFromFile(path);
            benchmark::DoNotOptimize(file.KeyGroups.data());
        },
        [&] { loadFloor(path); }, {}, slow));
    benchkit::TFigure all = benchkit::Compare(
        "record file load+read every value / read+decode+split", NAN,
        [&] {
            TRecordFile file;
            file.LoadFromFile(path);
            for (int g = 0; g < file.KeyCount(); ++g)
                for (int r = 0; r < kPerKey; ++r)
                    for (int c = 0; c < 8; ++c)
                        benchmark::DoNotOptimize(file.GetValue(g, r, c).size());
        },
        [&] { loadFloor(path); }, {}, slow);
    report.Add(all);
    return report.Finish();
}
