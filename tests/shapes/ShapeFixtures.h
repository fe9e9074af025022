#pragma once

#include "objects/PriLine.h"
#include "objects/PriShape.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QString>

#include <memory>
#include <ostream>
#include <vector>

// Readable failures for the page descriptions the tests compare.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// Small helpers for looking at what the figure kinds paint.
namespace shapes_test {

// A white device of the given size whose resolution says `inch`.
inline QImage device(int w, int h, int inch = 96, QColor fill = Qt::white) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(fill);
    const int perMetre = qRound(inch / 0.0254);
    img.setDotsPerMeterX(perMetre);
    img.setDotsPerMeterY(perMetre);
    return img;
}

inline QRgb at(const QImage& img, int x, int y) { return img.pixel(x, y) & 0xFFFFFF; }

// Runs of pixels along a row (vertical false) or a column that differ from `background`:
// first pixel and length.
struct PixelRun {
    int start;
    int length;
    friend bool operator==(const PixelRun&, const PixelRun&) = default;
};

inline std::vector<PixelRun> runs(const QImage& img, int index, bool vertical, QRgb background = 0xFFFFFF) {
    std::vector<PixelRun> out;
    const int n = vertical ? img.height() : img.width();
    for (int i = 0; i < n; ++i) {
        const QRgb c = vertical ? at(img, index, i) : at(img, i, index);
        if (c == background)
            continue;
        if (!out.empty() && out.back().start + out.back().length == i)
            ++out.back().length;
        else
            out.push_back({i, 1});
    }
    return out;
}

inline int countColour(const QImage& img, QRgb colour) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += at(img, x, y) == colour;
    return n;
}

// Writes the picture for a person to look at when SORVELA_RENDER_DIR names a folder.
inline void keep(const QImage& img, const char* name) {
    const QString dir = qEnvironmentVariable("SORVELA_RENDER_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    img.save(dir + QLatin1Char('/') + QString::fromUtf8(name) + QStringLiteral(".png"));
}

inline std::unique_ptr<TPriShape> shape(TBltShape figure, int left, int top, int width, int height) {
    auto s = std::make_unique<TPriShape>();
    s->Shape = figure;
    s->SetBounds(left, top, width, height);
    s->Pen = TPriPen{0x000000, psSolid, 1};
    s->Brush = TPriBrush{0x000000, bsClear};
    s->SetSamePSize(1);
    return s;
}

inline std::unique_ptr<TPriLine> line(QPoint from, QPoint to, int width = 1) {
    auto l = std::make_unique<TPriLine>();
    l->StartPoint = from;
    l->EndPoint = to;
    l->SetBounds(std::min(from.x(), to.x()), std::min(from.y(), to.y()), std::abs(from.x() - to.x()),
                 std::abs(from.y() - to.y()));
    l->Pen = TPriPen{0x000000, psSolid, width};
    l->SetSamePSize(width);
    return l;
}

} // namespace shapes_test
