/*
 * Unit tests for TTextLayout built on TFixedMeasurer, whose fixed widths and cell height make
 * every expected position a hand calculation. They cover breaking text into lines (greedy fit,
 * hard CR LF breaks, the line-start and line-end rules, numeral conversion in vertical text). They
 * also cover placing characters along a line and lines across the box for each alignment, the
 * parenthesised small-text rule, vertical columns, box fitting, unit conversions, extreme boxes
 * and sizes, and the Cut flag for overflowing text. Each test builds its layouts fresh, so only
 * what a test changes on a shared measurer carries between calls.
 */
#include "objects/text/FixedMeasurer.h"
#include "objects/text/TextLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

QString u8(const char* s) { return QString::fromUtf8(s); }

// "a|b|c" with "|" between lines.
QStringList linesOf(const char* joined) { return u8(joined).split(u'|'); }

// Just the X of each glyph, so a whole line's placement compares in one assertion; ys below does
// the same for Y.
std::vector<int> xs(const std::vector<TBltPos>& glyphs) {
    std::vector<int> out;
    for (const TBltPos& g : glyphs)
        out.push_back(g.X);
    return out;
}

std::vector<int> ys(const std::vector<TBltPos>& glyphs) {
    std::vector<int> out;
    for (const TBltPos& g : glyphs)
        out.push_back(g.Y);
    return out;
}

// Lays out the given lines with a fresh TTextLayout into an empty vector, without selecting a font
// first.
std::vector<TBltPos> layout(const TTextSettings& s, TTextMeasurer& m, const TRect& r, const QStringList& lines) {
    TTextLayout layout(s, m);
    std::vector<TBltPos> glyphs;
    layout.LayoutGlyphs(r, lines, glyphs);
    return glyphs;
}

// --- breaking ---

struct BreakCase {
    const char* name;
    const char* text;
    // Box width in pixels handed to BreakLines.
    int width;
    bool kinsoku;
    TFontAngle angle;
    // Asks for numerals and the long-vowel mark to be converted; this takes effect only in
    // vertical writing.
    bool longKana;
    const char* lines; // "|" between lines
};

class BreakLines : public ::testing::TestWithParam<BreakCase> {};

TEST_P(BreakLines, GivesTheLines) {
    const BreakCase& c = GetParam();
    TFixedMeasurer m(10, 10, 5, 20); // full-width 10, ASCII 5
    TTextSettings s;
    s.KinsokuCheck = c.kinsoku;
    s.FontAngle = c.angle;
    s.LongKanaCheck = c.longKana;
    EXPECT_EQ(TTextLayout(s, m).BreakLines(u8(c.text), c.width), linesOf(c.lines));
}

// Traces with full-width 10 and ASCII 5. Greedy at 40 fits four full-width characters per line,
// and a character wider than the box still gets a line of its own. Width 0 gives two empty lines,
// since "|" alone splits into two empty strings. With the rules on, 。 may not start a line, so う
// moves down with it and the first line keeps あい. "abcdef" fills 30 exactly, but "!" may not start
// a line, so it pulls f down.
INSTANTIATE_TEST_SUITE_P(
    Cases, BreakLines,
    ::testing::Values(
        BreakCase{"greedy", "あいうえおかきくけこ", 40, false, faSide, false, "あいうえ|おかきく|けこ"},
        BreakCase{"exact_fit", "あいう", 30, false, faSide, false, "あいう"},
        BreakCase{"char_wider_than_box", "あい", 5, false, faSide, false, "あ|い"},
        BreakCase{"box_below_one_pixel", "あい", 0, false, faSide, false, "|"},
        BreakCase{"hard_breaks", "ab\r\n\r\ncd", 100, false, faSide, false, "ab||cd"},
        BreakCase{"final_crlf_adds_no_line", "ab\r\n", 100, false, faSide, false, "ab"},
        BreakCase{"lone_lf_is_a_character", "ab\ncd", 100, false, faSide, false, "ab\ncd"},
        BreakCase{"no_start_without_kinsoku", "あいう。", 30, false, faSide, false, "あいう|。"},
        BreakCase{"no_start_pulls_one", "あいう。", 30, true, faSide, false, "あい|う。"},
        // Two characters move at most; the line that grew is cut again, and the 。
        // left on a new line cannot be mended within two characters.
        BreakCase{"no_start_depth_two", "あいっ」。", 30, true, faSide, false, "あ|いっ」|。"},
        BreakCase{"no_end_pushes_one", "あい「う", 30, true, faSide, false, "あい|「う"},
        BreakCase{"no_end_depth_two", "あ「『う", 30, true, faSide, false, "あ|「『う"},
        BreakCase{"no_end_on_last_line", "あい「", 30, true, faSide, false, "あい|「"},
        BreakCase{"start_rule_not_across_hard_break", "あいう\r\n。", 30, true, faSide, false, "あいう|。"},
        BreakCase{"end_rule_not_across_hard_break", "あい「\r\nう", 30, true, faSide, false, "あい「|う"},
        BreakCase{"ascii_punctuation", "abcdef!", 30, true, faSide, false, "abcde|f!"},
        BreakCase{"kanji_numerals_vertical", "2024ー", 100, false, faLong, true, "二〇二四-"},
        BreakCase{"kanji_numerals_fullwidth", "２０２４年", 100, false, faLong, true, "二〇二四年"},
        BreakCase{"numerals_need_the_flag", "2024ー", 100, false, faLong, false, "2024ー"},
        BreakCase{"numerals_only_vertical", "2024ー", 100, false, faSide, true, "2024ー"},
        // The long-vowel mark becomes "-" before the rules run, so it no longer
        // refuses to start a line.
        BreakCase{"converted_mark_may_start", "あいうー", 30, true, faLong, true, "あいう|-"}),
    [](const auto& info) { return std::string(info.param.name); });

// CR is given a width of 5 here, so "abcd" plus the CR would be 25 in a 20 box.
TEST(BreakLinesCrLf, ACarriageReturnWithWidthNeverLeavesAnEmptyLine) {
    // Some fonts give CR a visible width; the line still ends at the CR LF, not one
    // character early with an empty line after it.
    TFixedMeasurer m(10, 10, 5, 20);
    m.SetWidth(QChar(u'\r'), 5);
    TTextSettings s;
    EXPECT_EQ(TTextLayout(s, m).BreakLines(u8("abcd\r\nef"), 20), linesOf("abcd|ef"));
}

TEST(BreakLinesCrLf, CharacterExtraCountsInTheWidth) {
    TFixedMeasurer m(10, 10, 5, 20);
    TTextSettings s;
    // A 5-pixel extra makes each full-width advance 15: three fill the 45 box exactly and the
    // fourth goes to the next line.
    s.ScreenSpace = 5;
    TTextLayout layout(s, m);
    layout.SelectFont(u8("ＭＳ ゴシック"), false, false, 10, bmLayout);
    EXPECT_EQ(layout.BreakLines(u8("あいうえ"), 45), linesOf("あいう|え"));
}

// --- placement along the line ---

struct PlaceCase {
    const char* name;
    TSidePos side;
    int boxWidth;
    std::vector<int> x;
};

class Placement : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(Placement, FourTenPixelCharacters) {
    const PlaceCase& c = GetParam();
    TFixedMeasurer m(10, 20, 10, 20); // "あ" is 20 wide, so ryoutan's threshold is 30
    TTextSettings s;
    s.SidePos = c.side;
    EXPECT_EQ(xs(layout(s, m, {0, 0, c.boxWidth, 100}, {u8("abcd")})), c.x);
}

// Four 10-pixel characters make a 40-pixel line. Centre: (70 − 40) / 2 = 15. Kintou spreads the 30
// spare pixels over three gaps, 10 each; at 72 it is 32 / 3 = 10 with remainder 2. Longer than the
// box, 31 − 40 = −9 gives −3 per gap. Ryoutan spreads only when the box is narrower than the line
// plus one and a half "あ" (40 + 30 = 70). At 69 the 29 spare pixels split 10, 10, 9.
INSTANTIATE_TEST_SUITE_P(
    Cases, Placement,
    ::testing::Values(PlaceCase{"left", psLeft, 70, {0, 10, 20, 30}},
                      PlaceCase{"centre", psCenter, 70, {15, 25, 35, 45}},
                      PlaceCase{"right", psRight, 70, {30, 40, 50, 60}},
                      PlaceCase{"kintou_70", psKintou, 70, {0, 20, 40, 60}},
                      // The two remainder pixels widen the first two gaps.
                      PlaceCase{"kintou_72", psKintou, 72, {0, 21, 42, 62}},
                      PlaceCase{"kintou_longer_than_box", psKintou, 31, {0, 7, 14, 21}},
                      PlaceCase{"ryoutan_keeps_left_at_threshold", psRyoutan, 70, {0, 10, 20, 30}},
                      PlaceCase{"ryoutan_spreads_below_threshold", psRyoutan, 69, {0, 20, 40, 59}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Placement, KintouCentresASingleCharacter) {
    TFixedMeasurer m(10, 20, 10, 20);
    TTextSettings s;
    s.SidePos = psKintou;
    // The box runs from 10 to 80: 10 + (70 − 20) / 2 = 35.
    EXPECT_EQ(xs(layout(s, m, {10, 0, 80, 100}, {u8("あ")})), std::vector<int>{35});
}

TEST(Placement, CharacterExtraIsDroppedUnderKintou) {
    TFixedMeasurer m(10, 10, 10, 20);
    TTextSettings s;
    s.ScreenSpace = 3;
    s.PrintSpace = 18;
    TTextLayout plain(s, m);
    // Layout and browse use ScreenSpace; print and image output use PrintSpace.
    EXPECT_EQ(plain.CharExtraFor(bmLayout), 3);
    EXPECT_EQ(plain.CharExtraFor(bmBrowse), 3);
    EXPECT_EQ(plain.CharExtraFor(bmPrint), 18);
    EXPECT_EQ(plain.CharExtraFor(bmImageOut), 18);
    plain.SelectFont(u8("ＭＳ 明朝"), false, false, 10, bmLayout);
    std::vector<TBltPos> glyphs;
    plain.LayoutGlyphs({0, 0, 100, 100}, {u8("abc")}, glyphs);
    // Each 10-pixel advance gains the 3-pixel screen extra.
    EXPECT_EQ(xs(glyphs), (std::vector<int>{0, 13, 26}));

    for (auto [side, along] : {std::pair{psKintou, tlTop}, std::pair{psLeft, tlKintou}}) {
        s.SidePos = side;
        s.LongPos = along;
        TTextLayout kintou(s, m);
        kintou.SelectFont(u8("ＭＳ 明朝"), false, false, 10, bmLayout);
        // Under kintou in either direction, selecting a font leaves the measurer with no extra,
        // and the print extra reads as 0 too.
        EXPECT_EQ(m.CharExtra(), 0);
        EXPECT_EQ(kintou.CharExtraFor(bmPrint), 0);
    }
}

// --- placement across lines ---

struct BlockCase {
    const char* name;
    TLongPos along;
    TLongSpace space;
    std::vector<int> y;
};

class LinePlacement : public ::testing::TestWithParam<BlockCase> {};

TEST_P(LinePlacement, ThreeTwentyPixelLinesInAHundredPixelBox) {
    const BlockCase& c = GetParam();
    TFixedMeasurer m(10, 10, 10, 20);
    TTextSettings s;
    s.LongPos = c.along;
    s.LongSpace = c.space;
    EXPECT_EQ(ys(layout(s, m, {0, 0, 100, 100}, linesOf("a|b|c"))), c.y);
}

// Lines are 20 high in a 100 box, 60 in all. Centre and bottom share out the spare 40, while
// kintou and ryoutan put it between the lines, 20 each. lsSmallWide adds 8 and lsWide 16 between
// lines. Centred with wide gaps the block is 60 + 32 = 92 high, so it starts at (100 − 92) / 2 =
// 4.
INSTANTIATE_TEST_SUITE_P(Cases, LinePlacement,
                         ::testing::Values(BlockCase{"top", tlTop, lsNormal, {0, 20, 40}},
                                           BlockCase{"centre", tlCenter, lsNormal, {20, 40, 60}},
                                           BlockCase{"bottom", tlBottom, lsNormal, {40, 60, 80}},
                                           BlockCase{"kintou", tlKintou, lsNormal, {0, 40, 80}},
                                           BlockCase{"ryoutan", tlRyoutan, lsNormal, {0, 40, 80}},
                                           BlockCase{"small_wide_gap", tlTop, lsSmallWide, {0, 28, 56}},
                                           BlockCase{"wide_gap", tlTop, lsWide, {0, 36, 72}},
                                           BlockCase{"centre_with_gaps", tlCenter, lsWide, {4, 40, 76}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LinePlacement, LinesThatDoNotFitStayEmptyButTheFirstAlwaysShows) {
    TFixedMeasurer m(10, 10, 10, 20);
    TTextSettings s;
    // After the second line the next would end at 60: past 50 + 1, so placing stops.
    std::vector<TBltPos> g = layout(s, m, {0, 0, 100, 50}, linesOf("a|b|c|d"));
    ASSERT_EQ(g.size(), 4u);
    EXPECT_EQ(g[0].Text, QChar(u'a'));
    EXPECT_EQ(g[1].Text, QChar(u'b'));
    EXPECT_TRUE(g[2].Text.isNull());
    EXPECT_TRUE(g[3].Text.isNull());
    // The bottom is allowed one pixel of overhang.
    g = layout(s, m, {0, 0, 100, 59}, linesOf("a|b|c|d"));
    EXPECT_EQ(g[2].Text, QChar(u'c'));
    EXPECT_TRUE(g[3].Text.isNull());
    // A box lower than one line still shows the first line.
    g = layout(s, m, {0, 0, 100, 5}, linesOf("a|b"));
    EXPECT_EQ(g[0].Text, QChar(u'a'));
    EXPECT_TRUE(g[1].Text.isNull());
}

TEST(LinePlacement, AnEmptyLineTakesTheHeightOfAAndPlacesNothing) {
    TFixedMeasurer m(10, 10, 10, 20);
    m.SetWidth(QChar(u'A'), 10);
    TTextSettings s;
    const std::vector<TBltPos> g = layout(s, m, {0, 0, 100, 100}, linesOf("ab||cd"));
    ASSERT_EQ(g.size(), 4u);
    // The empty line still advances by a full 20-pixel line, so "cd" lands at 40.
    EXPECT_EQ(ys(g), (std::vector<int>{0, 0, 40, 40}));
    EXPECT_EQ(g[2].Text, QChar(u'c'));
}

TEST(LinePlacement, NoLinesLeaveTheGlyphsAsTheyWere) {
    TFixedMeasurer m(10, 10, 10, 20);
    TTextSettings s;
    std::vector<TBltPos> glyphs(1);
    glyphs[0].X = 7;
    // Called with no lines, the existing vector is neither cleared nor resized.
    TTextLayout(s, m).LayoutGlyphs({0, 0, 100, 100}, {}, glyphs);
    ASSERT_EQ(glyphs.size(), 1u);
    EXPECT_EQ(glyphs[0].X, 7);
}

TEST(LinePlacement, TurnedTextHangsOneLineLowerAndAdvancesByHalfCells) {
    TFixedMeasurer m(10, 10, 10, 20);
    TTextSettings s;
    s.BltAngle = 1800;
    const std::vector<TBltPos> g = layout(s, m, {0, 0, 100, 100}, {u8("ab")});
    // Under a 1800 turn the line hangs one 20-pixel line lower, and the second character is 15 on,
    // not 10.
    EXPECT_EQ(xs(g), (std::vector<int>{0, 15}));
    EXPECT_EQ(ys(g), (std::vector<int>{20, 20}));
}

TEST(SmallText, ParenthesisedRunIsSixtyPercentAndSitsOnTheBottom) {
    TFixedMeasurer m(10, 10, 10, 20); // at size 6: 6 wide, 12 high
    TTextSettings s;
    s.SmallCheck = true;
    TTextLayout layout(s, m);
    m.SetSize(10);
    std::vector<TBltPos> g;
    layout.LayoutGlyphs({0, 0, 200, 100}, {u8("ab(cd)e")}, g);
    // At size 10 the small size is 6 (SmallSize keeps 60 %). "a" and "b" advance 10 each, then
    // "(", "c", "d", ")" advance 6 each. The small run is 12 high against a 20 cell, so it sits 8
    // lower to share the bottom.
    EXPECT_EQ(xs(g), (std::vector<int>{0, 10, 20, 26, 32, 38, 44}));
    EXPECT_EQ(ys(g), (std::vector<int>{0, 0, 8, 8, 8, 8, 0}));
    std::vector<bool> small;
    for (const TBltPos& p : g)
        small.push_back(p.Small);
    EXPECT_EQ(small, (std::vector<bool>{false, false, true, true, true, true, false}));
    EXPECT_EQ(m.Size(), 10); // the full size is selected again

    // The line length counts the small run at its small width: right alignment ends
    // the line exactly at the right edge.
    s.SidePos = psRight;
    TTextLayout right(s, m);
    right.LayoutGlyphs({0, 0, 200, 100}, {u8("ab(cd)e")}, g);
    // The line is 10 + 10 + 4 × 6 + 10 = 54 wide; right alignment starts it at 146, and "e" at 190
    // ends at 200.
    EXPECT_EQ(g.back().X + 10, 200);
}

TEST(SmallText, OnlyWithTheFlagAndOnlyAsciiParentheses) {
    TFixedMeasurer m(10, 10, 10, 20);
    TTextSettings s;
    std::vector<TBltPos> g = layout(s, m, {0, 0, 200, 100}, {u8("(ab)")});
    for (const TBltPos& p : g)
        EXPECT_FALSE(p.Small);
    s.SmallCheck = true;
    // Full-width parentheses never mark a run, and the lone ")" after x has no ASCII "(" before
    // it.
    g = layout(s, m, {0, 0, 200, 100}, {u8("（ab）x)")});
    for (const TBltPos& p : g)
        EXPECT_FALSE(p.Small);
}

struct SegmentCase {
    const char* name;
    const char* line;
    std::vector<const char*> segments;
};

class Segments : public ::testing::TestWithParam<SegmentCase> {};

TEST_P(Segments, Split) {
    QStringList expected;
    for (const char* s : GetParam().segments)
        expected << u8(s);
    EXPECT_EQ(TTextLayout::SplitSegments(u8(GetParam().line)), expected);
}

// SplitSegments cuts before each ASCII "(" and after the ")" that closes it. Text before a leading
// run comes out as an empty segment. An unmatched ")" stays in the text, a second "(" inside a run
// stays in the run, and an unclosed "(" runs to the end.
INSTANTIATE_TEST_SUITE_P(
    Cases, Segments,
    ::testing::Values(SegmentCase{"run_in_the_middle", "abc(def)g", {"abc", "(def)", "g"}},
                      SegmentCase{"leading_runs_flush_empty_text", "(a)(b)", {"", "(a)", "", "(b)"}},
                      SegmentCase{"lone_close", "a)b", {"a)b"}},
                      SegmentCase{"open_inside_run", "a((b)c", {"a", "((b)", "c"}},
                      SegmentCase{"trailing_open_run", "ab(cd", {"ab", "(cd"}},
                      SegmentCase{"full_width_brackets", "（全角）", {"（全角）"}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- vertical writing ---

TEST(Vertical, ColumnsRunRightToLeftFromTheChosenSide) {
    TFixedMeasurer m(10, 10, 10, 20);
    TTextSettings s;
    s.FontAngle = faLong;
    s.BltAngle = 2700;
    const QStringList cols = linesOf("あい|う");
    // X is a column's right edge, and columns are 20 apart. Two columns take 40 pixels: left
    // alignment starts at 40, centring at 40 + 30 = 70. Kintou and ryoutan put the first column at
    // the right edge and the last at 20, one column from the left edge. Within a column each
    // character is 10 lower.
    const std::pair<TSidePos, std::vector<int>> cases[] = {
        {psRight, {100, 100, 80}},  {psLeft, {40, 40, 20}},     {psCenter, {70, 70, 50}},
        {psKintou, {100, 100, 20}}, {psRyoutan, {100, 100, 20}},
    };
    for (const auto& [side, x] : cases) {
        s.SidePos = side;
        const std::vector<TBltPos> g = layout(s, m, {0, 0, 100, 100}, cols);
        EXPECT_EQ(xs(g), x) << int(side);
        EXPECT_EQ(ys(g), (std::vector<int>{0, 10, 0})) << int(side);
    }
}

TEST(Vertical, ColumnStartAndDistributionAlongTheColumn) {
    TFixedMeasurer m(10, 20, 10, 20);
    TTextSettings s;
    s.FontAngle = faLong;
    s.BltAngle = 2700;
    s.LongPos = tlKintou;
    // Down a 72 column, kintou spreads like kintou_72 across (0, 21, 42, 62), and bottom starts at
    // 72 − 40 = 32.
    EXPECT_EQ(ys(layout(s, m, {0, 0, 100, 72}, {u8("abcd")})), (std::vector<int>{0, 21, 42, 62}));
    s.LongPos = tlBottom;
    EXPECT_EQ(ys(layout(s, m, {0, 0, 100, 72}, {u8("abcd")})), (std::vector<int>{32, 42, 52, 62}));
    // Any angle but 2700 hangs the column one cell ("A") lower.
    s.BltAngle = 900;
    s.LongPos = tlTop;
    EXPECT_EQ(ys(layout(s, m, {0, 0, 100, 72}, {u8("ab")})), (std::vector<int>{20, 30}));
}

TEST(Vertical, SmallRunIsCentredAcrossTheColumn) {
    TFixedMeasurer m(10, 10, 10, 20);
    TTextSettings s;
    s.FontAngle = faLong;
    s.BltAngle = 2700;
    s.SidePos = psRight;
    s.SmallCheck = true;
    const std::vector<TBltPos> g = layout(s, m, {0, 0, 100, 100}, {u8("a(b)")});
    // The small glyphs stand 4 in from the right edge, (20 − 12) / 2. Down the column "(" starts
    // after a's 10, and each small character takes 6.
    EXPECT_EQ(xs(g), (std::vector<int>{100, 96, 96, 96}));
    EXPECT_EQ(ys(g), (std::vector<int>{0, 10, 16, 22}));
}

TEST(Vertical, ColumnsStopAtTheLeftEdge) {
    TFixedMeasurer m(10, 10, 10, 20);
    TTextSettings s;
    s.FontAngle = faLong;
    s.BltAngle = 2700;
    s.SidePos = psRight;
    const std::vector<TBltPos> g = layout(s, m, {0, 0, 50, 100}, linesOf("a|b|c|d"));
    // Columns sit at 50 and 30; the third would span 10 down to −10.
    EXPECT_EQ(g[1].X, 30);
    EXPECT_TRUE(g[2].Text.isNull()); // the third column would reach past the left edge
}

// --- box fitting and small rules ---

TEST(FitToText, HeightPerLineAndWidestLineWithTwoMore) {
    TFixedMeasurer m(10, 10, 5, 20);
    TTextSettings s;
    TTextLayout layout(s, m);
    // Lines of 5, 20 and 10 pixels: the widest plus "**" (2 × 5) gives 30, and three 20-pixel
    // lines give 60.
    EXPECT_EQ(layout.FitToText(linesOf("a|abcd|ab")), QSize(30, 60));
    // A line is only measured with "**" when it is wider than the widest value so far,
    // which already includes the two extra characters; the box still holds every line.
    EXPECT_EQ(layout.FitToText(linesOf("ab|abcd")), QSize(20, 40));
    EXPECT_FALSE(layout.FitToText({}).isValid());
}

struct FaceCase {
    const char* name;
    const char* face;
    TFontAngle angle;
    const char* expected;
};

class FaceRule : public ::testing::TestWithParam<FaceCase> {};

TEST_P(FaceRule, Name) {
    // Vertical Japanese faces gain a leading "@". Latin faces and faces that already have one keep
    // their name, and horizontal writing strips it.
    EXPECT_EQ(TTextLayout::FaceForAngle(u8(GetParam().face), GetParam().angle), u8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, FaceRule,
                         ::testing::Values(FaceCase{"japanese_vertical", "ＭＳ ゴシック", faLong, "@ＭＳ ゴシック"},
                                           FaceCase{"latin_vertical_stays", "Arial", faLong, "Arial"},
                                           FaceCase{"at_vertical_stays", "@Arial", faLong, "@Arial"},
                                           FaceCase{"horizontal_drops_at", "@ＭＳ 明朝", faSide, "ＭＳ 明朝"},
                                           FaceCase{"horizontal_plain", "ＭＳ 明朝", faSide, "ＭＳ 明朝"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Spacing, MillimetresToPixelsTruncate) {
    EXPECT_EQ(TTextLayout::CharSpacePixels(96, 1), 3);   // 3.78
    EXPECT_EQ(TTextLayout::CharSpacePixels(96, 10), 37); // 37.8
    EXPECT_EQ(TTextLayout::CharSpacePixels(254, 1), 10); // exact, not 9.999…
    EXPECT_EQ(TTextLayout::CharSpacePixels(96, -1), -3);
    EXPECT_EQ(TTextLayout::PrintSpacePixels(600, 96, 3), 18); // 18.75
    EXPECT_EQ(TTextLayout::PrintSpacePixels(600, 0, 3), 0);
    EXPECT_EQ(TTextLayout::SmallSize(10), 6);
    EXPECT_EQ(TTextLayout::SmallSize(5), 3);
    EXPECT_EQ(TTextLayout::LineGapFor(lsSmallWide, 14), 5);
    EXPECT_EQ(TTextLayout::ClipIntersect({0, 5, 100, 50}, {10, 0, 80, 60}), (TRect{10, 5, 80, 50}));
}

} // namespace

namespace {

// Damaged templates can carry any box, size and text: layout must place what it can
// and keep its invariant (one record per code unit) without overflowing.
TEST(Robustness, AnyBoxAndSettingsKeepOneRecordPerCharacter) {
    // The boxes are an ordinary one, one with its corners swapped, one spanning nearly all of int,
    // and an empty one.
    const TRect boxes[] = {{0, 0, 100, 100}, {100, 100, 0, 0}, {-2147483647, -2147483647, 2147483647, 2147483647},
                           {5, 5, 5, 5}};
    const QStringList lines = linesOf("あいう(えお)|(|)||abc");
    for (const TRect& box : boxes) {
        for (int angle : {faSide, faLong}) {
            for (int pos = 0; pos < 5; ++pos) {
                // Widths and height near INT_MAX, so summing even two advances exceeds int.
                TFixedMeasurer m(10, 2000000000, 1000000000, 2000000000);
                TTextSettings s;
                s.FontAngle = static_cast<TFontAngle>(angle);
                s.SidePos = static_cast<TSidePos>(pos);
                s.LongPos = static_cast<TLongPos>(pos);
                s.LongSpace = lsWide;
                s.SmallCheck = true;
                s.KinsokuCheck = true;
                s.BltAngle = pos == 2 ? 1800 : 0;
                TTextLayout layout(s, m);
                std::vector<TBltPos> glyphs;
                layout.LayoutGlyphs(box, lines, glyphs);
                // Records per code unit: 7 for "あいう(えお)", one each for "(" and ")", none for the
                // empty line, 3 for "abc".
                EXPECT_EQ(glyphs.size(), 12u);
                EXPECT_FALSE(glyphs[0].Text.isNull());
                // Halving each edge before subtracting keeps the width inside int, even for the
                // box spanning nearly all of it.
                const QStringList broken = layout.BreakLines(u8("あいう「えお」。\r\nabc"), box.Right / 2 - box.Left / 2);
                EXPECT_FALSE(broken.isEmpty());
            }
        }
    }
}

} // namespace

// --- text longer than its box ---

// Whatever the direction and alignment, the first character of a text that does not fit
// lies inside the box (its end is what is cut) and the layout says it cut; a text that
// fits is not called cut.
TEST(Overflow, TheBeginningStaysInTheBoxInEveryDirectionAndAlignment) {
    TFixedMeasurer m(10, 10, 10, 20);
    const TRect box{0, 0, 60, 40};
    const QStringList tooMany = linesOf("ab|cd|ef|gh|ij|kl"); // six lines of 20 in a 40 box
    const QStringList tooLong = {u8("abcdefghij")};          // one line of 100 in 40 or 60
    const QStringList fits = {u8("ab")};
    for (const bool vertical : {false, true})
        for (int side = psLeft; side <= psRyoutan; ++side)
            for (int along = tlTop; along <= tlRyoutan; ++along) {
                TTextSettings s;
                s.FontAngle = vertical ? faLong : faSide;
                s.BltAngle = vertical ? 2700 : 0;
                s.SidePos = TSidePos(side);
                s.LongPos = TLongPos(along);
                const std::string what = (vertical ? "vertical side " : "horizontal side ") + std::to_string(side) +
                                         " along " + std::to_string(along);
                for (const QStringList& text : {tooMany, tooLong}) {
                    TTextLayout l(s, m);
                    std::vector<TBltPos> g;
                    l.LayoutGlyphs(box, text, g);
                    ASSERT_FALSE(g.empty());
                    EXPECT_EQ(g[0].Text, QChar(u'a')) << what;
                    if (vertical) {
                        // A column: X is its right edge, Y the top of the character.
                        EXPECT_LE(g[0].X, box.Right) << what;
                        // Columns are 20 wide, so the first column's left side is 20 left of X.
                        EXPECT_GE(g[0].X - 20, box.Left) << what;
                        EXPECT_GE(g[0].Y, box.Top) << what;
                    } else {
                        EXPECT_GE(g[0].X, box.Left) << what;
                        EXPECT_GE(g[0].Y, box.Top) << what;
                    }
                    EXPECT_TRUE(l.Cut()) << what;
                }
                TTextLayout l(s, m);
                std::vector<TBltPos> g;
                l.LayoutGlyphs(box, fits, g);
                // Two 10-pixel characters fit in either direction, so no cut.
                EXPECT_FALSE(l.Cut()) << what;
            }
}
