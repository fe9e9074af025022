#pragma once

#include "io/PriStream.h"

#include <QPoint>
#include <QRect>

#include <cmath>
#include <cstdint>

// A rectangle by its four edges, right and bottom exclusive, as the editing code and the
// file formats think of rectangles. QRect is used only where a rectangle is given as
// (x, y, width, height).
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    int width() const { return Right - Left; }
    int height() const { return Bottom - Top; }
    bool isEmpty() const { return Right <= Left || Bottom <= Top; }
    TRect translated(int dx, int dy) const { return {Left + dx, Top + dy, Right + dx, Bottom + dy}; }
    QRect toQRect() const { return QRect(Left, Top, Right - Left, Bottom - Top); }
    static TRect fromQRect(const QRect& r) { return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()}; }
    friend bool operator==(const TRect&, const TRect&) = default;
};

// Rounding of the geometry formulas: Rnd is to nearest with halves to even (the FPU's
// default mode), Trunc is toward zero. Each formula names the one it uses. Both saturate:
// a value beyond the int range gives the nearest end of it and NaN gives 0, so damaged
// geometry yields a wrong-but-defined number instead of undefined behaviour.
inline int SaturateToInt(double v) {
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return 2147483647;
    if (v <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(v);
}
inline int Rnd(double v) { return SaturateToInt(std::nearbyint(v)); }
inline int Trunc(double v) { return SaturateToInt(std::trunc(v)); }

// Stored geometry (0.1 mm) is kept within 100 m either way of the page origin. No sheet
// comes near it, and it keeps every conversion to device pixels, and the sums of an
// object's edges, far inside the int range at any printer resolution.
constexpr int kMaxMmGeometry = 1'000'000;

// System colours are stored as 0xFF0000nn; these are the ones the program names.
namespace clr {
constexpr std::int32_t clBlack = 0x000000;
constexpr std::int32_t clWhite = 0xFFFFFF;
constexpr std::int32_t clRed = 0x0000FF;
constexpr std::int32_t clSilver = 0xC0C0C0;
constexpr std::int32_t clSkyBlue = 0xF0CAA6;
constexpr std::int32_t clMedGray = 0xA4A0A0;
constexpr std::int32_t clWindow = static_cast<std::int32_t>(0xFF000005);
constexpr std::int32_t clBtnFace = static_cast<std::int32_t>(0xFF00000F);
} // namespace clr

enum TObjectNumber : std::uint8_t {
    OBJECT_LABEL,
    OBJECT_IMAGE,
    OBJECT_FIELD,
    OBJECT_SHAPE,
    OBJECT_LINE,
    OBJECT_PORTAL,
    OBJECT_CARENDAR,
    OBJECT_EFFECTLABEL,
    OBJECT_TABLE,
    OBJECT_GROUP,
    OBJECT_QR
};

enum TBltMode : std::uint8_t { bmLayout, bmPreview, bmPrint, bmBrowse, bmImageOut, bmAngle };
enum TSidePos : std::uint8_t { psLeft, psCenter, psRight, psKintou, psRyoutan };
enum TLongPos : std::uint8_t { tlTop, tlCenter, tlBottom, tlKintou, tlRyoutan };
enum TFontAngle : std::uint8_t { faSide, faLong };
enum TLongSpace : std::uint8_t { lsNormal, lsSmallWide, lsWide };
