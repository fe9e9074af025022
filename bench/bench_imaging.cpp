// The two costs of large pictures at printer resolution:
// - the half turn of a whole A4 page at 600 dots per inch (24 bits, 4960 x 7016) kept in
//   bands, against the floor of reversing the same pixels in one plain buffer; and its peak
//   memory against the page's own pixels, both in the same run;
// - stretch-drawing a 6000 x 4000 photograph into a 120 mm label cell at 600 dots per inch
//   through a large bitmap (copying it in, then drawing; and drawing alone), against
//   drawing the same photograph in one piece.
// Peak memory is the resident high-water mark (getrusage ru_maxrss) of a child process that
// does nothing else, minus what it held before it started.
// Goals: the half turn in at most 2 x the plain reversal's time and at most 2.5 x the
// page's own bytes of peak memory; the stretches are shown without a goal. Before timing,
// the banded half turn must equal the plain reversal byte for byte and the photograph
// drawn from bands must equal, pixel for pixel, the same pixels drawn in one piece.
//
// The floor draws the photograph as the JPEG decoder gives it (32-bit pixels), which Qt
// stretches through its fixed-point fast path; the bands hold 24-bit pixels, which take
// Qt's general path. The two paths round a few rows differently on their own (11 of 1890
// here), so the check compares the banded draw with one draw of the bands' own pixels.
#include "BenchKit.h"

#include "imaging/BigBitmap.h"
#include "imaging/BitmapUtils.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

// The half turn must give the reversal's bytes, row for row.
std::string checkTurn() {
    const TBigBitmap turned = RotateBitmap(page(), 1);
    const std::unique_ptr<uchar[]> plain = reverseFlat(flatPage());
    if (turned.Width() != kPageW || turned.Height() != kPageH)
        return "the turned page has another size";
    for (int y = 0; y < kPageH; ++y)
        if (std::memcmp(turned.GetScanline(y), plain.get() + qint64(y) * kPageW * 3, kPageW * 3) != 0)
            return "row " + std::to_string(y) + " of the turned page differs from the reversal";
    return {};
}

QImage stretchThroughBands(bool copyIn, const TBigBitmap* ready) {
    static QImage cell(kCell, kCell, QImage::Format_RGB32);
    cell.fill(Qt::white);
    TBigBitmap big;
    if (copyIn)
        big.Assign(photo());
    QPainter p(&cell);
    (copyIn ? big : *ready).Draw(p, QRect(0, (kCell - 1890) / 2, kCell, 1890));
    return cell;
}

QImage stretchInOnePiece() {
    static QImage cell(kCell, kCell, QImage::Format_RGB32);
    cell.fill(Qt::white);
    QPainter p(&cell);
    p.drawImage(QRect(0, (kCell - 1890) / 2, kCell, 1890), photo());
    return cell;
}

} // namespace

int main() {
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

    benchkit::TReport report("bench_imaging");
    benchkit::TOptions big;
    big.Rounds = 9;
    big.BatchSeconds = 0.3;
    report.Add(benchkit::Compare(
        "half turn A4 600 dpi banded / plain reversal", 2,
        [] {
            TBigBitmap turned = RotateBitmap(page(), 1);
            benchmark::DoNotOptimize(turned.GetScanline(0));
        },
        [] {
            std::unique_ptr<uchar[]> turned = reverseFlat(flatPage());
            benchmark::DoNotOptimize(turned.get());
        },
        checkTurn, big));
    if (turnPeak < 0 || floorPeak < 0) {
        report.Add(benchkit::WrongOutput("half turn peak memory / page bytes", 2.5, "the child process failed"));
    } else {
        const double mb = 1048576.0;
        report.Add(benchkit::FromRatios("half turn peak memory / page bytes", 2.5, {double(turnPeak) / kPageBytes},
                                        {turnPeak / mb}, {kPageBytes / mb}, "MB"));
        report.Add(benchkit::FromRatios("plain reversal peak memory / page bytes", NAN,
                                        {double(floorPeak) / kPageBytes}, {floorPeak / mb}, {kPageBytes / mb}, "MB"));
    }

    TBigBitmap ready;
    ready.Assign(photo());
    const auto samePicture = [&] {
        const QImage a = stretchThroughBands(false, &ready).copy();
        QImage b(kCell, kCell, QImage::Format_RGB32);
        b.fill(Qt::white);
        {
            QPainter p(&b);
            p.drawImage(QRect(0, (kCell - 1890) / 2, kCell, 1890), ready.ToImage());
        }
        if (a == b)
            return std::string();
        // Where and how much they differ, for whoever reads the verdict.
        qint64 pixels = 0;
        int rows = 0, worst = 0, firstRow = -1;
        for (int y = 0; y < a.height(); ++y) {
            const QRgb* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
            const QRgb* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
            int inRow = 0;
            for (int x = 0; x < a.width(); ++x) {
                if (pa[x] == pb[x])
                    continue;
                ++inRow;
                worst = std::max({worst, std::abs(qRed(pa[x]) - qRed(pb[x])), std::abs(qGreen(pa[x]) - qGreen(pb[x])),
                                  std::abs(qBlue(pa[x]) - qBlue(pb[x]))});
            }
            if (inRow > 0 && firstRow < 0)
                firstRow = y;
            rows += inRow > 0;
            pixels += inRow;
        }
        return "the photograph drawn from bands differs from its pixels drawn in one piece: " + std::to_string(pixels)
               + " pixels in " + std::to_string(rows) + " rows (first " + std::to_string(firstRow)
               + "), by up to " + std::to_string(worst) + " levels";
    };
    report.Add(benchkit::Compare(
        "photo into 120 mm cell: copy into bands and draw / one piece", NAN,
        [] { benchmark::DoNotOptimize(stretchThroughBands(true, nullptr).constBits()); },
        [] { benchmark::DoNotOptimize(stretchInOnePiece().constBits()); }, samePicture, big));
    report.Add(benchkit::Compare(
        "photo into 120 mm cell: draw from bands / one piece", NAN,
        [&] { benchmark::DoNotOptimize(stretchThroughBands(false, &ready).constBits()); },
        [] { benchmark::DoNotOptimize(stretchInOnePiece().constBits()); }, {}, big));
    return report.Finish();
}
