#pragma once

#include "io/PriStream.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QRegion>

#include <cstdint>
#include <stdexcept>
#include <vector>

class TBigBitmap;

// Raised by TRegion; the message is "TRegion.Routine: text".
class ERgnError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How another region is combined into a TRegion. Copy replaces it.
enum TRgnOperation : int { roOr, roAnd, roXor, roDiff, roCopy };

// Owns one region, empty at creation. Rectangles are (left, top, right, bottom) with right
// and bottom exclusive, as region data holds them.
class TRegion {
public:
    // Rectangles per batch when region data is turned into a region.
    static constexpr int kBatch = 4000;

    TRegion() = default;

    const QRegion& Handle() const { return mRegion; }
    QRegion CopyHandle() const { return mRegion; }
    bool IsEmpty() const { return mRegion.isEmpty(); }

    // Combines `region` in. An operation outside TRgnOperation raises "TRegion.Add: Add Failed"
    // and leaves the region as it was.
    void Add(const QRegion& region, TRgnOperation operation);
    void Add(const TRegion& region, TRgnOperation operation) { Add(region.mRegion, operation); }
    void AddRect(int left, int top, int right, int bottom, TRgnOperation operation);

    // Builds the region from region data: a 32-byte header (header size 32, type 1 =
    // rectangles, rectangle count, size, bounds) and 16 bytes per rectangle, OR-combined in
    // batches of at most kBatch rectangles. Data that is not such a header, or shorter than
    // its count, raises "TRegion.LoadFromStream: Cannot Create Region"; the region then keeps
    // what it held.
    void LoadFromStream(const QByteArray& data);
    // Region data for these rectangles, as LoadFromStream reads it.
    static QByteArray RegionData(const std::vector<QRect>& rects, int width, int height);

    // Replaces the region with the pixels whose colour differs from `color` (0x00BBGGRR;
    // a system colour must be resolved first): one rectangle per run of such pixels in a
    // row. 1, 4 and 8-bit pictures are compared through their palette as 24-bit colours.
    // A palette picture without a palette raises "TRegion.MakeRgnFromBitmap: cannot Get
    // Color Table".
    void MakeRgnFromBitmap(const QImage& bitmap, TColor color);
    void MakeRgnFromBitmap(const TBigBitmap& bitmap, TColor color);

private:
    // Rectangles (QRect form) to a region in batches, or the previous region stays.
    void FromRects(const std::vector<QRect>& rects);

    QRegion mRegion;
};
