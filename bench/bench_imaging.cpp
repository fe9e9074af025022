// The two costs of large pictures at printer resolution:
// - the half turn of a whole A4 page at 600 dots per inch (24 bits, 4960 x 7016) kept in
//   bands, against the floor of reversing the same pixels in one plain buffer; and its peak
//   memory against the page's own pixels, both in the same run;
// - stretch-drawing a 6000 x 4000 photograph into a 120 mm label cell at 600 dots per inch
//   through a large bitmap (copying it in, then drawing; and drawing alone), against
//   drawing the same photograph in one piece.
// Peak memory is the resident high-water mark (getrusage ru_maxrss) of a child process that
// does nothing else, minus what it held before it started.
#include "imaging/BigBitmap.h"
#include "imaging/BitmapUtils.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int kPageW = 4960;
constexpr int kPageH = 7016;
constexpr qint64 kPageBytes = qint64(kPageW) * kPageH * 3;

void paintPage(TBigBitmap& page) {
    page.SetPixelFormat(bb24bit);
    page.SetSize(kPageW, kPageH);
    for (int y = 0; y < kPageH; ++y) {
        uchar* row = page.GetScanline(y);
        for (int i = 0; i < kPageW * 3; ++i)
            row[i] = static_cast<uchar>(i * 7 + y);
    }
}

const TBigBitmap& page() {
    static TBigBitmap p = [] {
        TBigBitmap b;
        paintPage(b);
        return b;
    }();
    return p;
}

const uchar* flatPage() {
    static std::unique_ptr<uchar[]> p = [] {
        std::unique_ptr<uchar[]> b(new uchar[kPageBytes]);
        for (int y = 0; y < kPageH; ++y)
            std::memcpy(b.get() + qint64(y) * kPageW * 3, page().GetScanline(y), kPageW * 3);
        return b;
    }();
    return p.get();
}

// The floor: a new buffer receives the page's pixels in reverse order, which is the half
// turn of rows without padding.
std::unique_ptr<uchar[]> reverseFlat(const uchar* src) {
    std::unique_ptr<uchar[]> dst(new uchar[kPageBytes]);
    const qint64 n = qint64(kPageW) * kPageH;
    const uchar* s = src + (n - 1) * 3;
    uchar* d = dst.get();
    for (qint64 i = 0; i < n; ++i, s -= 3, d += 3)
        std::memcpy(d, s, 3);
    return dst;
}

void BM_TurnPage180Banded(benchmark::State& state) {
    const TBigBitmap& p = page();
    for (auto _ : state) {
        TBigBitmap turned = RotateBitmap(p, 1);
        benchmark::DoNotOptimize(turned.GetScanline(0));
    }
    state.SetBytesProcessed(state.iterations() * kPageBytes);
}
BENCHMARK(BM_TurnPage180Banded)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void BM_TurnPage180Floor(benchmark::State& state) {
    const uchar* src = flatPage();
    for (auto _ : state) {
        std::unique_ptr<uchar[]> turned = reverseFlat(src);
        benchmark::DoNotOptimize(turned.get());
    }
    state.SetBytesProcessed(state.iterations() * kPageBytes);
}
BENCHMARK(BM_TurnPage180Floor)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// A 120 mm square cell at 600 dots per inch; the 3:2 photograph fits 2835 x 1890.
constexpr int kCell = 2835;

const QImage& photo() {
    static QImage p = [] {
        QImage img(6000, 4000, QImage::Format_RGB32); // what the JPEG decoder gives
        for (int y = 0; y < img.height(); ++y) {
            QRgb* row = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x)
                row[x] = qRgb(x / 24, y / 16, (x + y) / 40);
        }
        return img;
    }();
    return p;
}

void BM_StretchPhotoThroughBands(benchmark::State& state) {
    QImage cell(kCell, kCell, QImage::Format_RGB32);
    for (auto _ : state) {
        cell.fill(Qt::white);
        TBigBitmap big;
        big.Assign(photo());
        QPainter p(&cell);
        big.Draw(p, QRect(0, (kCell - 1890) / 2, kCell, 1890));
    }
}
BENCHMARK(BM_StretchPhotoThroughBands)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void BM_StretchPhotoBandsOnly(benchmark::State& state) {
    QImage cell(kCell, kCell, QImage::Format_RGB32);
    TBigBitmap big;
    big.Assign(photo());
    for (auto _ : state) {
        cell.fill(Qt::white);
        QPainter p(&cell);
        big.Draw(p, QRect(0, (kCell - 1890) / 2, kCell, 1890));
    }
}
BENCHMARK(BM_StretchPhotoBandsOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void BM_StretchPhotoInOnePiece(benchmark::State& state) {
    QImage cell(kCell, kCell, QImage::Format_RGB32);
    for (auto _ : state) {
        cell.fill(Qt::white);
        QPainter p(&cell);
        p.drawImage(QRect(0, (kCell - 1890) / 2, kCell, 1890), photo());
    }
}
BENCHMARK(BM_StretchPhotoInOnePiece)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// Resident high-water mark of `work` in a fresh child, minus the child's mark before it,
// in bytes; -1 when the child fails.
template <typename Work>
qint64 peakOf(Work work) {
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        rusage before{};
        getrusage(RUSAGE_SELF, &before);
        work();
        rusage after{};
        getrusage(RUSAGE_SELF, &after);
        const qint64 peak = qint64(after.ru_maxrss - before.ru_maxrss) * 1024;
        (void)!write(fds[1], &peak, sizeof peak);
        _exit(0);
    }
    close(fds[1]);
    qint64 peak = -1;
    if (read(fds[0], &peak, sizeof peak) != sizeof peak)
        peak = -1;
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return peak;
}

// Keeps each benchmark's mean real time per iteration, for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration)
                times[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv) {
    // Memory first, in children that start small, before this process fills its caches.
    const qint64 turnPeak = peakOf([] {
        TBigBitmap p;
        paintPage(p);
        TBigBitmap turned = RotateBitmap(p, 1);
        benchmark::DoNotOptimize(turned.GetScanline(kPageH - 1));
    });
    const qint64 floorPeak = peakOf([] {
        std::unique_ptr<uchar[]> src(new uchar[kPageBytes]);
        std::memset(src.get(), 7, kPageBytes);
        std::unique_ptr<uchar[]> turned = reverseFlat(src.get());
        benchmark::DoNotOptimize(turned.get());
    });

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto timeOf = [&](const std::string& name) {
        for (const auto& [full, t] : reporter.times)
            if (full.rfind(name + "/", 0) == 0 || full == name)
                return t;
        return -1.0;
    };
    const auto ratio = [&](const char* a, const char* b) {
        const double x = timeOf(a), y = timeOf(b);
        return x < 0 || y <= 0 ? -1.0 : x / y;
    };
    std::printf("\nhalf turn of an A4 page at 600 dpi, 24 bits (%lld bytes of pixels):\n",
                static_cast<long long>(kPageBytes));
    std::printf("  time, banded / plain reversal:          %.2f (goal <= 2)\n",
                ratio("BM_TurnPage180Banded", "BM_TurnPage180Floor"));
    std::printf("  peak memory, banded / page pixels:      %.2f (goal <= 2.5; getrusage ru_maxrss)\n",
                turnPeak < 0 ? -1.0 : double(turnPeak) / double(kPageBytes));
    std::printf("  peak memory, plain reversal / page:     %.2f\n",
                floorPeak < 0 ? -1.0 : double(floorPeak) / double(kPageBytes));
    std::printf("stretch of a 6000 x 4000 photograph into a 120 mm cell at 600 dpi:\n");
    std::printf("  time, copy into bands and draw / in one piece: %.2f\n",
                ratio("BM_StretchPhotoThroughBands", "BM_StretchPhotoInOnePiece"));
    std::printf("  time, draw from bands / in one piece:          %.2f\n",
                ratio("BM_StretchPhotoBandsOnly", "BM_StretchPhotoInOnePiece"));
    return 0;
}
