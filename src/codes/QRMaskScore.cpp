#include "codes/QRMaskScore.h"

#include <bit>
#include <cstddef>
#include <vector>

namespace qrmask {

namespace {

// Lines of W words: every symbol fits three, and small ones fit one, where the score
// then costs a third. Shifts move module i+k (shr) or i-k (shl) to position i, so each
// rule becomes a handful of whole-line operations instead of a walk over modules.
template <int W>
struct Bits {
    std::uint64_t w[W];
};

template <int W>
inline Bits<W> load(const Line& l) {
    Bits<W> b;
    for (int i = 0; i < W; ++i)
        b.w[i] = l[i];
    return b;
}

template <int W>
inline Bits<W> shr(const Bits<W>& a, int k) {
    Bits<W> r;
    for (int i = 0; i < W; ++i)
        r.w[i] = (a.w[i] >> k) | (i + 1 < W ? a.w[i + 1] << (64 - k) : 0);
    return r;
}

template <int W>
inline Bits<W> shl(const Bits<W>& a, int k) {
    Bits<W> r;
    for (int i = 0; i < W; ++i)
        r.w[i] = (a.w[i] << k) | (i > 0 ? a.w[i - 1] >> (64 - k) : 0);
    return r;
}

#define QRMASK_BINOP(op)                                                                                       \
    template <int W>                                                                                           \
    inline Bits<W> operator op(const Bits<W>& a, const Bits<W>& b) {                                           \
        Bits<W> r;                                                                                             \
        for (int i = 0; i < W; ++i)                                                                            \
            r.w[i] = a.w[i] op b.w[i];                                                                         \
        return r;                                                                                              \
    }
QRMASK_BINOP(&)
QRMASK_BINOP(|)
QRMASK_BINOP(^)
#undef QRMASK_BINOP

template <int W>
inline Bits<W> operator~(const Bits<W>& a) {
    Bits<W> r;
    for (int i = 0; i < W; ++i)
        r.w[i] = ~a.w[i];
    return r;
}

template <int W>
inline int count(const Bits<W>& a) {
    int c = 0;
    for (int i = 0; i < W; ++i)
        c += std::popcount(a.w[i]);
    return c;
}

// Bits first..last (inclusive) set.
template <int W>
Bits<W> range(int first, int last) {
    Bits<W> r{};
    for (int i = first; i <= last; ++i)
        r.w[i >> 6] |= std::uint64_t(1) << (i & 63);
    return r;
}

template <int W>
struct Ranges {
    Bits<W> all;      // 0..n-1
    Bits<W> pairs;    // 0..n-2: a module with a right neighbour
    Bits<W> finders;  // n - 12 .. start positions the finder-like rule looks at
};

// Runs of five or more (3 + length - 5 each) and finder-like runs along one line.
template <int W>
inline int lineScore(const Bits<W>& dark, const Ranges<W>& r) {
    const Bits<W> light = ~dark & r.all;
    // e: module i equals module i+1. w5: modules i..i+4 all equal. A run of length L has
    // L-4 such windows, all adjacent, and runs never share a window, so the run count is
    // the number of windows without one just before them.
    const Bits<W> e = ~(dark ^ shr(dark, 1)) & r.pairs;
    const Bits<W> w5 = e & shr(e, 1) & shr(e, 2) & shr(e, 3);
    int s = count(w5) + 2 * count(w5 & ~shl(w5, 1));

    // dark, light, dark, dark, dark, light, dark starting at i, 40 for four light before
    // and 40 more for four light after.
    const Bits<W> m = dark & shr(light, 1) & shr(dark, 2) & shr(dark, 3) & shr(dark, 4) & shr(light, 5)
                      & shr(dark, 6) & r.finders;
    if (count(m)) {
        const Bits<W> before = shl(light, 1) & shl(light, 2) & shl(light, 3) & shl(light, 4);
        const Bits<W> after = shr(light, 7) & shr(light, 8) & shr(light, 9) & shr(light, 10);
        s += 40 * (count(m & before) + count(m & after));
    }
    return s;
}

template <int W>
int scoreLines(const Line* rows, const Line* cols, int n) {
    Ranges<W> r;
    r.all = range<W>(0, n - 1);
    r.pairs = range<W>(0, n - 2);
    r.finders = range<W>(4, n - 12);

    int s = 0;
    int dark = 0;
    Bits<W> prev = load<W>(rows[0]);
    for (int y = 0; y < n; ++y) {
        const Bits<W> row = load<W>(rows[y]);
        s += lineScore(row, r);
        dark += count(row);
        if (y > 0) {
            // A 2 x 2 block: the two rows agree in columns i and i+1 and the upper row
            // agrees with itself across them.
            const Bits<W> same = ~(prev ^ row);
            const Bits<W> across = ~(prev ^ shr(prev, 1));
            s += 3 * count(same & shr(same, 1) & across & r.pairs);
        }
        prev = row;
    }
    for (int x = 0; x < n; ++x)
        s += lineScore(load<W>(cols[x]), r);

    const int p = dark * 100 / (n * n);
    int share = 0;
    if (p >= 45 && p <= 55)
        share = 10;
    else if ((p >= 40 && p <= 44) || (p >= 56 && p <= 60))
        share = 20;
    else if ((p >= 35 && p <= 39) || (p >= 61 && p <= 65))
        share = 30;
    else if ((p >= 30 && p <= 34) || (p >= 66 && p <= 70))
        share = 40;
    else if ((p >= 25 && p <= 29) || (p >= 71 && p <= 75))
        share = 50;
    else if ((p >= 20 && p <= 24) || (p >= 76 && p <= 80))
        share = 60;
    return s + share;
}

} // namespace

int score(const Line* rows, const Line* cols, int n) {
    if (n <= 64)
        return scoreLines<1>(rows, cols, n);
    if (n <= 128)
        return scoreLines<2>(rows, cols, n);
    return scoreLines<3>(rows, cols, n);
}

int score(const std::uint8_t* modules, int n) {
    std::vector<Line> rows(static_cast<size_t>(n)), cols(static_cast<size_t>(n));
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            if (modules[y * n + x] == 0) {
                rows[static_cast<size_t>(y)][static_cast<size_t>(x >> 6)] |= std::uint64_t(1) << (x & 63);
                cols[static_cast<size_t>(x)][static_cast<size_t>(y >> 6)] |= std::uint64_t(1) << (y & 63);
            }
    return score(rows.data(), cols.data(), n);
}

} // namespace qrmask
