/*
 * Builds TRegion's QRegion from several sources: set operations, a rectangle-list byte format, and
 * bitmaps traced into runs of pixels whose colour differs from a key colour. The byte-format and
 * bitmap paths both end in FromRects. FromRects adds rectangles in batches, handing banded batches
 * to QRegion directly and uniting the others one at a time.
 */
#include "imaging/RegionUtils.h"

#include "imaging/BigBitmap.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Layout in host byte order: a 32-byte header (header size, type 1, rectangle count at 8, width
// and height at 24 and 28), then 16 bytes per rectangle as left, top, right, bottom, with right
// and bottom exclusive.
constexpr qsizetype kHeaderSize = 32;
constexpr std::uint32_t kRectangles = 1;

std::uint32_t u32(const char* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

void put32(char* p, std::uint32_t v) { std::memcpy(p, &v, 4); }

// QRegion trusts a rectangle list only in its own banded form: sorted by top then left,
// rectangles of one band sharing top and bottom and never touching. Runs of pixel rows are
// always in that form; region data from elsewhere may not be.
bool banded(const QRect* r, int n) {
    // Example: (0,0,2x1) then (3,0,2x1) pass, since they share top and bottom and right 1 plus 1
    // is below left 3; a second rectangle at left 2 would touch the first and fail.
    for (int i = 1; i < n; ++i) {
        const QRect& a = r[i - 1];
        const QRect& b = r[i];
        if (a.top() == b.top()) {
            if (a.bottom() != b.bottom() || a.right() + 1 >= b.left())
                return false;
        } else if (b.top() <= a.bottom()) {
            return false;
        }
    }
    return true;
}

// Collects the runs of pixels whose colour differs from `key`, one row at a time.
class RunCollector {
public:
    explicit RunCollector(QRgb key) : mKey(key & 0xFFFFFF) {}

    void row(int y, const QRgb* colors, int width) {
        int x = 0;
        while (x < width) {
            // Skips pixels matching the key, then extends a run over the non-matching pixels after
            // them. Each run becomes a one-row rectangle, so row 5 holding key,A,A,key gives
            // (1,5,2x1). Alpha is masked off, so only red, green and blue are compared.
            while (x < width && (colors[x] & 0xFFFFFF) == mKey)
                ++x;
            const int start = x;
            while (x < width && (colors[x] & 0xFFFFFF) != mKey)
                ++x;
            if (x > start)
                rects.emplace_back(start, y, x - start, 1);
        }
    }

    std::vector<QRect> rects;

private:
    QRgb mKey;
};

QRgb keyOf(TColor color) {
    const auto c = static_cast<std::uint32_t>(color);
    // TColor keeps red in its low byte, then green, then blue, so 0x0000FF becomes qRgb(255,0,0).
    return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

} // namespace

void TRegion::Add(const QRegion& region, TRgnOperation operation) {
    switch (operation) {
    case roOr: mRegion = mRegion.united(region); break;
    case roAnd: mRegion = mRegion.intersected(region); break;
    case roXor: mRegion = mRegion.xored(region); break;
    case roDiff: mRegion = mRegion.subtracted(region); break;
    case roCopy: mRegion = region; break;
    // Any other operation value throws ERgnError and leaves the region unchanged.
    default: throw ERgnError("TRegion.Add: Add Failed");
    }
}

void TRegion::AddRect(int left, int top, int right, int bottom, TRgnOperation operation) {
    // Corners may come in either order; after the swaps, width is right minus left, so right and
    // bottom are exclusive.
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    Add(QRegion(QRect(left, top, right - left, bottom - top)), operation);
}

void TRegion::FromRects(const std::vector<QRect>& rects) {
    QRegion result;
    // A banded batch is handed to QRegion as it is; any other batch is united rectangle by
    // rectangle, which accepts any order.
    for (size_t first = 0; first < rects.size(); first += kBatch) {
        const int n = static_cast<int>(std::min<size_t>(kBatch, rects.size() - first));
        const QRect* batch = rects.data() + first;
        QRegion part;
        if (banded(batch, n)) {
            part.setRects(batch, n);
        } else {
            for (int i = 0; i < n; ++i)
                part = part.united(batch[i]);
        }
        result = result.united(part);
    }
    mRegion = result;
}

QByteArray TRegion::RegionData(const std::vector<QRect>& rects, int width, int height) {
    // Each rectangle takes 16 bytes after the header; header bytes 12 to 23 stay zero.
    QByteArray data(kHeaderSize + qsizetype(rects.size()) * 16, '\0');
    char* p = data.data();
    put32(p, kHeaderSize);
    put32(p + 4, kRectangles);
    put32(p + 8, static_cast<std::uint32_t>(rects.size()));
    put32(p + 24, static_cast<std::uint32_t>(width));
    put32(p + 28, static_cast<std::uint32_t>(height));
    p += kHeaderSize;
    for (const QRect& r : rects) {
        put32(p, static_cast<std::uint32_t>(r.left()));
        put32(p + 4, static_cast<std::uint32_t>(r.top()));
        put32(p + 8, static_cast<std::uint32_t>(r.left() + r.width()));
        put32(p + 12, static_cast<std::uint32_t>(r.top() + r.height()));
        p += 16;
    }
    return data;
}

void TRegion::LoadFromStream(const QByteArray& data) {
    const char* p = data.constData();
    if (data.size() < kHeaderSize || u32(p) != kHeaderSize || u32(p + 4) != kRectangles)
        throw ERgnError("TRegion.LoadFromStream: Cannot Create Region");
    // The count is checked against the bytes actually present before reserving, so a forged count
    // cannot reserve memory the data cannot fill.
    const qsizetype count = u32(p + 8);
    if (count > (data.size() - kHeaderSize) / 16)
        throw ERgnError("TRegion.LoadFromStream: Cannot Create Region");
    std::vector<QRect> rects;
    rects.reserve(static_cast<size_t>(count));
    p += kHeaderSize;
    for (qsizetype i = 0; i < count; ++i, p += 16) {
        // Coordinates are read as signed and widened to 64 bits so that r - l cannot overflow;
        // rectangles are then normalized, and empty ones are skipped.
        qint64 l = static_cast<std::int32_t>(u32(p)), t = static_cast<std::int32_t>(u32(p + 4));
        qint64 r = static_cast<std::int32_t>(u32(p + 8)), b = static_cast<std::int32_t>(u32(p + 12));
        if (l > r)
            std::swap(l, r);
        if (t > b)
            std::swap(t, b);
        // QRect holds its size as int; a rectangle wider than that is no picture's.
        if (r - l <= 0 || b - t <= 0 || r - l > INT_MAX || b - t > INT_MAX)
            continue;
        rects.emplace_back(static_cast<int>(l), static_cast<int>(t), static_cast<int>(r - l), static_cast<int>(b - t));
    }
    FromRects(rects);
}

void TRegion::MakeRgnFromBitmap(const QImage& bitmap, TColor color) {
    const bool indexed = bitmap.format() == QImage::Format_Mono || bitmap.format() == QImage::Format_MonoLSB ||
                         bitmap.format() == QImage::Format_Indexed8;
    // A palette picture without colours cannot be compared with the key.
    if (indexed && bitmap.colorCount() == 0)
        throw ERgnError("TRegion.MakeRgnFromBitmap: cannot Get Color Table");
    RunCollector runs(keyOf(color));
    // A strip at a time in one 32-bit form: palette pictures through their colours, others
    // by their own red, green and blue.
    constexpr int kStrip = 64;
    for (int y0 = 0; y0 < bitmap.height(); y0 += kStrip) {
        const int rows = std::min(kStrip, bitmap.height() - y0);
        // Converting at most 64 rows at a time bounds the converted copy's memory whatever the
        // picture's height.
        const QImage strip = bitmap.copy(0, y0, bitmap.width(), rows).convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < rows; ++y)
            runs.row(y0 + y, reinterpret_cast<const QRgb*>(strip.constScanLine(y)), bitmap.width());
    }
    FromRects(runs.rects);
}

void TRegion::MakeRgnFromBitmap(const TBigBitmap& bitmap, TColor color) {
    // Pictures of 8 bits or fewer need a palette to give their colours.
    if (bitmap.PixelBits() <= 8 && bitmap.Palette().isEmpty())
        throw ERgnError("TRegion.MakeRgnFromBitmap: cannot Get Color Table");
    RunCollector runs(keyOf(color));
    std::vector<QRgb> line(static_cast<size_t>(bitmap.Width()));
    for (int y = 0; y < bitmap.Height() && !bitmap.Empty(); ++y) {
        bitmap.ScanlineColors(y, line.data());
        runs.row(y, line.data(), bitmap.Width());
    }
    FromRects(runs.rects);
}
