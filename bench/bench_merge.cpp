// Loading a large record file: 100,000 rows of eight fields, Japanese names and addresses,
// a new key every five rows. The reference, measured in the same run, is what cannot be
// avoided: reading the file and decoding all of it from the code page into lines.
#include "merge/RecordUnit.h"
#include "io/Cp932.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 100000;

const QString& recordPath() {
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath(QStringLiteral("bench.csv"));
        QString text;
        for (int i = 0; i < kRows; ++i) {
            text += QStringLiteral("K%1,山田 太郎%2,東京都千代田区丸の内%3丁目,03-1234-%4,%5,%6.25,\"備考\\,その%7\",ｶﾅ\r\n")
                        .arg(i / 5)
                        .arg(i % 100)
                        .arg(i % 9 + 1)
                        .arg(i % 10000, 4, 10, QLatin1Char('0'))
                        .arg(i % 1000)
                        .arg(i % 50)
                        .arg(i);
        }
        QFile f(p);
        if (f.open(QIODevice::WriteOnly))
            f.write(cp932::encode(text));
        return p;
    }();
    return path;
}

qint64 fileSize() { return QFile(recordPath()).size(); }

void BM_LoadRecordFile(benchmark::State& state) {
    const QString& path = recordPath();
    for (auto _ : state) {
        TRecordFile file;
        if (!file.LoadFromFile(path) || file.KeyCount() != kRows / 5)
            state.SkipWithError("record file did not load");
        benchmark::DoNotOptimize(file.KeyGroups.data());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    state.SetBytesProcessed(state.iterations() * fileSize());
}
BENCHMARK(BM_LoadRecordFile)->Unit(benchmark::kMillisecond);

void BM_ReadAndDecodeReference(benchmark::State& state) {
    const QString& path = recordPath();
    for (auto _ : state) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            state.SkipWithError("no file");
        const QStringList lines = cp932::decode(f.readAll()).split(QStringLiteral("\r\n"));
        benchmark::DoNotOptimize(lines.constData());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    state.SetBytesProcessed(state.iterations() * fileSize());
}
BENCHMARK(BM_ReadAndDecodeReference)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
