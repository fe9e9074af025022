#pragma once

// Pixel-level helpers shared by the imaging units: reading and writing pixels of the
// device-independent row layouts (1-bit most significant bit first, 4-bit high nibble
// first, 8-bit indices, 24-bit blue-green-red) and mapping colours onto a palette.

#include <QList>
#include <QRgb>

#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace pixels {

inline std::uint32_t get(const uchar* row, int bits, int x) {
    switch (bits) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1u;
    case 4: return (x & 1) ? (row[x >> 1] & 0x0Fu) : (row[x >> 1] >> 4);
    case 8: return row[x];
    default: {
        const uchar* p = row + 3 * x;
        return p[0] | (p[1] << 8) | (std::uint32_t(p[2]) << 16);
    }
    }
}

inline void put(uchar* row, int bits, int x, std::uint32_t v) {
    switch (bits) {
    case 1: {
        const uchar bit = static_cast<uchar>(0x80u >> (x & 7));
        row[x >> 3] = (v & 1) ? (row[x >> 3] | bit) : (row[x >> 3] & ~bit);
        break;
    }
    case 4: {
        uchar& b = row[x >> 1];
        b = (x & 1) ? static_cast<uchar>((b & 0xF0) | (v & 0x0F)) : static_cast<uchar>((b & 0x0F) | ((v & 0x0F) << 4));
        break;
    }
    case 8:
        row[x] = static_cast<uchar>(v);
        break;
    default: {
        uchar* p = row + 3 * x;
        p[0] = static_cast<uchar>(v);
        p[1] = static_cast<uchar>(v >> 8);
        p[2] = static_cast<uchar>(v >> 16);
        break;
    }
    }
}

// Writes `value` (an index, or 0x00RRGGBB for 24 bits) into pixels x0..x1-1.
inline void fillSpan(uchar* row, int bits, int x0, int x1, std::uint32_t value) {
    if (x1 <= x0)
        return;
    if (bits == 8) {
        std::memset(row + x0, static_cast<int>(value & 0xFF), static_cast<size_t>(x1 - x0));
        return;
    }
    if (bits == 24) {
        uchar* p = row + 3 * x0;
        for (int x = x0; x < x1; ++x, p += 3) {
            p[0] = static_cast<uchar>(value);
            p[1] = static_cast<uchar>(value >> 8);
            p[2] = static_cast<uchar>(value >> 16);
        }
        return;
    }
    for (int x = x0; x < x1; ++x)
        put(row, bits, x, value);
}

inline QRgb paletteColor(const QList<QRgb>& palette, std::uint32_t index) {
    return index < static_cast<std::uint32_t>(palette.size()) ? (palette[index] | 0xFF000000) : qRgb(0, 0, 0);
}

// Colours of pixels x0..x0+n-1, opaque; indices beyond the palette are black.
inline void readColors(const uchar* row, int bits, const QList<QRgb>& palette, int x0, int n, QRgb* out) {
    if (bits == 24) {
        const uchar* p = row + 3 * x0;
        for (int i = 0; i < n; ++i, p += 3)
            out[i] = qRgb(p[2], p[1], p[0]);
        return;
    }
    QRgb table[256];
    const int count = 1 << bits;
    for (int i = 0; i < count; ++i)
        table[i] = paletteColor(palette, static_cast<std::uint32_t>(i));
    if (bits == 8) {
        for (int i = 0; i < n; ++i)
            out[i] = table[row[x0 + i]];
        return;
    }
    for (int i = 0; i < n; ++i)
        out[i] = table[get(row, bits, x0 + i)];
}

// The palette entry nearest to a colour (squared distance, lowest index on ties), the way
// colours drawn onto a palette bitmap land on it. Remembers recent answers, since pictures
// repeat their colours far more often than they vary.
class NearestColor {
public:
    NearestColor(const QList<QRgb>& palette, int count) : mCache(std::make_unique<Slot[]>(kSlots)) {
        for (int i = 0; i < count; ++i)
            mPalette.push_back(paletteColor(palette, static_cast<std::uint32_t>(i)));
    }

    std::uint32_t operator()(QRgb color) {
        color |= 0xFF000000;
        Slot& s = mCache[(color * 2654435761u) >> (32 - kSlotBits)];
        if (s.key != color) {
            s.key = color;
            s.index = search(color);
        }
        return s.index;
    }

private:
    static constexpr int kSlotBits = 12;
    static constexpr int kSlots = 1 << kSlotBits;
    struct Slot {
        QRgb key = 0; // never an opaque colour, so an empty slot never matches
        std::uint32_t index = 0;
    };

    std::uint32_t search(QRgb c) const {
        int best = INT_MAX;
        std::uint32_t bestIndex = 0;
        for (size_t i = 0; i < mPalette.size(); ++i) {
            const int dr = qRed(c) - qRed(mPalette[i]);
            const int dg = qGreen(c) - qGreen(mPalette[i]);
            const int db = qBlue(c) - qBlue(mPalette[i]);
            const int d = dr * dr + dg * dg + db * db;
            if (d < best) {
                best = d;
                bestIndex = static_cast<std::uint32_t>(i);
                if (d == 0)
                    break;
            }
        }
        return bestIndex;
    }

    std::vector<QRgb> mPalette;
    std::unique_ptr<Slot[]> mCache;
};

// Writes colours into pixels x0..x0+n-1: 24-bit directly, others through `nearest`.
inline void writeColors(uchar* row, int bits, int x0, int n, const QRgb* colors, NearestColor* nearest) {
    if (bits == 24) {
        uchar* p = row + 3 * x0;
        for (int i = 0; i < n; ++i, p += 3) {
            p[0] = static_cast<uchar>(qBlue(colors[i]));
            p[1] = static_cast<uchar>(qGreen(colors[i]));
            p[2] = static_cast<uchar>(qRed(colors[i]));
        }
        return;
    }
    for (int i = 0; i < n; ++i)
        put(row, bits, x0 + i, (*nearest)(colors[i]));
}

} // namespace pixels
