#include "imaging/DIBUtils.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <string>

namespace {

constexpr qint64 kFileHeaderSize = 14;
constexpr qint64 kCoreHeaderSize = 12;
constexpr qint64 kInfoHeaderSize = 40;

// Run-length data can only fill what its runs reach; a header may claim any size. A
// two-byte run writes at most 255 pixels, so no honest picture needs more than about
// 128 output bytes per input byte. Small pictures that are mostly skipped (an early end
// of bitmap) still pass under the floor.
constexpr qint64 kRleBytesPerInputByte = 128;
constexpr qint64 kRleFloorBytes = qint64(1) << 20;

std::uint16_t u16(const uchar* p) {
    std::uint16_t v;
    std::memcpy(&v, p, 2); // the program only runs on little-endian machines
    return v;
}

std::uint32_t u32(const uchar* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

[[noreturn]] void fail(const char* message) { throw EDIBUtilsError(message); }

[[noreturn]] void failRle(const char* routine, int n) {
    throw EDIBUtilsError(std::string(routine) + ": Bad RLE Data " + std::to_string(n));
}

// A core header's bit count is checked by its caller, which names its own error.
bool knownBitCount(const TDIBInfo& info) {
    switch (info.BitCount) {
    case 1: case 4: case 8: case 24:
        return true;
    case 16: case 32:
        return !info.CoreHeader;
    default:
        return false;
    }
}

void setDefaultMasks(TDIBInfo& info) {
    if (info.BitCount == 16) {
        info.Masks[0] = 0x7C00;
        info.Masks[1] = 0x03E0;
        info.Masks[2] = 0x001F;
    } else {
        info.Masks[0] = 0x00FF0000;
        info.Masks[1] = 0x0000FF00;
        info.Masks[2] = 0x000000FF;
    }
}

// One colour channel of a masked pixel, widened or narrowed to eight bits the way the
// format's own 5-5-5 and 5-6-5 pixels are usually shown (bit replication).
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    int width = 0;
    uchar table[256] = {};

    explicit Channel(std::uint32_t m) : mask(m) {
        shift = std::countr_zero(m);
        width = std::popcount(m);
        if (width < 8) {
            const int top = (1 << width) - 1;
            for (int v = 0; v <= top; ++v)
                table[v] = static_cast<uchar>((v * 255 + top / 2) / top);
        }
    }
    uchar operator()(std::uint32_t px) const {
        const std::uint32_t v = (px & mask) >> shift;
        return width < 8 ? table[v] : static_cast<uchar>(v >> (width - 8));
    }
};

// Walks run-length data with the bounds every step must respect. Rows are entered in
// stored order and only ever forward, so each row is cleared once when it is reached
// and the sink never sees a row twice.
class RleWalker {
public:
    RleWalker(const TDIBInfo& info, const TDIBRowSink& sink, const char* routine, int firstCode)
        : mInfo(info), mSink(sink), mRoutine(routine), mCode(firstCode),
          mWidth(static_cast<int>(info.Width)), mHeight(static_cast<int>(info.Height)),
          mRowBytes(DIBRowSize(info.Width, info.BitCount)),
          mCapacity(static_cast<int>(std::min<qint64>(mRowBytes * 8 / info.BitCount, INT_MAX))) {}

    template <typename PutRun, typename PutAbsolute>
    void run(PutRun putRun, PutAbsolute putAbsolute) {
        const uchar* p = mInfo.Bits;
        const uchar* end = p + mInfo.BitsSize;
        enter(0);
        for (;;) {
            if (end - p < 2) {
                // Data that stops without an end-of-bitmap mark is accepted only when every
                // row has been reached; anything less is a cut-off file.
                if (mY >= mHeight || (mY == mHeight - 1 && mX >= mWidth))
                    break;
                bad(3);
            }
            const int count = p[0];
            const int value = p[1];
            p += 2;
            if (count > 0) {
                if (mY >= mHeight || mX + count > mCapacity)
                    bad(0);
                putRun(mRow, mX, clipped(count), value);
                mX += count;
                continue;
            }
            if (value == 0) { // end of line
                mX = 0;
                enter(mY + 1);
            } else if (value == 1) { // end of bitmap
                break;
            } else if (value == 2) { // delta move right and up the stored rows
                if (end - p < 2)
                    bad(3);
                const int dx = p[0];
                const int dy = p[1];
                p += 2;
                if (mX + dx > mCapacity || mY + dy > mHeight)
                    bad(2);
                mX += dx;
                enter(mY + dy);
            } else { // absolute run of `value` pixels, padded to whole words
                const qint64 bytes = absoluteBytes(value);
                if (end - p < bytes)
                    bad(3);
                if (mY >= mHeight || mX + value > mCapacity)
                    bad(1);
                putAbsolute(mRow, mX, clipped(value), p);
                mX += value;
                p += bytes;
            }
        }
        enter(mHeight); // clear whatever the data left untouched
    }

    std::function<qint64(int)> absoluteBytes;

private:
    // Encoders may run on into a row's padding (the stored row holds that many pixels);
    // what lies beyond the picture's width is dropped.
    int clipped(int count) const { return std::max(0, std::min(count, mWidth - mX)); }

    [[noreturn]] void bad(int offset) { failRle(mRoutine, mCode + offset); }

    // Moves to stored row `y`, clearing every row from the current one's successor on.
    void enter(int y) {
        if (y > mHeight)
            y = mHeight;
        for (int r = mEntered + 1; r <= y && r < mHeight; ++r) {
            uchar* row = mSink(mInfo.TopDown ? r : mHeight - 1 - r);
            std::memset(row, 0, static_cast<size_t>(mRowBytes));
            mEntered = r;
            mLastRow = row;
        }
        mY = y;
        mRow = (y < mHeight) ? mLastRow : nullptr;
    }

    const TDIBInfo& mInfo;
    const TDIBRowSink& mSink;
    const char* mRoutine;
    int mCode;
    int mWidth;
    int mHeight;
    qint64 mRowBytes;
    int mCapacity;
    int mX = 0;
    int mY = 0;
    int mEntered = -1;
    uchar* mRow = nullptr;
    uchar* mLastRow = nullptr;
};

void checkRle(const TDIBInfo& info, const char* routine, int bits, int firstCode) {
    if (info.BitCount != bits)
        throw EDIBUtilsError(std::string(routine) + ": Invalid Bitcount & Compression Combination");
    const qint64 rowBytes = DIBRowSize(info.Width, bits);
    const qint64 budget = std::max(kRleFloorBytes, info.BitsSize * kRleBytesPerInputByte);
    if (rowBytes > 0 && info.Height > budget / rowBytes)
        failRle(routine, firstCode + 3);
}

} // namespace

TDIBInfo LoadDIBFromStream(const uchar* data, qint64 size) {
    if (size < kFileHeaderSize || data[0] != 'B' || data[1] != 'M')
        fail("LoadDIBFromStream: File type is invalid");
    if (size < kFileHeaderSize + 4)
        fail("LoadDIBFromStream: Data is Too Short");
    const qint64 offBits = u32(data + 10);
    const qint64 headerSize = u32(data + kFileHeaderSize);
    const uchar* h = data + kFileHeaderSize;

    TDIBInfo info;
    info.HeaderSize = static_cast<int>(std::min<qint64>(headerSize, INT_MAX));
    int paletteCount = 0;
    qint64 entrySize = 4;
    qint64 afterHeader = 0;
    if (headerSize == kCoreHeaderSize) {
        if (size < kFileHeaderSize + kCoreHeaderSize)
            fail("LoadDIBFromStream: Data is Too Short");
        info.CoreHeader = true;
        info.Width = u16(h + 4);
        info.Height = u16(h + 6);
        info.BitCount = u16(h + 10);
        entrySize = 3;
        if (info.BitCount == 1 || info.BitCount == 4 || info.BitCount == 8)
            paletteCount = 1 << info.BitCount;
        afterHeader = kFileHeaderSize + kCoreHeaderSize;
    } else if (headerSize >= kInfoHeaderSize) {
        if (size < kFileHeaderSize + kInfoHeaderSize)
            fail("LoadDIBFromStream: Data is Too Short");
        info.Width = static_cast<std::int32_t>(u32(h + 4));
        const qint64 height = static_cast<std::int32_t>(u32(h + 8));
        info.TopDown = height < 0;
        info.Height = height < 0 ? -height : height;
        info.BitCount = u16(h + 14);
        info.Compression = u32(h + 16);
        const qint64 colorsUsed = u32(h + 32);
        switch (info.BitCount) {
        case 1: case 4: case 8: case 16: case 24: case 32:
            break;
        default:
            fail("LoadDIBFromStream: Invalid BitCout");
        }
        switch (info.Compression) {
        case dcRGB: case dcRLE8: case dcRLE4: case dcBitFields: case dcAlphaBitFields:
            break;
        default:
            fail("LoadDIBFromStream: Invalid Compression");
        }
        if (colorsUsed > 0)
            paletteCount = static_cast<int>(std::min<qint64>(colorsUsed, 256));
        else if (info.BitCount <= 8)
            paletteCount = 1 << info.BitCount;
        afterHeader = kFileHeaderSize + headerSize;
        if (afterHeader > size)
            fail("LoadDIBFromStream: Data is Too Short");
        if (info.BitCount == 16 || info.BitCount == 32) {
            setDefaultMasks(info);
            if (info.Compression == dcBitFields || info.Compression == dcAlphaBitFields) {
                // A plain 40-byte header is followed by its masks; the later headers hold
                // them from byte 40 on.
                const uchar* m = h + kInfoHeaderSize;
                if (headerSize == kInfoHeaderSize) {
                    const qint64 maskBytes = info.Compression == dcAlphaBitFields ? 16 : 12;
                    if (afterHeader + maskBytes > size)
                        fail("LoadDIBFromStream: Data is Too Short");
                    afterHeader += maskBytes;
                } else if (headerSize < kInfoHeaderSize + 12) {
                    fail("LoadDIBFromStream: Invalid Bitmap Header Size");
                }
                for (int i = 0; i < 3; ++i)
                    info.Masks[i] = u32(m + 4 * i);
            }
        }
        // A palette listed for a 16, 24 or 32-bit picture is only a display hint.
        if (info.BitCount > 8) {
            afterHeader += std::min<qint64>(colorsUsed, 256) * 4;
            paletteCount = 0;
        }
    } else {
        fail("LoadDIBFromStream: Invalid Bitmap Header Size");
    }

    // The pixel offset, when it is plausible, tells how many palette entries were really
    // written; a colour count that claims more than that would read the pixels as colours.
    if (offBits > afterHeader && offBits < afterHeader + paletteCount * entrySize)
        paletteCount = static_cast<int>((offBits - afterHeader) / entrySize);
    const qint64 paletteEnd = afterHeader + paletteCount * entrySize;
    if (paletteEnd > size)
        fail("LoadDIBFromStream: Data is Too Short");
    info.Palette.reserve(paletteCount);
    for (int i = 0; i < paletteCount; ++i) {
        const uchar* e = data + afterHeader + i * entrySize;
        info.Palette.append(qRgb(e[2], e[1], e[0]));
    }

    // Writers that leave the offset 0 mean "right after the palette".
    if (offBits > size)
        fail("LoadDIBFromStream: Data is Too Short");
    const qint64 bitsStart = offBits >= paletteEnd ? offBits : paletteEnd;
    info.Bits = data + bitsStart;
    info.BitsSize = size - bitsStart;
    if (info.IsRLE()) {
        const qint64 stated = u32(h + 20);
        if (stated > 0 && stated < info.BitsSize)
            info.BitsSize = stated;
    } else if (info.Width > 0 && info.Height > 0 && knownBitCount(info)) {
        // The last row may come without its padding; every other row must be whole.
        const qint64 rowSize = info.StoredRowSize();
        const qint64 lastRow = (info.Width * info.BitCount + 7) / 8;
        if (info.BitsSize < lastRow || info.Height - 1 > (info.BitsSize - lastRow) / rowSize)
            fail("LoadDIBFromStream: Data is Too Short");
    }
    return info;
}

bool ValidDIBMasks(const TDIBInfo& info) {
    const std::uint64_t limit = (std::uint64_t(1) << info.BitCount) - 1;
    std::uint32_t seen = 0;
    for (std::uint32_t m : info.Masks) {
        if (m == 0 || m > limit || (m & seen) != 0)
            return false;
        const std::uint32_t low = m >> std::countr_zero(m);
        if ((low & (low + 1)) != 0) // not one run of bits
            return false;
        seen |= m;
    }
    return true;
}

void ConvertDIBRows(const TDIBInfo& info, const TDIBRowSink& row) {
    const int height = static_cast<int>(info.Height);
    const int width = static_cast<int>(info.Width);
    const qint64 stride = info.StoredRowSize();
    const size_t copyBytes = static_cast<size_t>((info.Width * info.BitCount + 7) / 8);
    if (width <= 0)
        return;
    if (info.BitCount != 16 && info.BitCount != 32) {
        for (int r = 0; r < height; ++r) {
            uchar* out = row(info.TopDown ? r : height - 1 - r);
            std::memcpy(out, info.Bits + r * stride, copyBytes);
            // The padding of a row is ours to define; keep it clean for the writer.
            std::memset(out + copyBytes, 0, static_cast<size_t>(DIBRowSize(width, info.BitCount)) - copyBytes);
        }
        return;
    }
    const Channel red(info.Masks[0]), green(info.Masks[1]), blue(info.Masks[2]);
    const size_t outPad = static_cast<size_t>(DIBRowSize(width, 24)) - static_cast<size_t>(width) * 3;
    for (int r = 0; r < height; ++r) {
        const uchar* in = info.Bits + r * stride;
        uchar* out = row(info.TopDown ? r : height - 1 - r);
        if (info.BitCount == 16) {
            for (int x = 0; x < width; ++x, in += 2, out += 3) {
                const std::uint32_t px = u16(in);
                out[0] = blue(px);
                out[1] = green(px);
                out[2] = red(px);
            }
        } else {
            for (int x = 0; x < width; ++x, in += 4, out += 3) {
                const std::uint32_t px = u32(in);
                out[0] = blue(px);
                out[1] = green(px);
                out[2] = red(px);
            }
        }
        std::memset(out, 0, outPad);
    }
}

void Convert8BitRLETo8BitRGB(const TDIBInfo& info, const TDIBRowSink& row) {
    static const char* routine = "Convert8BitRLETo8BitRGB";
    if (info.Compression != dcRLE8 || info.BitCount != 8)
        throw EDIBUtilsError(std::string(routine) + ": Invalid Bitcount & Compression Combination");
    checkRle(info, routine, 8, 1);
    if (info.Width <= 0 || info.Height <= 0)
        return;
    RleWalker walker(info, row, routine, 1);
    walker.absoluteBytes = [](int n) { return qint64((n + 1) & ~1); };
    walker.run([](uchar* r, int x, int n, int v) { std::memset(r + x, v, static_cast<size_t>(n)); },
               [](uchar* r, int x, int n, const uchar* src) { std::memcpy(r + x, src, static_cast<size_t>(n)); });
}

void Convert4BitRLETo4BitRGB(const TDIBInfo& info, const TDIBRowSink& row) {
    static const char* routine = "Convert4BitRLETo4BitRGB";
    if (info.Compression != dcRLE4 || info.BitCount != 4)
        throw EDIBUtilsError(std::string(routine) + ": Invalid Bitcount & Compression Combination");
    checkRle(info, routine, 4, 5);
    if (info.Width <= 0 || info.Height <= 0)
        return;
    // Nibbles go high first; a run alternates the two nibbles of its value byte.
    auto put = [](uchar* r, int x, int v) {
        uchar& b = r[x >> 1];
        b = (x & 1) ? static_cast<uchar>((b & 0xF0) | v) : static_cast<uchar>((b & 0x0F) | (v << 4));
    };
    RleWalker walker(info, row, routine, 5);
    walker.absoluteBytes = [](int n) { return qint64((((n + 1) / 2) + 1) & ~1); };
    walker.run(
        [&](uchar* r, int x, int n, int v) {
            const int hi = v >> 4, lo = v & 0x0F;
            for (int i = 0; i < n; ++i)
                put(r, x + i, (i & 1) ? lo : hi);
        },
        [&](uchar* r, int x, int n, const uchar* src) {
            for (int i = 0; i < n; ++i)
                put(r, x + i, (i & 1) ? (src[i >> 1] & 0x0F) : (src[i >> 1] >> 4));
        });
}
