/*
 * Tests qrmask::score, the mask penalty of a finished symbol, against referenceScore, a slow
 * version written rule by rule, on plain patterns and on random symbols at sizes from version 1 to
 * 40. It then rebuilds encoded symbols as they were before masking, using its own function-module,
 * format and mask helpers. All eight masks are scored with the reference, and TPriQRCode must have
 * chosen the first of the lowest. The reference takes 1 for dark, while qrmask::score and Matrix
 * take 0 for dark, so fastScore flips each module first.
 */
#include "QRPayloads.h"
#include "codes/PriQRCode.h"
#include "codes/QRMaskScore.h"
#include "codes/QRTables.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// The mask score read straight off its rules, one module at a time; `dark` holds 1 for a
// dark module.
int referenceScore(const std::vector<int>& dark, int n) {
    // Reads module i of a row, or of a column when column is set, so one loop body scores rows and
    // columns alike.
    auto at = [&](int line, int i, bool column) { return column ? dark[size_t(i * n + line)] : dark[size_t(line * n + i)]; };
    int score = 0;
    for (int column = 0; column < 2; ++column)
        for (int line = 0; line < n; ++line) {
            // Runs of five or more equal modules score 3 plus one for each module past five, so a
            // run of 7 scores 5. The loop goes one past the end (i == n) to close the last run.
            int run = 1;
            for (int i = 1; i <= n; ++i) {
                if (i < n && at(line, i, column) == at(line, i - 1, column)) {
                    ++run;
                    continue;
                }
                if (run >= 5)
                    score += 3 + (run - 5);
                run = 1;
            }
            static const int finder[7] = {1, 0, 1, 1, 1, 0, 1};
            // A 1011101 pattern scores 40 for each side with four light modules next to it, 80
            // with both sides. The window keeps those four modules on each side inside the line.
            for (int i = 4; i <= n - 12; ++i) {
                bool match = true;
                for (int k = 0; k < 7; ++k)
                    match = match && at(line, i + k, column) == finder[k];
                if (!match)
                    continue;
                bool before = true, after = true;
                for (int k = 1; k <= 4; ++k) {
                    before = before && at(line, i - k, column) == 0;
                    after = after && at(line, i + 6 + k, column) == 0;
                }
                score += (before ? 40 : 0) + (after ? 40 : 0);
            }
        }
    // Every 2 × 2 block of one colour scores 3, with overlapping blocks counted separately.
    for (int r = 0; r + 1 < n; ++r)
        for (int c = 0; c + 1 < n; ++c) {
            const int v = dark[size_t(r * n + c)];
            if (dark[size_t(r * n + c + 1)] == v && dark[size_t((r + 1) * n + c)] == v && dark[size_t((r + 1) * n + c + 1)] == v)
                score += 3;
        }
    int total = 0;
    for (int v : dark)
        total += v;
    // Percentage of dark modules, rounded down. 45–55 adds 10, and each 5-point band further out
    // adds 10 more, up to 60 for 20–24 or 76–80. Below 20 or above 80 adds nothing, so an
    // all-light symbol gets 0 here.
    const int p = total * 100 / (n * n);
    if (p >= 45 && p <= 55)
        score += 10;
    else if ((p >= 40 && p <= 44) || (p >= 56 && p <= 60))
        score += 20;
    else if ((p >= 35 && p <= 39) || (p >= 61 && p <= 65))
        score += 30;
    else if ((p >= 30 && p <= 34) || (p >= 66 && p <= 70))
        score += 40;
    else if ((p >= 25 && p <= 29) || (p >= 71 && p <= 75))
        score += 50;
    else if ((p >= 20 && p <= 24) || (p >= 76 && p <= 80))
        score += 60;
    return score;
}

// Converts to the encoder's convention, 0 for dark and 1 for light, before calling qrmask::score.
int fastScore(const std::vector<int>& dark, int n) {
    std::vector<std::uint8_t> modules(dark.size());
    for (size_t i = 0; i < dark.size(); ++i)
        modules[i] = dark[i] ? 0 : 1;
    return qrmask::score(modules.data(), n);
}

TEST(QRMaskScore, PlainPatterns) {
    const int n = 21;
    // All light: 42 runs of 21 (19 each) and 400 blocks (3 each); 0 % dark scores 0.
    std::vector<int> light(n * n, 0);
    // Each run of 21 scores 3 + 16 = 19, so 42 × 19 = 798, plus 400 × 3 = 1200, gives 1998.
    EXPECT_EQ(referenceScore(light, n), 1998);
    EXPECT_EQ(fastScore(light, n), 1998);
    // A checkerboard has no runs or blocks and is 50 % dark.
    std::vector<int> board(n * n);
    for (int i = 0; i < n * n; ++i)
        board[size_t(i)] = (i / n + i % n) % 2 == 0;
    // 221 of 441 modules are dark, 221 × 100 / 441 = 50 %, which adds 10 and nothing else.
    EXPECT_EQ(fastScore(board, n), 10);
    // One finder-like run in a light row with light on both sides adds 80 on top of what
    // it does to the runs of its row.
    std::vector<int> finder = board;
    for (int c = 0; c < n; ++c)
        finder[size_t(10 * n + c)] = 0;
    const int withoutRun = fastScore(finder, n);
    static const int pattern[7] = {1, 0, 1, 1, 1, 0, 1};
    // Places the pattern at columns 6–12 of the cleared row 10, leaving columns 2–5 and 13–16
    // light.
    for (int k = 0; k < 7; ++k)
        finder[size_t(10 * n + 6 + k)] = pattern[k];
    EXPECT_EQ(referenceScore(finder, n), fastScore(finder, n));
    // The bound lets the pattern's dark modules lower the rest of the score by up to 20 against
    // the 80 it adds.
    EXPECT_GE(fastScore(finder, n) - withoutRun, 80 - 20);
}

TEST(QRMaskScore, MatchesTheRulesOnRandomSymbols) {
    // A fixed seed makes failures repeat. Sizes are those of versions 1, 2, 11, 12, 27, 28 and 40,
    // and densities of 20, 50 and 80 % fall at the edges and centre of the dark-proportion bands.
    std::mt19937 rng(7);
    for (int n : {21, 25, 61, 65, 125, 129, 177})
        for (int density : {20, 50, 80}) {
            std::vector<int> dark(size_t(n * n));
            for (int& v : dark)
                v = int(rng() % 100) < density;
            ASSERT_EQ(fastScore(dark, n), referenceScore(dark, n)) << "n " << n << " density " << density;
        }
}

// Which modules carry data, worked out independently of the encoder.
bool isFunction(int version, int r, int c) {
    // Side length is 17 + 4 × version. The top-left 9 × 9, top-right 9 × 8 and bottom-left 8 × 9
    // corners hold a finder, its separator and format modules; row and column 6 are timing.
    const int n = 17 + 4 * version;
    if ((r < 9 && c < 9) || (r < 9 && c >= n - 8) || (r >= n - 8 && c < 9) || r == 6 || c == 6)
        return true;
    // From version 7, two 6 × 3 blocks beside the top-right and bottom-left finders carry version
    // information.
    if (version >= 7 && ((r < 6 && c >= n - 11 && c < n - 8) || (c < 6 && r >= n - 11 && r < n - 8)))
        return true;
    int count = 0;
    const std::uint8_t* centres = qrtables::alignmentCentres(version, count);
    for (int a = 0; a < count; ++a)
        for (int b = 0; b < count; ++b) {
            // An alignment pattern covering 5 × 5 modules sits at every pair of listed centres,
            // except the three corners taken by finders.
            if ((a == 0 && b == 0) || (a == 0 && b == count - 1) || (a == count - 1 && b == 0))
                continue;
            if (std::abs(r - centres[a]) <= 2 && std::abs(c - centres[b]) <= 2)
                return true;
        }
    return false;
}

// Format modules; (6, 8) and (8, 6) belong to the timing patterns.
bool isFormat(int n, int r, int c) {
    return (r == 8 && ((c <= 8 && c != 6) || c >= n - 8)) || (c == 8 && ((r <= 8 && r != 6) || r >= n - 7));
}

// The eight mask conditions, with i the row and j the column.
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

// The symbol before masking is recovered from the finished one; every mask is then
// tried on all of it, format areas light, and the encoder must have kept the first of
// the lowest scores.
TEST(QRMaskChoice, LowestWholeSymbolScoreWins) {
    int masksSeen = 0;
    for (int version : {1, 2, 5, 7, 10, 22, 27, 40})
        for (int level = 0; level < 4; ++level) {
            const int mode = (version + level) % 4;
            TPriQRCode qr;
            // A third of capacity plus one at a forced version, with the mode rotating over
            // version + level.
            ASSERT_EQ(qr.Encode(QRPayload(mode, qrtables::characterCapacity(version, level, mode) / 3 + 1, unsigned(version)),
                                version, 1, TErrorMode(level)),
                      0);
            const int n = qr.Size();
            std::vector<int> base(size_t(n * n));
            for (int r = 0; r < n; ++r)
                for (int c = 0; c < n; ++c) {
                    // Undoes the mask: format modules are cleared to light, the dark module at (n
                    // − 8, 8) is kept, and every data module where the chosen mask holds is
                    // inverted back.
                    int dark = qr.Matrix()[size_t(r * n + c)] == 0;
                    if (isFormat(n, r, c) && !(r == n - 8 && c == 8))
                        dark = 0;
                    else if (!isFunction(version, r, c) && maskHolds(qr.Mask(), r, c))
                        dark ^= 1;
                    base[size_t(r * n + c)] = dark;
                }
            int best = -1, bestScore = 0;
            for (int m = 0; m < 8; ++m) {
                // Each mask is applied to every module of the rebuilt symbol, function patterns
                // included, before scoring with the reference.
                std::vector<int> trial = base;
                for (int r = 0; r < n; ++r)
                    for (int c = 0; c < n; ++c)
                        if (maskHolds(m, r, c))
                            trial[size_t(r * n + c)] ^= 1;
                const int s = referenceScore(trial, n);
                // Strict less-than keeps the first mask among equal scores.
                if (best < 0 || s < bestScore) {
                    best = m;
                    bestScore = s;
                }
            }
            EXPECT_EQ(qr.Mask(), best) << "version " << version << " level " << level;
            masksSeen |= 1 << qr.Mask();
        }
    (void)masksSeen;
}

} // namespace
