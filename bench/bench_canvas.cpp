// Canvas painting and page replay, each against drawing the same objects directly.
//
// Judged, in alternating batches after the Google Benchmark runs (BenchKit.h):
//   1,000 objects:     TPriPaint::Redraw(false, true) of an A4 template of 1,000 real
//                      objects (Japanese labels, one in nine vertical, shapes of every
//                      kind, lines, photographs, QR codes) over a background, loaded as
//                      the window loads it, at 100 % and fit, against the background and
//                      the same objects' DrawObject straight into a bitmap of the view's
//                      size through a scaled painter; and at 300 % with only the top-left
//                      quarter of the canvas in view, against the objects that meet the
//                      view drawn straight into a bitmap clipped to it.
// Shown, with Google Benchmark:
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
// These run in random interleaving; repetition i of each side against repetition i of its
// reference gives a ratio (BenchKitGb.h).
#include "BenchKitGb.h"

#include "canvas/PageRenderer.h"
#include "canvas/PriPaint.h"
#include "objects/FontAliases.h"
#include "objects/PriImage.h"
#include "objects/PriLabel.h"
#include "objects/PriLine.h"
#include "objects/PriQRImage.h"
#include "objects/PriShape.h"
#include "printing/MetafileEx.h"
#include "store/TemplateWriter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <QTemporaryDir>

#include <cmath>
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
        canvas.SetPaper(paper);
        const QPoint size = canvas.PageSize();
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

// --- a page of real objects, as a user makes one ---

constexpr int kRealObjects = 1000;

QImage photoOf(int seed) {
    QImage img(240, 180, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const double v = std::sin(x * 0.03 + seed) * std::cos(y * 0.04) * 0.5 + 0.5;
            line[x] = qRgb(int(255 * v), int(180 * (1 - v)) + 40, (x ^ y ^ seed) % 64 + 100);
        }
    }
    return img;
}

std::unique_ptr<TPriBase> realObject(int i) {
    static const char16_t* const words[] = {u"ご来場ありがとうございます", u"令和六年　春の演奏会",
                                            u"第二部　合唱「ふるさと」", u"お問い合わせ：事務局（平日のみ）",
                                            u"会場　市民文化ホール大ホール", u"〒１００－０００１　東京都千代田区"};
    std::unique_ptr<TPriBase> o;
    int w = 200 + (i * 7) % 250, h = 60 + (i * 11) % 120;
    const int kind = i % 20;
    if (kind < 9) { // 45 %: labels, one in nine set vertically
        auto l = std::make_unique<TPriLabel>();
        l->FontName = QStringLiteral("ＭＳ Ｐゴシック");
        l->SameFSize = 8 + i % 9;
        if (kind == 4) {
            l->FontAngle = faLong;
            std::swap(w, h);
            h = std::max(h, 300);
        }
        QString text = QString::fromUtf16(words[i % 6]);
        if (i % 3 == 0)
            text += QStringLiteral("\r\n%1 番").arg(i);
        l->SetDataString(text);
        o = std::move(l);
    } else if (kind < 13) { // 20 %: shapes of each kind, some clear
        auto sh = std::make_unique<TPriShape>();
        sh->Shape = static_cast<TBltShape>(1 + i % 4);
        sh->Brush.Color = TColor(0x204080 + (i * 0x0A0B0C) % 0xDFDFDF);
        if (i % 3 == 0)
            sh->Brush.Style = bsClear;
        sh->SetSamePSize(1 + i % 3);
        o = std::move(sh);
    } else if (kind < 17) { // 20 %: lines in every direction
        auto l = std::make_unique<TPriLine>();
        l->StartPoint = QPoint(0, i % 2 ? 0 : 10);
        l->EndPoint = QPoint(10, i % 2 ? 10 : 0);
        if (i % 4 == 1)
            h = 0;
        o = std::move(l);
    } else if (kind < 19) { // 10 %: photographs
        auto image = std::make_unique<TPriImage>();
        image->ImageType = imJpg;
        image->BaseBmp = image->BltBmp = photoOf(i);
        w = 240;
        h = 180;
        o = std::move(image);
    } else { // 5 %: QR codes
        auto q = std::make_unique<TPriQRImage>();
        q->Data = QStringLiteral("https://example.jp/ticket/%1?seat=A-%2").arg(i).arg(i % 40);
        w = h = 180;
        o = std::move(q);
    }
    o->MmLeft = 30 + (i * 37) % 1700;
    o->MmTop = 30 + (i * 53) % 2600;
    o->MmWidth = w;
    o->MmHeight = h;
    return o;
}

struct RealPage {
    RealPage() {
        TPriPaper paper;
        paper.setValues({0, 0, 1, 1, 2100, 2970, 0, 0, 0, 0, 0, 0, 1, 1, 2100, 2970});
        std::vector<std::unique_ptr<TPriData>> pages;
        pages.push_back(std::make_unique<TPriData>());
        QImage bg(420, 594, QImage::Format_RGB32);
        for (int y = 0; y < bg.height(); ++y)
            for (int x = 0; x < bg.width(); ++x)
                bg.setPixel(x, y, qRgb(250 - y / 20, 245, 230 + x / 30));
        pages.front()->Background = bg;
        for (int i = 0; i < kRealObjects; ++i)
            pages.front()->Append(realObject(i));
        const QString path = dir.filePath(QStringLiteral("real.tda"));
        TTemplateWriter writer(paper, pages);
        writer.PageSize = TPriPaint::PageSizeFor(paper, 96);
        QByteArray file;
        writer.Build(file);
        if (!TTemplateWriter::WriteFile(path, file).Ok || !canvas.LoadTemplate(path)) {
            std::fprintf(stderr, "the page of real objects does not load\n");
            std::exit(2);
        }
        // The printer's margin frame is the canvas's own addition, not an object.
        canvas.BltMarginCheck = false;
    }
    void layout(TBltSize zoom) {
        canvas.BltSizeCheck = zoom;
        canvas.LayoutView(QPoint(0, 0), QPoint(900, 900));
        canvas.SetViewRect(0, 0, canvas.width(), canvas.height());
    }
    // What the canvas shows, drawn without it: the background stretched to the page, then
    // every object's own drawing, through a painter scaled to the view and clipped to `clip`.
    void drawDirect(QImage& view, const QRect& clip) {
        TPriData* p = canvas.CurrentPage();
        const double fx = double(view.width()) / canvas.PageSize().x();
        const double fy = double(view.height()) / canvas.PageSize().y();
        const QRectF area = QTransform::fromScale(1 / fx, 1 / fy).mapRect(QRectF(clip));
        const TRect bounds = TRect::fromQRect(area.toAlignedRect());
        QPainter c(&view);
        c.setClipRect(clip);
        c.scale(fx, fy);
        c.drawImage(QPointF(0, 0), p->BackgroundView);
        for (const auto& o : p->Objects) {
            if (!o->IntersectsRect(bounds))
                continue;
            c.save();
            o->DrawObject(bmLayout, c);
            c.restore();
        }
    }
    QImage directView() const { return page_view::MakeViewBitmap(canvas.size()); }
    QTemporaryDir dir;
    TPriPaint canvas;
};

RealPage& realPage() {
    static RealPage p;
    return p;
}

const TBltSize kRealZooms[] = {bsNormal, bsStretch};
const char* kRealZoomNames[] = {"100", "fit"};

QRect quarterView(const TPriPaint& canvas) { return QRect(0, 0, canvas.width() / 2, canvas.height() / 2); }

// A fast wrong answer cannot pass: what the canvas shows must be what direct drawing
// shows. A recorded page stretched and a page drawn through a stretched painter may shade
// a thin line's pixels differently, so the pictures are compared in blocks of 4 x 4
// pixels, each block's mean within 24 levels; at most one block in 200 may differ.
std::string checkRealPage(TBltSize zoom, bool quarter) {
    RealPage& p = realPage();
    p.layout(zoom);
    const QRect area = quarter ? quarterView(p.canvas) : QRect(QPoint(0, 0), p.canvas.size());
    if (quarter)
        p.canvas.SetViewRect(area.x(), area.y(), area.width(), area.height());
    p.canvas.DisplayBitmap().fill(Qt::white);
    p.canvas.Redraw(false, !quarter);
    QImage direct = p.directView();
    p.drawDirect(direct, area);
    const QImage& shown = p.canvas.DisplayBitmap();
    constexpr int kBlock = 4;
    qint64 differ = 0, blocks = 0, inked = 0;
    for (int by = area.top(); by + kBlock <= area.bottom() + 1; by += kBlock)
        for (int bx = area.left(); bx + kBlock <= area.right() + 1; bx += kBlock) {
            int sum[2][3] = {};
            for (int y = by; y < by + kBlock; ++y)
                for (int x = bx; x < bx + kBlock; ++x) {
                    const QRgb c[2] = {shown.pixel(x, y), direct.pixel(x, y)};
                    inked += c[1] != qRgb(255, 255, 255);
                    for (int k = 0; k < 2; ++k) {
                        sum[k][0] += qRed(c[k]);
                        sum[k][1] += qGreen(c[k]);
                        sum[k][2] += qBlue(c[k]);
                    }
                }
            ++blocks;
            for (int ch = 0; ch < 3; ++ch)
                if (std::abs(sum[0][ch] - sum[1][ch]) > 24 * kBlock * kBlock) {
                    ++differ;
                    break;
                }
        }
    const qint64 pixels = qint64(area.width()) * area.height();
    const std::string which = zoom == bsStretch ? "fit" : quarter ? "a quarter at 300 %" : "100 %";
    std::printf("check %s: %lld of %lld blocks differ, %lld of %lld pixels inked\n", which.c_str(), (long long)differ,
                (long long)blocks, (long long)inked, (long long)pixels);
    if (inked < pixels / 4)
        return "the page of real objects draws almost nothing at " + which;
    if (differ * 200 > blocks)
        return "the canvas does not show what direct drawing shows at " + which;
    return {};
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
    // The real page in alternating batches, ours then direct, then direct then ours.
    benchkit::TOptions batches;
    batches.BatchSeconds = 0.05;
    RealPage& real = realPage();
    for (int z = 0; z < 2; ++z) {
        QImage view;
        report.Add(benchkit::Compare(
            std::string("1,000 objects: redraw ") + kRealZoomNames[z] + " / direct", 1.5,
            [&] { real.canvas.Redraw(false, true); }, [&] { real.drawDirect(view, view.rect()); },
            [&] {
                std::string wrong = checkRealPage(kRealZooms[z], false);
                view = real.directView();
                return wrong;
            },
            batches));
    }
    QImage view;
    QRect quarter;
    report.Add(benchkit::Compare(
        "1,000 objects: a quarter in view at 300 % / direct", 1.5, [&] { real.canvas.Redraw(false, false); },
        [&] { real.drawDirect(view, quarter); },
        [&] {
            std::string wrong = checkRealPage(bs300, true);
            view = real.directView();
            quarter = quarterView(real.canvas);
            return wrong;
        },
        batches));
    // What is out of view costs little: the quarter against the whole page at the same zoom.
    report.Add(benchkit::Compare(
        "1,000 objects: a quarter in view / the whole page, 300 %", 0.5, [&] { real.canvas.Redraw(false, false); },
        [&] { real.canvas.Redraw(false, true); }, {}, batches));
    for (int z = 0; z < 5; ++z) {
        const std::string arg = "/" + std::to_string(z);
        // Stand-in boxes that shape their captions on every call: shown, judged on the real page.
        report.Add(reporter.Figure(std::string("300 boxes: redraw ") + kZoomNames[z] + " / direct", NAN, "BM_Redraw" + arg,
                                   "BM_Direct" + arg));
    }
    report.Add(reporter.Figure("600 dpi page replay / direct", NAN, "BM_Replay600", "BM_Direct600"));
    return report.Finish();
}
