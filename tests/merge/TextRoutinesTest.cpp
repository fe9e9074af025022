/*
 * Checks the merge text helpers. SplitText is run in its byte and QString forms against a table of
 * expected items and results. The remaining tests cover SplitTextWide with multi-character
 * separators, CountChar, ReverseText, conversion between letters and their alphabet positions, key
 * and text checks for numeric input, Unquote and HasCsvExtension. Each case feeds fixed input and
 * compares the exact result.
 */
#include "merge/TextRoutines.h"

#include <gtest/gtest.h>

namespace {

QString u8(const char* s) { return QString::fromUtf8(s); }

// expected is the item count the caller wants, and -1 accepts any count. ok is the return value.
// items is what gets appended, even when the call returns false.
struct SplitCase {
    const char* name;
    const char* text;
    int expected;
    QByteArrayList items;
    bool ok;
};

class SplitTextCases : public ::testing::TestWithParam<SplitCase> {};

// The QString is made from Latin-1, so each byte becomes one character and both forms must give
// the same items.
TEST_P(SplitTextCases, BytesAndTextGiveTheSameItems) {
    const SplitCase& c = GetParam();
    QByteArrayList bytes;
    EXPECT_EQ(SplitText(bytes, ',', QByteArray(c.text), c.expected), c.ok);
    EXPECT_EQ(bytes, c.items);

    QStringList text;
    EXPECT_EQ(SplitText(text, QLatin1Char(','), QString::fromLatin1(c.text), c.expected), c.ok);
    QStringList wanted;
    for (const QByteArray& item : c.items)
        wanted.append(QString::fromLatin1(item));
    EXPECT_EQ(text, wanted);
}

INSTANTIATE_TEST_SUITE_P(
    Items, SplitTextCases,
    ::testing::Values(SplitCase{"empty_middle_item_kept", "a,,b", 3, {"a", "", "b"}, true},
                      SplitCase{"trailing_separator_adds_nothing_after", "a,b,", 3, {"a", "b"}, false},
                      SplitCase{"leading_separator_gives_empty_first", ",a", 2, {"", "a"}, true},
                      SplitCase{"any_count_with_minus_one", "x,y,z", -1, {"x", "y", "z"}, true},
                      SplitCase{"empty_text_has_no_items", "", 0, {}, true},
                      SplitCase{"lone_separator", ",", 1, {""}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Items are appended after "old", so the list is never cleared first.
TEST(SplitText, AppendsToWhatTheListHolds) {
    QByteArrayList list{"old"};
    EXPECT_TRUE(SplitText(list, ',', "a,b", 3));
    EXPECT_EQ(list, (QByteArrayList{"old", "a", "b"}));
}

TEST(SplitText, TextVersionNeverCutsADoubleByteCharacter) {
    // 表 is 0x95 0x5C in the code page: a byte split at "\" would cut it.
    QStringList list;
    EXPECT_TRUE(SplitText(list, QLatin1Char('\\'), u8("表\\ソ"), 2));
    EXPECT_EQ(list, (QStringList{u8("表"), u8("ソ")}));
}

// The separator is two characters long, and each whole "#^" is one cut.
TEST(SplitTextWide, SplitsAtAMultiCharacterSeparator) {
    QStringList list;
    EXPECT_TRUE(SplitTextWide(list, QStringLiteral("#^"), QStringLiteral("x#^y#^z#^w"), 4));
    EXPECT_EQ(list, (QStringList{QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z"), QStringLiteral("w")}));

    QStringList japanese;
    // The trailing 、 adds no empty item, so the count is 2.
    EXPECT_TRUE(SplitTextWide(japanese, u8("、"), u8("東京、大阪、"), 2));
    EXPECT_EQ(japanese, (QStringList{u8("東京"), u8("大阪")}));
}

// Both failing calls leave the list empty rather than adding anything.
TEST(SplitTextWide, EmptyTextOrSeparatorFails) {
    QStringList list;
    EXPECT_FALSE(SplitTextWide(list, QStringLiteral("#"), QString(), -1));
    EXPECT_FALSE(SplitTextWide(list, QString(), QStringLiteral("a#b"), -1));
    EXPECT_TRUE(list.isEmpty());
}

// A text of just "," holds one comma but counts 0, because single-character texts are not counted
// at all.
TEST(CountChar, CountsOnlyInTextsLongerThanOneCharacter) {
    EXPECT_EQ(CountChar(QStringLiteral("a,b,,c"), QLatin1Char(',')), 3);
    EXPECT_EQ(CountChar(u8("表ソ表"), u8("表").at(0)), 2);
    EXPECT_EQ(CountChar(QStringLiteral(","), QLatin1Char(',')), 0);
    EXPECT_EQ(CountChar(QString(), QLatin1Char(',')), 0);
}

TEST(ReverseText, ReversesCharactersAndKeepsSurrogatePairs) {
    EXPECT_EQ(ReverseText(QStringLiteral("12345")), QStringLiteral("54321"));
    EXPECT_EQ(ReverseText(u8("あいう")), u8("ういあ"));
    // 𠮷 is a surrogate pair, and its two UTF-16 units stay in their order when reversed.
    EXPECT_EQ(ReverseText(u8("a𠮷b")), u8("b𠮷a"));
    EXPECT_EQ(ReverseText(QString()), QString());
}

// LetterIndex maps a to z, in either case, onto 1 to 26, and anything else onto 0. IndexLetter
// turns 1 to 26 back into a lowercase letter. Stepping past z gives 27, which yields empty.
TEST(Letters, IndexLetterFollowsLetterIndex) {
    for (char c = 'a'; c < 'z'; ++c) {
        const QString letter{QLatin1Char(c)};
        EXPECT_EQ(IndexLetter(LetterIndex(letter) + 1), QString(QLatin1Char(static_cast<char>(c + 1)))) << c;
    }
    EXPECT_EQ(IndexLetter(LetterIndex(QStringLiteral("z")) + 1), QString());
    EXPECT_EQ(LetterIndex(QStringLiteral("a")), 1);
    EXPECT_EQ(LetterIndex(QStringLiteral("C")), 3);
    for (const QString& none : {QString(), QStringLiteral("ab"), QStringLiteral("1"), u8("ａ")})
        EXPECT_EQ(LetterIndex(none), 0) << none.toStdString();
    EXPECT_EQ(IndexLetter(0), QString());
    EXPECT_EQ(IndexLetter(27), QString());
}

TEST(NumericInput, KeysAndTexts) {
    // Digits, '.' and the two control codes 8 and 16 pass. '-', space, 13 and the full-width zero
    // do not.
    for (char16_t key : {u'0', u'9', u'.', char16_t(8), char16_t(16)})
        EXPECT_TRUE(IsNumberKey(QChar(key))) << int(key);
    for (char16_t key : {u'-', u'a', u' ', char16_t(13), u'０'})
        EXPECT_FALSE(IsNumberKey(QChar(key))) << int(key);

    // Numeric text may be empty and may hold '-' and '.' anywhere, any number of times. '+',
    // spaces, exponents and full-width digits fail it.
    for (const char* yes : {"", "123", "-1.5", "1-2", "..."})
        EXPECT_TRUE(IsNumericText(u8(yes)) && IsNumericText(QByteArray(yes))) << yes;
    for (const char* no : {"1a", " 1", "+1", "１２", "1e5"})
        EXPECT_FALSE(IsNumericText(u8(no)) || IsNumericText(QByteArray(no))) << no;
}

TEST(Unquote, KeepsTextBetweenTheFirstTwoQuotes) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"\"abc\"def", "abc"}, {"\"abc", "abc"}, {"abc\"", "abc\""},
                 {"\"\"x\"\"", ""},     {"plain", "plain"}, {"\"", ""},
                 {"\"表\"", "表"}};
    for (const auto& c : cases) {
        EXPECT_EQ(Unquote(u8(c.in)), u8(c.out)) << c.in;
        EXPECT_EQ(Unquote(QByteArray(c.in)), QByteArray(c.out)) << c.in;
    }
}

TEST(HasCsvExtension, OnlyTheAsciiExtensionInAnyCase) {
    for (const char* yes : {"a.csv", "B.CSV", "c.CsV", ".csv", "x.y.csv"})
        EXPECT_TRUE(HasCsvExtension(u8(yes))) << yes;
    // Only an ASCII ".csv" ending counts. A bare "csv", full-width letters and the long s in "cſv"
    // are all rejected.
    for (const char* no : {"a.txt", "acsv", "a.csvx", "a.ｃｓｖ", "csv", "a.cſv"})
        EXPECT_FALSE(HasCsvExtension(u8(no))) << no;
}

} // namespace
