/*
 * Gives fixed, font-independent text metrics from per-character widths scaled from a reference
 * size, so layout arithmetic comes out exact.
 */
#include "objects/text/FixedMeasurer.h"

#include <algorithm>
#include <limits>

// A reference size of 0 or below becomes 1, so scaled never divides by zero.
TFixedMeasurer::TFixedMeasurer(int referenceSize, int wide, int narrow, int height)
    : mReference(referenceSize > 0 ? referenceSize : 1), mWide(wide), mNarrow(narrow), mHeight(height),
      mSize(mReference) {}

void TFixedMeasurer::SetWidth(QChar c, int width) { mWidths.insert(c.unicode(), width); }

void TFixedMeasurer::SetFace(const QString& faceName, bool, bool) { mFace = faceName; }

int TFixedMeasurer::scaled(int value) const {
    // Widened to 64 bits before multiplying, then truncated: width 7 at size 15 with reference 10
    // gives 105 / 10 = 10.
    return static_cast<int>(static_cast<long long>(value) * mSize / mReference);
}

int TFixedMeasurer::TextWidth(QStringView text) {
    qint64 width = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        int w = 0;
        if (auto it = mWidths.constFind(u); it != mWidths.constEnd())
            w = scaled(*it);
        else if (u >= 0x20 && u != 0x7F)
            w = scaled(u < 0x100 ? mNarrow : mWide);
        width += static_cast<qint64>(w) + mExtra;
    }
    return static_cast<int>(std::clamp<qint64>(width, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int TFixedMeasurer::TextHeight(QStringView) { return scaled(mHeight); }
