#include "objects/text/Kinsoku.h"

#include <QString>

#include <gtest/gtest.h>

namespace {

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

} // namespace
