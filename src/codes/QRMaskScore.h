#pragma once

#include <array>
#include <cstdint>

// The score by which the encoder picks a mask: the lower, the better. It is this
// program's own weighting (runs, 2 x 2 blocks, finder-like runs and the dark share) and
// decides which of the eight masks a symbol carries, so it must not drift.
namespace qrmask {

// One row or column of a symbol as bits: bit i is module i, set when dark. Bits at the
// symbol size and above are zero.
using Line = std::array<std::uint64_t, 3>;

// Score of an n x n symbol (n = 21..177) given as its rows and, transposed, its columns.
int score(const Line* rows, const Line* cols, int n);

// The same score of a symbol given one byte a module, row after row: 0 dark, else light.
int score(const std::uint8_t* modules, int n);

} // namespace qrmask
