#include "codes/QRTables.h"

#include <array>

namespace qrtables {

namespace {

// Error correction codewords per block and number of blocks, per level (L, M, Q, H) and
// version (index 0 unused). With the version's total codewords these give the whole block
// structure: the blocks share the codewords as evenly as possible, the longer ones last.
constexpr std::uint8_t kEcPerBlock[4][41] = {
    {0, 7, 10, 15, 20, 26, 18, 20, 24, 30, 18, 20, 24, 26, 30, 22, 24, 28, 30, 28, 28,
     28, 28, 30, 30, 26, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
    {0, 10, 16, 26, 18, 24, 16, 18, 22, 22, 26, 30, 22, 22, 24, 24, 28, 28, 26, 26, 26,
     26, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28},
    {0, 13, 22, 18, 26, 18, 24, 18, 22, 20, 24, 28, 26, 24, 20, 30, 24, 28, 28, 26, 30,
     28, 30, 30, 30, 30, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
    {0, 17, 28, 22, 16, 22, 28, 26, 26, 24, 28, 24, 28, 22, 24, 24, 30, 28, 28, 26, 28,
     30, 24, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
};

constexpr std::uint8_t kBlocks[4][41] = {
    {0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 4, 4, 4, 4, 4, 6, 6, 6, 6, 7, 8,
     8, 9, 9, 10, 12, 12, 12, 13, 14, 15, 16, 17, 18, 19, 19, 20, 21, 22, 24, 25},
    {0, 1, 1, 1, 2, 2, 4, 4, 4, 5, 5, 5, 8, 9, 9, 10, 10, 11, 13, 14, 16,
     17, 17, 18, 20, 21, 23, 25, 26, 28, 29, 31, 33, 35, 37, 38, 40, 43, 45, 47, 49},
    {0, 1, 1, 2, 2, 4, 4, 6, 6, 8, 8, 8, 10, 12, 16, 12, 17, 16, 18, 21, 20,
     23, 23, 25, 27, 29, 34, 34, 35, 38, 40, 43, 45, 48, 51, 53, 56, 59, 62, 65, 68},
    {0, 1, 1, 2, 4, 4, 4, 5, 6, 8, 8, 11, 11, 16, 16, 18, 16, 19, 21, 25, 25,
     25, 34, 30, 32, 35, 37, 40, 42, 45, 48, 51, 54, 57, 60, 63, 66, 70, 74, 77, 81},
};

// Alignment pattern centres along each axis, per version.
constexpr std::uint8_t kAlignment[41][7] = {
    {}, {}, {6, 18}, {6, 22}, {6, 26}, {6, 30}, {6, 34},
    {6, 22, 38}, {6, 24, 42}, {6, 26, 46}, {6, 28, 50}, {6, 30, 54}, {6, 32, 58}, {6, 34, 62},
    {6, 26, 46, 66}, {6, 26, 48, 70}, {6, 26, 50, 74}, {6, 30, 54, 78}, {6, 30, 56, 82},
    {6, 30, 58, 86}, {6, 34, 62, 90},
    {6, 28, 50, 72, 94}, {6, 26, 50, 74, 98}, {6, 30, 54, 78, 102}, {6, 28, 54, 80, 106},
    {6, 32, 58, 84, 110}, {6, 30, 58, 86, 114}, {6, 34, 62, 90, 118},
    {6, 26, 50, 74, 98, 122}, {6, 30, 54, 78, 102, 126}, {6, 26, 52, 78, 104, 130},
    {6, 30, 56, 82, 108, 134}, {6, 34, 60, 86, 112, 138}, {6, 30, 58, 86, 114, 142},
    {6, 34, 62, 90, 118, 146},
    {6, 30, 54, 78, 102, 126, 150}, {6, 24, 50, 76, 102, 128, 154}, {6, 28, 54, 80, 106, 132, 158},
    {6, 32, 58, 84, 110, 136, 162}, {6, 26, 54, 82, 110, 138, 166}, {6, 30, 58, 86, 114, 142, 170},
};

constexpr int alignmentCount(int version) { return version == 1 ? 0 : version / 7 + 2; }

// Modules left for codewords once the function patterns are drawn, counted rather than
// tabulated: finders with separators and format areas, timing, alignment, version areas.
constexpr int rawDataModules(int version) {
    int n = symbolSize(version);
    int modules = n * n - 3 * 64 - 2 * 15 - 1 - 2 * (n - 16);
    int a = alignmentCount(version);
    if (a > 0) {
        // a*a patterns less the three under finders; those on the timing lines share
        // 5 modules with them.
        modules -= (a * a - 3) * 25 - 2 * (a - 2) * 5;
    }
    if (version >= 7)
        modules -= 36;
    return modules;
}

constexpr std::array<std::int8_t, 256> makeAlphanumeric() {
    std::array<std::int8_t, 256> t{};
    for (auto& v : t)
        v = -1;
    const char* set = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
    for (int i = 0; set[i]; ++i)
        t[static_cast<unsigned char>(set[i])] = static_cast<std::int8_t>(i);
    return t;
}
constexpr std::array<std::int8_t, 256> kAlphanumericValues = makeAlphanumeric();

constexpr Galois makeGalois() {
    Galois g{};
    int x = 1;
    for (int i = 0; i < 255; ++i) {
        g.exp[i] = static_cast<std::uint8_t>(x);
        g.exp[i + 255] = static_cast<std::uint8_t>(x);
        g.log[x] = static_cast<std::uint8_t>(i);
        x <<= 1;
        if (x & 0x100)
            x ^= 0x11D;
    }
    g.exp[510] = g.exp[0];
    g.exp[511] = g.exp[1];
    return g;
}
constexpr Galois kGalois = makeGalois();

struct Generators {
    std::uint8_t log[31][30];
};

constexpr Generators makeGenerators() {
    Generators out{};
    for (int degree = 1; degree <= 30; ++degree) {
        // Product of (x - a^i), i = 0..degree-1, coefficients highest first.
        std::uint8_t poly[31] = {1};
        int len = 1;
        for (int i = 0; i < degree; ++i) {
            std::uint8_t next[31] = {};
            for (int j = 0; j < len; ++j) {
                next[j] ^= poly[j];
                if (poly[j])
                    next[j + 1] ^= kGalois.exp[kGalois.log[poly[j]] + i];
            }
            ++len;
            for (int j = 0; j < len; ++j)
                poly[j] = next[j];
        }
        for (int j = 1; j <= degree; ++j)
            out.log[degree][j - 1] = kGalois.log[poly[j]];
    }
    return out;
}
constexpr Generators kGenerators = makeGenerators();

constexpr std::uint32_t bchRemainder(std::uint32_t value, std::uint32_t generator, int generatorBits) {
    std::uint32_t v = value << (generatorBits - 1);
    for (int bit = 31; bit >= generatorBits - 1; --bit)
        if (v & (1u << bit))
            v ^= generator << (bit - (generatorBits - 1));
    return v;
}

} // namespace

int totalCodewords(int version) { return rawDataModules(version) / 8; }

int blockCount(int version, int level) { return kBlocks[level][version]; }

int ecCodewordsPerBlock(int version, int level) { return kEcPerBlock[level][version]; }

int dataCodewords(int version, int level) {
    return totalCodewords(version) - blockCount(version, level) * ecCodewordsPerBlock(version, level);
}

int countBits(int version, int mode) {
    static constexpr std::uint8_t bits[3][4] = {{10, 9, 8, 8}, {12, 11, 16, 10}, {14, 13, 16, 12}};
    return bits[version <= 9 ? 0 : version <= 26 ? 1 : 2][mode];
}

int characterCapacity(int version, int level, int mode) {
    // The capacity tables of the symbology follow from the bits left after the mode
    // indicator and count: whole groups plus what a short last group still fits.
    int bits = dataCodewords(version, level) * 8 - 4 - countBits(version, mode);
    switch (mode) {
    case 0: return bits / 10 * 3 + (bits % 10 >= 7 ? 2 : bits % 10 >= 4 ? 1 : 0);
    case 1: return bits / 11 * 2 + (bits % 11 >= 6 ? 1 : 0);
    case 2: return bits / 8;
    default: return bits / 13;
    }
}

const std::uint8_t* alignmentCentres(int version, int& count) {
    count = alignmentCount(version);
    return kAlignment[version];
}

std::uint32_t versionInformation(int version) {
    auto v = static_cast<std::uint32_t>(version);
    return v << 12 | bchRemainder(v, 0x1F25, 13);
}

std::uint32_t formatInformation(int level, int mask) {
    static constexpr std::uint32_t levelBits[4] = {1, 0, 3, 2};
    std::uint32_t data = levelBits[level] << 3 | static_cast<std::uint32_t>(mask);
    return (data << 10 | bchRemainder(data, 0x537, 11)) ^ 0x5412;
}

int alphanumericValue(unsigned char c) { return kAlphanumericValues[c]; }

const Galois& galois() { return kGalois; }

const std::uint8_t* generatorLog(int degree) { return kGenerators.log[degree]; }

} // namespace qrtables
