#pragma once

#include <QColor>
#include <QPointF>
#include <QString>
#include <QStringView>

#include <memory>

class QPainter;
class QPainterPath;
class TFontFace;

// One line of text drawn as a whole string turned to any angle, the way a font with an
// escapement draws it: the line starts at the top-left corner of its unturned cell and
// its baseline runs at the escapement. A face name beginning with "@" sets the line as a
// vertical face does when it lies on its side: ideographs and kana lie turned a quarter
// to the left, upright in a column read along the line, while Latin text stands along
// the baseline; both share the cell's centre line. Characters advance exactly as
// TFontMeasurer measures them with the same face, size and extra, so a line drawn here
// is as long as the layout measured it.
class TTurnedLine {
public:
    // `faceName` as after the writing-direction rule; `pixelSize` the font's height in
    // device pixels (TFontFace::PixelSize); `charExtra` pixels after every code unit;
    // `widthRatio` stretches (above 1) or narrows the line along its baseline, the glyphs
    // with it.
    TTurnedLine(const QString& faceName, bool bold, bool italic, int pixelSize, int charExtra,
                double widthRatio = 1.0);
    ~TTurnedLine();
    TTurnedLine(const TTurnedLine&) = delete;
    TTurnedLine& operator=(const TTurnedLine&) = delete;

    // The cell height (ascent + descent) in device pixels: the step between lines.
    int CellHeight() const;
    // Draws `text` from `origin` (device pixels) with its baseline turned `angleTenths`
    // tenths of a degree counter-clockwise.
    void Draw(QPainter& painter, QStringView text, QPointF origin, int angleTenths, const QColor& color);
    // The glyph outlines of the same drawing, added to `path`.
    void AddOutline(QPainterPath& path, QStringView text, QPointF origin, int angleTenths);

private:
    struct TPlaced;
    template <typename Visit>
    void place(QStringView text, Visit&& visit);

    std::shared_ptr<TFontFace> mFace;
    bool mVertical;
    int mPixelSize;
    int mExtra;
    double mWidthRatio;
};
