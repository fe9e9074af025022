#pragma once

#include "objects/PriTypes.h"
#include "objects/text/TextLayout.h"

#include <QColor>
#include <QPoint>

#include <vector>

class QPainter;

// How a label's glyphs look: the face after the writing-direction rule, style,
// colour, escapement and writing direction.
struct TGlyphStyle {
    QString FaceName; // "@" + name: a vertical face, glyphs set in their columns
    bool Bold = false;
    bool Italic = false;
    QColor Color = Qt::black;
    int BltAngle = 0; // tenths of a degree, counter-clockwise
    TFontAngle FontAngle = faSide;
};

// Where the glyphs go: the drawing mode decides how a layout position maps to the
// device. Rectangles are edges (left, top, right, bottom).
struct TGlyphTarget {
    TBltMode Mode = bmLayout;
    TRect R2;    // printing: the label cell; thumbnails: the picture
    TRect R3;    // printing: the page margins (layout pixels)
    QPoint Origin;
    bool AreaMapping = true;
    QPoint PageSize; // layout pixels
    TRect Clip;      // no glyph is placed left of or above it
    int Dpi = 96;    // of the device: the font's pixel height comes from it
};

// Maps layout positions to a device for one drawing. Printing and preview with area
// mapping scale the page inside its margins onto the cell; printing without it and
// thumbnails scale the whole page; screen modes draw at the layout positions. Round
// is to nearest with halves to even; a degenerate page maps everything to 0.
class TGlyphMapping {
public:
    explicit TGlyphMapping(const TGlyphTarget& target);
    QPoint Map(int x, int y) const;

private:
    TBltMode mMode;
    double mFx = 0, mFy = 0, mGx = 0, mGy = 0;
    int mMarginLeft = 0, mMarginTop = 0;
    QPoint mOrigin;
    bool mAreaMapping;
};

// Draws laid-out glyphs one by one at their mapped positions, so that screen, print
// and thumbnail show the same breaks and spacing. Horizontal glyphs (and glyphs of a
// vertical label whose face has no "@" variant) are drawn turned by the escapement
// about their cell's top-left corner. Glyphs of a vertical face stand in the column
// whose right edge is their X: ideographs and kana upright with the font's vertical
// alternates, Latin text turned a quarter to the right, both centred across the
// column. Records with no text draw nothing.
class TGlyphPainter {
public:
    // `size` is the font size in points at 100 %; small glyphs draw at 60 % of it.
    static void Draw(QPainter& painter, const std::vector<TBltPos>& glyphs, const TGlyphStyle& style, int size,
                     const TGlyphTarget& target);
};
