#include "objects/text/TurnedLine.h"

#include "objects/text/FontFace.h"
#include "objects/text/GlyphRunSink.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <cmath>

// Where one character goes. Positions are in the line's frame (x along the baseline, y
// across it, origin at the cell's top-left corner) or, for characters standing upright in
// a lying column, in the column's frame (y along the line, the column's right edge at
// x = 0), which is the line's frame turned a quarter to the left.
struct TTurnedLine::TPlaced {
    quint32 Glyph; // 0: drawn by Qt's fallback font
    char32_t Char;
    QPointF Pos;   // the glyph's baseline origin; for a fallback character its text origin
    bool Column;
};

namespace {

// Qt turns clockwise, the escapement counter-clockwise. The width ratio acts along the
// baseline only.
QTransform lineFrame(QPointF origin, int angleTenths, double widthRatio) {
    return QTransform().scale(widthRatio, 1) * QTransform().translate(origin.x(), origin.y()).rotate(-angleTenths / 10.0);
}

QTransform columnFrame(const QTransform& line) { return QTransform().rotate(-90) * line; }

QString charText(char32_t c) {
    QString s;
    s.append(QChar::fromUcs4(c));
    return s;
}

} // namespace

TTurnedLine::TTurnedLine(const QString& faceName, bool bold, bool italic, int pixelSize, int charExtra,
                         double widthRatio)
    : mVertical(faceName.startsWith(u'@')), mPixelSize(pixelSize), mExtra(charExtra), mWidthRatio(widthRatio) {
    mFace = TFontFace::ForFont(mVertical ? faceName.mid(1) : faceName, bold, italic);
}

TTurnedLine::~TTurnedLine() = default;

int TTurnedLine::CellHeight() const { return mFace->CellHeight(mPixelSize); }

template <typename Visit>
void TTurnedLine::place(QStringView text, Visit&& visit) {
    const int px = mPixelSize;
    const double scale = static_cast<double>(px) / mFace->UnitsPerEm();
    const double cell = mFace->CellHeight(px);
    const double ascent = mFace->Ascent(px);
    // Latin text of a lying column keeps its em box centred on the cell's centre line,
    // as it does standing in a column.
    const double centredBaseline = cell / 2 + (mFace->EmAscender() - mFace->EmDescender()) * scale / 2;
    double u = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
            u += mExtra; // the second half advances by the extra only, as it is measured
        } else if (QChar::isSurrogate(c)) {
            u += mExtra;
            continue;
        }
        if (c < 0x20 || c == 0x7F) {
            u += mExtra;
            continue;
        }
        const TFontFace::TGlyph& g = mFace->Glyph(c);
        double advance;
        if (mVertical && !g.Turned && g.VAdvance > 0) {
            advance = mFace->Scaled(g.VAdvance, px);
            visit(TPlaced{g.Upright, c, QPointF(-cell / 2 + g.VOffsetX * scale, u - g.VOffsetY * scale), true});
        } else if (g.Horizontal != 0) {
            advance = mFace->Scaled(g.HAdvance, px);
            visit(TPlaced{g.Horizontal, c, QPointF(u, mVertical && g.Turned ? centredBaseline : ascent), false});
        } else {
            advance = std::lround(QFontMetricsF(mFace->QtFont(px)).horizontalAdvance(charText(c)));
            if (mVertical && !g.Turned)
                visit(TPlaced{0, c, QPointF(-cell / 2 - px / 2.0, u + ascent), true});
            else
                visit(TPlaced{0, c, QPointF(u, mVertical ? centredBaseline : ascent), false});
        }
        u += advance + mExtra;
    }
}

void TTurnedLine::Draw(QPainter& painter, QStringView text, QPointF origin, int angleTenths, const QColor& color) {
    if (!mFace)
        return;
    const QTransform line = lineFrame(origin, angleTenths, mWidthRatio);
    const QTransform frames[2] = {line, columnFrame(line)};
    QList<quint32> glyphs[2];
    QList<QPointF> positions[2];
    std::vector<TPlaced> fallback;
    place(text, [&](const TPlaced& p) {
        if (p.Glyph == 0) {
            fallback.push_back(p);
            return;
        }
        glyphs[p.Column].append(p.Glyph);
        positions[p.Column].append(p.Pos);
    });
    painter.save();
    painter.setPen(color);
    auto* sink = dynamic_cast<TGlyphRunSink*>(painter.device());
    const QTransform outer = painter.transform();
    for (int f = 0; f < 2; ++f) {
        if (glyphs[f].isEmpty())
            continue;
        QGlyphRun run;
        run.setRawFont(mFace->RawFont(mPixelSize));
        run.setGlyphIndexes(glyphs[f]);
        run.setPositions(positions[f]);
        painter.setTransform(frames[f] * outer);
        if (sink)
            sink->PendingGlyphRun = &run;
        painter.drawGlyphRun(QPointF(0, 0), run);
        if (sink)
            sink->PendingGlyphRun = nullptr;
    }
    if (!fallback.empty()) {
        painter.setFont(mFace->QtFont(mPixelSize));
        for (const TPlaced& p : fallback) {
            painter.setTransform(frames[p.Column] * outer);
            painter.drawText(p.Pos, charText(p.Char));
        }
    }
    painter.restore();
}

void TTurnedLine::AddOutline(QPainterPath& path, QStringView text, QPointF origin, int angleTenths) {
    if (!mFace)
        return;
    const QTransform line = lineFrame(origin, angleTenths, mWidthRatio);
    const QTransform frames[2] = {line, columnFrame(line)};
    const QRawFont& raw = mFace->RawFont(mPixelSize);
    const QFont font = mFace->QtFont(mPixelSize);
    place(text, [&](const TPlaced& p) {
        QPainterPath glyph;
        if (p.Glyph != 0)
            glyph = raw.pathForGlyph(p.Glyph).translated(p.Pos);
        else
            glyph.addText(p.Pos, font, charText(p.Char));
        path.addPath(frames[p.Column].map(glyph));
    });
}
