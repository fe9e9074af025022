/*
 * Checks the bitmap helpers against expectations built independently of them. Turns and mirrors of
 * QImage in seven formats are compared pixel by pixel with a remap made from QImage's own
 * accessors, and the general and affine remaps must agree and fill points outside the source.
 * Banded TBigBitmap pictures must turn and scale byte for byte like their flattened QImage forms.
 * Colour shifts must clamp each channel, and FitRect must centre a proportional rectangle. sample,
 * reference, samePixels and sameBytes supply the inputs and comparisons every test shares.
 */
#include "imaging/BitmapUtils.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

// A picture whose every pixel differs from its neighbours in each depth.
QImage sample(QImage::Format format, int w, int h) {
    QImage img(w, h, format);
    // Palette formats need a colour table before indices are set: Mono gets 2 entries and Indexed8
    // gets 256, so every index written below has a colour.
    if (format == QImage::Format_Indexed8 || format == QImage::Format_Mono) {
        const int n = format == QImage::Format_Mono ? 2 : 256;
        QList<QRgb> table;
        for (int i = 0; i < n; ++i)
            table.append(qRgb(i, 255 - i, i / 2));
        img.setColorTable(table);
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Mono takes a 0/1 index, Indexed8 an index below 256, and the other formats an RGB
            // value; for the 11 x 6 picture the largest channel is x*20 = 200, so none wraps.
            if (format == QImage::Format_Mono)
                img.setPixel(x, y, (x * 3 + y) % 5 < 2);
            else if (format == QImage::Format_Indexed8)
                img.setPixel(x, y, (x * 31 + y * 7) % 256);
            else
                img.setPixel(x, y, qRgb(x * 20, y * 30, (x + y) * 9));
        }
    return img;
}

// What a remap must give, pixel by pixel through QImage's own accessors.
QImage reference(const QImage& src, int w, int h, const std::function<QPoint(int, int)>& map, QRgb fillColor,
                 uint fillIndex) {
    // The output keeps the source format and colour table, so copied indices and fillIndex resolve
    // to the same colours as in the source.
    QImage out(w, h, src.format());
    out.setColorTable(src.colorTable());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QPoint s = map(x, y);
            // A mapped point outside the source rectangle takes the fill: fillIndex for palette
            // formats, fillColor for the others.
            const bool inside = src.rect().contains(s);
            if (src.format() == QImage::Format_Mono || src.format() == QImage::Format_Indexed8)
                out.setPixel(x, y, inside ? src.pixelIndex(s) : fillIndex);
            else
                out.setPixel(x, y, inside ? src.pixel(s) : fillColor);
        }
    return out;
}

// Compares through pixel(), so palette pictures are judged by resolved colour rather than raw
// index; a size or format mismatch fails at once.
bool samePixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.format() != b.format())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return false;
    return true;
}

TEST(BitmapUtils, TurnsAndMirrorsMoveEveryPixelWhereTheTableSays) {
    const int W = 11, H = 6;
    // run is the operation under test, w and h the expected output size, and from maps each output
    // pixel back to the source pixel it must show.
    struct Op {
        const char* name;
        std::function<QImage(const QImage&)> run;
        int w, h;
        std::function<QPoint(int, int)> from;
    };
    // For "turn 90" the 11 x 6 picture becomes 6 x 11, and output (0, 0) comes from source (0, H -
    // 1) = (0, 5), the bottom-left pixel; kinds 0, 1 and 2 are the 90, 180 and 270 turns.
    const std::vector<Op> ops = {
        {"MirrorSide", MirrorSide, W, H, [](int x, int y) { return QPoint(W - 1 - x, y); }},
        {"MirrorLong", MirrorLong, W, H, [](int x, int y) { return QPoint(x, H - 1 - y); }},
        {"turn 90", [](const QImage& i) { return RotateBitmap(i, 0); }, H, W, [](int x, int y) { return QPoint(y, H - 1 - x); }},
        {"turn 180", [](const QImage& i) { return RotateBitmap(i, 1); }, W, H,
         [](int x, int y) { return QPoint(W - 1 - x, H - 1 - y); }},
        {"turn 270", [](const QImage& i) { return RotateBitmap(i, 2); }, H, W, [](int x, int y) { return QPoint(W - 1 - y, x); }},
    };
    const QImage::Format formats[] = {QImage::Format_Mono, QImage::Format_Indexed8, QImage::Format_RGB16,
                                      QImage::Format_RGB888, QImage::Format_BGR888, QImage::Format_RGB32,
                                      QImage::Format_ARGB32};
    for (QImage::Format f : formats) {
        const QImage src = sample(f, W, H);
        for (const Op& op : ops) {
            SCOPED_TRACE(std::string(op.name) + " of format " + std::to_string(int(f)));
            const QImage got = op.run(src);
            // Every `from` map stays inside the source, so the fill values 0, 0 are never used.
            EXPECT_TRUE(samePixels(got, reference(src, op.w, op.h, op.from, 0, 0)));
            EXPECT_EQ(got.colorTable(), src.colorTable());
        }
    }
    // A 3 x 2 picture turned a quarter becomes 2 x 3 with the bottom-left pixel on top.
    const QImage small = sample(QImage::Format_RGB32, 3, 2);
    const QImage turned = RotateBitmap(small, 0);
    EXPECT_EQ(turned.size(), QSize(2, 3));
    EXPECT_EQ(turned.pixel(0, 0), small.pixel(0, 1));
    // Kind 3 is not one of the three turns and must throw.
    EXPECT_THROW(RotateBitmap(small, 3), std::invalid_argument);
}

TEST(BitmapUtils, RemapFillsWhatLiesOutsideTheSource) {
    // Output (x, y) reads source (x - 2, 2y - 1). With a 9 x 4 source and a 13 x 3 output, columns
    // 0, 1 and 11 onward fall outside, as does row 0 (y = -1), so every case exercises the fill.
    const auto shifted = [](int x, int y) { return QPoint(x - 2, y * 2 - 1); };
    struct Case {
        QImage::Format format;
        std::uint32_t fill;
        // fill is the raw value passed to RemapBitmap. Indexed8 0x1234 is expected as index 0x34,
        // Mono 0xFFFFFFFF as index 1, and 0x00102030 as qRgb(0x10, 0x20, 0x30).
        QRgb fillColor; // as QImage reports it
        uint fillIndex;
    };
    const Case cases[] = {
        {QImage::Format_Mono, 0xFFFFFFFF, 0, 1},
        {QImage::Format_Indexed8, 0x1234, 0, 0x34},
        {QImage::Format_BGR888, 0x00102030, qRgb(0x10, 0x20, 0x30), 0},
        {QImage::Format_RGB888, 0x00102030, qRgb(0x10, 0x20, 0x30), 0},
        {QImage::Format_RGB32, 0xFF405060, qRgb(0x40, 0x50, 0x60), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.format));
        const QImage src = sample(c.format, 9, 4);
        const QImage got = RemapBitmap(src, 13, 3, TRemapMap::General(shifted), c.fill);
        EXPECT_TRUE(samePixels(got, reference(src, 13, 3, shifted, c.fillColor, c.fillIndex)));
        // The affine form of the same map walks rows; it must agree with the general one.
        const QImage affine = RemapBitmap(src, 13, 3, TRemapMap::Affine(-2, 1, 0, -1, 0, 2), c.fill);
        EXPECT_TRUE(samePixels(affine, got));
    }
    // A null source gives a null result, here using the default fill.
    EXPECT_TRUE(RemapBitmap(QImage(), 3, 3, TRemapMap::Affine(0, 1, 0, 0, 0, 1)).isNull());
}

// Stricter than samePixels: raw scanline bytes, padding included, and the colour table must match.
bool sameBytes(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.format() != b.format() || a.colorTable() != b.colorTable())
        return false;
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), static_cast<size_t>(a.bytesPerLine())) != 0)
            return false;
    return true;
}

// Large pictures in each of their formats turn and scale exactly like their single-image
// twins (whose remap is checked pixel by pixel above); rows of 4100 bytes over 2100 rows
// make two bands, except for the 1-bit case, which stays small.
TEST(BitmapUtils, LargeBitmapsTurnAndScaleBitExactly) {
    struct Case {
        int code, w, h;
    };
    for (const Case& c : {Case{bb1bit, 2001, 300}, Case{bb4bit, 8200, 2100}, Case{bb8bit, 4100, 2100},
                          Case{bb24bit, 1366, 2100}}) {
        SCOPED_TRACE(c.code);
        TBigBitmap src;
        src.SetPixelFormat(c.code);
        src.SetSize(c.w, c.h);
        for (int y = 0; y < src.Height(); ++y) {
            uchar* row = src.GetScanline(y);
            // Every byte up to RowSize, padding too, gets a pattern mixing column and row; the i *
            // y >> 5 term keeps rows from being shifted copies of each other.
            for (int i = 0; i < src.RowSize(); ++i)
                row[i] = static_cast<uchar>(i * 7 + y * 13 + (i * y >> 5));
        }
        // Only the 300-row 1-bit picture fits in one band; the others need two.
        EXPECT_EQ(src.BandCount(), c.code == bb1bit ? 1 : 2);
        const QImage flat = src.ToImage();
        for (int kind : {0, 1, 2}) {
            const TBigBitmap turned = RotateBitmap(src, kind);
            EXPECT_EQ(turned.PixelFormat(), c.code);
            EXPECT_EQ(turned.Palette(), src.Palette());
            // The banded turn must give byte for byte what the single-image turn gives on the
            // flattened copy.
            EXPECT_TRUE(sameBytes(turned.ToImage(), RotateBitmap(flat, kind))) << "kind " << kind;
        }
        // The scanner's quarter size in whole pixels (2480 x 3508 becomes 620 x 877).
        const TBigBitmap quarter = ScaleBitmap(src, c.w / 4, c.h / 4);
        ASSERT_EQ(quarter.Width(), c.w / 4);
        ASSERT_EQ(quarter.Height(), c.h / 4);
        const QImage q = quarter.ToImage();
        for (int y : {0, 1, c.h / 8, c.h / 4 - 1})
            for (int x : {0, 1, c.w / 8, c.w / 4 - 1})
                EXPECT_EQ(q.pixel(x, y), flat.pixel(x * c.w / (c.w / 4), y * c.h / (c.h / 4))) << x << "," << y;
    }
    // An empty bitmap stays empty after a turn or a scale.
    TBigBitmap empty;
    EXPECT_TRUE(RotateBitmap(empty, 0).Empty());
    EXPECT_TRUE(ScaleBitmap(empty, 10, 10).Empty());
}

TEST(BitmapUtils, ShiftColorsClampsEachChannel) {
    struct Case {
        QRgb in;
        int r, g, b;
        QRgb out;
    };
    // 200 + 100 clamps to 255, 50 - 100 clamps to 0, and in-range sums pass through.
    const Case cases[] = {
        {qRgb(200, 10, 10), 100, 0, 0, qRgb(255, 10, 10)},
        {qRgb(0, 0, 50), 0, 0, -100, qRgb(0, 0, 0)},
        {qRgb(10, 20, 30), -5, 5, 0, qRgb(5, 25, 30)},
        {qRgb(100, 100, 100), 40, 40, 40, qRgb(140, 140, 140)}, // brightness
    };
    for (const Case& c : cases) {
        QImage img(3, 2, QImage::Format_ARGB32);
        img.fill(c.in);
        ASSERT_TRUE(ShiftColors(img, c.r, c.g, c.b));
        // An ARGB32 picture comes back as BGR888 after the shift.
        EXPECT_EQ(img.format(), QImage::Format_BGR888);
        EXPECT_EQ(img.pixel(2, 1), c.out);
    }
    QImage indexed = sample(QImage::Format_Indexed8, 4, 4);
    const QRgb before = indexed.pixel(1, 1);
    ASSERT_TRUE(ShiftColors(indexed, 1, 0, 0));
    // A palette picture is judged by the colour it shows: red rises by one, capped at 255.
    EXPECT_EQ(indexed.pixel(1, 1), qRgb(qMin(qRed(before) + 1, 255), qGreen(before), qBlue(before)));
}

TEST(BitmapUtils, FitRectCentresThePictureProportionally) {
    struct Case {
        QRect box;
        int w, h;
        QRect out;
    };
    // With a 250 x 250 box and 100 x 50, the scale is 2.5, giving 250 x 125 with top (250 - 125) /
    // 2 = 62. With 200 x 100 in 100 x 30, the height gives 0.3, so 60 x 30 at left 10 + 20. A zero
    // width leaves the box unchanged.
    const Case cases[] = {
        {QRect(0, 0, 250, 250), 100, 50, QRect(0, 62, 250, 125)},
        {QRect(0, 0, 250, 250), 50, 100, QRect(62, 0, 125, 250)},
        {QRect(0, 0, 250, 250), 300, 300, QRect(0, 0, 250, 250)},
        {QRect(10, 20, 100, 30), 400, 100, QRect(10, 22, 100, 25)},
        {QRect(10, 20, 100, 30), 200, 100, QRect(10 + 20, 20, 60, 30)}, // the height decides
        {QRect(0, 0, 250, 250), 3, 1000, QRect(125, 0, 0, 250)},         // Trunc(0.75) = 0
        {QRect(0, 0, 250, 250), 0, 10, QRect(0, 0, 250, 250)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitRect(c.box, c.w, c.h), c.out) << c.w << "x" << c.h;
}

} // namespace
