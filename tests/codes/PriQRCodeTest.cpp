/*
 * Checks TPriQRCode end to end: its codewords against two hand-worked symbols, its choice of one
 * mode, its version and result-code rules, and its bitmaps. Bitmaps are read back with a zbar
 * reader, and capacities and whole module matrices are compared with libqrencode. Several tests
 * reuse one encoder across Encode calls, so they rely on each Encode replacing the previous symbol
 * before Version, Mode, Mask, Size, Matrix or MakeBitmap are read. The last tests run the
 * command-line tool's qr and barcode commands through RunTool and compare its PNG output with what
 * TPriQRCode and TPriBarcode draw in process.
 */
#include "QRPayloads.h"
#include "support/TestSupport.h"
#include "support/ToolRun.h"
#include "ZbarReader.h"
#include "codes/PriBarcode.h"
#include "codes/PriQRCode.h"
#include "codes/QRTables.h"
#include "io/Cp932.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <qrencode.h>

// Encodes with a mask given by the caller; exported by libqrencode for its own tests.
extern "C" QRcode* QRcode_encodeMask(QRinput* input, int mask);

namespace {

// Level letters indexed by the TErrorMode value 0 to 3, used only to label failure messages.
const char* const kLevels = "LMQH";

// Reads the image with the reader limited to QR and returns the data only when exactly one symbol
// of type QR-Code is found. Any other outcome yields a fixed marker, so the caller's comparison
// fails visibly instead of indexing an empty result.
QByteArray decodeOne(const QImage& image) {
    const std::vector<TDecodedSymbol> found = ZbarRead(image, TZbarLook::QR);
    if (found.size() != 1 || found[0].type != QLatin1String("QR-Code"))
        return QByteArray("<not decoded>");
    return found[0].data;
}

// IntToBitString writes the low width bits, most significant first: 5 in 4 bits is 0101, and 0x1FF
// in 2 bits keeps only the low 11. Widths 2, 4 and 32 are accepted, while 1, 0 and 33 must each
// throw EConvertError with the fixed message. Reaching ADD_FAILURE means no exception was thrown.
TEST(IntToBitString, WritesWidthBitsAndRejectsOtherWidths) {
    EXPECT_EQ(IntToBitString(5, 4), QStringLiteral("0101"));
    EXPECT_EQ(IntToBitString(0x1FF, 2), QStringLiteral("11"));
    EXPECT_EQ(IntToBitString(0xFFFFFFFF, 32), QString(32, QLatin1Char('1')));
    for (int width : {1, 0, 33}) {
        try {
            IntToBitString(1, width);
            ADD_FAILURE() << "width " << width;
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("第二パラメータが範囲外です。"));
        }
    }
}

// Codewords of two symbols worked out by hand from the symbology's rules.
TEST(QRCode, DataAndErrorCorrectionCodewords) {
    TPriQRCode qr;
    // Version 1 at M has 16 data and 10 error correction codewords, 26 in all. The data start with
    // mode 0001 and a 10-bit count of 8, giving 0x10 0x20. The digits follow in groups of three
    // (012 becomes 0000001100, which completes 0x0C), then the pad bytes 0xEC and 0x11 alternate
    // up to 16.
    ASSERT_EQ(qr.Encode(QByteArray("01234567"), 0, 1, emM), 0);
    EXPECT_EQ(qr.Version(), 1);
    EXPECT_EQ(qr.Codewords(),
              (std::vector<std::uint8_t>{0x10, 0x20, 0x0C, 0x56, 0x61, 0x80, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11, 0xEC,
                                         0x11, 0xEC, 0x11, 0xA5, 0x24, 0xD4, 0xC1, 0xED, 0x36, 0xC7, 0x87, 0x2C, 0x55}));

    // HELLO WORLD at Q uses version 1's 13 data and 13 error correction codewords. The values 32
    // and 91 are mode 0010 and a 9-bit count of 11, followed by the first bits of HE, where 17 ×
    // 45 + 14 = 779 in 11 bits.
    ASSERT_EQ(qr.Encode(QByteArray("HELLO WORLD"), 0, 1, emQ), 0);
    EXPECT_EQ(qr.Codewords(), (std::vector<std::uint8_t>{32, 91, 11, 120, 209, 114, 220, 77, 67, 64, 236, 17, 236,
                                                         168, 72, 22, 82, 217, 54, 156, 0, 46, 15, 180, 122, 16}));
}

// One text and the mode number Encode must settle on: 0 numeric, 1 alphanumeric, 2 byte, 3 kanji.
struct ModeCase {
    const char* name;
    QByteArray data;
    int mode;
};

class QRModeChoice : public ::testing::TestWithParam<ModeCase> {};

// Encode picks one mode for the whole text: the mode must match the case, and the bitmap at 2
// pixels per module must decode back to the exact input bytes.
TEST_P(QRModeChoice, OneModeFromTheContent) {
    TPriQRCode qr;
    ASSERT_EQ(qr.Encode(GetParam().data, 0, 2, emM), 0);
    EXPECT_EQ(qr.Mode(), GetParam().mode);
    EXPECT_EQ(decodeOne(qr.MakeBitmap()), GetParam().data);
}

// Cases at the borders of each mode. A single lower-case letter forces byte. Kanji covers
// Shift-JIS pairs with lead bytes in 0x81–0x9F and 0xE0–0xEA, while lead 0xED falls back to byte.
// Any ASCII, half-width katakana, lone trailing lead byte or control byte in the text forces byte
// for all of it.
INSTANTIATE_TEST_SUITE_P(
    Texts, QRModeChoice,
    ::testing::Values(ModeCase{"digits", "0123456789", 0}, ModeCase{"upper_digits_space", "HELLO WORLD 12345", 1},
                      ModeCase{"alphanumeric_symbols", "$%*+-./: AZ", 1},
                      ModeCase{"one_lower_case_letter", "HELLo WORLD", 2},
                      ModeCase{"kanji", cp932::encode(QString::fromUtf8("漢字テスト")), 3},
                      ModeCase{"full_width_space_and_circled", cp932::encode(QString::fromUtf8("　①")), 3},
                      ModeCase{"second_lead_range", QByteArray("\xE0\x40\xEA\xA4"), 3},
                      ModeCase{"lead_above_EB_is_byte", QByteArray("\xED\x40"), 2},
                      ModeCase{"kanji_and_ascii_mixed", cp932::encode(QString::fromUtf8("漢字 and ASCII")), 2},
                      ModeCase{"halfwidth_katakana", cp932::encode(QString::fromUtf8("ｶﾀｶﾅ")), 2},
                      ModeCase{"trailing_lead_byte", QByteArray("\x8A\xBF\x8E", 3), 2},
                      ModeCase{"control_and_high_bytes", QByteArray("a\r\n\x01\xFF\x80", 6), 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(QRCode, VersionRule) {
    TPriQRCode qr;
    // A count equal to a version's capacity takes the next version.
    ASSERT_EQ(qr.Encode(QByteArray(40, '7'), 0, 1, emL), 0);
    // Version 1 at L holds 41 digits, but only 40 stay at version 1 here; the 41 in the next call
    // reach version 2.
    EXPECT_EQ(qr.Version(), 1);
    ASSERT_EQ(qr.Encode(QByteArray(41, '7'), 0, 1, emL), 0);
    EXPECT_EQ(qr.Version(), 2);
    // The same edge at version 9 for each mode and level: capacity minus one stays at 9, the
    // capacity itself moves to 10, and the payload's mode must be kept across the move.
    for (int mode = 0; mode < 4; ++mode)
        for (int level = 0; level < 4; ++level) {
            const int capacity = qrtables::characterCapacity(9, level, mode);
            ASSERT_EQ(qr.Encode(QRPayload(mode, capacity - 1), 0, 1, TErrorMode(level)), 0);
            EXPECT_EQ(qr.Version(), 9) << mode << level;
            ASSERT_EQ(qr.Encode(QRPayload(mode, capacity), 0, 1, TErrorMode(level)), 0);
            EXPECT_EQ(qr.Version(), 10) << mode << level;
            EXPECT_EQ(qr.Mode(), mode);
        }
    // The requested version is a minimum.
    ASSERT_EQ(qr.Encode(QByteArray("HELLO"), 5, 1, emM), 0);
    EXPECT_EQ(qr.Version(), 5);
    // Size is 17 + 4 × version modules per side: 17 + 20 = 37.
    EXPECT_EQ(qr.Size(), 37);
    // 60 bytes at M need version 4, so a requested 1 is raised, not enforced.
    ASSERT_EQ(qr.Encode(QRPayload(2, 60), 1, 1, emM), 0);
    EXPECT_EQ(qr.Version(), 4);
    // A negative request behaves like 0 and yields the smallest fitting version.
    ASSERT_EQ(qr.Encode(QByteArray("HELLO"), -3, 1, emM), 0);
    EXPECT_EQ(qr.Version(), 1);
}

TEST(QRCode, ResultCodes) {
    TPriQRCode qr;
    // Both overloads, bytes and QString, report an empty text the same way.
    EXPECT_EQ(qr.Encode(QByteArray(), 0, 3, emM), TPriQRCode::qrEmpty);
    EXPECT_EQ(qr.Encode(QString(), 0, 3, emM), TPriQRCode::qrEmpty);
    // 2953 bytes fill version 40 at L exactly, which the version rule does not accept.
    EXPECT_EQ(qr.Encode(QRPayload(2, 2952), 0, 3, emL), TPriQRCode::qrEncoded);
    EXPECT_EQ(qr.Version(), 40);
    EXPECT_EQ(qr.Encode(QRPayload(2, 2953), 0, 3, emL), TPriQRCode::qrTooLong);
    // 2000 bytes exceed version 40's byte capacity at H, 1273, which is far below L's.
    EXPECT_EQ(qr.Encode(QRPayload(2, 2000), 0, 3, emH), TPriQRCode::qrTooLong);
    // 7089 digits fill version 40 at L exactly, so they are refused by the same equal-to-capacity
    // rule as the 2953 bytes.
    EXPECT_EQ(qr.Encode(QRPayload(0, 7089), 0, 3, emL), TPriQRCode::qrTooLong);
    // A requested version of 41 and a TErrorMode of 7 are out of range and give qrFailed rather
    // than qrTooLong.
    EXPECT_EQ(qr.Encode(QByteArray("1"), 41, 3, emM), TPriQRCode::qrFailed);
    EXPECT_EQ(qr.Encode(QByteArray("1"), 0, 3, TErrorMode(7)), TPriQRCode::qrFailed);
    // A failed Encode leaves nothing to draw.
    EXPECT_TRUE(qr.MakeBitmap().isNull());
    // Size drops to 0 as well, so the failed calls removed the earlier version 40 symbol.
    EXPECT_EQ(qr.Size(), 0);
}

// Checks the bitmap layout: a 4-module light quiet zone on every side, then each module drawn as a
// square of module-width pixels. For version 1 at 3 pixels per module the side is (21 + 2 × 4) × 3
// = 87. The quiet zone covers pixels 0 to 11, and the symbol covers pixels 12 to 74.
TEST(QRCode, BitmapSizeModulesAndQuietZone) {
    TPriQRCode qr;
    // Before any Encode there is nothing to draw.
    EXPECT_TRUE(qr.MakeBitmap().isNull());
    ASSERT_EQ(qr.Encode(QByteArray("HELLO"), 0, 3, emM), 0);
    const QImage image = qr.MakeBitmap();
    ASSERT_EQ(image.size(), QSize(87, 87));
    // A pixel counts as dark when its grey level is below 128; Matrix holds 0 for a dark module,
    // which the comparison below relies on.
    auto dark = [&](int x, int y) { return qGray(image.pixel(x, y)) < 128; };
    // Rows and columns 11 and 75 are the quiet-zone pixels touching the symbol, so they must be
    // light along their whole length.
    for (int i = 0; i < 87; ++i) {
        EXPECT_FALSE(dark(i, 11));
        EXPECT_FALSE(dark(11, i));
        EXPECT_FALSE(dark(i, 87 - 12));
        EXPECT_FALSE(dark(87 - 12, i));
    }
    // Every module is a 3 x 3 square matching the matrix.
    for (int r = 0; r < 21; ++r)
        for (int c = 0; c < 21; ++c)
            for (int k = 0; k < 9; ++k)
                ASSERT_EQ(dark(12 + 3 * c + k % 3, 12 + 3 * r + k / 3), qr.Matrix()[size_t(r * 21 + c)] == 0);

    // A module width of 0 still encodes but gives a null image; 10 pixels per module gives (21 +
    // 8) × 10 = 290.
    ASSERT_EQ(qr.Encode(QByteArray("HELLO"), 0, 0, emM), 0);
    EXPECT_TRUE(qr.MakeBitmap().isNull());
    ASSERT_EQ(qr.Encode(QByteArray("HELLO"), 0, 10, emM), 0);
    EXPECT_EQ(qr.MakeBitmap().width(), 290);
}

// Every mode at every level over a spread of versions, each filled to the most its
// version holds, and a short text raised to a requested version.
TEST(QRCode, EveryModeLevelAndVersionSpreadDecodes) {
    // For each mode and level, a payload one short of characterCapacity at each listed version
    // must land exactly on that version, keep that mode and decode back. The seed mixes version,
    // level and mode, so every case gets different content.
    for (int mode = 0; mode < 4; ++mode)
        for (int level = 0; level < 4; ++level) {
            for (int version : {1, 2, 7, 10, 27, 40}) {
                const QByteArray data = QRPayload(mode, qrtables::characterCapacity(version, level, mode) - 1,
                                                  unsigned(version * 16 + level * 4 + mode));
                TPriQRCode qr;
                ASSERT_EQ(qr.Encode(data, 0, 2, TErrorMode(level)), 0);
                ASSERT_EQ(qr.Version(), version);
                ASSERT_EQ(qr.Mode(), mode);
                EXPECT_EQ(decodeOne(qr.MakeBitmap()), data)
                    << "mode " << mode << " level " << kLevels[level] << " version " << version;
            }
            // Three characters at a requested version 12 leave most of the symbol as pad
            // codewords, checking that a raised version still decodes.
            const QByteArray shortText = QRPayload(mode, 3);
            TPriQRCode qr;
            ASSERT_EQ(qr.Encode(shortText, 12, 2, TErrorMode(level)), 0);
            ASSERT_EQ(qr.Version(), 12);
            EXPECT_EQ(decodeOne(qr.MakeBitmap()), shortText) << "mode " << mode << " level " << kLevels[level];
        }
}

// Forces each of the 40 versions at each level; the mode rotates with version + level, so every
// mode meets every level across the versions.
TEST(QRCode, AllVersionsAtAllLevelsDecode) {
    for (int version = 1; version <= 40; ++version)
        for (int level = 0; level < 4; ++level) {
            // Half full, so the pad codewords and the data share the blocks.
            const int mode = (version + level) % 4;
            // Half the capacity plus one: version 1 at L picks mode 1, whose 25-character capacity
            // gives 13 characters.
            const QByteArray data = QRPayload(mode, qrtables::characterCapacity(version, level, mode) / 2 + 1);
            TPriQRCode qr;
            ASSERT_EQ(qr.Encode(data, version, 2, TErrorMode(level)), 0);
            ASSERT_EQ(qr.Version(), version);
            EXPECT_EQ(decodeOne(qr.MakeBitmap()), data) << "version " << version << " level " << kLevels[level];
        }
}

// The capacities the version rule works from, against an outside encoder: the most
// characters it fits into each version.
TEST(QRCode, CapacitiesMatchAnOutsideEncoder) {
    // Maps the level index 0–3 to libqrencode's levels in the order L, M, Q, H.
    static const QRecLevel levels[] = {QR_ECLEVEL_L, QR_ECLEVEL_M, QR_ECLEVEL_Q, QR_ECLEVEL_H};
    // Returns the version libqrencode chooses on its own (version 0 asks for the smallest), or 0
    // when it cannot encode. Byte payloads go through encodeData as raw bytes. The others go
    // through encodeString, case-sensitive, with the kanji hint only for mode 3 so Shift-JIS pairs
    // are read as kanji.
    auto outsideVersion = [](int mode, const QByteArray& data, QRecLevel level) {
        QRcode* code = mode == 2 ? QRcode_encodeData(int(data.size()), reinterpret_cast<const unsigned char*>(data.constData()), 0, level)
                                 : QRcode_encodeString(data.constData(), 0, level, mode == 3 ? QR_MODE_KANJI : QR_MODE_8, 1);
        const int v = code ? code->version : 0;
        QRcode_free(code);
        return v;
    };
    for (int level = 0; level < 4; ++level)
        for (int version = 1; version <= 40; ++version)
            for (int mode = 0; mode < 4; ++mode) {
                // Byte mode is checked at all 40 versions, and the other modes only at the
                // versions the encoder tests above use.
                const bool spread = version == 1 || version == 9 || version == 10 || version == 26 || version == 27
                                    || version == 40;
                if (mode != 2 && !spread)
                    continue;
                const int capacity = qrtables::characterCapacity(version, level, mode);
                // characterCapacity must be exactly the most libqrencode fits: that many
                // characters give this version, and one more gives the next version, or failure
                // (0) past version 40. Encode already moves up at the capacity itself.
                EXPECT_EQ(outsideVersion(mode, QRPayload(mode, capacity), levels[level]), version)
                    << "mode " << mode << " level " << kLevels[level] << " version " << version;
                EXPECT_EQ(outsideVersion(mode, QRPayload(mode, capacity + 1), levels[level]), version < 40 ? version + 1 : 0)
                    << "mode " << mode << " level " << kLevels[level] << " version " << version;
            }
}

// The same segment, version, level and mask through an outside encoder must give the
// very same modules: data stream, error correction, interleaving, placement, function
// patterns, masking, format and version information.
TEST(QRCode, ModulesMatchAnOutsideEncoderGivenTheSameMask) {
    static const QRecLevel levels[] = {QR_ECLEVEL_L, QR_ECLEVEL_M, QR_ECLEVEL_Q, QR_ECLEVEL_H};
    // Index order matches the mode numbers 0–3 used by Encode.
    static const QRencodeMode modes[] = {QR_MODE_NUM, QR_MODE_AN, QR_MODE_8, QR_MODE_KANJI};
    int compared = 0;
    for (int version = 1; version <= 40; ++version)
        for (int level = 0; level < 4; ++level) {
            // The mode rotates with version × 3 + level. The fill grows with the level, from a
            // fifth to four fifths of capacity, so placement is checked in both sparse and nearly
            // full symbols.
            const int mode = (version * 3 + level) % 4;
            const QByteArray data = QRPayload(mode, qrtables::characterCapacity(version, level, mode) * (level + 1) / 5 + 1,
                                              unsigned(version + 100 * level));
            TPriQRCode qr;
            ASSERT_EQ(qr.Encode(data, version, 1, TErrorMode(level)), 0);
            ASSERT_EQ(qr.Mode(), mode);

            // One segment in the same mode at the same fixed version and level leaves libqrencode
            // only the mask to choose, and that is forced to the one Encode picked.
            QRinput* input = QRinput_new2(version, levels[level]);
            ASSERT_EQ(QRinput_append(input, modes[mode], int(data.size()),
                                     reinterpret_cast<const unsigned char*>(data.constData())),
                      0);
            QRcode* code = QRcode_encodeMask(input, qr.Mask());
            QRinput_free(input);
            ASSERT_NE(code, nullptr);
            ASSERT_EQ(code->version, version);
            const int n = qr.Size();
            int differing = 0;
            // libqrencode marks a dark module in bit 0 of each byte, and Matrix uses 0 for dark,
            // so the two are compared as booleans module by module.
            for (int i = 0; i < n * n; ++i)
                differing += (code->data[i] & 1) != (qr.Matrix()[size_t(i)] == 0);
            QRcode_free(code);
            EXPECT_EQ(differing, 0) << "version " << version << " level " << kLevels[level] << " mode " << mode;
            ++compared;
        }
    // One comparison per version and level: 40 × 4.
    EXPECT_EQ(compared, 160);
}

// --- sorvela-tool qr ---

using testing_support::ToolRun;

// Runs the command-line tool with the given arguments and returns its exit status and error
// output.
ToolRun runTool(const QStringList& args) { return testing_support::RunTool(args); }

// The tool takes UTF-8 text and encodes it as cp932, so the decoded bytes equal cp932::encode of
// the text. Version 4 is 33 modules, and with a 4-module quiet zone on each side at 4 pixels per
// module the width is (33 + 8) × 4 = 164.
TEST(QRTool, EncodesUtf8TextAsShiftJis) {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("q.png"));
    const QString text = QString::fromUtf8("ラベル印刷 Sorvela 漢字");
    ToolRun r = runTool({QStringLiteral("qr"), QStringLiteral("--data"), text, QStringLiteral("--level"),
                         QStringLiteral("H"), QStringLiteral("--version"), QStringLiteral("4"), QStringLiteral("--module"),
                         QStringLiteral("4"), QStringLiteral("-o"), out});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QImage image(out);
    EXPECT_EQ(image.width(), (33 + 8) * 4);
    EXPECT_EQ(decodeOne(image), cp932::encode(text));

    // Each of these exits with status 1: empty data, 3000 bytes (more than version 40 holds at any
    // level, reported by naming version 40), a character with no cp932 form, and an unknown level
    // letter.
    r = runTool({QStringLiteral("qr"), QStringLiteral("--data"), QString(), QStringLiteral("-o"), out});
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(r.err.isEmpty());
    r = runTool({QStringLiteral("qr"), QStringLiteral("--data"), QString(3000, QLatin1Char('a')), QStringLiteral("-o"), out});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("version 40")));
    r = runTool({QStringLiteral("qr"), QStringLiteral("--data"), QString::fromUtf8("😀"), QStringLiteral("-o"), out});
    EXPECT_EQ(r.status, 1);
    r = runTool({QStringLiteral("qr"), QStringLiteral("--data"), QStringLiteral("x"), QStringLiteral("--level"),
                 QStringLiteral("X"), QStringLiteral("-o"), out});
    EXPECT_EQ(r.status, 1);
}

// At 300 dpi, kind 1 with 12 digits and --check decodes as 13 digits with the check digit
// appended, and the image size is fixed for these settings.
TEST(BarcodeTool, DrawsAt300DpiAndRejectsBadData) {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("b.png"));
    ToolRun r = runTool({QStringLiteral("barcode"), QStringLiteral("--kind"), QStringLiteral("1"), QStringLiteral("--data"),
                         QStringLiteral("490123456789"), QStringLiteral("--check"), QStringLiteral("--text"),
                         QStringLiteral("-o"), out});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QImage image(out);
    EXPECT_EQ(image.size(), QSize(391, 304));
    const std::vector<TDecodedSymbol> found = ZbarRead(image, TZbarLook::Linear);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].data, QByteArray("4901234567894"));

    // The kind may also be given by name; for NW-7 A123B the check character 9 goes before the
    // stop character B.
    r = runTool({QStringLiteral("barcode"), QStringLiteral("--kind"), QStringLiteral("nw7"), QStringLiteral("--data"),
                 QStringLiteral("A123B"), QStringLiteral("--check"), QStringLiteral("-o"), out});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    ASSERT_EQ(ZbarRead(QImage(out), TZbarLook::Linear).size(), 1u);
    EXPECT_EQ(ZbarRead(QImage(out), TZbarLook::Linear)[0].data, QByteArray("A1239B"));

    // Data the kind does not accept, and a kind number with no barcode (below), both exit with
    // status 1.
    r = runTool({QStringLiteral("barcode"), QStringLiteral("--kind"), QStringLiteral("2"), QStringLiteral("--data"),
                 QStringLiteral("12345"), QStringLiteral("-o"), out});
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(r.err.isEmpty());
    r = runTool({QStringLiteral("barcode"), QStringLiteral("--kind"), QStringLiteral("9"), QStringLiteral("--data"),
                 QStringLiteral("1234"), QStringLiteral("-o"), out});
    EXPECT_EQ(r.status, 1);
}

// The symbol commands run in the small start, without the graphics classes; what they
// write must be the picture the program itself draws, pixel for pixel, and what they
// cannot do (a barcode with its characters, any other command) goes on to the full tool
// with the same arguments.
TEST(SymbolTool, WritesThePicturesTheProgramDraws) {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("s.png"));
    // Both pictures are converted to RGB32 before comparing, so a difference in stored pixel
    // format alone does not fail. A file that failed to load never matches.
    const auto same = [](const QImage& file, const QImage& drawn) {
        return !file.isNull() && file.convertToFormat(QImage::Format_RGB32) == drawn.convertToFormat(QImage::Format_RGB32);
    };
    struct Qr {
        const char* data;
        int version, module;
        TErrorMode level;
    };
    // Each case sets version, module width and level. The level letter is taken from LMQH by the
    // TErrorMode value, and the in-process encoder gets the same text through the QString
    // overload.
    for (const Qr& q : {Qr{"12345", 0, 1, emL}, Qr{"HELLO WORLD", 3, 3, emQ}, Qr{"ラベル印刷", 10, 2, emH},
                        Qr{"https://example.jp/a", 0, 7, emM}}) {
        const QString data = QString::fromUtf8(q.data);
        const ToolRun r = runTool({QStringLiteral("qr"), QStringLiteral("--data"), data, QStringLiteral("--version"),
                                   QString::number(q.version), QStringLiteral("--module"), QString::number(q.module),
                                   QStringLiteral("--level"), QString(QLatin1Char("LMQH"[q.level])), QStringLiteral("-o"),
                                   out});
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        TPriQRCode qr;
        ASSERT_EQ(qr.Encode(data, q.version, q.module, q.level), TPriQRCode::qrEncoded);
        EXPECT_TRUE(same(QImage(out), qr.MakeBitmap())) << q.data;
    }
    struct Bar {
        int kind;
        const char* data;
        bool check, text;
    };
    // Covers kinds 0 to 3 with and without a check digit, plus two cases with characters shown,
    // which the tool hands to its full version.
    for (const Bar& b : {Bar{0, "4901234", true, false}, Bar{1, "490123456789", true, false}, Bar{2, "1234567", true, false},
                         Bar{3, "A1234B", false, false}, Bar{1, "490123456789", true, true}, Bar{3, "A1234B", true, true}}) {
        QStringList args{QStringLiteral("barcode"), QStringLiteral("--kind"), QString::number(b.kind),
                         QStringLiteral("--data"), QString::fromUtf8(b.data), QStringLiteral("-o"), out};
        if (b.check)
            args.append(QStringLiteral("--check"));
        if (b.text)
            args.append(QStringLiteral("--text"));
        const ToolRun r = runTool(args);
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        TPriBarcode barcode;
        barcode.SetData(QString::fromUtf8(b.data));
        barcode.SetKind(static_cast<std::uint8_t>(b.kind));
        barcode.SetCheckDigit(b.check);
        barcode.SetShowText(b.text);
        // The tool draws at 300 dpi, so the in-process barcode is set the same.
        barcode.SetDpi(300);
        EXPECT_TRUE(same(QImage(out), barcode.MakeBitmap())) << b.kind << " " << b.data << (b.text ? " with text" : "");
    }
    // Everything else reaches the full tool: its usage for a command nobody has.
    const ToolRun other = runTool({QStringLiteral("no-such-command")});
    // An unknown command exits with status 2 and prints usage that lists the qr command.
    EXPECT_EQ(other.status, 2);
    EXPECT_TRUE(other.err.contains(QStringLiteral("usage: sorvela-tool"))) << other.err.toStdString();
    EXPECT_TRUE(other.err.contains(QStringLiteral("  qr --data"))) << other.err.toStdString();
}

} // namespace
