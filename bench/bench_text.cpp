// Text labels are laid out once and drawn many times: these measure what each costs.
// Drawing walks the glyph list and draws each character at its own place; the
// reference is Qt drawing the same lines as whole strings, measured in the same run.
#include "objects/FontAliases.h"
#include "objects/PriLabel.h"
#include "objects/text/FontMeasurer.h"
#include "objects/text/GlyphPainter.h"
#include "objects/text/TextLayout.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

const QString kFace = QStringLiteral("ＭＳ Ｐゴシック");

QString paragraph() {
    return QString::fromUtf8("「吾輩は猫である。」名前はまだ無い。どこで生れたかとんと見当がつかぬ。何でも薄暗いじめじめした"
                             "所でニャーニャー泣いていた事だけは記憶している。吾輩はここで始めて人間というものを見た。"
                             "しかもあとで聞くとそれは書生という人間中で一番獰悪な種族であったそうだ。ABC 2024年（令和六年）");
}

TTextSettings settings(TFontAngle angle) {
    TTextSettings s;
    s.FontAngle = angle;
    s.BltAngle = angle == faLong ? 2700 : 0;
    s.SidePos = angle == faLong ? psRight : psKintou;
    s.KinsokuCheck = true;
    return s;
}

struct Laid {
    QStringList lines;
    std::vector<TBltPos> glyphs;
};

Laid layOut(TFontAngle angle) {
    TFontMeasurer m(96);
    TTextLayout layout(settings(angle), m);
    layout.SelectFont(kFace, false, false, 12, bmLayout);
    Laid out;
    const TRect box{0, 0, 400, 400};
    out.lines = layout.BreakLines(paragraph(), 400);
    layout.LayoutGlyphs(box, out.lines, out.glyphs);
    for (TBltPos& g : out.glyphs) {
        g.DrawX = g.X;
        g.DrawY = g.Y;
    }
    return out;
}

void BM_Layout(benchmark::State& state) {
    const auto angle = static_cast<TFontAngle>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(layOut(angle));
    state.SetItemsProcessed(state.iterations() * paragraph().size());
}
BENCHMARK(BM_Layout)->Arg(faSide)->Arg(faLong);

void BM_DrawGlyphs(benchmark::State& state) {
    const auto angle = static_cast<TFontAngle>(state.range(0));
    const Laid laid = layOut(angle);
    QImage image(420, 420, QImage::Format_RGB32);
    TGlyphStyle style;
    style.FaceName = TTextLayout::FaceForAngle(kFace, angle);
    style.FontAngle = angle;
    style.BltAngle = settings(angle).BltAngle;
    TGlyphTarget target;
    target.Clip = {0, 0, 420, 420};
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter p(&image);
        TGlyphPainter::Draw(p, laid.glyphs, style, 12, target);
    }
    state.SetItemsProcessed(state.iterations() * paragraph().size());
}
BENCHMARK(BM_DrawGlyphs)->Arg(faSide)->Arg(faLong);

// Qt drawing the broken lines as strings: what drawing would cost without per-glyph placement.
void BM_DrawStringsReference(benchmark::State& state) {
    const Laid laid = layOut(faSide);
    QImage image(420, 420, QImage::Format_RGB32);
    QFont font(kFace);
    font.setPixelSize(16);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter p(&image);
        p.setFont(font);
        int y = 16;
        for (const QString& line : laid.lines) {
            p.drawText(0, y, line);
            y += 19;
        }
    }
    state.SetItemsProcessed(state.iterations() * paragraph().size());
}
BENCHMARK(BM_DrawStringsReference);

// The label as the canvas uses it: a relayout on an edit against a redraw of the page.
std::unique_ptr<TPriLabel> pageLabel(const QImage& display, TFontAngle angle) {
    auto l = std::make_unique<TPriLabel>();
    l->FontName = kFace;
    l->SameFSize = 12;
    l->FontAngle = angle;
    l->BltAngle = angle == faLong ? 2700 : 0;
    l->KinsokuCheck = true;
    l->MmWidth = 1000;
    l->MmHeight = 1000;
    l->BackImage = &display;
    l->SetDataString(paragraph());
    l->MmToScreen(QPoint(400, 400), 96);
    return l;
}

void BM_LabelRelayout(benchmark::State& state) {
    const QImage display(400, 400, QImage::Format_RGB32);
    auto l = pageLabel(display, static_cast<TFontAngle>(state.range(0)));
    for (auto _ : state)
        l->RelayoutText(96);
}
BENCHMARK(BM_LabelRelayout)->Arg(faSide)->Arg(faLong);

void BM_LabelDrawObject(benchmark::State& state) {
    QImage display(400, 400, QImage::Format_RGB32);
    auto l = pageLabel(display, static_cast<TFontAngle>(state.range(0)));
    for (auto _ : state) {
        display.fill(Qt::white);
        QPainter p(&display);
        l->DrawObject(bmLayout, p);
    }
}
BENCHMARK(BM_LabelDrawObject)->Arg(faSide)->Arg(faLong);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    InstallFontAliases();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
