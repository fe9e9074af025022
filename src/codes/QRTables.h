#pragma once

#include <cstdint>

// The fixed tables of QR Code Model 2 (versions 1-40, levels L, M, Q, H) that the encoder
// works from. Levels are passed as 0..3 in the order L, M, Q, H; modes as 0 numeric,
// 1 alphanumeric, 2 8-bit byte, 3 kanji. Every function expects valid arguments; the
// encoder checks them before asking.
namespace qrtables {

constexpr int kMaxVersion = 40;
constexpr int kMaxSize = 17 + 4 * kMaxVersion;

constexpr int symbolSize(int version) { return 17 + 4 * version; }

// Codewords (data plus error correction) the version holds.
int totalCodewords(int version);
int dataCodewords(int version, int level);
int blockCount(int version, int level);
int ecCodewordsPerBlock(int version, int level);

// Bits of the character count indicator.
int countBits(int version, int mode);

// The most characters (bytes for modes 0-2, double-byte characters for mode 3) that one
// segment of the mode can carry at this version and level.
int characterCapacity(int version, int level, int mode);

// Centres of the alignment patterns along one axis; `count` is 0 for version 1.
const std::uint8_t* alignmentCentres(int version, int& count);

// The 18 bits of version information (versions 7-40): version number and BCH remainder.
std::uint32_t versionInformation(int version);

// The 15 bits of format information after the fixed XOR pattern.
std::uint32_t formatInformation(int level, int mask);

// Value of a character in the 45-character alphanumeric set, or -1.
int alphanumericValue(unsigned char c);

// GF(256) over x^8 + x^4 + x^3 + x^2 + 1. `exp` is doubled so a sum of two logarithms
// needs no reduction.
struct Galois {
    std::uint8_t exp[512];
    std::uint8_t log[256];
};
const Galois& galois();

// Coefficients of the Reed-Solomon generator polynomial of the given degree (1..30),
// highest term first without its leading 1, as logarithms.
const std::uint8_t* generatorLog(int degree);

} // namespace qrtables
