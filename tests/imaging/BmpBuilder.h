#pragma once

// Builds BMP files byte by byte for the reader's tests, so each case states exactly what
// its header claims and what data follows.

#include <QByteArray>
#include <QList>
#include <QRgb>

#include <cstdint>
#include <cstring>
#include <functional>
#include <utility>

namespace bmp {

inline void put16(QByteArray& b, int at, std::uint16_t v) { std::memcpy(b.data() + at, &v, 2); }
inline void put32(QByteArray& b, int at, std::uint32_t v) { std::memcpy(b.data() + at, &v, 4); }

// Stored rows (first stored row first) of a w x h picture whose pixel (x, y) (y = 0 top)
// is value(x, y): an index for 1, 4 and 8 bits, the raw 16 or 32-bit value, or 0xRRGGBB
// for 24 bits. Bottom-up unless topDown.
inline QByteArray rows(int w, int h, int bits, const std::function<std::uint32_t(int, int)>& value,
                       bool topDown = false) {
    const int stride = (w * bits + 31) / 32 * 4;
    QByteArray out(stride * h, '\0');
    for (int r = 0; r < h; ++r) {
        const int y = topDown ? r : h - 1 - r;
        uchar* row = reinterpret_cast<uchar*>(out.data()) + r * stride;
        for (int x = 0; x < w; ++x) {
            const std::uint32_t v = value(x, y);
            switch (bits) {
            case 1: row[x / 8] |= static_cast<uchar>((v & 1) << (7 - x % 8)); break;
            case 4: row[x / 2] |= static_cast<uchar>((v & 15) << (x % 2 ? 0 : 4)); break;
            case 8: row[x] = static_cast<uchar>(v); break;
            case 16: std::memcpy(row + 2 * x, &v, 2); break;
            case 24:
                row[3 * x] = static_cast<uchar>(v);
                row[3 * x + 1] = static_cast<uchar>(v >> 8);
                row[3 * x + 2] = static_cast<uchar>(v >> 16);
                break;
            default: std::memcpy(row + 4 * x, &v, 4); break;
            }
        }
    }
    return out;
}

struct Spec {
    Spec() = default;
    Spec(int w, int h, int b, std::uint32_t c = 0, QList<QRgb> p = {}, QList<std::uint32_t> m = {})
        : width(w), height(h), bits(b), compression(c), palette(std::move(p)), masks(std::move(m)) {}

    int width = 0;
    int height = 0;        // written as is: negative for top-down
    int bits = 8;
    std::uint32_t compression = 0;
    QList<QRgb> palette;
    QList<std::uint32_t> masks; // written after a 40-byte header when given
    bool core = false;          // 12-byte header, three-byte palette entries
    int colorsUsed = 0;
    int headerSize = 0;         // 0: 12 or 40 as `core` says
    qint64 offBits = -1;        // -1: right after the palette
    std::uint32_t sizeImage = 0;
};

inline QByteArray file(const Spec& s, const QByteArray& pixels) {
    const int headerSize = s.headerSize ? s.headerSize : (s.core ? 12 : 40);
    const int entry = s.core ? 3 : 4;
    const int before = 14 + headerSize + 4 * int(s.masks.size()) + entry * int(s.palette.size());
    QByteArray b(before, '\0');
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, static_cast<std::uint32_t>(before + pixels.size()));
    put32(b, 10, static_cast<std::uint32_t>(s.offBits >= 0 ? s.offBits : before));
    put32(b, 14, static_cast<std::uint32_t>(headerSize));
    if (s.core) {
        put16(b, 18, static_cast<std::uint16_t>(s.width));
        put16(b, 20, static_cast<std::uint16_t>(s.height));
        put16(b, 22, 1);
        put16(b, 24, static_cast<std::uint16_t>(s.bits));
    } else {
        put32(b, 18, static_cast<std::uint32_t>(s.width));
        put32(b, 22, static_cast<std::uint32_t>(s.height));
        put16(b, 26, 1);
        put16(b, 28, static_cast<std::uint16_t>(s.bits));
        put32(b, 30, s.compression);
        put32(b, 34, s.sizeImage);
        put32(b, 46, static_cast<std::uint32_t>(s.colorsUsed));
    }
    int at = 14 + headerSize;
    for (std::uint32_t m : s.masks) {
        put32(b, at, m);
        at += 4;
    }
    for (QRgb c : s.palette) {
        b[at] = static_cast<char>(qBlue(c));
        b[at + 1] = static_cast<char>(qGreen(c));
        b[at + 2] = static_cast<char>(qRed(c));
        at += entry;
    }
    return b + pixels;
}

// A palette of n clearly different colours.
inline QList<QRgb> palette(int n) {
    QList<QRgb> p;
    for (int i = 0; i < n; ++i)
        p.append(qRgb((i * 37) & 255, (i * 91 + 10) & 255, (255 - i * 53) & 255));
    return p;
}

} // namespace bmp
