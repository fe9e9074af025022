#pragma once

#include "objects/text/TextMeasurer.h"

#include <memory>

class TFontFace;

// Real font metrics at a fixed resolution: the layout canvas of the program. A size
// in points becomes a whole-pixel font height as Windows makes it, each character
// advances by its own rounded advance, and a face whose name begins with "@" measures
// a column: upright characters by their vertical advance, turned ones by their
// horizontal advance. Needs a Qt GUI application.
class TFontMeasurer : public TTextMeasurer {
public:
    explicit TFontMeasurer(int dpi);
    ~TFontMeasurer() override;

    int PixelSize() const { return mPixelSize; }

    void SetFace(const QString& faceName, bool bold, bool italic) override;
    void SetSize(int points) override;
    int Size() const override { return mSize; }
    void SetCharExtra(int pixels) override { mExtra = pixels; }
    int CharExtra() const override { return mExtra; }
    int TextWidth(QStringView text) override;
    int TextHeight(QStringView text) override;

private:
    int advance(char32_t c);

    int mDpi;
    int mSize = 0;
    int mPixelSize = 1;
    int mExtra = 0;
    bool mVertical = false;
    std::shared_ptr<TFontFace> mFace;
};
