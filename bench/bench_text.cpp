// Text labels are laid out once and drawn many times: these measure what each costs.
//
//   layout:   a 2,000-character Japanese paragraph (punctuation, brackets, Latin, digits)
//             broken into lines with the line-start and line-end rules and every
//             character placed, horizontally and vertically, under both justifications
//             (kintou and ryoutan): a new TTextLayout, SelectFont, BreakLines,
//             LayoutGlyphs into the label's glyph list. The floor is the same measurer's
//             advance lookup of every character of the paragraph, one character at a time.
//             Goal <= 3.
//   drawing:  the laid-out glyphs drawn one by one (TGlyphPainter) against Qt drawing the
//             same lines as whole strings. No goal.
// Before anything is timed each layout is checked: one glyph per character, in the order
// of the paragraph, every one placed inside the box, and the line-end rule kept.
#include "BenchKit.h"

#include "objects/FontAliases.h"
#include "objects/text/FontMeasurer.h"
#include "objects/text/GlyphPainter.h"
#include "objects/text/Kinsoku.h"
#include "objects/text/TextLayout.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <string>

namespace {

const QString kFace = QStringLiteral("ＭＳ Ｐゴシック");
constexpr int kChars = 2000;

const QString& paragraph() {
    static const QString text = [] {
        const QString source = QString::fromUtf8(
            "「吾輩は猫である。」名前はまだ無い。どこで生れたかとんと見当がつかぬ。何でも薄暗いじめじめした"
            "所でニャーニャー泣いていた事だけは記憶している。吾輩はここで始めて人間というものを見た。"
            "しかもあとで聞くとそれは書生という人間中で一番獰悪な種族であったそうだ。ABC 2024年（令和六年）、"
            "この書生というのは時々我々を捕えて煮て食うという話である。しかしその当時は何という考もなかったから"
            "別段恐しいとも思わなかった。ただ彼の掌に載せられてスーと持ち上げられた時何だかフワフワした感じが"
            "あったばかりである。『掌の上で少し落ちついて書生の顔を見たのが』いわゆる人間というものの見始で"
            "あろう。");
        QString t;
        while (t.size() < kChars)
            t += source;
        return t.left(kChars);
    }();
    return text;
}

struct Case {
    const char* name;
    TFontAngle angle;
    int justify; // psKintou / tlKintou or psRyoutan / tlRyoutan (the two enums agree)
};

const Case kCases[] = {
    {"horizontal kintou", faSide, psKintou},
    {"horizontal ryoutan", faSide, psRyoutan},
    {"vertical kintou", faLong, psKintou},
    {"vertical ryoutan", faLong, psRyoutan},
};

TTextSettings settingsOf(const Case& c) {
    TTextSettings s;
    s.FontAngle = c.angle;
    s.BltAngle = c.angle == faLong ? 2700 : 0;
    if (c.angle == faSide)
        s.SidePos = static_cast<TSidePos>(c.justify);
    else
        s.LongPos = static_cast<TLongPos>(c.justify);
    s.KinsokuCheck = true;
    return s;
}

// Room for the whole paragraph at 12 points: lines of 400 pixels, columns of 400.
TRect boxOf(const Case& c) { return c.angle == faSide ? TRect{0, 0, 400, 2400} : TRect{0, 0, 2400, 400}; }
int lineLengthOf(const Case&) { return 400; }

struct Laid {
    QStringList lines;
    std::vector<TBltPos> glyphs;
};

void layOut(const Case& c, TFontMeasurer& m, Laid& out) {
    TTextLayout layout(settingsOf(c), m);
    layout.SelectFont(kFace, false, false, 12, bmLayout);
    out.lines = layout.BreakLines(paragraph(), lineLengthOf(c));
    layout.LayoutGlyphs(boxOf(c), out.lines, out.glyphs);
}

std::string checkLayout(const Case& c) {
    TFontMeasurer m(96);
    Laid laid;
    layOut(c, m, laid);
    if (laid.lines.join(QString()) != paragraph())
        return "the lines do not hold the paragraph";
    if (laid.glyphs.size() != static_cast<std::size_t>(paragraph().size()))
        return "not one glyph per character";
    const TRect box = boxOf(c);
    for (std::size_t i = 0; i < laid.glyphs.size(); ++i) {
        const TBltPos& g = laid.glyphs[i];
        if (g.Text != paragraph()[static_cast<qsizetype>(i)])
            return "glyph " + std::to_string(i) + " is not its character";
        if (g.X < box.Left || g.X > box.Right || g.Y < box.Top || g.Y > box.Bottom)
            return "glyph " + std::to_string(i) + " lies outside the box";
    }
    for (qsizetype k = 0; k + 1 < laid.lines.size(); ++k)
        if (!laid.lines[k].isEmpty() && kinsoku::IsNoLineEnd(laid.lines[k].back()))
            return "line " + std::to_string(k) + " ends with an opening bracket";
    return {};
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    InstallFontAliases();
    QGuiApplication app(argc, argv);
    benchkit::TReport report("bench_text");

    for (const Case& c : kCases) {
        TFontMeasurer m(96);
        Laid laid;
        TFontMeasurer floor(96);
        floor.SetFace(TTextLayout::FaceForAngle(kFace, c.angle), false, false);
        floor.SetSize(12);
        report.Add(benchkit::Compare(
            std::string("text layout ") + c.name + " / advance lookups", 3, [&] { layOut(c, m, laid); },
            [&] {
                int sum = 0;
                for (QChar ch : paragraph())
                    sum += floor.TextWidth(QStringView(&ch, 1));
                benchmark::DoNotOptimize(sum);
            },
            [&] { return checkLayout(c); }));
    }

    // Drawing the laid-out glyphs against Qt drawing whole lines: what per-glyph
    // placement costs when a label is painted.
    for (const Case& c : {kCases[0], kCases[2]}) {
        TFontMeasurer m(96);
        Laid laid;
        layOut(c, m, laid);
        for (TBltPos& g : laid.glyphs) {
            g.DrawX = g.X;
            g.DrawY = g.Y;
        }
        const TRect box = boxOf(c);
        QImage image(box.Right, box.Bottom, QImage::Format_RGB32);
        TGlyphStyle style;
        style.FaceName = TTextLayout::FaceForAngle(kFace, c.angle);
        style.FontAngle = c.angle;
        style.BltAngle = settingsOf(c).BltAngle;
        TGlyphTarget target;
        target.Clip = {0, 0, box.Right, box.Bottom};
        QFont font(kFace);
        font.setPixelSize(16);
        report.Add(benchkit::Compare(
            std::string("draw glyphs ") + (c.angle == faSide ? "horizontal" : "vertical") + " / Qt draws lines", NAN,
            [&] {
                image.fill(Qt::white);
                QPainter p(&image);
                TGlyphPainter::Draw(p, laid.glyphs, style, 12, target);
            },
            [&] {
                image.fill(Qt::white);
                QPainter p(&image);
                p.setFont(font);
                int y = 16;
                for (const QString& line : laid.lines) {
                    p.drawText(0, y, line);
                    y += 19;
                }
            }));
    }
    return report.Finish();
}
