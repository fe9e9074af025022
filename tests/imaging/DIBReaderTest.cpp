/*
 * Feeds BMP bytes built field by field, or fixture files, to TBigBitmap's loader. It checks the
 * decoded size, pixel format, palette and colours, and the exact message of each refused file. It
 * also checks that refused loads leave the previous picture in place and that saving a reloaded
 * bitmap gives the same bytes. colorsOf and loadError turn a bitmap or a load attempt into values
 * a single check can compare. W, H and the pixel functions describe each picture once, so the
 * stored data and the expected colours come from the same formula.
 */
#include "BmpBuilder.h"
#include "support/TestSupport.h"

#include "imaging/BigBitmap.h"
#include "imaging/DIBUtils.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Colours of the whole picture, row by row.
std::vector<QRgb> colorsOf(const TBigBitmap& b) {
    // One QRgb per pixel, sized in size_t; row y is written starting at offset y * Width.
    std::vector<QRgb> out(static_cast<size_t>(b.Width()) * b.Height());
    for (int y = 0; y < b.Height(); ++y)
        b.ScanlineColors(y, out.data() + static_cast<size_t>(y) * b.Width());
    return out;
}

// Returns the thrown message, or "loaded" when nothing was thrown, so each failure case is one
// string comparison.
std::string loadError(const QByteArray& bytes) {
    TBigBitmap b;
    try {
        b.LoadFromStream(bytes);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "loaded";
}

// With 5 pixels a 1-bit row uses 5 bits of a byte, a 4-bit row ends on half a byte, and a 24-bit
// row has 15 bytes padded to 16.
constexpr int W = 5; // odd, so rows carry padding and half-filled bytes
constexpr int H = 3;

std::uint32_t index16(int x, int y) { return (x + 3 * y) % 16; }
std::uint32_t index256(int x, int y) { return (x * 7 + y * 13) % 256; }
QRgb true24(int x, int y) { return qRgb(x * 40, y * 60, 100 + x + y); }

// stored is the value written for pixel (x, y), shown is the colour expected after loading, and
// format is the expected PixelFormat code.
struct FormatCase {
    const char* name;
    bmp::Spec spec;
    std::function<std::uint32_t(int, int)> stored;
    std::function<QRgb(int, int)> shown;
    int format;
};

TEST(DIBReader, ReadsEveryStandardKindTheRightWayUp) {
    const QList<QRgb> pal2 = {qRgb(255, 0, 0), qRgb(0, 0, 255)};
    const QList<QRgb> pal16 = bmp::palette(16);
    const QList<QRgb> pal256 = bmp::palette(256);
    const auto bit = [](int x, int y) { return std::uint32_t((x + y) % 2); };
    const auto rgb24 = [](int x, int y) { return std::uint32_t(true24(x, y) & 0xFFFFFF); };
    // 5-5-5 and 5-6-5 values whose 8-bit forms are known: 31 -> 255, 16 -> 132, 63 -> 255.
    const auto v555 = [](int x, int y) { return std::uint32_t((x % 2 ? 31 : 16) << 10 | (y ? 31 : 0) << 5 | 16); };
    const auto s555 = [](int x, int y) { return qRgb(x % 2 ? 255 : 132, y ? 255 : 0, 132); };
    const auto v565 = [](int x, int) { return std::uint32_t(31u << 11 | (x % 2 ? 63u : 0u) << 5 | 16); };
    const auto s565 = [](int x, int) { return qRgb(255, x % 2 ? 255 : 0, 132); };
    // 32 bits with the blue and red bytes exchanged by the masks; the top byte is ignored.
    const auto v32 = [](int x, int y) { return std::uint32_t(0xAB000000u | (x * 40) | (y * 60) << 8 | (100 + x + y) << 16); };

    // 16-bit and 32-bit files are expected as bb24bit; 32-bit with default masks stores the same
    // 0xRRGGBB values as the 24-bit case.
    std::vector<FormatCase> cases = {
        {"1-bit", {W, H, 1, 0, pal2}, bit, [&](int x, int y) { return pal2[bit(x, y)]; }, bb1bit},
        {"4-bit", {W, H, 4, 0, pal16}, index16, [&](int x, int y) { return pal16[index16(x, y)]; }, bb4bit},
        {"8-bit", {W, H, 8, 0, pal256}, index256, [&](int x, int y) { return pal256[index256(x, y)]; }, bb8bit},
        {"24-bit", {W, H, 24}, rgb24, true24, bb24bit},
        {"24-bit top-down", {W, -H, 24}, rgb24, true24, bb24bit},
        {"16-bit default masks", {W, H, 16}, v555, s555, bb24bit},
        {"16-bit 5-6-5 masks", {W, H, 16, 3, {}, {0xF800, 0x07E0, 0x001F}}, v565, s565, bb24bit},
        {"32-bit default masks", {W, H, 32}, rgb24, true24, bb24bit},
        {"32-bit swapped masks", {W, H, 32, 3, {}, {0x000000FF, 0x0000FF00, 0x00FF0000}}, v32, true24, bb24bit},
    };
    // The core cases set fields one by one because Spec's constructor has no `core` parameter;
    // core1 starts from a copy of core8's spec.
    FormatCase core8{"core 8-bit", {}, index256, [&](int x, int y) { return pal256[index256(x, y)]; }, bb8bit};
    core8.spec.width = W;
    core8.spec.height = H;
    core8.spec.bits = 8;
    core8.spec.palette = pal256;
    core8.spec.core = true;
    cases.push_back(core8);
    FormatCase core1 = {"core 1-bit", {}, bit, [&](int x, int y) { return pal2[bit(x, y)]; }, bb1bit};
    core1.spec = core8.spec;
    core1.spec.bits = 1;
    core1.spec.palette = pal2;
    cases.push_back(core1);

    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A negative height marks top-down data, so rows are written with y = 0 first.
        const bool topDown = c.spec.height < 0;
        TBigBitmap b;
        b.LoadFromStream(bmp::file(c.spec, bmp::rows(W, H, c.spec.bits, c.stored, topDown)));
        ASSERT_EQ(b.Width(), W);
        ASSERT_EQ(b.Height(), H);
        EXPECT_EQ(b.PixelFormat(), c.format);
        const std::vector<QRgb> got = colorsOf(b);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                EXPECT_EQ(got[y * W + x], c.shown(x, y) | 0xFF000000) << "pixel " << x << "," << y;
    }
}

TEST(DIBReader, AgreesWithAnotherProgramOnItsFiles) {
    // Files written by another program, each beside that program's own reading of it as PNG:
    // RLE8 whose runs go on into the row padding, a 4-bit palette picture, and 5-6-5 pixels
    // behind a 124-byte header (channel widening may round one step differently).
    struct Case {
        const char* name;
        int format;
        int tolerance;
    };
    // rle8 and pal4 must match the reference exactly; rgb565 may differ by one per channel.
    for (const Case& c : {Case{"rle8", bb8bit, 0}, Case{"pal4", bb4bit, 0}, Case{"rgb565", bb24bit, 1}}) {
        SCOPED_TRACE(c.name);
        const std::string base = std::string("imaging/") + c.name;
        const QImage reference(testing_support::fixture((base + ".png").c_str()));
        ASSERT_FALSE(reference.isNull());
        TBigBitmap b;
        b.LoadFromFile(testing_support::fixture((base + ".bmp").c_str()));
        ASSERT_EQ(b.Width(), reference.width());
        ASSERT_EQ(b.Height(), reference.height());
        EXPECT_EQ(b.PixelFormat(), c.format);
        const std::vector<QRgb> got = colorsOf(b);
        // worst holds the largest single-channel difference over all pixels.
        int worst = 0;
        for (int y = 0; y < b.Height(); ++y)
            for (int x = 0; x < b.Width(); ++x) {
                const QRgb want = reference.pixel(x, y);
                const QRgb have = got[static_cast<size_t>(y * b.Width() + x)];
                worst = std::max({worst, std::abs(qRed(want) - qRed(have)), std::abs(qGreen(want) - qGreen(have)),
                                  std::abs(qBlue(want) - qBlue(have))});
            }
        EXPECT_LE(worst, c.tolerance);
    }
}

TEST(DIBReader, ExpandsRunLengthDataWithDeltasAndSkippedPixelsAsZero) {
    // RLE8, 6 x 4, stored bottom row first.
    const QByteArray rle8 = QByteArray::fromHex("0301"            // 3 x index 1
                                                "000302030400"    // absolute 2 3 4, padded
                                                "0000"            // end of line
                                                "00020201"        // delta: 2 right, 1 up
                                                "0205"            // 2 x index 5
                                                "0001");          // end of bitmap
    const QList<QRgb> pal = bmp::palette(8);
    TBigBitmap b;
    b.LoadFromStream(bmp::file({6, 4, 8, dcRLE8, pal}, rle8));
    // The first stored row is y = 3: a run of three 1s, then absolute 2, 3, 4. End of line moves
    // to y = 2, and the delta lands at x = 2, y = 1, where two 5s go. Every pixel skipped that way
    // is 0.
    const int want8[4][6] = {{0, 0, 0, 0, 0, 0}, {0, 0, 5, 5, 0, 0}, {0, 0, 0, 0, 0, 0}, {1, 1, 1, 2, 3, 4}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(b.GetScanline(y)[x], want8[y][x]) << x << "," << y;

    // RLE4, 5 x 2, top-down: a run alternates the nibbles of its byte.
    const QByteArray rle4 = QByteArray::fromHex("0512" "0000" "00033450" "0001");
    b.LoadFromStream(bmp::file({5, -2, 4, dcRLE4, bmp::palette(16)}, rle4));
    EXPECT_EQ(b.PixelFormat(), bb4bit);
    const QImage shown = b.ToImage();
    // The run of 5 with byte 0x12 gives 1, 2, 1, 2, 1. End of line starts row 1, the absolute run
    // of 3 gives 3, 4, 5, and the rest stays 0.
    const int want4[2][5] = {{1, 2, 1, 2, 1}, {3, 4, 5, 0, 0}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(shown.pixelIndex(x, y), want4[y][x]) << x << "," << y;
}

TEST(DIBReader, RefusesDamagedDataWithItsMessage) {
    const QByteArray px8 = bmp::rows(W, H, 8, index256);
    const QByteArray px16 = bmp::rows(W, H, 16, index256);
    const QList<QRgb> pal = bmp::palette(256);
    QByteArray wrongType = bmp::file({W, H, 8, 0, pal}, px8);
    wrongType[0] = 'X';
    bmp::Spec core16{W, H, 16};
    core16.core = true;
    bmp::Spec header20{W, H, 8, 0, pal};
    header20.headerSize = 20;
    const QByteArray rle8Bits4 = bmp::file({4, 1, 4, dcRLE8, bmp::palette(16)}, QByteArray::fromHex("04110001"));
    const QByteArray rle4Bits8 = bmp::file({4, 1, 8, dcRLE4, pal}, QByteArray::fromHex("04110001"));
    // Both wrap hex data in a 4 x 2 picture, so a run longer than 4 pixels or a move beyond 2 rows
    // is out of range; for example "05010001" asks for 5 pixels in a row of 4.
    const auto rle8 = [&](const char* hex) { return bmp::file({4, 2, 8, dcRLE8, pal}, QByteArray::fromHex(hex)); };
    const auto rle4 = [&](const char* hex) {
        return bmp::file({4, 2, 4, dcRLE4, bmp::palette(16)}, QByteArray::fromHex(hex));
    };
    // Taking 20 bytes off the pixel data leaves the header intact but the rows short.
    QByteArray shortRows = bmp::file({W, H, 24}, bmp::rows(W, H, 24, [](int, int) { return 0u; }));
    shortRows.chop(20);
    bmp::Spec farOffset{W, H, 24};
    // The pixel offset points 1 MiB in, far past the end of the file.
    farOffset.offBits = 1 << 20;

    struct Case {
        const char* name;
        QByteArray bytes;
        std::string message;
    };
    // The message prefix shows which stage refused the file: the stream reader, TBigBitmap's
    // loader, or one of the RLE converters. "too wide" carries a complete padded row of 21759 * 3
    // + 3 bytes, so shortness cannot be the reason.
    const std::vector<Case> cases = {
        {"not BM", wrongType, "LoadDIBFromStream: File type is invalid"},
        {"too short for a header", QByteArray("BM"), "LoadDIBFromStream: File type is invalid"},
        {"header of 20 bytes", bmp::file(header20, px8), "LoadDIBFromStream: Invalid Bitmap Header Size"},
        {"7 bits", bmp::file({W, H, 7}, px8), "LoadDIBFromStream: Invalid BitCout"},
        {"core with 16 bits", bmp::file(core16, px8), "TBigBitmap.LoadFromStream: Invalid BitCount"},
        {"JPEG inside", bmp::file({W, H, 24, 4}, px8), "LoadDIBFromStream: Invalid Compression"},
        {"overlapping masks", bmp::file({W, H, 16, 3, {}, {0xF800, 0x0FE0, 0x001F}}, px16),
         "TBigBitmap.LoadFromStream: Invalid Masks"},
        {"split mask", bmp::file({W, H, 16, 3, {}, {0xF800, 0x0500, 0x001F}}, px16),
         "TBigBitmap.LoadFromStream: Invalid Masks"},
        {"mask beyond 16 bits", bmp::file({W, H, 16, 3, {}, {0x1F0000, 0x07E0, 0x001F}}, px16),
         "TBigBitmap.LoadFromStream: Invalid Masks"},
        {"RLE8 with 4 bits", rle8Bits4, "Convert8BitRLETo8BitRGB: Invalid Bitcount & Compression Combination"},
        {"RLE4 with 8 bits", rle4Bits8, "Convert4BitRLETo4BitRGB: Invalid Bitcount & Compression Combination"},
        {"RLE8 run past the row", rle8("05010001"), "Convert8BitRLETo8BitRGB: Bad RLE Data 1"},
        {"RLE8 run past the last row", rle8("04010000040100000401"), "Convert8BitRLETo8BitRGB: Bad RLE Data 1"},
        {"RLE8 absolute past the row", rle8("0201000301020300"), "Convert8BitRLETo8BitRGB: Bad RLE Data 2"},
        {"RLE8 delta past the picture", rle8("00020003"), "Convert8BitRLETo8BitRGB: Bad RLE Data 3"},
        {"RLE8 cut off", rle8("0401000003"), "Convert8BitRLETo8BitRGB: Bad RLE Data 4"},
        {"RLE8 without an end", rle8("0401"), "Convert8BitRLETo8BitRGB: Bad RLE Data 4"},
        {"RLE4 run past the row", rle4("09110001"), "Convert4BitRLETo4BitRGB: Bad RLE Data 5"},
        {"RLE4 absolute past the row", rle4("0211000712345670"), "Convert4BitRLETo4BitRGB: Bad RLE Data 6"},
        {"RLE4 delta past the picture", rle4("00020900"), "Convert4BitRLETo4BitRGB: Bad RLE Data 7"},
        {"RLE4 cut off", rle4("000412"), "Convert4BitRLETo4BitRGB: Bad RLE Data 8"},
        {"too wide", bmp::file({21759, 1, 24}, QByteArray(21759 * 3 + 3, '\0')),
         "TBigBitmap.LoadFromStream: Too Big Width or Too Many Pixel Bits"},
        {"negative width", bmp::file({-5, H, 8, 0, pal}, px8), "TBigBitmap.SetBitmaps: Negative Width"},
        {"rows cut off", shortRows, "LoadDIBFromStream: Data is Too Short"},
        {"offset past the end", bmp::file(farOffset, px8), "LoadDIBFromStream: Data is Too Short"},
        {"header past the end", bmp::file({W, H, 24}, {}).left(30), "LoadDIBFromStream: Data is Too Short"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(loadError(c.bytes), c.message) << c.name;
}

TEST(DIBReader, AHugeHeaderOnLittleDataAllocatesNothing) {
    // 60000 x 60000 would need 3.6 GB of bands; the data can fill 100 bytes of it. Bands are
    // made only when the decoder asks for its first row, after these checks, so these
    // errors mean nothing was allocated.
    const QByteArray tail(100, '\x11');
    // A 60000 x 60000 8-bit header followed by only 100 data bytes.
    EXPECT_EQ(loadError(bmp::file({60000, 60000, 8, 0, bmp::palette(256)}, tail)),
              "LoadDIBFromStream: Data is Too Short");
    EXPECT_EQ(loadError(bmp::file({60000, 60000, 8, dcRLE8, bmp::palette(256)}, QByteArray::fromHex("0001"))),
              "Convert8BitRLETo8BitRGB: Bad RLE Data 4");
    EXPECT_EQ(loadError(bmp::file({60000, -60000, 4, dcRLE4, bmp::palette(16)}, tail)),
              "Convert4BitRLETo4BitRGB: Bad RLE Data 8");
    // The same check for uncompressed 24-bit rows.
    EXPECT_EQ(loadError(bmp::file({20000, 60000, 24}, tail)), "LoadDIBFromStream: Data is Too Short");
}

TEST(DIBReader, TakesWhatLyingHeadersStillAllow) {
    const QList<QRgb> pal = bmp::palette(2);
    // A colour count of 1000 for a 1-bit picture: the count is cut to 256, and the pixel
    // offset shows only two entries were written.
    bmp::Spec manyColours{W, H, 1, 0, pal};
    manyColours.colorsUsed = 1000;
    TBigBitmap b;
    b.LoadFromStream(bmp::file(manyColours, bmp::rows(W, H, 1, [](int x, int) { return std::uint32_t(x % 2); })));
    // Only the two entries before the pixel offset are taken, despite the count of 1000.
    EXPECT_EQ(b.Palette().size(), 2);
    std::vector<QRgb> row(W);
    b.ScanlineColors(0, row.data());
    // Pixel 1 of row 0 stores x % 2 = 1, so it shows pal[1].
    EXPECT_EQ(row[1], pal[1] | 0xFF000000);

    // An offset of 0 means "after the palette"; an RLE image size beyond the data is cut
    // to the data.
    bmp::Spec zeroOffset{W, H, 24};
    zeroOffset.offBits = 0;
    b.LoadFromStream(bmp::file(zeroOffset, bmp::rows(W, H, 24, [](int x, int y) { return true24(x, y) & 0xFFFFFFu; })));
    b.ScanlineColors(2, row.data());
    // The last pixel of the last row, read from data found right after the header.
    EXPECT_EQ(row[4], true24(4, 2));
    bmp::Spec bigSize{2, 1, 8, dcRLE8, bmp::palette(4)};
    bigSize.sizeImage = 1 << 30;
    // A run of two pixels of index 3, then end of bitmap; the oversized image size is not held
    // against the short data.
    b.LoadFromStream(bmp::file(bigSize, QByteArray::fromHex("02030001")));
    EXPECT_EQ(b.GetScanline(0)[1], 3);

    // The last row may lack its padding.
    QByteArray unpadded = bmp::file({W, H, 24}, bmp::rows(W, H, 24, [](int, int) { return 0x123456u; }));
    // A 24-bit row of 5 pixels is 15 bytes padded to 16, so cutting one byte removes only the last
    // row's padding.
    unpadded.chop(1);
    b.LoadFromStream(unpadded);
    EXPECT_EQ(b.Height(), H);
}

TEST(DIBReader, EmptyPicturesAndFailuresLeaveNoTrace) {
    TBigBitmap b;
    // A 0 x 0 picture loads without error and leaves the bitmap empty.
    b.LoadFromStream(bmp::file({0, 0, 24}, {}));
    EXPECT_TRUE(b.Empty());
    EXPECT_EQ(b.Width(), 0);

    b.LoadFromStream(bmp::file({W, H, 24}, bmp::rows(W, H, 24, [](int, int) { return 0x00FF00u; })));
    // A run of 9 in a row of 5 fails, and so do 7 bits and a missing file; each failure must leave
    // the green 5 x 3 picture loaded just before.
    EXPECT_THROW(b.LoadFromStream(bmp::file({W, H, 8, dcRLE8, bmp::palette(4)}, QByteArray::fromHex("0901"))),
                 EDIBUtilsError);
    EXPECT_THROW(b.LoadFromStream(bmp::file({W, H, 7}, {})), EDIBUtilsError);
    ASSERT_EQ(b.Width(), W);
    EXPECT_EQ(b.PixelFormat(), bb24bit);
    EXPECT_THROW(b.LoadFromFile(QStringLiteral("/no/such/picture.bmp")), EBigBitmapError);
    std::vector<QRgb> row(W);
    b.ScanlineColors(1, row.data());
    // Column 3 of row 1 still shows the green loaded earlier.
    EXPECT_EQ(row[3], qRgb(0, 255, 0));
}

TEST(DIBReader, WritesWhatItReads) {
    for (int code : {bb1bit, bb4bit, bb8bit, bb24bit}) {
        SCOPED_TRACE(code);
        TBigBitmap a;
        a.SetPixelFormat(code);
        a.SetSize(7, 5);
        // Pixel bytes only: the padding of a row read back is always clean.
        for (int y = 0; y < 5; ++y)
            for (int i = 0; i < (7 * a.PixelBits() + 7) / 8; ++i)
                a.GetScanline(y)[i] = static_cast<uchar>(y * 31 + i * 17);
        const QByteArray once = a.SaveToBytes();
        TBigBitmap b;
        b.LoadFromStream(once);
        EXPECT_EQ(b.PixelFormat(), code);
        EXPECT_EQ(b.Palette(), a.Palette());
        // Saving the reloaded bitmap must reproduce the first saved bytes exactly, palette and
        // padding included.
        EXPECT_EQ(b.SaveToBytes(), once);
    }
}

} // namespace
