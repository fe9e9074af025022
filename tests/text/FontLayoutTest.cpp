#include "objects/text/FontFace.h"
#include "objects/text/FontMeasurer.h"
#include "objects/text/GlyphPainter.h"
#include "objects/text/TextLayout.h"

#include <QImage>
#include <QPainter>
#include <QRawFont>

#include <gtest/gtest.h>

namespace {

QString u8(const char* s) { return QString::fromUtf8(s); }

const QString kGothic = QStringLiteral("ＭＳ ゴシック");
const QString kPGothic = QStringLiteral("ＭＳ Ｐゴシック");

// Writes the picture beside the others when SORVELA_RENDER_DIR names a folder, so a
// person can look at what the tests draw.
void keep(const QImage& image, const char* name) {
    const QString dir = qEnvironmentVariable("SORVELA_RENDER_DIR");
    if (!dir.isEmpty())
        image.save(dir + QLatin1Char('/') + QString::fromUtf8(name) + QStringLiteral(".png"));
}

// The ink of a region: the bounding box of pixels darker than mid grey.
QRect inkIn(const QImage& image, const QRect& area) {
    QRect ink;
    for (int y = std::max(area.top(), 0); y <= std::min(area.bottom(), image.height() - 1); ++y)
        for (int x = std::max(area.left(), 0); x <= std::min(area.right(), image.width() - 1); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

struct Laid {
    std::vector<TBltPos> glyphs;
    QStringList lines;
};

// Breaks and places `text` in `box` at 96 dpi as a label does, with real fonts.
Laid layOut(const QString& text, TTextSettings s, const QString& face, int size, const TRect& box) {
    TFontMeasurer m(96);
    TTextLayout layout(s, m);
    layout.SelectFont(face, false, false, size, bmLayout);
    Laid out;
    out.lines = layout.BreakLines(text, s.FontAngle == faSide ? box.width() : box.height());
    layout.LayoutGlyphs(box, out.lines, out.glyphs);
    return out;
}

QImage draw(const Laid& laid, const TTextSettings& s, const QString& face, int size, QSize canvas) {
    QImage image(canvas, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    TGlyphStyle style;
    style.FaceName = TTextLayout::FaceForAngle(face, s.FontAngle);
    style.BltAngle = s.BltAngle;
    style.FontAngle = s.FontAngle;
    TGlyphTarget target;
    target.Clip = {0, 0, canvas.width(), canvas.height()};
    std::vector<TBltPos> glyphs = laid.glyphs;
    for (TBltPos& g : glyphs) {
        g.DrawX = g.X;
        g.DrawY = g.Y;
    }
    TGlyphPainter::Draw(p, glyphs, style, size, target);
    return image;
}

TEST(FontFace, WindowsNamesResolveToTheJapaneseFonts) {
    for (const QString& name : {kGothic, kPGothic, u8("ＭＳ 明朝")}) {
        const auto face = TFontFace::ForFont(name, false, false);
        ASSERT_TRUE(face->IsValid()) << name.toStdString();
        EXPECT_TRUE(face->RawFont(13).familyName().startsWith(QLatin1String("IPA"))) << name.toStdString();
        EXPECT_NE(face->Glyph(U'あ').Horizontal, 0u);
    }
}

TEST(FontFace, PixelSizeRoundsLikeWindows) {
    EXPECT_EQ(TFontFace::PixelSize(10, 96), 13); // 13.33
    EXPECT_EQ(TFontFace::PixelSize(9, 96), 12);  // 12.0
    EXPECT_EQ(TFontFace::PixelSize(3, 60), 3);   // 2.5 rounds up
    EXPECT_EQ(TFontFace::PixelSize(10, 600), 83);
    EXPECT_EQ(TFontFace::PixelSize(0, 96), 1);
    EXPECT_EQ(TFontFace::PixelSize(2147483647, 600), 16384);
}

TEST(FontFace, VerticalFormsComeFromTheFont) {
    const auto face = TFontFace::ForFont(kGothic, false, false);
    // Vertical alternates, upright.
    for (char32_t c : {U'「', U'」', U'『', U'』', U'（', U'）', U'、', U'。', U'ー', U'…', U'～', U'【'}) {
        const TFontFace::TGlyph& g = face->Glyph(c);
        EXPECT_FALSE(g.Turned) << int(c);
        EXPECT_NE(g.Upright, g.Horizontal) << int(c);
    }
    // Ideographs and kana upright as they are.
    for (char32_t c : {U'あ', U'漢', U'ア', U'ｱ'}) {
        const TFontFace::TGlyph& g = face->Glyph(c);
        EXPECT_FALSE(g.Turned) << int(c);
        EXPECT_EQ(g.Upright, g.Horizontal) << int(c);
    }
    // Latin, digits and a full-width minus with no alternate are turned.
    for (char32_t c : {U'A', U'g', U'1', U'-', U'－', U'='})
        EXPECT_TRUE(face->Glyph(c).Turned) << int(c);
}

TEST(FontMeasurer, WidthsAndHeightsInWholePixels) {
    TFontMeasurer m(96);
    m.SetFace(kGothic, false, false);
    m.SetSize(10);
    EXPECT_EQ(m.PixelSize(), 13);
    EXPECT_EQ(m.TextWidth(u8("あ")), 13);
    EXPECT_EQ(m.TextWidth(u8("あい")), 26);
    EXPECT_EQ(m.TextWidth(u8("AB")), 14); // 6.5 each, rounded per character
    EXPECT_EQ(m.TextHeight(u8("")), m.TextHeight(u8("あ")));
    EXPECT_GE(m.TextHeight(u8("あ")), 13);
    m.SetCharExtra(3);
    EXPECT_EQ(m.TextWidth(u8("あい")), 32);
    EXPECT_EQ(m.TextWidth(u8("\r\n")), 6);
    // A column: upright characters by their vertical advance, Latin by its width.
    m.SetCharExtra(0);
    m.SetFace(u8("@") + kGothic, false, false);
    EXPECT_EQ(m.TextWidth(u8("あ「")), 26);
    EXPECT_EQ(m.TextWidth(u8("A")), 7);
}

TEST(FontMeasurer, ProportionalFaceAdvancesDifferAcrossAndDown) {
    TFontMeasurer m(96);
    m.SetFace(kPGothic, false, false);
    m.SetSize(20);
    const int across = m.TextWidth(u8("「"));
    m.SetFace(u8("@") + kPGothic, false, false);
    const int down = m.TextWidth(u8("「"));
    EXPECT_GT(across, 0);
    EXPECT_GT(down, 0);
    EXPECT_LT(down, m.TextWidth(u8("漢"))); // the vertical bracket is narrower than a full cell
}

// --- what the glyphs look like ---

TEST(GlyphRender, HorizontalLineWithKinsoku) {
    TTextSettings s;
    s.KinsokuCheck = true;
    const Laid laid = layOut(u8("「吾輩は猫である。」名前はまだ無い。どこで生れたかとんと見当がつかぬ。"), s, kGothic, 16,
                             {10, 10, 250, 200});
    ASSERT_GE(laid.lines.size(), 2);
    for (const QString& line : laid.lines) {
        EXPECT_FALSE(line.isEmpty());
        EXPECT_FALSE(u8("。」、").contains(line.front())) << line.toStdString();
        EXPECT_FALSE(u8("「").contains(line.back())) << line.toStdString();
    }
    const QImage image = draw(laid, s, kGothic, 16, {260, 120});
    keep(image, "horizontal_kinsoku");
    // Every glyph's ink lies in its own cell.
    const int px = TFontFace::PixelSize(16, 96);
    for (const TBltPos& g : laid.glyphs) {
        if (g.Text.isNull())
            continue;
        const QRect ink = inkIn(image, QRect(g.X, g.Y, px, px + 4));
        EXPECT_FALSE(ink.isEmpty()) << QString(g.Text).toStdString();
    }
}

TEST(GlyphRender, VerticalColumnsSetPunctuationBracketsAndLatinAsJapaneseTypesetting) {
    TTextSettings s;
    s.FontAngle = faLong;
    s.BltAngle = 2700;
    s.SidePos = psRight;
    s.KinsokuCheck = true;
    const TRect box{10, 10, 300, 330};
    // One character per line makes each cell easy to find.
    const QString text = u8("一\r\nー\r\n「\r\n」\r\n、\r\nA\r\nl\r\n漢字「かな」、ＡＢＣとABC。ー…（括弧）２０２４年");
    const Laid laid = layOut(text, s, kGothic, 20, box);
    const QImage image = draw(laid, s, kGothic, 20, {310, 340});
    keep(image, "vertical_forms");

    TFontMeasurer m(96);
    m.SetFace(kGothic, false, false);
    m.SetSize(20);
    const int cell = m.TextHeight(u8("A"));
    const int em = TFontFace::PixelSize(20, 96);
    auto inkOf = [&](int i) {
        const TBltPos& g = laid.glyphs[static_cast<size_t>(i)];
        return inkIn(image, QRect(g.X - cell, g.Y, cell, em));
    };
    const QRect one = inkOf(0), longVowel = inkOf(1), open = inkOf(2), close = inkOf(3), comma = inkOf(4);
    const QRect latinA = inkOf(5), latinL = inkOf(6);
    ASSERT_FALSE(one.isEmpty());
    ASSERT_FALSE(longVowel.isEmpty());
    // 一 stays a horizontal stroke; ー turns into a vertical one.
    EXPECT_GT(one.width(), 3 * one.height());
    EXPECT_GT(longVowel.height(), 3 * longVowel.width());
    // 「 opens downwards at the bottom of its cell, 」 closes at the top.
    EXPECT_GT(open.center().y(), laid.glyphs[2].Y + em / 2);
    EXPECT_LT(close.center().y(), laid.glyphs[3].Y + em / 2);
    // 、 sits in the top right of its cell.
    EXPECT_GT(comma.center().x(), laid.glyphs[4].X - cell / 2);
    EXPECT_LT(comma.center().y(), laid.glyphs[4].Y + em / 2);
    // Latin is turned: a lower-case l lies across the column.
    EXPECT_GT(latinL.width(), 2 * latinL.height());
    EXPECT_GT(latinA.width(), latinA.height());
    // Upright and turned glyphs share the column's centre line.
    EXPECT_NEAR(one.center().x(), laid.glyphs[0].X - cell / 2.0, 2.0);
    EXPECT_NEAR(latinA.center().x(), laid.glyphs[5].X - cell / 2.0, 3.0);
}

TEST(GlyphRender, VerticalLabelWithLatinFaceIsTurnedWhole) {
    TTextSettings s;
    s.FontAngle = faLong;
    s.BltAngle = 2700;
    s.SidePos = psRight;
    const QString face = u8("IPAGothic"); // single-byte name: no "@" face, text simply turned
    EXPECT_EQ(TTextLayout::FaceForAngle(face, faLong), face);
    const Laid laid = layOut(u8("一"), s, face, 20, {0, 0, 60, 60});
    const QImage image = draw(laid, s, face, 20, {60, 60});
    keep(image, "vertical_latin_face");
    const QRect ink = inkIn(image, image.rect());
    EXPECT_GT(ink.height(), 3 * ink.width()); // 一 lies along the column
}

} // namespace
