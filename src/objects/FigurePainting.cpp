#include "objects/FigurePainting.h"

#include "objects/PriColor.h"

#include <QPainter>

#include <algorithm>

namespace {

// Widths beyond this cover any page at any resolution we print at; larger values only
// come from damaged records.
constexpr double kMaxPenWidth = 100000;

} // namespace

QPen MakeGeometricPen(TColor color, int style, int width, Qt::PenCapStyle cap) {
    QPen pen(QBrush(toQColor(color)), std::clamp(width, 0, static_cast<int>(kMaxPenWidth)), Qt::SolidLine, cap,
             Qt::MiterJoin);
    // A wide printer pen repeats its dashes in multiples of its width, so a dashed outline
    // keeps its look from the screen to 600 dots per inch.
    switch (style & 127) {
    case psDash: pen.setDashPattern({3, 1}); break;
    case psDot: pen.setDashPattern({1, 1}); break;
    case psDashDot: pen.setDashPattern({3, 1, 1, 1}); break;
    case psDashDotDot: pen.setDashPattern({3, 1, 1, 1, 1, 1}); break;
    case psClear: return QPen(Qt::NoPen);
    default: break;
    }
    return pen;
}

QBrush MakeFigureBrush(const TPriBrush& brush) {
    const QColor c = toQColor(brush.Color);
    switch (brush.Style) {
    case bsSolid: return QBrush(c, Qt::SolidPattern);
    case bsClear: return QBrush(Qt::NoBrush);
    case bsHorizontal: return QBrush(c, Qt::HorPattern);
    case bsVertical: return QBrush(c, Qt::VerPattern);
    case bsFDiagonal: return QBrush(c, Qt::FDiagPattern);
    case bsBDiagonal: return QBrush(c, Qt::BDiagPattern);
    case bsCross: return QBrush(c, Qt::CrossPattern);
    case bsDiagCross: return QBrush(c, Qt::DiagCrossPattern);
    }
    // An ordinal of a later program: solid is what its colour most likely meant.
    return QBrush(c, Qt::SolidPattern);
}

void DrawHandleSquares(QPainter& canvas, const std::array<TRect, 8>& handles, bool locked) {
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing, false);
    for (const TRect& h : handles) {
        if (locked) {
            canvas.setPen(QPen(Qt::black, 0));
            canvas.setBrush(Qt::white);
            canvas.drawRect(h.Left, h.Top, h.width() - 1, h.height() - 1);
        } else {
            canvas.fillRect(h.toQRect(), Qt::black);
        }
    }
    canvas.restore();
}

int ScaleToDevice(int deviceInch, int screenInch, int width) {
    if (screenInch <= 0)
        return std::clamp(width, 0, static_cast<int>(kMaxPenWidth));
    const double w = static_cast<double>(deviceInch) / screenInch * width;
    return Rnd(std::clamp(w, -kMaxPenWidth, kMaxPenWidth));
}
