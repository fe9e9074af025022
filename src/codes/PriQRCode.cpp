/*
 * Encodes bytes or text into a QR Code symbol. Encode picks the densest mode that the whole input
 * fits, and the smallest version whose capacity exceeds the count, or the requested version if
 * that is larger. It writes the data stream into the data codewords, adds Reed-Solomon error
 * correction per block and interleaves. It then builds the matrix: function patterns, codeword
 * placement, the mask with the lowest qrmask::score, and format information. Modules are kept as
 * bit rows of three 64-bit words, with a transposed copy for the column half of the score. Any
 * throw along the way clears the state and becomes a result code.
 */
#include "codes/PriQRCode.h"

#include "codes/QRMaskScore.h"
#include "codes/QRTables.h"
#include "io/Cp932.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>

// The message is kept as UTF-8 for what().
EConvertError::EConvertError(const QString& message) : std::runtime_error(message.toUtf8().toStdString()) {}

// Returns the bits most significant first, padded with '0' to width: value 5 with width 4 gives
// "0101". Widths outside 2 to 32 throw.
QString IntToBitString(std::int64_t value, int width) {
    if (width < 2 || width > 32)
        throw EConvertError(QStringLiteral("第二パラメータが範囲外です。"));
    QString bits(width, QLatin1Char('0'));
    for (int i = 0; i < width; ++i)
        if ((value >> (width - 1 - i)) & 1)
            bits[i] = QLatin1Char('1');
    return bits;
}

namespace {

using qrmask::Line;

constexpr std::uint64_t kOne = 1;

// Writes the data stream straight into its codewords. Numbers go through the same width
// rule as IntToBitString; padding bits are written without it.
class TBitWriter {
public:
    // The buffer at out must have room for capacityBits / 8 bytes.
    TBitWriter(std::uint8_t* out, int capacityBits) : mOut(out), mCapacity(capacityBits) {}

    // After the flush loop mPending always equals mPos % 8, and the low mPending bits of mAcc are
    // the part not yet written. Example: put(1, 4) then put(5, 10) gives mAcc 0x405 with 14
    // pending bits; the loop writes 0x10 and keeps 6 bits.
    void put(std::uint32_t value, int width) {
        if (width < 2 || width > 32)
            throw EConvertError(QStringLiteral("第二パラメータが範囲外です。"));
        // The whole value must fit. This throws before any bit is written, and Encode turns the
        // throw into qrFailed.
        if (mPos + width > mCapacity)
            throw std::length_error("data stream overflow");
        // The value is cut to width, so put(0x1234, 4) writes only 0x4. Older bits shift out of
        // the top of mAcc; only the lowest pending + width bits, at most 39, matter.
        mAcc = (mAcc << width) | (value & ((std::uint64_t(1) << width) - 1));
        mPending += width;
        mPos += width;
        while (mPending >= 8) {
            mPending -= 8;
            *mOut++ = static_cast<std::uint8_t>(mAcc >> mPending);
        }
    }

    // Zero bits, at most up to the capacity.
    void zeros(int count) {
        // Clipped, so it never throws. A terminator at the end of a full stream writes fewer bits
        // or none.
        count = std::min(count, mCapacity - mPos);
        mAcc <<= count;
        mPending += count;
        mPos += count;
        while (mPending >= 8) {
            mPending -= 8;
            *mOut++ = static_cast<std::uint8_t>(mAcc >> mPending);
        }
    }

    int position() const { return mPos; }

private:
    std::uint8_t* mOut;
    int mCapacity;
    int mPos = 0;
    int mPending = 0;
    std::uint64_t mAcc = 0;
};

// Shift JIS lead bytes that can start a kanji-mode character.
bool isKanjiLead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEB); }

// The two code ranges kanji mode can carry.
bool isKanjiCode(unsigned code) { return (code >= 0x8140 && code <= 0x9FFC) || (code >= 0xE040 && code <= 0xEBBF); }

// Mask conditions by row i and column j. Every one repeats every 12 rows and columns,
// so a mask is twelve row patterns (and twelve column patterns for the transposed view).
bool maskHolds(int mask, int i, int j) {
    switch (mask) {
    case 0: return (i + j) % 2 == 0;
    case 1: return i % 2 == 0;
    case 2: return j % 3 == 0;
    case 3: return (i + j) % 3 == 0;
    case 4: return (i / 2 + j / 3) % 2 == 0;
    case 5: return (i * j) % 2 + (i * j) % 3 == 0;
    case 6: return ((i * j) % 2 + (i * j) % 3) % 2 == 0;
    default: return ((i + j) % 2 + (i * j) % 3) % 2 == 0;
    }
}

struct TMaskPatterns {
    Line rows[8][12]; // bit j of rows[m][i % 12]: mask m holds at (i, j)
    Line cols[8][12]; // bit i of cols[m][j % 12]: mask m holds at (i, j)
    // Each pattern is filled for all 192 bit positions of a Line, so it covers any symbol width.
    TMaskPatterns() {
        for (int m = 0; m < 8; ++m)
            for (int k = 0; k < 12; ++k) {
                rows[m][k] = Line{};
                cols[m][k] = Line{};
                for (int x = 0; x < 64 * 3; ++x) {
                    if (maskHolds(m, k, x))
                        rows[m][k][static_cast<size_t>(x >> 6)] |= kOne << (x & 63);
                    if (maskHolds(m, x, k))
                        cols[m][k][static_cast<size_t>(x >> 6)] |= kOne << (x & 63);
                }
            }
    }
};

// Built once, on first use.
const TMaskPatterns& maskPatterns() {
    static const TMaskPatterns patterns;
    return patterns;
}

// The symbol while it is built: dark modules by row and, for the column half of the
// score, by column; and which modules belong to function patterns (only the others
// carry data and take the mask).
struct TPlanes {
    int n = 0;
    // Row r, bit c: the module at (r, c) is dark.
    Line dark[qrtables::kMaxSize];
    // Column c, bit r: the same modules transposed.
    Line darkT[qrtables::kMaxSize];
    // Row r, bit c: the module belongs to a function pattern, so place skips it and the chosen
    // mask leaves it alone.
    Line function[qrtables::kMaxSize];

    // Only the first n rows are cleared; every loop here stays below n.
    explicit TPlanes(int size) : n(size) {
        std::memset(dark, 0, sizeof(Line) * static_cast<size_t>(n));
        std::memset(darkT, 0, sizeof(Line) * static_cast<size_t>(n));
        std::memset(function, 0, sizeof(Line) * static_cast<size_t>(n));
    }

    bool isFunction(int r, int c) const { return (function[r][static_cast<size_t>(c >> 6)] >> (c & 63)) & 1; }

    // Writes both views so the transposed copy stays in step.
    void setDark(int r, int c) {
        dark[r][static_cast<size_t>(c >> 6)] |= kOne << (c & 63);
        darkT[c][static_cast<size_t>(r >> 6)] |= kOne << (r & 63);
    }

    // Never clears a dark bit, so a module made dark by an earlier pattern stays dark.
    void setFunction(int r, int c, bool isDark) {
        function[r][static_cast<size_t>(c >> 6)] |= kOne << (c & 63);
        if (isDark)
            setDark(r, c);
    }

    // Draws the 7×7 finder with its light separator ring, clipped to the symbol. d is the distance
    // from the centre (3, 3): 0 and 1 form the dark core, 2 is light, 3 is the dark border and 4
    // is the separator. At (0, 0), row and column -1 are skipped.
    void finder(int r0, int c0) {
        for (int dr = -1; dr <= 7; ++dr)
            for (int dc = -1; dc <= 7; ++dc) {
                const int r = r0 + dr, c = c0 + dc;
                if (r < 0 || r >= n || c < 0 || c >= n)
                    continue;
                const int d = std::max(std::abs(dr - 3), std::abs(dc - 3));
                setFunction(r, c, d != 2 && d != 4);
            }
    }

    // A 5×5 alignment pattern with a dark centre and border and a light ring at distance 1.
    void alignment(int r0, int c0) {
        for (int dr = -2; dr <= 2; ++dr)
            for (int dc = -2; dc <= 2; ++dc)
                setFunction(r0 + dr, c0 + dc, std::max(std::abs(dr), std::abs(dc)) != 1);
    }

    void functionPatterns(int version) {
        // Timing row 6 and column 6, dark on even indices, run from 8 to n - 9, between the
        // finders' separators.
        for (int i = 8; i < n - 8; ++i) {
            setFunction(6, i, i % 2 == 0);
            setFunction(i, 6, i % 2 == 0);
        }
        finder(0, 0);
        finder(0, n - 7);
        finder(n - 7, 0);

        int count = 0;
        const std::uint8_t* centres = qrtables::alignmentCentres(version, count);
        for (int a = 0; a < count; ++a)
            for (int b = 0; b < count; ++b) {
                const bool first = a == 0, last = a == count - 1;
                // The three corners next to the finders get no alignment pattern.
                if ((first && b == 0) || (first && b == count - 1) || (last && b == 0))
                    continue;
                alignment(centres[a], centres[b]);
            }

        // Format areas stay light until the mask is chosen; the dark module is always dark.
        for (int i = 0; i <= 8; ++i) {
            setFunction(8, i, false);
            setFunction(i, 8, false);
        }
        for (int i = 0; i < 8; ++i) {
            setFunction(8, n - 1 - i, false);
            setFunction(n - 1 - i, 8, false);
        }
        setFunction(n - 8, 8, true);

        if (version >= 7) {
            const std::uint32_t bits = qrtables::versionInformation(version);
            for (int i = 0; i < 18; ++i) {
                const bool bit = (bits >> i) & 1;
                // Version bit i sits at row i / 3, column n - 11 + i % 3 in the top-right block,
                // and mirrored in the bottom-left block. Bit 4 goes to (1, n - 10) and (n - 10,
                // 1).
                const int a = n - 11 + i % 3, b = i / 3;
                setFunction(b, a, bit);
                setFunction(a, b, bit);
            }
        }
    }

    // Codeword bits, most significant first, up and down column pairs from the
    // bottom-right corner, skipping the vertical timing column. Leftover modules stay
    // light.
    void place(const std::vector<std::uint8_t>& codewords) {
        const int totalBits = static_cast<int>(codewords.size()) * 8;
        int i = 0;
        for (int right = n - 1; right >= 1; right -= 2) {
            // Column 6 is the timing column, so the pair at 6 and 5 becomes 5 and 4, and every
            // later pair shifts left by one.
            if (right == 6)
                right = 5;
            // For n = 21 the pairs at 20, 18, …, 8 alternate up, down, starting up. After the jump
            // to 5 the next pair goes down, continuing the alternation.
            const bool upward = ((right + 1) & 2) == 0;
            for (int v = 0; v < n; ++v) {
                const int r = upward ? n - 1 - v : v;
                for (int j = 0; j < 2; ++j) {
                    const int c = right - j;
                    if (isFunction(r, c))
                        continue;
                    if (i < totalBits && ((codewords[static_cast<size_t>(i >> 3)] >> (7 - (i & 7))) & 1))
                        setDark(r, c);
                    // i counts every free module, so it runs past totalBits over the remainder
                    // modules.
                    ++i;
                }
            }
        }
    }
};

// A mask of the n valid columns across the three words. n = 21 gives 21 low bits in word 0; n =
// 177 gives words 0 and 1 full and 49 bits in word 2. A full word is set apart because shifting by
// 64 is undefined.
Line validBits(int n) {
    Line l{};
    for (int w = 0; w < 3; ++w) {
        const int bits = std::clamp(n - 64 * w, 0, 64);
        l[static_cast<size_t>(w)] = bits == 64 ? ~std::uint64_t(0) : (kOne << bits) - 1;
    }
    return l;
}

} // namespace

// Resets everything Encode produces; mLevel and mModuleSize keep their values.
void TPriQRCode::clear() {
    mMode = -1;
    mCount = 0;
    mVersion = 0;
    mMask = -1;
    mData.clear();
    mCodewords.clear();
    mMatrix.clear();
}

int TPriQRCode::Encode(const QString& data, int requestedVersion, int moduleSize, TErrorMode level) {
    try {
        // The text is converted to CP932 first, and a conversion that throws gives qrFailed.
        return Encode(cp932::encode(data), requestedVersion, moduleSize, level);
    } catch (...) {
        clear();
        return qrFailed;
    }
}

int TPriQRCode::Encode(const QByteArray& data, int requestedVersion, int moduleSize, TErrorMode level) {
    clear();
    // Empty input is checked before the level, so it gives qrEmpty even with a bad level.
    if (data.isEmpty())
        return qrEmpty;
    if (level < emL || level > emH)
        return qrFailed;
    mLevel = level;
    mModuleSize = moduleSize;
    try {
        chooseMode(data);
    } catch (...) {
        clear();
        return qrNoMode;
    }
    if (mMode < 0)
        return qrNoMode;
    try {
        const int version = chooseVersion(requestedVersion);
        if (version <= 0) {
            const int result = version == 0 ? qrTooLong : qrFailed;
            clear();
            return result;
        }
        mVersion = version;
        // Each step reads what the previous one wrote: mData, then mCodewords, then mMatrix.
        buildDataStream(data);
        addErrorCorrection();
        buildMatrix();
        return qrEncoded;
    } catch (...) {
        clear();
        return qrFailed;
    }
}

void TPriQRCode::chooseMode(const QByteArray& data) {
    const auto* p = reinterpret_cast<const unsigned char*>(data.constData());
    const qsizetype size = data.size();

    bool numeric = true, alphanumeric = true;
    // The loop stops at the first byte without an alphanumeric value.
    for (qsizetype i = 0; i < size && alphanumeric; ++i) {
        if (p[i] < '0' || p[i] > '9')
            numeric = false;
        if (qrtables::alphanumericValue(p[i]) < 0)
            alphanumeric = false;
    }
    // Modes are tried densest first: numeric, alphanumeric, kanji, then byte.
    if (numeric) {
        mMode = qmNumeric;
        mCount = static_cast<int>(size);
        return;
    }
    if (alphanumeric) {
        mMode = qmAlphanumeric;
        mCount = static_cast<int>(size);
        return;
    }
    // Kanji needs an even byte count and every pair to be a kanji code with a valid lead byte. The
    // count is then in characters, half the bytes.
    bool kanji = size % 2 == 0;
    for (qsizetype i = 0; i + 1 < size && kanji; i += 2)
        kanji = isKanjiLead(p[i]) && isKanjiCode(unsigned(p[i]) << 8 | p[i + 1]);
    if (kanji) {
        mMode = qmKanji;
        mCount = static_cast<int>(size / 2);
        return;
    }
    mMode = qmByte;
    mCount = static_cast<int>(size);
}

// 0 when nothing up to version 40 holds the data; -1 for a requested version that does
// not exist.
int TPriQRCode::chooseVersion(int requestedVersion) {
    if (requestedVersion > qrtables::kMaxVersion)
        return -1;
    int version = 0;
    // A count equal to a version's capacity goes to the next version: the capacity must
    // exceed the count.
    for (int v = 1; v <= qrtables::kMaxVersion; ++v)
        if (qrtables::characterCapacity(v, mLevel, mMode) > mCount) {
            version = v;
            break;
        }
    if (version == 0)
        return 0;
    // A larger requested version wins, and a smaller or zero one is ignored. If the capacity first
    // fits at 3, a request of 5 gives 5 and a request of 2 gives 3.
    return std::max(version, requestedVersion);
}

void TPriQRCode::buildDataStream(const QByteArray& data) {
    const int dataCodewords = qrtables::dataCodewords(mVersion, mLevel);
    mData.assign(static_cast<size_t>(dataCodewords), 0);
    TBitWriter out(mData.data(), dataCodewords * 8);

    // Mode indicators, indexed by mMode directly.
    static constexpr std::uint32_t kIndicator[4] = {0x1, 0x2, 0x4, 0x8};
    out.put(kIndicator[mMode], 4);
    // The width of the count field depends on version and mode.
    out.put(static_cast<std::uint32_t>(mCount), qrtables::countBits(mVersion, mMode));

    const auto* p = reinterpret_cast<const unsigned char*>(data.constData());
    const int size = static_cast<int>(data.size());
    switch (mMode) {
    case qmNumeric: {
        int i = 0;
        // Three digits go in 10 bits, a trailing two in 7 and a trailing one in 4. "12345" is 123
        // in 10 bits, then 45 in 7.
        for (; i + 3 <= size; i += 3)
            out.put(static_cast<std::uint32_t>((p[i] - '0') * 100 + (p[i + 1] - '0') * 10 + (p[i + 2] - '0')), 10);
        if (size - i == 2)
            out.put(static_cast<std::uint32_t>((p[i] - '0') * 10 + (p[i + 1] - '0')), 7);
        else if (size - i == 1)
            out.put(static_cast<std::uint32_t>(p[i] - '0'), 4);
        break;
    }
    case qmAlphanumeric: {
        int i = 0;
        // Each pair is written as first value × 45 + second value in 11 bits; a last single
        // character goes in 6 bits.
        for (; i + 2 <= size; i += 2)
            out.put(static_cast<std::uint32_t>(qrtables::alphanumericValue(p[i]) * 45
                                               + qrtables::alphanumericValue(p[i + 1])),
                    11);
        if (i < size)
            out.put(static_cast<std::uint32_t>(qrtables::alphanumericValue(p[i])), 6);
        break;
    }
    case qmByte:
        for (int i = 0; i < size; ++i)
            out.put(p[i], 8);
        break;
    default:
        for (int i = 0; i + 1 < size; i += 2) {
            unsigned code = unsigned(p[i]) << 8 | p[i + 1];
            if (!isKanjiCode(code))
                break;
            // Example: 0x935F minus 0x8140 is 0x121F, and 0x12 × 0xC0 + 0x1F = 3487, written in 13
            // bits.
            code -= p[i] <= 0x9F ? 0x8140 : 0xC140;
            out.put((code >> 8) * 0xC0 + (code & 0xFF), 13);
        }
        break;
    }

    // Terminator as far as it fits, then zero bits to the byte boundary; the codewords
    // are already zero, so the pad codewords only fill what is left.
    out.zeros(4);
    out.zeros((8 - out.position() % 8) % 8);
    // At position 150, two zero bits bring the stream to 152, and the pads 0xEC, 0x11, 0xEC, …
    // fill from codeword 19 on.
    for (int i = out.position() / 8, k = 0; i < dataCodewords; ++i, ++k)
        mData[static_cast<size_t>(i)] = (k % 2 == 0) ? 0xEC : 0x11;
}

void TPriQRCode::addErrorCorrection() {
    const int total = qrtables::totalCodewords(mVersion);
    const int blocks = qrtables::blockCount(mVersion, mLevel);
    const int ecLen = qrtables::ecCodewordsPerBlock(mVersion, mLevel);
    // Blocks split as evenly as possible: the first shortBlocks hold shortData data codewords and
    // the rest one more. With total 134, 4 blocks and 18 EC codewords, there are 134 % 4 = 2 short
    // blocks of 134 / 4 - 18 = 15 codewords, two long blocks of 16, and 62 data codewords in all.
    const int shortBlocks = blocks - total % blocks;
    const int shortData = total / blocks - ecLen;

    const qrtables::Galois& gf = qrtables::galois();
    // gen holds the generator's ecLen coefficients as logarithms.
    const std::uint8_t* gen = qrtables::generatorLog(ecLen);

    // Error correction of every block, block after block.
    std::vector<std::uint8_t> ec(static_cast<size_t>(blocks * ecLen));
    const std::uint8_t* block = mData.data();
    for (int b = 0; b < blocks; ++b) {
        const int len = shortData + (b >= shortBlocks ? 1 : 0);
        std::uint8_t* rem = ec.data() + b * ecLen;
        for (int i = 0; i < len; ++i) {
            // Polynomial division by shifting: the next data codeword plus the leading remainder
            // term gives the factor. The remainder shifts one place, and the generator times that
            // factor is added. The index lf + gen[j] is not reduced mod 255, so gf.exp must cover
            // sums of two logs.
            const std::uint8_t factor = block[i] ^ rem[0];
            std::memmove(rem, rem + 1, static_cast<size_t>(ecLen - 1));
            rem[ecLen - 1] = 0;
            if (factor) {
                const int lf = gf.log[factor];
                for (int j = 0; j < ecLen; ++j)
                    rem[j] ^= gf.exp[lf + gen[j]];
            }
        }
        // Blocks lie back to back in mData.
        block += len;
    }

    // Interleave: the n-th data codeword of every block in turn (the longer blocks' last
    // one after all the others), then the error correction the same way.
    mCodewords.resize(static_cast<size_t>(total));
    std::uint8_t* out = mCodewords.data();
    // i runs to shortData inclusive, so the long blocks' extra codeword comes last; short blocks
    // skip that round.
    for (int i = 0; i <= shortData; ++i) {
        const std::uint8_t* start = mData.data();
        for (int b = 0; b < blocks; ++b) {
            const int len = shortData + (b >= shortBlocks ? 1 : 0);
            if (i < len)
                *out++ = start[i];
            start += len;
        }
    }
    // Every block has ecLen EC codewords, so they interleave without gaps.
    for (int i = 0; i < ecLen; ++i)
        for (int b = 0; b < blocks; ++b)
            *out++ = ec[static_cast<size_t>(b * ecLen + i)];
}

void TPriQRCode::buildMatrix() {
    const int n = qrtables::symbolSize(mVersion);
    auto planes = std::make_unique<TPlanes>(n);
    planes->functionPatterns(mVersion);
    planes->place(mCodewords);

    // Each mask is tried on the whole symbol, function patterns included and format
    // areas still light, and the lowest score wins, the first on a tie.
    const TMaskPatterns& masks = maskPatterns();
    // Bits beyond n are cleared, so the score sees only real modules.
    const Line valid = validBits(n);
    Line rows[qrtables::kMaxSize];
    Line cols[qrtables::kMaxSize];
    int best = -1, bestScore = 0;
    for (int m = 0; m < 8; ++m) {
        for (int i = 0; i < n; ++i)
            for (size_t w = 0; w < 3; ++w) {
                // Rows use row pattern i % 12; the transposed copy uses the column pattern for
                // column i.
                rows[i][w] = (planes->dark[i][w] ^ masks.rows[m][i % 12][w]) & valid[w];
                cols[i][w] = (planes->darkT[i][w] ^ masks.cols[m][i % 12][w]) & valid[w];
            }
        const int s = qrmask::score(rows, cols, n);
        // Only a strictly lower score replaces the best, so a tie keeps the earlier mask.
        if (best < 0 || s < bestScore) {
            best = m;
            bestScore = s;
        }
    }
    mMask = best;

    // The chosen mask changes data modules only; then the format information goes in
    // beside the top-left finder and split between the other two.
    for (int i = 0; i < n; ++i)
        for (size_t w = 0; w < 3; ++w)
            planes->dark[i][w] ^= masks.rows[best][i % 12][w] & ~planes->function[i][w] & valid[w];
    const std::uint32_t format = qrtables::formatInformation(mLevel, best);
    // put sets or clears the module at (r, c) according to format bit `bit`. Only dark is written,
    // because darkT is not read after scoring.
    auto put = [&](int r, int c, int bit) {
        const std::uint64_t b = kOne << (c & 63);
        if ((format >> bit) & 1)
            planes->dark[r][static_cast<size_t>(c >> 6)] |= b;
        else
            planes->dark[r][static_cast<size_t>(c >> 6)] &= ~b;
    };
    // First copy: bits 0 to 5 go down column 8, bit 6 goes at row 7 to skip timing row 6, and bits
    // 7 and 8 go at the corner. Bits 9 to 14 run leftward along row 8 from column 5 to 0, skipping
    // column 6.
    for (int i = 0; i <= 5; ++i)
        put(i, 8, i);
    put(7, 8, 6);
    put(8, 8, 7);
    put(8, 7, 8);
    for (int i = 9; i < 15; ++i)
        put(8, 14 - i, i);
    // Second copy: bits 0 to 7 run along row 8 leftward from the right edge. Bits 8 to 14 go down
    // column 8 in rows n - 7 to n - 1, leaving the dark module at n - 8.
    for (int i = 0; i < 8; ++i)
        put(8, n - 1 - i, i);
    for (int i = 8; i < 15; ++i)
        put(n - 15 + i, 8, i);

    // The output holds n × n bytes, row after row, with 0 for dark and 1 for light.
    mMatrix.resize(static_cast<size_t>(n * n));
    std::uint8_t* out = mMatrix.data();
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            *out++ = ((planes->dark[r][static_cast<size_t>(c >> 6)] >> (c & 63)) & 1) ? 0 : 1;
}

