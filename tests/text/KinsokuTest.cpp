#include "objects/text/Kinsoku.h"

#include "objects/PriLabel.h"
#include "objects/text/FixedMeasurer.h"
#include "objects/text/TextLayout.h"

#include <QImage>
#include <QPainter>
#include <QString>

#include <gtest/gtest.h>

#include <string>

namespace {

QString u8(const char* s) { return QString::fromUtf8(s); }

// The tables typed out again from the character lists, so that a slip in one of the
// escapes in the tables shows up here.
const char* const kStartChars = "!%):.;?]}｡｣､･ｰﾞﾟ、。，．・：；？！゛゜ヽヾゝゞ々ー’”）〕］｝〉》」』】°′″"
                                "ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ";
const char* const kEndChars = "([{｢‘“（〔［｛〈《「『【";

TEST(Kinsoku, TablesHoldExactlyTheListedCharactersInOrder) {
    const QString start = QString::fromUtf8(kStartChars);
    ASSERT_EQ(start.size(), 69);
    for (qsizetype i = 0; i < start.size(); ++i) {
        EXPECT_EQ(kinsoku::kNoLineStart[static_cast<size_t>(i)], start[i].unicode()) << "index " << i;
        EXPECT_TRUE(kinsoku::IsNoLineStart(start[i]));
        EXPECT_FALSE(kinsoku::IsNoLineEnd(start[i]));
    }
    const QString end = QString::fromUtf8(kEndChars);
    ASSERT_EQ(end.size(), 15);
    for (qsizetype i = 0; i < end.size(); ++i) {
        EXPECT_EQ(kinsoku::kNoLineEnd[static_cast<size_t>(i)], end[i].unicode()) << "index " << i;
        EXPECT_TRUE(kinsoku::IsNoLineEnd(end[i]));
        EXPECT_FALSE(kinsoku::IsNoLineStart(end[i]));
    }
    // Neighbours that look alike but are not in the tables.
    for (const char16_t c : {u'あ', u'ア', u'-', u'〜', u'…', u'ゐ', u'ヴ', u'\u2015'})
        EXPECT_FALSE(kinsoku::IsNoLineStart(QChar(c))) << int(c);
}

TEST(Kinsoku, VerticalNumeralsForBothDigitForms) {
    const QString kanji = QString::fromUtf8("〇一二三四五六七八九");
    for (int d = 0; d < 10; ++d) {
        EXPECT_EQ(kinsoku::VerticalNumeral(QChar(u'0' + d)), kanji[d]);
        EXPECT_EQ(kinsoku::VerticalNumeral(QChar(char16_t(0xFF10 + d))), kanji[d]);
    }
    EXPECT_EQ(kinsoku::VerticalNumeral(QChar(u'A')), QChar(u'A'));
    EXPECT_EQ(kinsoku::VerticalNumeral(QChar(u'〇')), QChar(u'〇'));
}

// --- the rules over broken lines ---

struct RuleCase {
    const char* name;
    const char* text;
    int width; // full-width characters are 10 pixels, ASCII 5
    const char* lines; // "|" between lines
};

class LineRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(LineRules, GiveTheLines) {
    const RuleCase& c = GetParam();
    TFixedMeasurer m(10, 10, 5, 20);
    TTextSettings s;
    s.KinsokuCheck = true;
    EXPECT_EQ(TTextLayout(s, m).BreakLines(u8(c.text), c.width), u8(c.lines).split(u'|'));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineRules,
    ::testing::Values(
        // ー pulls う down, the grown line is cut, and the 。 cut off onto a new last
        // line pulls え after it.
        RuleCase{"new_last_line_is_checked", "あいうーえ。", 30, "あい|うー|え。"},
        // The line that gave a character now ends with 「, which follows it down.
        RuleCase{"giver_is_checked_again", "あ「い。", 30, "あ|「い。"},
        // The cut leaves 「 at the end of the line; it goes down with what follows it.
        RuleCase{"cut_line_is_checked_again", "あいう。「え", 30, "あい|う。|「え"},
        RuleCase{"half_width_brackets", "abcde(f)!", 30, "abcde|(f)!"},
        // Three characters that may not start a line: the rule gives up rather than
        // move more than two, and leaves the break where it was.
        RuleCase{"more_than_two_leaves_the_break", "あっー」。", 30, "あっー|」。"},
        // The remainder after a depth-two pull cannot be mended within two characters.
        RuleCase{"depth_two_then_cut", "あいっ」。", 30, "あ|いっ」|。"},
        // In a box one character wide no line gives its only character away.
        RuleCase{"single_character_box", "あ。い「う", 10, "あ|。|い|「|う"},
        RuleCase{"lone_opening_bracket", "「", 30, "「"},
        RuleCase{"opening_brackets_at_the_end", "あい「「", 40, "あい|「「"},
        // The last line of a paragraph that took a character is cut like any other
        // instead of running out of the box; the break stays after the paragraph.
        RuleCase{"paragraph_end_is_cut", "あいうーえ。\r\nお", 30, "あい|うー|え。|お"},
        RuleCase{"hard_break_stays_after_the_cut", "あいうーえお\r\n。", 30, "あい|うーえ|お|。"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- a label as a user sets it up ---

// 18 pt ＭＳ ゴシック in a box 60 × 140 mm: half-width digits make the long line break
// so that the 。 at the very end was cut off onto a line of its own.
class AutumnConcert : public ::testing::TestWithParam<TFontAngle> {};

TEST_P(AutumnConcert, NoLineAfterAWrapStartsWithTheFullStop) {
    const char* text = "「秋の音楽会」ー2026年10月12日（月）、市民ホールにて開催。入場無料！ぜひお越しください。";
    QImage display(1, 1, QImage::Format_RGB32);
    TPriLabel l;
    l.FontName = u8("ＭＳ ゴシック");
    l.SameFSize = 18;
    l.FontAngle = GetParam();
    l.BltAngle = GetParam() == faLong ? 2700 : 0;
    l.KinsokuCheck = true;
    // The measure is the long side: the width of a horizontal box, the height of a column.
    l.MmWidth = GetParam() == faLong ? 600 : 1400;
    l.MmHeight = GetParam() == faLong ? 1400 : 600;
    l.SetDataString(u8(text));
    l.BackImage = &display;
    l.MmToScreen(QPoint(800, 800), 96);
    EXPECT_EQ(l.BltStrings, u8("「秋の音楽会」ー2026年10月12日（月）、市民|"
                               "ホールにて開催。入場無料！ぜひお越しくださ|い。")
                                .split(u'|'));
    EXPECT_EQ(l.BltStrings.join(QString()), u8(text));

    // Kept for a person to look at, like the pictures of the render tests.
    const QString dir = qEnvironmentVariable("SORVELA_RENDER_DIR");
    if (!dir.isEmpty()) {
        QImage page(l.Width + 20, l.Height + 20, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter p(&page);
        p.translate(10 - l.Left, 10 - l.Top);
        l.DrawObject(bmLayout, p);
        p.setPen(QColor(160, 200, 255));
        p.drawRect(l.Left - 1, l.Top - 1, l.Width + 1, l.Height + 1);
        p.end();
        page.save(dir + QStringLiteral("/kinsoku_autumn_") +
                  (GetParam() == faSide ? QStringLiteral("horizontal") : QStringLiteral("vertical")) +
                  QStringLiteral(".png"));
    }
}

INSTANTIATE_TEST_SUITE_P(BothDirections, AutumnConcert, ::testing::Values(faSide, faLong),
                         [](const auto& info) { return std::string(info.param == faSide ? "horizontal" : "vertical"); });

} // namespace
