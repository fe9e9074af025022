/*
 * Measures text through a shared TFontFace. SetFace chooses the face, and a leading "@" switches
 * to column measurement. SetSize turns points into the whole-pixel height that every later
 * measurement uses. TextWidth adds up each character's rounded advance plus the character extra.
 * Until SetFace is called there is no face, so widths come out 0.
 */
#include "objects/text/FontMeasurer.h"

#include "objects/text/FontFace.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <limits>

// A non-positive dpi falls back to 96, and size 0 still gives a height of at least one pixel.
TFontMeasurer::TFontMeasurer(int dpi) : mDpi(dpi > 0 ? dpi : 96) { mPixelSize = TFontFace::PixelSize(0, mDpi); }

TFontMeasurer::~TFontMeasurer() = default;

void TFontMeasurer::SetFace(const QString& faceName, bool bold, bool italic) {
    mVertical = faceName.startsWith(u'@');
    mFace = TFontFace::ForFont(mVertical ? faceName.mid(1) : faceName, bold, italic);
}

void TFontMeasurer::SetSize(int points) {
    mSize = points;
    mPixelSize = TFontFace::PixelSize(points, mDpi);
}

int TFontMeasurer::advance(char32_t c) {
    // Control characters, DEL and any character measured before a face is set count as zero width.
    if (c < 0x20 || c == 0x7F || !mFace)
        return 0;
    const TFontFace::TGlyph& g = mFace->Glyph(c);
    // In a column, an upright glyph with a vertical advance uses that advance; a turned glyph, or
    // one without a vertical advance, uses its horizontal advance.
    if (mVertical && !g.Turned && g.VAdvance > 0)
        return mFace->Scaled(g.VAdvance, mPixelSize);
    if (g.Horizontal != 0)
        return mFace->Scaled(g.HAdvance, mPixelSize);
    // A character the face lacks is drawn by Qt's fallback font; measure that one.
    const QFontMetricsF metrics(mFace->QtFont(mPixelSize));
    QString text;
    text.append(QChar::fromUcs4(c));
    return static_cast<int>(std::lround(metrics.horizontalAdvance(text)));
}

int TFontMeasurer::TextWidth(QStringView text) {
    qint64 width = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        // A surrogate pair is one character: its advance goes with the first half.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
        else if (QChar::isLowSurrogate(c) && i > 0 && text[i - 1].isHighSurrogate())
            c = 0;
        width += advance(c) + mExtra;
    }
    // The sum is kept in 64 bits and clamped so that long texts cannot overflow int.
    return static_cast<int>(std::clamp<qint64>(width, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The height ignores the text. Without a face it is the bare pixel size.
int TFontMeasurer::TextHeight(QStringView) { return mFace ? mFace->CellHeight(mPixelSize) : mPixelSize; }
