#pragma once

#include "objects/text/TextMeasurer.h"

#include <QHash>

// Synthetic metrics for exact layout arithmetic. At the reference size every
// character below U+0100 is `narrow` pixels wide, every other one `wide`, unless
// SetWidth names it; the cell is `height` pixels high. At another size every value is
// scaled by size / reference size and truncated. Control characters are 0 wide.
class TFixedMeasurer : public TTextMeasurer {
public:
    TFixedMeasurer(int referenceSize, int wide, int narrow, int height);

    // Width of `c` at the reference size.
    void SetWidth(QChar c, int width);
    // The face last set, as given (tests read the writing-direction rule from it).
    QString Face() const { return mFace; }

    void SetFace(const QString& faceName, bool bold, bool italic) override;
    void SetSize(int points) override { mSize = points; }
    int Size() const override { return mSize; }
    void SetCharExtra(int pixels) override { mExtra = pixels; }
    int CharExtra() const override { return mExtra; }
    int TextWidth(QStringView text) override;
    int TextHeight(QStringView text) override;

private:
    int scaled(int value) const;

    int mReference;
    int mWide;
    int mNarrow;
    int mHeight;
    int mSize;
    int mExtra = 0;
    QString mFace;
    QHash<char16_t, int> mWidths;
};
