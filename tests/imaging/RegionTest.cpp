/*
 * Checks TRegion against masks built pixel by pixel: MakeRgnFromBitmap must cover exactly the
 * pixels whose colour differs from a key. AddRect and Add must combine areas by each operation,
 * and LoadFromStream must rebuild a region from RegionData bytes. Each refused call must throw
 * ERgnError and leave the region as it was.
 */
#include "imaging/BigBitmap.h"
#include "imaging/RegionUtils.h"

#include <QImage>

#include <gtest/gtest.h>

#include <string>

namespace {

// The pixels of a w x h area a region covers, as a mask image.
QImage coverage(const QRegion& r, int w, int h) {
    // One grey byte per pixel, all bits set where the region covers the point and zero elsewhere,
    // so two masks are equal only when both cover the same points.
    QImage m(w, h, QImage::Format_Grayscale8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            m.setPixel(x, y, r.contains(QPoint(x, y)) ? 0xFFFFFFFF : 0);
    return m;
}

QImage differsFrom(const QImage& img, QRgb key) {
    QImage m(img.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            m.setPixel(x, y, (img.pixel(x, y) & 0xFFFFFF) != (key & 0xFFFFFF) ? 0xFFFFFFFF : 0);
    return m;
}

constexpr TColor kGrey = 0x808080;

TEST(Region, MakeRgnFromBitmapCoversEveryPixelOfAnotherColour) {
    // Speckles, runs touching the edges and a full row: every shape runs take.
    QImage img(37, 23, QImage::Format_RGB32);
    img.fill(qRgb(128, 128, 128));
    // Marks each pixel where (x*x + 3*y) % 7 < 3, the whole of row 5 and the last column 36; at y
    // = 0, x = 0 gives 0 and is marked, while x = 2 gives 4 and is not.
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37; ++x)
            if ((x * x + 3 * y) % 7 < 3 || y == 5 || x == 36)
                img.setPixel(x, y, qRgb(x * 6, 200, y * 10));
    img.setPixel(4, 4, qRgb(128, 128, 129)); // one step away from the key still counts
    TRegion r;
    r.MakeRgnFromBitmap(img, kGrey);
    // The mask is taken over 40 x 25, past the 37 x 23 picture; QImage::copy fills the part
    // outside the source with zeros, so this also checks that nothing outside the picture is
    // covered.
    EXPECT_EQ(coverage(r.Handle(), 40, 25), differsFrom(img, qRgb(128, 128, 128)).copy(0, 0, 40, 25));

    // Palette pictures compare their palette colours; the same picture in bands too.
    QImage indexed = img.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    TRegion fromIndexed;
    fromIndexed.MakeRgnFromBitmap(indexed, kGrey);
    EXPECT_EQ(coverage(fromIndexed.Handle(), 37, 23), differsFrom(indexed, qRgb(128, 128, 128)));
    TBigBitmap big;
    big.Assign(indexed);
    TRegion fromBig;
    fromBig.MakeRgnFromBitmap(big, kGrey);
    EXPECT_EQ(fromBig.Handle(), fromIndexed.Handle());

    // A picture all of the key colour leaves nothing to print.
    QImage flat(9, 9, QImage::Format_RGB888);
    flat.fill(qRgb(128, 128, 128));
    // r still holds the first region, so an empty result shows that the call replaces it rather
    // than adding to it.
    r.MakeRgnFromBitmap(flat, kGrey);
    EXPECT_TRUE(r.IsEmpty());
}

TEST(Region, ManyRectanglesAreJoinedInBatches) {
    // A checkerboard of 150 x 120 single pixels: 9000 runs, three batches.
    QImage board(150, 120, QImage::Format_Mono);
    // Index 0 is black and index 1 white, so with a black key only pixels where x + y is odd
    // count. None of them touches another in its row, so each is one rectangle: 75 per row times
    // 120 rows gives 9000.
    board.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 150; ++x)
            board.setPixel(x, y, (x + y) % 2);
    TRegion r;
    r.MakeRgnFromBitmap(board, 0x000000);
    EXPECT_EQ(r.Handle().rectCount(), 9000);
    EXPECT_EQ(coverage(r.Handle(), 150, 120), differsFrom(board, qRgb(0, 0, 0)));

    std::vector<QRect> rects;
    for (QRect rect : r.Handle())
        rects.push_back(rect);
    TRegion loaded;
    loaded.LoadFromStream(TRegion::RegionData(rects, 150, 120));
    EXPECT_EQ(loaded.Handle(), r.Handle());
}

TEST(Region, CombinesAndCopies) {
    TRegion r;
    r.AddRect(0, 0, 10, 10, roOr);
    r.AddRect(5, 5, 15, 15, roOr);
    // AddRect takes two corners, not a size: 5,5 to 15,15 is the 10 x 10 square at 5,5.
    EXPECT_EQ(r.Handle(), QRegion(0, 0, 10, 10).united(QRegion(5, 5, 10, 10)));
    TRegion s;
    s.AddRect(15, 15, 5, 5, roOr); // corners in any order
    // Cuts the square out of the union, so 7,7 goes while 2,2, which lies only in the first
    // square, stays.
    r.Add(s, roDiff);
    EXPECT_FALSE(r.Handle().contains(QPoint(7, 7)));
    EXPECT_TRUE(r.Handle().contains(QPoint(2, 2)));
    r.Add(s, roXor);
    EXPECT_TRUE(r.Handle().contains(QPoint(7, 7)));
    r.Add(s, roAnd);
    EXPECT_EQ(r.Handle(), QRegion(5, 5, 10, 10));
    const QRegion copy = r.CopyHandle();
    r.AddRect(0, 0, 1, 1, roCopy);
    EXPECT_EQ(r.Handle(), QRegion(0, 0, 1, 1));
    EXPECT_EQ(copy, QRegion(5, 5, 10, 10));
}

TEST(Region, RefusesWhatItCannotBuildAndKeepsTheRegion) {
    // Returns the text of the ERgnError that f throws, or "none" when it throws nothing; any other
    // exception passes on to the test.
    const auto error = [](auto&& f) -> std::string {
        try {
            f();
        } catch (const ERgnError& e) {
            return e.what();
        }
        return "none";
    };
    TRegion r;
    r.AddRect(0, 0, 3, 3, roOr);
    EXPECT_EQ(error([&] { r.Add(QRegion(1, 1, 1, 1), static_cast<TRgnOperation>(9)); }), "TRegion.Add: Add Failed");

    QByteArray good = TRegion::RegionData({QRect(0, 0, 2, 2)}, 2, 2);
    QByteArray wrongSize = good;
    wrongSize[0] = 40;
    QByteArray wrongType = good;
    wrongType[4] = 2;
    QByteArray countTooBig = good;
    countTooBig[10] = 1; // 65537 rectangles claimed
    // Each copy of good differs by one change: a byte altered at 0 or 4, the byte at 10 set, or
    // the data cut to 20 or 40 bytes. Every one must throw, and r keeps its 3 x 3 square.
    for (const QByteArray& bad : {wrongSize, wrongType, countTooBig, good.left(20), good.left(40)})
        EXPECT_EQ(error([&] { r.LoadFromStream(bad); }), "TRegion.LoadFromStream: Cannot Create Region");
    EXPECT_EQ(r.Handle(), QRegion(0, 0, 3, 3));

    QImage noTable(4, 4, QImage::Format_Indexed8);
    noTable.fill(0);
    EXPECT_EQ(error([&] { r.MakeRgnFromBitmap(noTable, 0); }), "TRegion.MakeRgnFromBitmap: cannot Get Color Table");
    EXPECT_EQ(r.Handle(), QRegion(0, 0, 3, 3));

    // Rectangles in any order, overlapping, inverted or empty: the union of the real ones.
    const QByteArray messy = TRegion::RegionData({QRect(5, 5, 4, 4), QRect(0, 0, 6, 6), QRect(3, 3, 0, 5)}, 9, 9);
    r.LoadFromStream(messy);
    EXPECT_EQ(r.Handle(), QRegion(5, 5, 4, 4).united(QRegion(0, 0, 6, 6)));
}

} // namespace
