/*
 * Builds new pictures by working out, for each destination pixel, which source pixel it copies,
 * for both ordinary QImages and banded large bitmaps. Both RemapBitmap overloads collect the row
 * pointers of source and result. remap then picks remapRows by bit depth, and it fills every
 * result row according to the map's kind: a column table for scales, a row-at-a-time walk for
 * affine maps and one call per pixel for general maps. Mirrors, turns and scaling only build the
 * matching map. ShiftColors changes channels through lookup tables, and FitRect centres a
 * proportional rectangle in a box.
 */
#include "imaging/BitmapUtils.h"

#include "imaging/DIBUtils.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

namespace {

// Truncation toward zero as the fitting formulas use it; values beyond the int range
// (never produced by real sizes) are clamped rather than left undefined.
int truncInt(double v) {
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return INT_MAX;
    if (v <= -2147483648.0)
        return INT_MIN;
    return static_cast<int>(std::trunc(v));
}

// C++ division truncates toward zero, so the quotient is lowered by one when there is a remainder
// and the signs differ: floorDiv(-7, 2) gives -3 with remainder -1, then -4.
qint64 floorDiv(qint64 p, qint64 q) {
    qint64 d = p / q;
    if ((p % q != 0) && ((p < 0) != (q < 0)))
        --d;
    return d;
}

// ceil(p / q) equals -floor(-p / q); ceilDiv(7, 2) = -floorDiv(-7, 2) = 4.
qint64 ceilDiv(qint64 p, qint64 q) { return -floorDiv(-p, q); }

// The x in [0, width) with 0 <= a + b * x < n, as [lo, hi); b is not 0.
void validRange(qint64 a, qint64 b, qint64 n, int width, int& lo, int& hi) {
    qint64 l, h;
    // For b > 0, a + b * x >= 0 gives x >= ceil(-a / b) and a + b * x <= n - 1 gives x <= floor((n
    // - 1 - a) / b); a negative b reverses both inequalities, so the two bounds swap roles.
    if (b > 0) {
        l = ceilDiv(-a, b);
        h = floorDiv(n - 1 - a, b);
    } else {
        l = ceilDiv(n - 1 - a, b);
        h = floorDiv(-a, b);
    }
    // Example of a left-right mirror: a = 9, b = -1, n = 10, width 10 gives l = ceilDiv(0, -1) = 0
    // and h = floorDiv(-9, -1) = 9, so [0, 10).
    l = std::max<qint64>(l, 0);
    h = std::min<qint64>(h, width - 1);
    lo = static_cast<int>(std::min<qint64>(l, width));
    // An empty range yields hi == lo, so the caller's two fills, [0, lo) and [hi, width), together
    // cover the whole row; lo is clamped to width so it never passes the row's end.
    hi = h < l ? lo : static_cast<int>(h + 1);
}

// Pixel copying by depth; whole-byte pixels move as bytes, so every format of that depth
// keeps its exact bits.
template <int B>
struct Px {
    // B is 8, 16, 24 or 32 here, so pixel x starts at byte x * B / 8.
    static void copy(uchar* out, int x, const uchar* in, int sx) {
        std::memcpy(out + x * (B / 8), in + sx * (B / 8), B / 8);
    }
    static void fill(uchar* out, int x0, int x1, std::uint32_t v) {
        uchar bytes[4];
        std::memcpy(bytes, &v, 4); // little-endian: the low byte (blue) comes first
        for (int x = x0; x < x1; ++x)
            std::memcpy(out + x * (B / 8), bytes, B / 8);
    }
};

template <>
struct Px<1> {
    // Pixel 0 of each byte is bit 7; copy and fill set or clear only the one bit and keep the
    // neighbouring pixels.
    static std::uint32_t get(const uchar* in, int x) { return (in[x >> 3] >> (7 - (x & 7))) & 1u; }
    static void copy(uchar* out, int x, const uchar* in, int sx) {
        const uchar bit = static_cast<uchar>(0x80u >> (x & 7));
        out[x >> 3] = get(in, sx) ? (out[x >> 3] | bit) : (out[x >> 3] & ~bit);
    }
    static void fill(uchar* out, int x0, int x1, std::uint32_t v) {
        for (int x = x0; x < x1; ++x) {
            const uchar bit = static_cast<uchar>(0x80u >> (x & 7));
            out[x >> 3] = (v & 1) ? (out[x >> 3] | bit) : (out[x >> 3] & ~bit);
        }
    }
};

template <>
struct Px<4> {
    // Even x sits in the high nibble, odd x in the low one; put keeps the other nibble.
    static std::uint32_t get(const uchar* in, int x) { return (x & 1) ? (in[x >> 1] & 0x0Fu) : (in[x >> 1] >> 4); }
    static void put(uchar* out, int x, std::uint32_t v) {
        uchar& b = out[x >> 1];
        b = (x & 1) ? static_cast<uchar>((b & 0xF0) | (v & 0x0F)) : static_cast<uchar>((b & 0x0F) | ((v & 0x0F) << 4));
    }
    static void copy(uchar* out, int x, const uchar* in, int sx) { put(out, x, get(in, sx)); }
    static void fill(uchar* out, int x0, int x1, std::uint32_t v) {
        for (int x = x0; x < x1; ++x)
            put(out, x, v);
    }
};

// Read-only source row pointers, so a QImage and the separate bands of a large bitmap are walked
// the same way.
struct Plane {
    std::vector<const uchar*> rows;
    int width = 0;
    int height = 0;
};

template <int B>
void remapRows(const Plane& src, const std::vector<uchar*>& dst, int dw, const TRemapMap& map, std::uint32_t fill,
               qint64 rowBytes) {
    const int sw = src.width;
    const int sh = src.height;
    const int dh = static_cast<int>(dst.size());
    // Bytes of a row that hold pixels; for whole-byte pixels only the bytes after them are
    // padding. Example: dw 5 at 24 bits uses 15 of 16 bytes, so one byte is cleared.
    const size_t used = static_cast<size_t>((qint64(dw) * B + 7) / 8);
    std::vector<int> table;
    // The source column of each target column is computed once rather than per row; sw 3, dw 5
    // gives 0, 0, 1, 1, 2.
    if (map.kind() == TRemapMap::Kind::Scale) {
        table.resize(static_cast<size_t>(dw));
        for (int x = 0; x < dw; ++x)
            table[static_cast<size_t>(x)] = static_cast<int>(qint64(x) * sw / dw);
    }
    const int* c = map.coefficients();
    for (int y = 0; y < dh; ++y) {
        uchar* out = dst[static_cast<size_t>(y)];
        // Sub-byte rows are cleared first so that bits we never set are defined; the
        // padding of every row is ours to keep clean.
        if (B < 8)
            std::memset(out, 0, static_cast<size_t>(rowBytes));
        else
            std::memset(out + used, 0, static_cast<size_t>(rowBytes) - used);

        switch (map.kind()) {
        case TRemapMap::Kind::Scale: {
            const uchar* in = src.rows[static_cast<size_t>(qint64(y) * sh / dh)];
            for (int x = 0; x < dw; ++x)
                Px<B>::copy(out, x, in, table[static_cast<size_t>(x)]);
            break;
        }
        case TRemapMap::Kind::Affine: {
            // The source point of pixel (0, y); each step in x then adds (c[1], c[4]). The sums
            // are widened to qint64 so large coefficients cannot overflow.
            const qint64 sx0 = c[0] + qint64(c[2]) * y;
            const qint64 sy0 = c[3] + qint64(c[5]) * y;
            const int xx = c[1];
            const int yx = c[4];
            int lo = 0, hi = 0;
            // Every pixel of this row reads the same source pixel; when it lies outside, lo and hi
            // stay 0 and the fills after the switch cover the row.
            if (yx == 0 && xx == 0) {
                if (sx0 >= 0 && sx0 < sw && sy0 >= 0 && sy0 < sh) {
                    const uchar* in = src.rows[static_cast<size_t>(sy0)];
                    for (int x = 0; x < dw; ++x)
                        Px<B>::copy(out, x, in, static_cast<int>(sx0));
                    lo = hi = dw;
                }
            } else if (yx == 0) {
                // One source row: the common case of mirrors and the half turn.
                if (sy0 >= 0 && sy0 < sh) {
                    validRange(sx0, xx, sw, dw, lo, hi);
                    const uchar* in = src.rows[static_cast<size_t>(sy0)];
                    // A step of +1 on whole-byte pixels reads one contiguous span, which is copied
                    // in a single call.
                    if (B >= 8 && xx == 1) {
                        std::memcpy(out + qint64(lo) * (B / 8), in + (sx0 + lo) * (B / 8),
                                    static_cast<size_t>(hi - lo) * (B / 8));
                    } else {
                        // The walk starts at the source column of the first valid target column,
                        // not at sx0.
                        int sx = static_cast<int>(sx0 + qint64(xx) * lo);
                        for (int x = lo; x < hi; ++x, sx += xx)
                            Px<B>::copy(out, x, in, sx);
                    }
                }
            } else if (xx == 0) {
                // One source column: the quarter turns.
                if (sx0 >= 0 && sx0 < sw) {
                    validRange(sy0, yx, sh, dw, lo, hi);
                    qint64 sy = sy0 + qint64(yx) * lo;
                    for (int x = lo; x < hi; ++x, sy += yx)
                        Px<B>::copy(out, x, src.rows[static_cast<size_t>(sy)], static_cast<int>(sx0));
                }
            } else {
                // Neither step is zero, so each pixel is tested on its own; lo = hi = dw
                // afterwards makes the two fills below do nothing.
                for (int x = 0; x < dw; ++x) {
                    const qint64 sx = sx0 + qint64(xx) * x;
                    const qint64 sy = sy0 + qint64(yx) * x;
                    if (sx >= 0 && sx < sw && sy >= 0 && sy < sh)
                        Px<B>::copy(out, x, src.rows[static_cast<size_t>(sy)], static_cast<int>(sx));
                    else
                        Px<B>::fill(out, x, x + 1, fill);
                }
                lo = hi = dw;
            }
            // Target columns whose source lies outside the picture take the fill value.
            Px<B>::fill(out, 0, lo, fill);
            Px<B>::fill(out, hi, dw, fill);
            break;
        }
        case TRemapMap::Kind::General: {
            for (int x = 0; x < dw; ++x) {
                // The general map is asked once per pixel, and any point outside the source gets
                // the fill value.
                const QPoint s = map.general()(x, y);
                if (s.x() >= 0 && s.x() < sw && s.y() >= 0 && s.y() < sh)
                    Px<B>::copy(out, x, src.rows[static_cast<size_t>(s.y())], s.x());
                else
                    Px<B>::fill(out, x, x + 1, fill);
            }
            break;
        }
        }
    }
}

void remap(int bits, const Plane& src, const std::vector<uchar*>& dst, int dw, const TRemapMap& map,
           std::uint32_t fill, qint64 rowBytes) {
    // Depths other than 1, 4, 8, 16 and 24 are walked as 32-bit pixels.
    switch (bits) {
    case 1: remapRows<1>(src, dst, dw, map, fill, rowBytes); break;
    case 4: remapRows<4>(src, dst, dw, map, fill, rowBytes); break;
    case 8: remapRows<8>(src, dst, dw, map, fill, rowBytes); break;
    case 16: remapRows<16>(src, dst, dw, map, fill, rowBytes); break;
    case 24: remapRows<24>(src, dst, dw, map, fill, rowBytes); break;
    default: remapRows<32>(src, dst, dw, map, fill, rowBytes); break;
    }
}

// Kind 0 reads source (y, h - 1 - x), kind 1 reads (w - 1 - x, h - 1 - y), kind 2 reads (w - 1 -
// y, x). For w 4, h 3 under kind 0, target (0, 0) takes source (0, 2), the bottom-left corner.
TRemapMap turnMap(int kind, int w, int h) {
    switch (kind) {
    case 0: return TRemapMap::Affine(0, 0, 1, h - 1, -1, 0);
    case 1: return TRemapMap::Affine(w - 1, -1, 0, h - 1, 0, -1);
    case 2: return TRemapMap::Affine(w - 1, 0, -1, 0, 1, 0);
    default: throw std::invalid_argument("RotateBitmap: kind must be 0, 1 or 2");
    }
}

} // namespace

TRemapMap TRemapMap::General(std::function<QPoint(int, int)> map) {
    TRemapMap m;
    m.mKind = Kind::General;
    m.mGeneral = std::move(map);
    return m;
}

TRemapMap TRemapMap::Affine(int ox, int xx, int xy, int oy, int yx, int yy) {
    TRemapMap m;
    m.mKind = Kind::Affine;
    const int c[6] = {ox, xx, xy, oy, yx, yy};
    std::copy(c, c + 6, m.mC);
    return m;
}

TRemapMap TRemapMap::Scale(int sourceWidth, int sourceHeight, int width, int height) {
    TRemapMap m;
    m.mKind = Kind::Scale;
    const int c[6] = {sourceWidth, sourceHeight, width, height, 0, 0};
    std::copy(c, c + 6, m.mC);
    return m;
}

QPoint TRemapMap::operator()(int x, int y) const {
    switch (mKind) {
    case Kind::General:
        return mGeneral(x, y);
    case Kind::Scale:
        return {static_cast<int>(qint64(x) * mC[0] / mC[2]), static_cast<int>(qint64(y) * mC[1] / mC[3])};
    default:
        return {mC[0] + mC[1] * x + mC[2] * y, mC[3] + mC[4] * x + mC[5] * y};
    }
}

QImage RemapBitmap(const QImage& source, int newWidth, int newHeight, const TRemapMap& map, std::uint32_t fill) {
    if (newWidth < 0 || newHeight < 0)
        throw std::invalid_argument("RemapBitmap: negative size");
    QImage in = source;
    // Px<1> reads the most significant bit first, and remap handles at most 32 bits per pixel, so
    // these formats are converted first.
    if (in.format() == QImage::Format_MonoLSB)
        in = in.convertToFormat(QImage::Format_Mono);
    else if (in.depth() > 32)
        in = in.convertToFormat(in.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (in.isNull() || newWidth == 0 || newHeight == 0)
        return {};
    // A picture whose bytes run red, green, blue takes the fill colour in its own order.
    if (in.format() == QImage::Format_RGB888)
        fill = (fill & 0xFF00FF00u) | ((fill & 0xFF) << 16) | ((fill >> 16) & 0xFF);
    QImage out(newWidth, newHeight, in.format());
    // A QImage that cannot allocate comes back null, and that is turned into std::bad_alloc here.
    if (out.isNull())
        throw std::bad_alloc();
    // Index values are copied unchanged, so the colour table keeps them meaning the same colours.
    out.setColorTable(in.colorTable());
    out.setDotsPerMeterX(in.dotsPerMeterX());
    out.setDotsPerMeterY(in.dotsPerMeterY());
    Plane plane{{}, in.width(), in.height()};
    plane.rows.reserve(static_cast<size_t>(in.height()));
    for (int y = 0; y < in.height(); ++y)
        plane.rows.push_back(in.constScanLine(y));
    std::vector<uchar*> rows;
    rows.reserve(static_cast<size_t>(newHeight));
    for (int y = 0; y < newHeight; ++y)
        rows.push_back(out.scanLine(y));
    remap(in.depth(), plane, rows, newWidth, map, fill, out.bytesPerLine());
    return out;
}

TBigBitmap RemapBitmap(const TBigBitmap& source, int newWidth, int newHeight, const TRemapMap& map,
                       std::uint32_t fill) {
    // The bands already hold the device-independent layout, so nothing is copied first:
    // the turn of a whole page needs the page and its result, no more.
    TBigBitmap out = MakeBigBitmapLike(source, newWidth, newHeight);
    // A zero target size leaves out without bands; it is returned with the source's format and
    // palette.
    if (out.Empty() || source.Empty())
        return out;
    Plane plane{{}, source.Width(), source.Height()};
    plane.rows.reserve(static_cast<size_t>(source.Height()));
    // Rows are fetched one by one through GetScanline because the bands are separate allocations.
    for (int y = 0; y < source.Height(); ++y)
        plane.rows.push_back(source.GetScanline(y));
    std::vector<uchar*> rows;
    rows.reserve(static_cast<size_t>(newHeight));
    for (int y = 0; y < newHeight; ++y)
        rows.push_back(out.GetScanline(y));
    remap(source.PixelBits(), plane, rows, newWidth, map, fill, out.RowSize());
    return out;
}

QImage MirrorSide(const QImage& bitmap) {
    // Target x reads source column w - 1 - x on the same row.
    return RemapBitmap(bitmap, bitmap.width(), bitmap.height(), TRemapMap::Affine(bitmap.width() - 1, -1, 0, 0, 0, 1));
}

QImage MirrorLong(const QImage& bitmap) {
    // Target y reads source row h - 1 - y.
    return RemapBitmap(bitmap, bitmap.width(), bitmap.height(), TRemapMap::Affine(0, 1, 0, bitmap.height() - 1, 0, -1));
}

QImage RotateBitmap(const QImage& bitmap, int kind) {
    // The map is built first, so an invalid kind throws before any pixels are allocated; only the
    // half turn keeps width and height.
    const TRemapMap map = turnMap(kind, bitmap.width(), bitmap.height());
    return kind == 1 ? RemapBitmap(bitmap, bitmap.width(), bitmap.height(), map)
                     : RemapBitmap(bitmap, bitmap.height(), bitmap.width(), map);
}

TBigBitmap RotateBitmap(const TBigBitmap& bitmap, int kind) {
    const TRemapMap map = turnMap(kind, bitmap.Width(), bitmap.Height());
    return kind == 1 ? RemapBitmap(bitmap, bitmap.Width(), bitmap.Height(), map)
                     : RemapBitmap(bitmap, bitmap.Height(), bitmap.Width(), map);
}

TBigBitmap ScaleBitmap(const TBigBitmap& bitmap, int width, int height) {
    // The Scale map divides by width and height, so zero sizes return early.
    if (width <= 0 || height <= 0 || bitmap.Empty())
        return MakeBigBitmapLike(bitmap, 0, 0);
    return RemapBitmap(bitmap, width, height, TRemapMap::Scale(bitmap.Width(), bitmap.Height(), width, height));
}

bool ShiftColors(QImage& bitmap, int red, int green, int blue) {
    if (bitmap.isNull())
        return true;
    try {
        // After conversion every row runs blue, green, red whatever the source format was. Working
        // on copies leaves bitmap untouched when anything throws and false is returned.
        const QImage base = bitmap.convertToFormat(QImage::Format_BGR888);
        QImage result(base.size(), QImage::Format_BGR888);
        if (base.isNull() || result.isNull())
            return false;
        result.setDotsPerMeterX(bitmap.dotsPerMeterX());
        result.setDotsPerMeterY(bitmap.dotsPerMeterY());
        uchar table[3][256];
        const int shift[3] = {blue, green, red}; // the byte order of the rows
        for (int c = 0; c < 3; ++c)
            for (int v = 0; v < 256; ++v)
                table[c][v] = static_cast<uchar>(std::clamp(v + shift[c], 0, 255));
        const int bytes = base.width() * 3;
        for (int y = 0; y < base.height(); ++y) {
            const uchar* in = base.constScanLine(y);
            uchar* out = result.scanLine(y);
            for (int i = 0; i < bytes; ++i)
                out[i] = table[i % 3][in[i]];
            std::memset(out + bytes, 0, static_cast<size_t>(result.bytesPerLine() - bytes));
        }
        bitmap = result;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

QRect FitRect(const QRect& box, int width, int height) {
    const int W = box.width();
    const int H = box.height();
    int w = W;
    int h = H;
    if (width > 0 && height > 0) {
        // A wide picture is first fitted to the box width and narrowed to the height only if it
        // comes out too tall. For a 200 x 100 picture in a 100 x 100 box, q is 2, h = trunc(100 /
        // 2) = 50 and w = 100.
        const double q = static_cast<double>(width) / height;
        if (height < width) {
            h = truncInt(W / q);
            w = W;
            if (H < h) {
                w = truncInt(q * H);
                h = H;
            }
        } else {
            w = truncInt(q * H);
            h = H;
            if (W < w) {
                h = truncInt(W / q);
                w = W;
            }
        }
    }
    // The leftover space is halved with integer division; in the example above the top moves down
    // (100 - 50) / 2 = 25.
    return QRect(box.left() + (W - w) / 2, box.top() + (H - h) / 2, w, h);
}
