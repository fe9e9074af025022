#include "ZbarReader.h"
#include "codes/PriBarcode.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TPriBarcode makeBarcode(int kind, const char* data, bool check, bool text = true, int dpi = 300) {
    TPriBarcode b;
    b.SetData(QString::fromUtf8(data));
    b.SetKind(static_cast<std::uint8_t>(kind));
    b.SetCheckDigit(check);
    b.SetShowText(text);
    b.SetDpi(dpi);
    return b;
}

// --- what is encoded: validation and check characters ---

struct EncodedCase {
    const char* name;
    int kind;
    const char* data;
    bool check;
    const char* encoded; // nullptr: rejected
};

class BarcodeEncoding : public ::testing::TestWithParam<EncodedCase> {};

TEST_P(BarcodeEncoding, ValidatesAndAddsTheCheckCharacter) {
    const EncodedCase& c = GetParam();
    QString text;
    std::string modules;
    const bool ok = makeBarcode(c.kind, c.data, c.check).MakeModules(text, modules);
    if (!c.encoded) {
        EXPECT_FALSE(ok);
        EXPECT_TRUE(makeBarcode(c.kind, c.data, c.check).MakeBitmap().isNull());
        return;
    }
    ASSERT_TRUE(ok);
    EXPECT_EQ(text, QString::fromUtf8(c.encoded));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BarcodeEncoding,
    ::testing::Values(
        // Modulus 10, weights 3, 1, 3, ... from the rightmost digit.
        EncodedCase{"ean13_check", 1, "490123456789", true, "4901234567894"},
        EncodedCase{"ean13_check_zero", 1, "000000000000", true, "0000000000000"},
        EncodedCase{"ean13_plain", 1, "4901234567894", false, "4901234567894"},
        EncodedCase{"ean8_check", 0, "4901234", true, "49012347"},
        EncodedCase{"ean8_plain", 0, "49012347", false, "49012347"},
        EncodedCase{"itf_check_makes_even", 2, "12345", true, "123457"},
        EncodedCase{"itf_plain_even", 2, "1234", false, "1234"},
        // Modulus 16 over the values in "0123456789-$:/.+ABCD", start and stop included,
        // inserted before the stop character.
        EncodedCase{"nw7_check", 3, "A123B", true, "A1239B"},
        EncodedCase{"nw7_check_plus", 3, "A0B", true, "A0+B"},
        EncodedCase{"nw7_plain", 3, "C-$:/.+D", false, "C-$:/.+D"},
        // Lengths and first characters that do not fit the kind.
        EncodedCase{"ean13_short", 1, "49012345678", true, nullptr},
        EncodedCase{"ean13_check_on_full", 1, "4901234567894", true, nullptr},
        EncodedCase{"ean8_long", 0, "490123470", false, nullptr},
        EncodedCase{"itf_odd_without_check", 2, "12345", false, nullptr},
        EncodedCase{"itf_even_with_check", 2, "1234", true, nullptr},
        EncodedCase{"itf_empty", 2, "", false, nullptr},
        EncodedCase{"nw7_bad_start", 3, "E123B", false, nullptr},
        EncodedCase{"nw7_lower_start", 3, "a123b", false, nullptr},
        EncodedCase{"nw7_empty", 3, "", false, nullptr},
        // Characters the symbology cannot carry fail when they are encoded.
        EncodedCase{"ean13_letter", 1, "49012345678X", true, nullptr},
        EncodedCase{"ean8_letter_no_check", 0, "4901234X", false, nullptr},
        EncodedCase{"itf_letter", 2, "12A4", false, nullptr},
        EncodedCase{"itf_fullwidth_digit", 2, "１２", false, nullptr},
        EncodedCase{"nw7_outside_set", 3, "A12*B", false, nullptr},
        EncodedCase{"nw7_outside_set_check", 3, "A12*B", true, nullptr},
        EncodedCase{"unknown_kind", 4, "12345678", false, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Barcode, Modulus16WrapsToZero) {
    // A=16, 0=0, B=17: 33 mod 16 = 1, check index 15 ("+"). A=16, /=13, D=19: 48 mod 16
    // = 0 gives index 0.
    EXPECT_EQ(TPriBarcode::Modulus16(QStringLiteral("A0B")), QLatin1Char('+'));
    EXPECT_EQ(TPriBarcode::Modulus16(QStringLiteral("A/D")), QLatin1Char('0'));
    EXPECT_TRUE(TPriBarcode::Modulus16(QStringLiteral("A?B")).isNull());
    EXPECT_EQ(TPriBarcode::Modulus10(QStringLiteral("4901234")), 7);
    EXPECT_EQ(TPriBarcode::Modulus10(QStringLiteral("49x1234")), -1);
}

// --- module strings ---

TEST(Barcode, Ean13ModuleStringLayout) {
    QString text;
    std::string m;
    ASSERT_TRUE(makeBarcode(1, "4901234567894", false).MakeModules(text, m));
    ASSERT_EQ(m.size(), 115u);
    EXPECT_EQ(m.substr(0, 13), "0030000000202");
    EXPECT_EQ(m.substr(55, 5), "02020");
    EXPECT_EQ(m.substr(102), "2020030000000");
    // One text marker for each of the 13 digits plus the unused one at the end.
    EXPECT_EQ(std::count_if(m.begin(), m.end(), [](char k) { return k == '3' || k == '4'; }), 14);
    // First digit 4 selects L G L L G G for digits 2-7: digit 9 in L, digit 0 in G.
    EXPECT_EQ(m.substr(13, 7), "3001011");
    EXPECT_EQ(m.substr(20, 7), "3100111");
    EXPECT_EQ(m.substr(60, 7), "4001110"); // digit 8 (5) in R
}

TEST(Barcode, Ean8ModuleStringLayout) {
    QString text;
    std::string m;
    ASSERT_TRUE(makeBarcode(0, "49012347", false).MakeModules(text, m));
    ASSERT_EQ(m.size(), 81u);
    EXPECT_EQ(m.substr(0, 10), "0000000202");
    EXPECT_EQ(m.substr(38, 5), "02020");
    EXPECT_EQ(m.substr(71), "2020000000");
    EXPECT_EQ(std::count_if(m.begin(), m.end(), [](char k) { return k == '3' || k == '4'; }), 8);
}

TEST(Barcode, Nw7AndItfModuleStrings) {
    QString text;
    std::string m;
    ASSERT_TRUE(makeBarcode(3, "A0:A", false).MakeModules(text, m));
    EXPECT_EQ(m, "10111000100010" "10101000111000" "11101011101110" "10111000100010");

    ASSERT_TRUE(makeBarcode(2, "12", false).MakeModules(text, m));
    // 1 = wide narrow narrow narrow wide in the bars, 2 = narrow wide narrow narrow wide
    // in the spaces.
    EXPECT_EQ(m, "1010" "1110" "1000" "10" "10" "111000" "11101");
}

// --- the picture ---

TEST(Barcode, BitmapGeometryAt300Dpi) {
    // 0.3 mm modules are 3 pixels, margins 23 and 47, bars 3 x 115 x 228 / 373 = 210 high.
    const QImage image = makeBarcode(1, "4901234567894", false, false).MakeBitmap();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), 391);
    EXPECT_EQ(image.height(), 304);
    auto dark = [&](int x, int y) { return qGray(image.pixel(x, y)) < 128; };
    // First guard bar: module 10 at x = 23 + 30, longer by 47 div 2 below the bars.
    EXPECT_FALSE(dark(52, 100));
    EXPECT_TRUE(dark(53, 47));
    EXPECT_TRUE(dark(55, 47 + 210 + 22));
    EXPECT_FALSE(dark(55, 47 + 210 + 23));
    EXPECT_FALSE(dark(53, 46));
    // A data bar stops at the bar height.
    const int x = 23 + 3 * 16; // digit 2 ("9", L "0001011"): module 16 is a bar
    EXPECT_TRUE(dark(x, 47 + 209));
    EXPECT_FALSE(dark(x, 47 + 210));

    EXPECT_TRUE(makeBarcode(1, "4901234567894", false, true, 0).MakeBitmap().isNull());
    EXPECT_TRUE(makeBarcode(1, "4901234567894", false, true, 5).MakeBitmap().isNull());
}

int darkPixels(const QImage& image, QRect area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += qGray(image.pixel(x, y)) < 128;
    return n;
}

TEST(Barcode, HumanReadableTextSitsUnderItsModules) {
    const QImage with = makeBarcode(1, "4901234567894", false, true).MakeBitmap();
    const QImage without = makeBarcode(1, "4901234567894", false, false).MakeBitmap();
    // The first digit is written from the right edge of module 2 (x = 32) in the quiet
    // zone, left of the start guard (x = 53).
    const QRect firstDigit(32, 257, 53 - 32, 304 - 257);
    EXPECT_GT(darkPixels(with, firstDigit), 20);
    EXPECT_EQ(darkPixels(without, firstDigit), 0);
    // Nothing is drawn for the trailing marker, which has no character left.
    const QRect trailing(23 + 3 * 108, 257, 391 - (23 + 3 * 108), 304 - 257);
    EXPECT_EQ(darkPixels(with, trailing), 0);

    // NW-7 and ITF spread their characters under the bars.
    for (auto [kind, data] : {std::pair{3, "A123B"}, std::pair{2, "1234"}}) {
        const QImage t = makeBarcode(kind, data, false, true).MakeBitmap();
        const QImage p = makeBarcode(kind, data, false, false).MakeBitmap();
        const int barsBottom = t.height() - 47;
        const QRect below(0, barsBottom, t.width(), 47);
        EXPECT_GT(darkPixels(t, below), 50) << data;
        EXPECT_EQ(darkPixels(p, below), 0) << data;
    }
}

// --- the outside decoder ---

struct DecodeCase {
    const char* name;
    int kind;
    const char* data;
    bool check;
    const char* type;
    const char* decoded;
};

class BarcodeDecodes : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(BarcodeDecodes, ZbarReadsExactlyTheEncodedText) {
    const DecodeCase& c = GetParam();
    for (bool text : {false, true}) {
        const QImage image = makeBarcode(c.kind, c.data, c.check, text).MakeBitmap();
        ASSERT_FALSE(image.isNull());
        const std::vector<TDecodedSymbol> found = ZbarRead(image, TZbarLook::Linear);
        ASSERT_EQ(found.size(), 1u) << "text " << text;
        EXPECT_EQ(found[0].type, QLatin1String(c.type));
        EXPECT_EQ(found[0].data, QByteArray(c.decoded)) << "text " << text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BarcodeDecodes,
    ::testing::Values(DecodeCase{"ean13_check", 1, "490123456789", true, "EAN-13", "4901234567894"},
                      DecodeCase{"ean13_plain", 1, "4512345678906", false, "EAN-13", "4512345678906"},
                      DecodeCase{"ean13_leading_zero", 1, "012345678901", true, "EAN-13", "0123456789012"},
                      DecodeCase{"ean13_all_first_digits", 1, "978020137962", true, "EAN-13", "9780201379624"},
                      DecodeCase{"ean8_check", 0, "4901234", true, "EAN-8", "49012347"},
                      DecodeCase{"ean8_plain", 0, "96385074", false, "EAN-8", "96385074"},
                      DecodeCase{"itf_check", 2, "12345", true, "I2/5", "123457"},
                      DecodeCase{"itf_plain", 2, "00123456789012", false, "I2/5", "00123456789012"},
                      DecodeCase{"itf_check_long", 2, "1234567890123", true, "I2/5", "12345678901231"},
                      DecodeCase{"nw7_check", 3, "A123B", true, "Codabar", "A1239B"},
                      DecodeCase{"nw7_plain", 3, "A40156B", false, "Codabar", "A40156B"},
                      DecodeCase{"nw7_all_characters", 3, "D0123456789-$:/.+C", false, "Codabar",
                                 "D0123456789-$:/.+C"},
                      DecodeCase{"nw7_long_check", 3, "C1234567890D", true, "Codabar", "C1234567890.D"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
