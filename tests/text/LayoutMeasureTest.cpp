// The layout measures each character once and adds the widths up; what it places must be
// what measuring the text whole gives, whatever the widths, sizes and gaps.
#include "objects/text/FixedMeasurer.h"
#include "objects/text/TextLayout.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Characters of every kind the layout treats apart: full-width, ASCII, line-rule
// characters, brackets of the small-text rule.
const QString kAlphabet = QString::fromUtf8("あい漢字カナ。、「」（）ーabcXYZ 0123(),.!");

QString randomText(std::mt19937& rng, int length) {
    std::uniform_int_distribution<int> pick(0, static_cast<int>(kAlphabet.size()) - 1);
    std::uniform_int_distribution<int> breakOdds(0, 29);
    QString text;
    for (int i = 0; i < length; ++i)
        text += breakOdds(rng) == 0 ? QStringLiteral("\r\n") : QString(kAlphabet[pick(rng)]);
    return text;
}

// Widths that differ from character to character, so a width taken for the wrong
// character or the wrong size shows.
void randomWidths(std::mt19937& rng, TFixedMeasurer& m) {
    std::uniform_int_distribution<int> width(3, 31);
    for (QChar c : kAlphabet)
        m.SetWidth(c, width(rng));
}

TEST(LayoutMeasure, PlacesAsTheTextMeasuredWhole) {
    std::mt19937 rng(20261216);
    for (int round = 0; round < 300; ++round) {
        TFixedMeasurer m(12, 20, 10, 24);
        randomWidths(rng, m);
        TTextSettings s;
        s.SidePos = round % 3 == 0 ? psLeft : round % 3 == 1 ? psKintou : psRyoutan;
        s.KinsokuCheck = round % 2 == 0;
        s.ScreenSpace = round % 5;
        TTextLayout layout(s, m);
        layout.SelectFont(QStringLiteral("face"), false, false, 12, bmLayout);
        const int width = 80 + static_cast<int>(rng() % 300);
        const QStringList lines = layout.BreakLines(randomText(rng, 10 + round % 120), width);
        const TRect box{7, 0, 7 + width, 100000};
        std::vector<TBltPos> glyphs;
        layout.LayoutGlyphs(box, lines, glyphs);

        qsizetype index = 0;
        for (const QString& line : lines) {
            if (line.isEmpty())
                continue;
            const qint64 whole = m.TextWidth(line);
            const TBltPos& first = glyphs[static_cast<size_t>(index)];
            const TBltPos& last = glyphs[static_cast<size_t>(index + line.size() - 1)];
            const qint64 ryoutanRoom = whole + static_cast<qint64>(m.TextWidth(QString::fromUtf8("あ"))) * 3 / 2;
            const bool spread = s.SidePos == psKintou || (s.SidePos == psRyoutan && width < ryoutanRoom);
            if (!spread) {
                // Natural advances: each character stands where the text before it ends.
                for (qsizetype j = 0; j < line.size(); ++j)
                    ASSERT_EQ(glyphs[static_cast<size_t>(index + j)].X, box.Left + m.TextWidth(line.left(j)))
                        << "round " << round << " line " << line.toStdString() << " char " << j;
            } else if (line.size() > 1) {
                // Spread: the line starts at the left edge and its last character ends at the
                // right. A line longer than its space is compressed by whole pixels per gap and
                // a negative remainder is not spread, so it may stand out by less than a
                // pixel per gap.
                EXPECT_EQ(first.X, box.Left) << "round " << round;
                const qint64 over = last.X + m.TextWidth(line.right(1)) - box.Right;
                if (whole <= width) {
                    EXPECT_EQ(over, 0) << "round " << round << " " << line.toStdString();
                } else {
                    EXPECT_GE(over, 0) << "round " << round;
                    EXPECT_LT(over, line.size() - 1) << "round " << round;
                }
            }
            index += line.size();
        }
        // With the line rules off, every soft-wrapped line is the longest that fits.
        if (!s.KinsokuCheck) {
            for (qsizetype k = 0; k < lines.size(); ++k) {
                if (lines[k].size() > 1) {
                    EXPECT_LE(m.TextWidth(lines[k]), width) << "round " << round << " line " << k;
                }
            }
        }
    }
}

TEST(LayoutMeasure, OneLayoutFollowsItsMeasurerBetweenCalls) {
    // A layout may be used again after its measurer was changed from outside: what it
    // measured before must not carry over.
    TFixedMeasurer m(10, 10, 5, 20);
    TTextLayout layout(TTextSettings{}, m);
    const QString text = QString::fromUtf8("あいうえおかきくけこさしすせそ");
    const QStringList atTen = layout.BreakLines(text, 60);
    m.SetSize(20);
    const QStringList atTwenty = layout.BreakLines(text, 60);
    TFixedMeasurer fresh(10, 10, 5, 20);
    fresh.SetSize(20);
    EXPECT_EQ(atTwenty, TTextLayout(TTextSettings{}, fresh).BreakLines(text, 60));
    EXPECT_NE(atTen, atTwenty);
}

} // namespace
