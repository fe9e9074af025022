#pragma once

#include "imaging/BigBitmap.h"

#include <QImage>
#include <QPoint>
#include <QRect>

#include <cstdint>
#include <functional>

// Where pixel (x, y) of a remapped picture takes its value from. The turns, mirrors and
// scales use the affine and scale forms, which are walked a row at a time; any other
// mapping is asked once per pixel.
class TRemapMap {
public:
    static TRemapMap General(std::function<QPoint(int x, int y)> map);
    // (ox + xx * x + xy * y, oy + yx * x + yy * y)
    static TRemapMap Affine(int ox, int xx, int xy, int oy, int yx, int yy);
    // (x * sourceWidth div width, y * sourceHeight div height), the nearest-pixel scale.
    static TRemapMap Scale(int sourceWidth, int sourceHeight, int width, int height);

    QPoint operator()(int x, int y) const;

    enum class Kind { General, Affine, Scale };
    Kind kind() const { return mKind; }
    const std::function<QPoint(int, int)>& general() const { return mGeneral; }
    const int* coefficients() const { return mC; }

private:
    Kind mKind = Kind::Affine;
    std::function<QPoint(int, int)> mGeneral;
    int mC[6] = {0, 1, 0, 0, 0, 1};
};

// A new picture of newWidth x newHeight in the source's format, with a copy of its palette,
// whose pixel (x, y) is the source pixel map(x, y) copied bit for bit, or `fill` where the
// map points outside the source. `fill` is a pixel value: 1, 4 and 8 bits take its low bits,
// 16 bits its low 16 bits, 24 bits its blue (bits 0-7), green and red bytes, 32 bits all of
// it. Ordinary pictures of any depth are handled (a least-significant-bit-first mono
// picture comes back most significant bit first, pixels wider than 32 bits come back as
// 32-bit ARGB); large ones in their 1, 4, 8 and 24-bit formats. A failed allocation throws
// std::bad_alloc and leaves nothing behind.
QImage RemapBitmap(const QImage& source, int newWidth, int newHeight, const TRemapMap& map, std::uint32_t fill = 0);
TBigBitmap RemapBitmap(const TBigBitmap& source, int newWidth, int newHeight, const TRemapMap& map,
                       std::uint32_t fill = 0);

// Left to right ("左右反転") and top to bottom ("上下反転").
QImage MirrorSide(const QImage& bitmap);
QImage MirrorLong(const QImage& bitmap);
// Kind 0 turns 90 degrees clockwise, 1 by 180 degrees, 2 by 270 degrees clockwise; a turn
// by a quarter swaps width and height. Any other kind throws std::invalid_argument.
QImage RotateBitmap(const QImage& bitmap, int kind);
TBigBitmap RotateBitmap(const TBigBitmap& bitmap, int kind);
// Nearest-pixel scale to width x height; a zero size gives an empty picture.
TBigBitmap ScaleBitmap(const TBigBitmap& bitmap, int width, int height);

// Adds the shifts to every pixel's channels, each clamped to 0..255; the picture becomes
// 24 bits per pixel (Format_BGR888). False, with the picture unchanged, when it could not
// be processed (memory). Brightness is the same shift on all three channels.
bool ShiftColors(QImage& bitmap, int red, int green, int blue);

// The rectangle (x, y, width, height) of a width x height picture fitted proportionally and
// centred inside box; with a zero side the picture fills the box.
QRect FitRect(const QRect& box, int width, int height);
