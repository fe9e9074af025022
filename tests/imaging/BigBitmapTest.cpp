#include "imaging/BigBitmap.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <utility>

namespace {

template <typename F>
std::string errorOf(F&& f) {
    try {
        f();
    } catch (const EBigBitmapError& e) {
        return e.what();
    }
    return "none";
}

QRgb at(const TBigBitmap& b, int x, int y) {
    std::vector<QRgb> row(static_cast<size_t>(b.Width()));
    b.ScanlineColors(y, row.data());
    return row[static_cast<size_t>(x)];
}

// A 24-bit picture tall enough for several bands: 8000 pixels wide is 24000 bytes a row,
// so a band holds 349 rows.
TBigBitmap bandedPicture(int height) {
    TBigBitmap b;
    b.SetPixelFormat(bb24bit);
    b.SetSize(8000, height);
    for (int y = 0; y < height; ++y) {
        uchar* row = b.GetScanline(y);
        for (int x = 0; x < 8000; ++x) {
            row[3 * x] = static_cast<uchar>(x);
            row[3 * x + 1] = static_cast<uchar>(y);
            row[3 * x + 2] = static_cast<uchar>(x / 256 + y / 256 * 32);
        }
    }
    return b;
}

TEST(BigBitmap, CutsPagesIntoBandsOfAtMostEightMegabytes) {
    TBigBitmap a4;
    a4.SetPixelFormat(bb24bit);
    a4.SetSize(4960, 7016); // A4 at 600 dots per inch
    EXPECT_EQ(a4.RowSize(), 14880);
    EXPECT_EQ(a4.BandHeight(), 563);
    EXPECT_EQ(a4.BandCount(), 13);
    // Row 600 lies in band 1 at row 37.
    const QImage band1 = a4.BandImage(1);
    EXPECT_EQ(std::as_const(a4).GetScanline(600), band1.constScanLine(37));
    EXPECT_EQ(a4.BandImage(12).height(), 7016 - 12 * 563);

    for (int code : {bb1bit, bb4bit, bb8bit}) {
        TBigBitmap b;
        b.SetPixelFormat(code);
        b.SetSize(13, 3);
        EXPECT_EQ(b.RowSize(), (13 * TBigBitmap::GetPixelBits(code) + 31) / 32 * 4) << code;
        EXPECT_EQ(b.BandCount(), 1);
    }
}

TEST(BigBitmap, RefusesSizesItCannotHoldAndKeepsThePicture) {
    TBigBitmap b;
    b.SetPixelFormat(bb24bit);
    EXPECT_EQ(errorOf([&] { b.SetSize(21759, 1); }), "TBigBitmap.SetBitmaps: Too Big Width or Too Many Pixel Bits");
    EXPECT_EQ(errorOf([&] { b.SetSize(21758, 1); }), "none");
    EXPECT_EQ(errorOf([&] { b.SetWidth(-1); }), "TBigBitmap.SetBitmaps: Negative Width");
    EXPECT_EQ(errorOf([&] { b.SetHeight(-1); }), "TBigBitmap.SetBitmaps: Negative Height");
    EXPECT_EQ(errorOf([&] { b.SetPixelFormat(4); }), "TBigBitmap.GetPixelBits: Invalid Pixel Format");
    EXPECT_EQ(b.Width(), 21758);
    EXPECT_EQ(b.PixelFormat(), bb24bit);
    EXPECT_FALSE(b.Empty());

    b.SetWidth(0);
    EXPECT_TRUE(b.Empty());
    EXPECT_EQ(b.BandCount(), 0);
    EXPECT_EQ(errorOf([&] { b.GetScanline(0); }), "TBigBitmap.GetScanline: No Bitomaps");
    b.SetSize(4, 4);
    EXPECT_EQ(errorOf([&] { b.GetScanline(4); }), "TBigBitmap.GetScanline: Index is out of Range");
    EXPECT_EQ(errorOf([&] { b.GetScanline(-1); }), "TBigBitmap.GetScanline: Index is out of Range");
}

TEST(BigBitmap, MapsPixelFormatCodesBothWays) {
    const std::pair<int, TPixelFormat> pairs[] = {{bb1bit, pf1bit}, {bb4bit, pf4bit}, {bb8bit, pf8bit}, {bb24bit, pf24bit}};
    for (const auto& [code, format] : pairs) {
        EXPECT_EQ(BBPixelFormatToPixelFormat(code), format);
        EXPECT_EQ(PixelFormatToBBPixelFormat(format), code);
    }
    EXPECT_EQ(errorOf([] { BBPixelFormatToPixelFormat(7); }), "BBPixelFormatToPixelFormat: Invalid Pixel Format");
    EXPECT_EQ(errorOf([] { PixelFormatToBBPixelFormat(pf32bit); }), "PixelFormatToBBPixelFormat: Invalid Pixel Format");
    EXPECT_EQ(PixelFormatOf(QImage(2, 2, QImage::Format_MonoLSB)), pf1bit);
    EXPECT_EQ(PixelFormatOf(QImage(2, 2, QImage::Format_RGB888)), pf24bit);
    EXPECT_EQ(PixelFormatOf(QImage(2, 2, QImage::Format_ARGB32)), pf32bit);
    EXPECT_EQ(PixelFormatOf(QImage()), pfCustom);
}

TEST(BigBitmap, NewBandsTakeTheBrushAndEveryBandThePalette) {
    TBigBitmap b;
    EXPECT_EQ(b.PixelFormat(), bb8bit);
    b.SetSize(30000, 700); // 8-bit: 279 rows a band, 3 bands
    ASSERT_EQ(b.BandCount(), 3);
    EXPECT_EQ(at(b, 29999, 699), qRgb(255, 255, 255));

    QList<QRgb> palette = b.Palette();
    const uchar white = b.GetScanline(0)[0];
    palette[white] = qRgb(1, 2, 3);
    b.SetPalette(palette);
    for (int i = 0; i < b.BandCount(); ++i)
        EXPECT_EQ(b.BandImage(i).color(white), qRgb(1, 2, 3)) << "band " << i;

    b.Canvas().Brush = QBrush(QColor(255, 0, 0));
    b.SetPixelFormat(bb4bit);
    EXPECT_EQ(at(b, 0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(b.Palette().size(), 16);
}

TEST(BigBitmap, AssignCopiesAreIndependent) {
    TBigBitmap a = bandedPicture(800);
    TBigBitmap b;
    b.Assign(a);
    EXPECT_EQ(b.BandCount(), a.BandCount());
    b.GetScanline(500)[0] = 77;
    EXPECT_EQ(a.GetScanline(500)[0], static_cast<uchar>(0));
    EXPECT_EQ(b.GetScanline(500)[0], 77);
    EXPECT_EQ(b.GetScanline(799)[3], a.GetScanline(799)[3]);
}

TEST(BigBitmap, AssignFromAnOrdinaryPictureKeepsPaletteFormatsOnly) {
    QImage mono(10, 2, QImage::Format_MonoLSB);
    mono.setColorTable({qRgb(9, 9, 9), qRgb(200, 0, 0)});
    mono.fill(0);
    mono.setPixel(3, 1, 1);
    QImage argb(4, 3, QImage::Format_ARGB32_Premultiplied);
    argb.fill(QColor(10, 20, 30));
    argb.setPixel(2, 1, qRgba(0, 0, 0, 0));
    QImage rgb888(5, 2, QImage::Format_RGB888);
    rgb888.fill(QColor(1, 2, 3));

    TBigBitmap b;
    b.Assign(mono);
    EXPECT_EQ(b.PixelFormat(), bb1bit);
    EXPECT_EQ(at(b, 3, 1), qRgb(200, 0, 0));
    EXPECT_EQ(at(b, 4, 1), qRgb(9, 9, 9));
    b.Assign(argb);
    EXPECT_EQ(b.PixelFormat(), bb24bit);
    EXPECT_EQ(at(b, 0, 0), qRgb(10, 20, 30));
    EXPECT_EQ(b.GetScanline(0)[0], 30); // blue first
    b.Assign(rgb888);
    EXPECT_EQ(at(b, 4, 1), qRgb(1, 2, 3));
    b.Assign(QImage());
    EXPECT_TRUE(b.Empty());
    EXPECT_EQ(errorOf([&] { b.Assign(QImage(21759, 1, QImage::Format_RGB32)); }),
              "TBigBitmap.LoadFromStream: Too Big Width or Too Many Pixel Bits");
}

TEST(BigBitmap, DrawsBandByBandIntoSlicesWithoutGaps) {
    // Each band painted one flat colour shows where its slice lands on the canvas.
    TBigBitmap b;
    b.SetPixelFormat(bb8bit);
    b.SetSize(30000, 700);
    ASSERT_EQ(b.BandCount(), 3);
    const int bh = b.BandHeight();
    const uchar code[3] = {249, 250, 252}; // red, green, blue in the default palette
    for (int y = 0; y < b.Height(); ++y)
        std::memset(b.GetScanline(y), code[y / bh], static_cast<size_t>(b.RowSize()));

    QImage canvas(60, 107, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    QPainter p(&canvas);
    b.Draw(p, QRect(5, 3, 50, 100));
    p.end();
    const QRgb want[3] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
    for (int y = 3; y < 103; ++y) {
        // Each target row shows the band under its centre: band i ends where a row's
        // centre passes source row (i + 1) x bh.
        int band = 0;
        while (band < 2 && (2 * (y - 3) + 1) * 700 > 2 * 100 * (band + 1) * bh)
            ++band;
        EXPECT_EQ(canvas.pixel(5, y), want[band]) << "row " << y;
        EXPECT_EQ(canvas.pixel(54, y), want[band]) << "row " << y;
    }
    EXPECT_EQ(canvas.pixel(5, 2), qRgb(0, 0, 0));
    EXPECT_EQ(canvas.pixel(5, 103), qRgb(0, 0, 0));
    EXPECT_EQ(canvas.pixel(55, 50), qRgb(0, 0, 0));

    // Nothing for a rectangle without area or an empty picture.
    canvas.fill(Qt::black);
    p.begin(&canvas);
    b.Draw(p, QRect(5, 3, 0, 100));
    TBigBitmap().Draw(p, QRect(0, 0, 60, 107));
    p.end();
    EXPECT_EQ(canvas.pixel(5, 3), qRgb(0, 0, 0));
}

// Drawing from bands must give the pixels one stretched draw of the whole picture gives, at
// every scale and in every format: a band stretched on its own restarts its sampling and
// repeats or drops rows at the seams, which a photo printed at label size shows as steps.
TEST(BigBitmap, DrawsFromBandsWhatOneDrawOfTheWholePictureGives) {
    struct Case {
        int code, width, height; // the picture
        QRect dest;
    };
    // Bands: 24 bits at 8000 wide hold 349 rows, 8 bits at 30000 wide 279, 1 bit at
    // 500000 wide 134.
    const Case cases[] = {
        {bb24bit, 8000, 1200, QRect(0, 0, 600, 90)},     // down, odd ratio
        {bb24bit, 8000, 1200, QRect(3, 7, 500, 2400)},   // up twice, offset
        {bb24bit, 8000, 1047, QRect(0, 0, 400, 523)},    // down by 2.002
        {bb24bit, 8000, 1400, QRect(0, 0, 200, 700)},    // down by exactly 2: every centre on a line
        {bb24bit, 8000, 1400, QRect(0, -5, 300, 1401)},  // one row more, partly above the canvas
        {bb24bit, 8000, 3000, QRect(1, 2, 250, 1891)},   // nine bands, 0.63
        {bb24bit, 8000, 699, QRect(0, 0, 100, 2)},       // bands far smaller than a target row
        {bb8bit, 30000, 1000, QRect(0, 1, 300, 997)},    // four bands, almost 1 : 1
        {bb8bit, 30000, 900, QRect(2, 0, 300, 2701)},    // up three times and a row
        {bb4bit, 30000, 700, QRect(0, 0, 200, 333)},
        {bb1bit, 500000, 700, QRect(0, 0, 250, 1234)},   // six bands
        {bb1bit, 500000, 700, QRect(0, 3, 250, 77)},
    };
    std::mt19937 random(16);
    for (const Case& c : cases) {
        TBigBitmap b;
        b.SetPixelFormat(c.code);
        b.SetSize(c.width, c.height);
        ASSERT_GT(b.BandCount(), 1);
        for (int y = 0; y < c.height; ++y) {
            uchar* row = b.GetScanline(y);
            for (qint64 i = 0; i < b.RowSize(); ++i)
                row[i] = static_cast<uchar>(random());
        }
        const QImage whole = b.ToImage();
        QImage banded(c.dest.right() + 3, std::max(c.dest.bottom() + 3, 10), QImage::Format_RGB32);
        banded.fill(Qt::black);
        QImage once = banded;
        QPainter p(&banded);
        b.Draw(p, c.dest);
        p.end();
        p.begin(&once);
        p.drawImage(c.dest, whole);
        p.end();
        int rows = 0, first = -1;
        for (int y = 0; y < banded.height(); ++y)
            if (std::memcmp(banded.constScanLine(y), once.constScanLine(y), static_cast<size_t>(banded.bytesPerLine())) != 0) {
                first = first < 0 ? y : first;
                ++rows;
            }
        EXPECT_EQ(rows, 0) << c.width << " x " << c.height << " (" << b.BandCount() << " bands) into " << c.dest.width()
                           << " x " << c.dest.height() << ": first differing row " << first;
    }
}

// A picture stretched onto a large bitmap's canvas takes the same source pixels as the
// picture drawn onto any painter: a transparent picture's keyed-out part is worked out on
// the canvas and must fall exactly on the pixels the drawing shows in the key colour.
TEST(BigBitmap, CanvasStretchSamplesThePixelsDrawingShows) {
    struct Case {
        int w, h;
        QRect dest;
    };
    const Case cases[] = {
        {37, 23, QRect(0, 0, 20, 11)},  {37, 23, QRect(2, 1, 74, 46)}, {40, 30, QRect(0, 0, 20, 15)},
        {40, 30, QRect(3, 2, 27, 31)},  {9, 7, QRect(0, 0, 64, 5)},    {300, 200, QRect(1, 1, 97, 61)},
    };
    std::mt19937 random(8);
    for (const Case& c : cases) {
        TBigBitmap src;
        src.SetPixelFormat(bb24bit);
        src.SetSize(c.w, c.h);
        for (int y = 0; y < c.h; ++y) {
            uchar* row = src.GetScanline(y);
            for (qint64 i = 0; i < src.RowSize(); ++i)
                row[i] = static_cast<uchar>(random());
        }
        const int cw = c.dest.right() + 2, ch = c.dest.bottom() + 2;
        TBigBitmap stretched;
        stretched.SetPixelFormat(bb24bit);
        stretched.SetSize(cw, ch);
        stretched.Canvas().StretchDraw(c.dest, src);
        QImage drawn(cw, ch, QImage::Format_RGB32);
        drawn.fill(Qt::white);
        QPainter p(&drawn);
        src.Draw(p, c.dest);
        p.end();
        int differing = 0;
        for (int y = 0; y < ch; ++y)
            for (int x = 0; x < cw; ++x)
                differing += at(stretched, x, y) != drawn.pixel(x, y);
        EXPECT_EQ(differing, 0) << c.w << " x " << c.h << " into " << c.dest.width() << " x " << c.dest.height();
    }
}

// The canvas across bands must give what one picture gives: one scene is painted on a
// one-band picture and, moved down to straddle a band boundary, on the widest picture of
// each format, whose bands are only 128 rows high.
TEST(BigBitmap, CanvasAcrossBandsMatchesOnePicture) {
    QImage photo(7, 5, QImage::Format_RGB32);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            photo.setPixel(x, y, qRgb(x * 36, y * 60, 255 - x * 30));
    const auto scene = [&](TBigBitmap& b, int dy) {
        TBigBitmapCanvas& c = b.Canvas();
        c.Brush = QBrush(QColor(0, 0, 255));
        c.FillRect(QRect(1, 2 + dy, 2, 12));
        c.StretchDraw(QRect(-3, 5 + dy, 7, 11), photo);
        QRegion clip(QRect(0, dy, 4, 16));
        clip -= QRegion(QRect(2, dy, 2, 3));
        c.SetClipRegion(clip);
        c.Brush = QBrush(QColor(0, 255, 0));
        c.FillRect(QRect(0, dy, 4, 4));
        c.ClearClipRegion();
        c.Paint(QRect(0, 14 + dy, 4, 2), [dy](QPainter& p) { p.fillRect(QRect(0, 14 + dy, 4, 2), Qt::red); });
    };
    for (int code : {bb24bit, bb8bit, bb4bit, bb1bit}) {
        SCOPED_TRACE(code);
        const int bits = TBigBitmap::GetPixelBits(code);
        TBigBitmap one, banded;
        one.SetPixelFormat(code);
        one.SetSize(4, 16);
        banded.SetPixelFormat(code);
        banded.SetSize(static_cast<int>((TBigBitmap::kMaxRowBits - 31) / bits), 144);
        ASSERT_EQ(banded.BandHeight(), 128);
        const int dy = 120;
        scene(one, 0);
        scene(banded, dy);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 4; ++x)
                ASSERT_EQ(at(banded, x, y + dy), at(one, x, y)) << x << "," << y;
        if (code != bb24bit)
            continue;
        // And the scene is what it says: the blue strip, green only inside the clip, the
        // photo's nearest pixels ((x + 3) * 7 div 7, (y - 5) * 5 div 11), red at the bottom.
        EXPECT_EQ(at(one, 1, 3), qRgb(0, 255, 0));
        EXPECT_EQ(at(one, 2, 2), qRgb(0, 0, 255));
        EXPECT_EQ(at(one, 3, 3), qRgb(0, 255, 0));
        EXPECT_EQ(at(one, 2, 4), qRgb(0, 0, 255));
        EXPECT_EQ(at(one, 0, 5), photo.pixel(3, 0));
        EXPECT_EQ(at(one, 2, 12), photo.pixel(5, 3));
        EXPECT_EQ(at(one, 3, 15), qRgb(255, 0, 0));
    }
}

TEST(BigBitmap, ColoursOnPalettePicturesBecomeTheNearestEntry) {
    TBigBitmap b; // 8 bits, default palette
    b.SetSize(3, 1);
    b.Canvas().Brush = QBrush(QColor(130, 126, 131)); // nearest to grey 128
    b.Canvas().FillRect(QRect(0, 0, 1, 1));
    QImage grey(1, 1, QImage::Format_RGB32);
    grey.fill(QColor(129, 127, 128));
    b.Canvas().StretchDraw(QRect(1, 0, 1, 1), grey);
    EXPECT_EQ(at(b, 0, 0), qRgb(128, 128, 128));
    EXPECT_EQ(at(b, 1, 0), qRgb(128, 128, 128));
    EXPECT_EQ(at(b, 2, 0), qRgb(255, 255, 255));

    // Painting through a true-colour copy leaves untouched pixels' indices alone, even
    // where the palette holds the same colour twice (black is entry 0 and entry 10).
    b.GetScanline(0)[0] = 10;
    b.Canvas().Paint(QRect(0, 0, 3, 1), [](QPainter& p) { p.fillRect(QRect(2, 0, 1, 1), Qt::black); });
    EXPECT_EQ(b.GetScanline(0)[0], 10);
    EXPECT_EQ(b.GetScanline(0)[2], 0);

    // Half-transparent pixels are laid over what is there.
    TBigBitmap t;
    t.SetPixelFormat(bb24bit);
    t.SetSize(1, 1);
    QImage half(1, 1, QImage::Format_ARGB32);
    half.fill(qRgba(0, 0, 0, 128));
    t.Canvas().StretchDraw(QRect(0, 0, 1, 1), half);
    EXPECT_EQ(at(t, 0, 0), qRgb(127, 127, 127));

    // A big picture drawn onto another, twice as wide.
    TBigBitmap src;
    src.SetPixelFormat(bb4bit);
    src.SetSize(2, 1);
    src.GetScanline(0)[0] = 0x9F; // red, white
    TBigBitmap dst;
    dst.SetPixelFormat(bb24bit);
    dst.SetSize(5, 1);
    dst.Canvas().StretchDraw(QRect(0, 0, 4, 1), src);
    const QRgb want[5] = {qRgb(255, 0, 0), qRgb(255, 0, 0), qRgb(255, 255, 255), qRgb(255, 255, 255),
                          qRgb(255, 255, 255)};
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(at(dst, x, 0), want[x]) << x;
}

} // namespace
