// Canvas painting and page replay, each against drawing the same objects directly.
//
//   Redraw/<zoom>:     TPriPaint::Redraw(false, true) of an A4 page with 300 objects (a
//                      filled, outlined box with a 10 pt caption; every tenth also a
//                      picture) over a background: record at layout pixels, stretch.
//   RedrawVisible:     the same at 300 % with only a quarter of the canvas visible.
//   Stretch/<zoom>:    the stretch alone: the recorded page replayed into the bitmap.
//   DragFeedback:      a drag step: clean copy back, rubber line drawn; no rendering.
//   Direct/<zoom>:     reference: the objects drawn straight into a bitmap of the same
//                      size through a scaled painter, no recording.
//   Record600:         a printer page of the same objects at 600 dpi recorded.
//   Replay600:         that page replayed onto a 600 dpi A4 image (the printer's view).
//   Direct600:         reference: the objects drawn straight onto the 600 dpi image.
//   PageFile600:       that page saved as a page file and loaded again.
// After the runs a table gives the ratios against the references. The benchmarks run in
// random interleaving; repetition i of each side against repetition i of its reference
// gives the ratios that are judged (BenchKitGb.h).
#include "BenchKitGb.h"

#include "canvas/PriPaint.h"
#include "objects/FontAliases.h"
#include "printing/MetafileEx.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

QImage picture() {
    QImage img(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            img.setPixel(x, y, qRgb(x * 4, y * 4, (x ^ y) * 4));
    return img;
}

// Draws like the simple kinds do: box, outline, caption, sometimes a picture. `scale`
// turns layout pixels into the target's pixels for the print and direct references.
void drawBox(QPainter& c, const QRectF& r, int index, double fontScale) {
    static const QImage pic = picture();
    c.setPen(QPen(Qt::black, 1));
    c.setBrush(QColor::fromHsv(index * 37 % 360, 60, 250));
    c.drawRect(r);
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPointSizeF(10 * fontScale);
    c.setFont(f);
    c.drawText(r, Qt::AlignCenter, QStringLiteral("見本 %1").arg(index));
    if (index % 10 == 0)
        c.drawImage(QRectF(r.topLeft(), QSizeF(r.height(), r.height())), pic);
}

class BenchObject : public TPriBase {
public:
    explicit BenchObject(int index) : TPriBase(OBJECT_SHAPE), mIndex(index) {}
    void DrawObject(TBltMode, QPainter& c) override {
        drawBox(c, QRectF(Left, Top, Width, Height), mIndex, 1.0);
        DrawFocus(c);
    }

private:
    int mIndex;
};

constexpr int kObjects = 300;

QRect boxOf(int i) { return QRect(20 + (i % 10) * 75, 20 + (i / 10) * 36, 70, 30); }

struct Page {
    Page() {
        TPriPaper paper;
        paper.Portrait = 1;
        paper.Columns = paper.Rows = 1;
        paper.SheetWidth = paper.LabelWidth = 2100;
        paper.SheetHeight = paper.LabelHeight = 2970;
        canvas.PrintPaper = paper;
        const QPoint size = TPriPaint::PageSizeFor(paper, 96);
        canvas.SetPageSize(size.x(), size.y());
        QImage bg(420, 594, QImage::Format_RGB32);
        bg.fill(QColor(250, 245, 230));
        canvas.CurrentPage()->Background = bg;
        for (int i = 0; i < kObjects; ++i) {
            auto* o = canvas.CurrentPage()->Append(std::make_unique<BenchObject>(i));
            const QRect r = boxOf(i);
            o->SetBounds(r.x(), r.y(), r.width(), r.height());
            o->ScreenToMm(size, 96);
        }
        canvas.SelectObject(canvas.CurrentPage()->At(5));
    }
    void layout(TBltSize zoom) {
        canvas.BltSizeCheck = zoom;
        canvas.LayoutView(QPoint(0, 0), QPoint(900, 900));
        canvas.SetViewRect(0, 0, canvas.width(), canvas.height());
    }
    TPriPaint canvas;
};

Page& page() {
    static Page p;
    return p;
}

const TBltSize kZooms[] = {bsNormal, bs200, bs300, bs400, bsStretch};
const char* kZoomNames[] = {"100", "200", "300", "400", "fit"};

void BM_Redraw(benchmark::State& state) {
    Page& p = page();
    p.layout(kZooms[state.range(0)]);
    for (auto _ : state) {
        p.canvas.Redraw(false, true);
        benchmark::DoNotOptimize(p.canvas.DisplayBitmap().constBits());
    }
    state.SetLabel(kZoomNames[state.range(0)]);
}
BENCHMARK(BM_Redraw)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

void BM_RedrawVisible(benchmark::State& state) {
    Page& p = page();
    p.layout(bs300);
    p.canvas.SetViewRect(0, 0, p.canvas.width() / 2, p.canvas.height() / 2);
    for (auto _ : state) {
        p.canvas.Redraw(false, false);
        benchmark::DoNotOptimize(p.canvas.DisplayBitmap().constBits());
    }
}
BENCHMARK(BM_RedrawVisible)->Unit(benchmark::kMillisecond);

void BM_Stretch(benchmark::State& state) {
    Page& p = page();
    p.layout(kZooms[state.range(0)]);
    p.canvas.Redraw(false, true);
    QImage& view = p.canvas.DisplayBitmap();
    for (auto _ : state) {
        QPainter painter(&view);
        p.canvas.PageMetafile().Draw(painter, QRectF(0, 0, view.width(), view.height()));
    }
    state.SetLabel(kZoomNames[state.range(0)]);
}
BENCHMARK(BM_Stretch)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

void BM_DragFeedback(benchmark::State& state) {
    Page& p = page();
    p.layout(bs200);
    p.canvas.Redraw(false, true);
    p.canvas.SetObjectMode(omLine);
    p.canvas.SelectCheck = mnAdd;
    p.canvas.ClearSelection();
    p.canvas.PressPoint = QPoint(10, 10);
    int step = 0;
    for (auto _ : state) {
        p.canvas.DragPoint = QPoint(400 + step % 200, 300);
        ++step;
        p.canvas.Redraw(false, false);
    }
    p.canvas.SelectCheck = mnNone;
    p.canvas.SetObjectMode(omNone);
    p.canvas.SelectObject(p.canvas.CurrentPage()->At(5));
}
BENCHMARK(BM_DragFeedback)->Unit(benchmark::kMicrosecond);

void BM_Direct(benchmark::State& state) {
    Page& p = page();
    p.layout(kZooms[state.range(0)]);
    QImage view(p.canvas.size(), QImage::Format_RGB32);
    const double fx = double(view.width()) / p.canvas.PageSize().x();
    const double fy = double(view.height()) / p.canvas.PageSize().y();
    const QImage bg = p.canvas.CurrentPage()->Background.scaled(p.canvas.PageSize().x(), p.canvas.PageSize().y());
    for (auto _ : state) {
        QPainter c(&view);
        c.scale(fx, fy);
        c.drawImage(0, 0, bg);
        for (int i = 0; i < kObjects; ++i)
            drawBox(c, boxOf(i), i, 1.0);
    }
    state.SetLabel(kZoomNames[state.range(0)]);
}
BENCHMARK(BM_Direct)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// A4 at 600 dpi; the boxes placed as on the canvas, scaled to the printer.
constexpr double kPrintScale = 600.0 / 96.0;

void recordPrintPage(TMetafileEx& page) {
    page.SetDevice(QSize(4958, 7017), QPoint(600, 600));
    QPainter c(&page);
    for (int i = 0; i < kObjects; ++i) {
        const QRect r = boxOf(i);
        drawBox(c, QRectF(r.x() * kPrintScale, r.y() * kPrintScale, r.width() * kPrintScale, r.height() * kPrintScale),
                i, 1.0);
    }
}

QImage& printImage() {
    static QImage img = [] {
        QImage i(4958, 7017, QImage::Format_RGB32);
        i.setDotsPerMeterX(qRound(600 / 0.0254));
        i.setDotsPerMeterY(qRound(600 / 0.0254));
        return i;
    }();
    return img;
}

void BM_Record600(benchmark::State& state) {
    for (auto _ : state) {
        TMetafileEx page;
        recordPrintPage(page);
        benchmark::DoNotOptimize(page.CommandCount());
    }
}
BENCHMARK(BM_Record600)->Unit(benchmark::kMillisecond);

void BM_Replay600(benchmark::State& state) {
    TMetafileEx page;
    recordPrintPage(page);
    QImage& img = printImage();
    for (auto _ : state) {
        img.fill(Qt::white);
        QPainter c(&img);
        page.Draw(c, QPointF(0, 0));
    }
}
BENCHMARK(BM_Replay600)->Unit(benchmark::kMillisecond);

void BM_Direct600(benchmark::State& state) {
    QImage& img = printImage();
    for (auto _ : state) {
        img.fill(Qt::white);
        QPainter c(&img);
        for (int i = 0; i < kObjects; ++i) {
            const QRect r = boxOf(i);
            drawBox(c,
                    QRectF(r.x() * kPrintScale, r.y() * kPrintScale, r.width() * kPrintScale,
                           r.height() * kPrintScale),
                    i, 1.0);
        }
    }
}
BENCHMARK(BM_Direct600)->Unit(benchmark::kMillisecond);

void BM_PageFile600(benchmark::State& state) {
    TMetafileEx page;
    recordPrintPage(page);
    std::int64_t bytes = 0;
    for (auto _ : state) {
        const QByteArray saved = page.SaveToBytes();
        TMetafileEx back;
        benchmark::DoNotOptimize(back.LoadFromBytes(saved));
        bytes = saved.size();
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_PageFile600)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("SORVELA_SCREEN_DPI", "96");
    InstallFontAliases();
    QApplication app(argc, argv);
    std::vector<char*> args = benchkit::InterleavedArguments(argc, argv, 5);
    int count = static_cast<int>(args.size()) - 1;
    benchmark::Initialize(&count, args.data());
    benchkit::TRepetitionReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    benchkit::TReport report("bench_canvas");
    for (int z = 0; z < 5; ++z) {
        const std::string arg = "/" + std::to_string(z);
        // The goal holds at 100 % and fit; the other zooms are shown.
        const double goal = z == 0 || z == 4 ? 1.5 : NAN;
        report.Add(reporter.Figure(std::string("canvas redraw ") + kZoomNames[z] + " / direct", goal, "BM_Redraw" + arg,
                                   "BM_Direct" + arg));
    }
    report.Add(reporter.Figure("600 dpi page replay / direct", NAN, "BM_Replay600", "BM_Direct600"));
    return report.Finish();
}
