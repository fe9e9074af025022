/*
 * Checks the code page 932 conversion both ways: each character row must encode to exact bytes and
 * decode back, ASCII must come out the same on both conversion paths, and unencodable or broken
 * input must become '?' or a replacement character. The buffer helpers must cut text only at whole
 * characters.
 */
#include "io/Cp932.h"

#include <gtest/gtest.h>

namespace {

struct RoundTrip {
    const char* name;
    const char* utf8;
    QByteArray bytes; // code page 932
};

class Cp932RoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(Cp932RoundTrip, EncodesAndDecodesExactly) {
    const RoundTrip& c = GetParam();
    const QString text = QString::fromUtf8(c.utf8);
    EXPECT_EQ(cp932::encode(text), c.bytes);
    EXPECT_EQ(cp932::decode(c.bytes), text);
}

// The so_second_byte_5c row has trail bytes equal to the ASCII backslash byte, so neither
// direction may treat the second byte of a pair as a character of its own.
INSTANTIATE_TEST_SUITE_P(
    Characters, Cp932RoundTrip,
    ::testing::Values(RoundTrip{"ascii", "ABC 123", QByteArray("ABC 123")},
                      RoundTrip{"kanji", "漢字", QByteArray("\x8A\xBF\x8E\x9A")},
                      RoundTrip{"halfwidth_kana", "ｱｲｳ", QByteArray("\xB1\xB2\xB3")},
                      RoundTrip{"wave_dash", "～", QByteArray("\x81\x60")},
                      RoundTrip{"circled_one", "①", QByteArray("\x87\x40")},
                      RoundTrip{"kabushiki", "㈱", QByteArray("\x87\x8A")},
                      RoundTrip{"backslash_byte", "C:\\data", QByteArray("C:\\data")},
                      RoundTrip{"so_second_byte_5c", "ソ表", QByteArray("\x83\x5C\x95\x5C")},
                      RoundTrip{"nec_ibm_kanji", "髙", QByteArray("\xFB\xFC")}),
    [](const auto& info) { return std::string(info.param.name); });

// Text of ASCII alone takes a shorter way than text with any other character; both must
// give every one of the 128 code units the same byte.
TEST(Cp932, AsciiIsTheSameWithOrWithoutOtherCharacters) {
    QByteArray bytes;
    QString text;
    // All 128 units, NUL included; appending one kanji below sends the same prefix through the
    // non-ASCII path.
    for (int c = 0; c < 0x80; ++c) {
        bytes.append(char(c));
        text.append(QChar(c));
    }
    const QByteArray kanji("\x8A\xBF", 2);
    EXPECT_EQ(cp932::encode(text), bytes);
    EXPECT_EQ(cp932::encode(text + QString::fromUtf8("漢")), bytes + kanji);
    EXPECT_EQ(cp932::decode(bytes), text);
    EXPECT_EQ(cp932::decode(bytes + kanji), text + QString::fromUtf8("漢"));
}

TEST(Cp932, UnencodableCharacterBecomesQuestionMark) {
    // The emoji is a surrogate pair of two QChars yet yields a single '?', and the letters around
    // it are kept.
    EXPECT_EQ(cp932::encode(QString::fromUtf8("a😀b")), QByteArray("a?b"));
}

TEST(Cp932, BrokenBytesDecodeWithoutReadingPastTheEnd) {
    // A lone lead byte at the end and an invalid trail byte.
    const QString s = cp932::decode(QByteArray("A\x82", 2));
    EXPECT_EQ(s.size(), 2);
    EXPECT_EQ(s.at(0), QLatin1Char('A'));
    EXPECT_EQ(s.at(1), QChar(QChar::ReplacementCharacter));
    EXPECT_FALSE(cp932::decode(QByteArray("\x82\x20", 2)).isEmpty());
}

TEST(Cp932, BufferCopyNeverSplitsADoubleByteCharacter) {
    // Four bytes leave room for three text bytes and a terminator: あ fills two, い would need two
    // more, so copying stops after あ.
    char buf[4];
    cp932::copyToBuffer(QString::fromUtf8("あいう"), buf, sizeof buf); // 6 bytes do not fit in 3
    EXPECT_EQ(QByteArray(buf), QByteArray("\x82\xA0"));
    EXPECT_EQ(cp932::fromBuffer(buf, sizeof buf), QString::fromUtf8("あ"));
}

} // namespace
