#include "objects/text/GlyphPainter.h"

#include "objects/text/FontFace.h"
#include "objects/text/GlyphRunSink.h"

#include <QGlyphRun>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

int roundPosition(double v) {
    if (!std::isfinite(v))
        return 0;
    return Rnd(std::clamp<double>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Sizes are taken in double so that no rectangle, however wild, overflows.
double ratio(double numerator, double denominator) { return denominator != 0 ? numerator / denominator : 0.0; }

int shifted(int v, int by) {
    return static_cast<int>(std::clamp<qint64>(static_cast<qint64>(v) + by, std::numeric_limits<int>::min(),
                                               std::numeric_limits<int>::max()));
}

double span(int from, int to) { return static_cast<double>(to) - from; }

// Glyphs that share a pixel size and a turn are drawn as one glyph run: one call per
// run instead of one per character, and in PDF output one text object.
class RunBuilder {
public:
    void add(int pixelSize, qreal angle, quint32 glyph, QPointF anchor, QPointF offset) {
        Run& run = runFor(pixelSize, angle);
        run.glyphs.append(glyph);
        run.positions.append(run.toLocal.map(anchor) + offset);
    }

    void draw(QPainter& painter, TFontFace& face) {
        for (Run& run : mRuns) {
            QGlyphRun glyphRun;
            glyphRun.setRawFont(face.RawFont(run.pixelSize));
            glyphRun.setGlyphIndexes(run.glyphs);
            glyphRun.setPositions(run.positions);
            auto* sink = dynamic_cast<TGlyphRunSink*>(painter.device());
            painter.save();
            painter.rotate(run.angle);
            if (sink)
                sink->PendingGlyphRun = &glyphRun;
            painter.drawGlyphRun(QPointF(0, 0), glyphRun);
            if (sink)
                sink->PendingGlyphRun = nullptr;
            painter.restore();
        }
    }

private:
    struct Run {
        int pixelSize;
        qreal angle;
        QTransform toLocal; // device point -> turned frame
        QList<quint32> glyphs;
        QList<QPointF> positions;
    };

    Run& runFor(int pixelSize, qreal angle) {
        for (Run& r : mRuns)
            if (r.pixelSize == pixelSize && r.angle == angle)
                return r;
        mRuns.push_back(Run{pixelSize, angle, QTransform().rotate(-angle), {}, {}});
        return mRuns.back();
    }

    std::vector<Run> mRuns;
};

// A character the face lacks: Qt's own fallback font draws it in the same frame.
void drawFallback(QPainter& painter, TFontFace& face, int pixelSize, qreal angle, QPointF anchor, QPointF offset,
                  char32_t c) {
    painter.save();
    painter.translate(anchor);
    painter.rotate(angle);
    painter.setFont(face.QtFont(pixelSize));
    QString text;
    text.append(QChar::fromUcs4(c));
    painter.drawText(offset, text);
    painter.restore();
}

} // namespace

TGlyphMapping::TGlyphMapping(const TGlyphTarget& t)
    : mMode(t.Mode), mMarginLeft(t.R3.Left), mMarginTop(t.R3.Top), mOrigin(t.Origin), mAreaMapping(t.AreaMapping) {
    if (mMode == bmPrint || mMode == bmPreview) {
        mFx = ratio(span(t.R2.Left, t.R2.Right), span(t.R3.Left, t.PageSize.x()) - t.R3.Right);
        mFy = ratio(span(t.R2.Top, t.R2.Bottom), span(t.R3.Top, t.PageSize.y()) - t.R3.Bottom);
    }
    mGx = ratio(span(t.R2.Left, t.R2.Right), t.PageSize.x());
    mGy = ratio(span(t.R2.Top, t.R2.Bottom), t.PageSize.y());
}

QPoint TGlyphMapping::Map(int x, int y) const {
    switch (mMode) {
    case bmPrint:
    case bmPreview:
        if (mAreaMapping)
            return {roundPosition((static_cast<double>(x) - mMarginLeft) * mFx),
                    roundPosition((static_cast<double>(y) - mMarginTop) * mFy)};
        return {shifted(roundPosition(x * mGx), mOrigin.x()), shifted(roundPosition(y * mGy), mOrigin.y())};
    case bmImageOut:
        return {roundPosition(x * mGx), roundPosition(y * mGy)};
    default:
        return {x, y};
    }
}

void TGlyphPainter::Draw(QPainter& painter, const std::vector<TBltPos>& glyphs, const TGlyphStyle& style, int size,
                         const TGlyphTarget& target) {
    const bool columns = style.FontAngle == faLong && style.FaceName.startsWith(u'@');
    const QString family = style.FaceName.startsWith(u'@') ? style.FaceName.mid(1) : style.FaceName;
    const std::shared_ptr<TFontFace> face = TFontFace::ForFont(family, style.Bold, style.Italic);
    const int fullPx = TFontFace::PixelSize(size, target.Dpi);
    const int smallPx = TFontFace::PixelSize(TTextLayout::SmallSize(size), target.Dpi);
    const TGlyphMapping mapping(target);
    // Windows turns text counter-clockwise by the escapement; Qt turns clockwise.
    const qreal escapement = -style.BltAngle / 10.0;

    RunBuilder runs;
    painter.save();
    painter.setPen(style.Color);
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const TBltPos& g = glyphs[i];
        const char16_t unit = g.Text.unicode();
        if (unit < 0x20 || unit == 0x7F)
            continue;
        char32_t c = unit;
        if (QChar::isLowSurrogate(unit))
            continue; // drawn with its first half, or a stray half that draws nothing
        if (QChar::isHighSurrogate(unit)) {
            if (i + 1 >= glyphs.size() || !glyphs[i + 1].Text.isLowSurrogate())
                continue;
            c = QChar::surrogateToUcs4(unit, glyphs[i + 1].Text.unicode());
        }
        QPoint p = mapping.Map(g.DrawX, g.DrawY);
        p.setX(std::max(p.x(), target.Clip.Left));
        p.setY(std::max(p.y(), target.Clip.Top));
        const int px = g.Small ? smallPx : fullPx;
        const TFontFace::TGlyph& info = face->Glyph(c);
        const double scale = static_cast<double>(px) / face->UnitsPerEm();

        qreal angle = escapement;
        QPointF anchor = p;
        QPointF offset(0, face->Ascent(px));
        quint32 glyph = info.Horizontal;
        if (columns) {
            // The column is one cell wide, its right edge at X. Upright glyphs hang from
            // their vertical origin on the centre line; turned glyphs lie on it with
            // their em box centred, so Latin and kanji share one axis.
            const double cell = face->CellHeight(px);
            if (!info.Turned && glyph == 0) {
                // Drawn by a fallback font: centre a full-width cell on the column.
                angle = 0;
                anchor = QPointF(p.x() - cell / 2 - px / 2.0, p.y());
            } else if (!info.Turned) {
                angle = 0;
                glyph = info.Upright;
                anchor = QPointF(p.x() - cell / 2 + info.VOffsetX * scale, p.y() - info.VOffsetY * scale);
                offset = QPointF(0, 0);
            } else {
                angle = 90;
                offset = QPointF(0, cell / 2 + (face->EmAscender() - face->EmDescender()) * scale / 2);
            }
        }
        if (glyph == 0)
            drawFallback(painter, *face, px, angle, anchor, offset, c);
        else
            runs.add(px, angle, glyph, anchor, offset);
    }
    runs.draw(painter, *face);
    painter.restore();
}
