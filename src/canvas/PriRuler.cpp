#include "canvas/PriRuler.h"

#include "canvas/PriPaint.h"
#include "objects/PriColor.h"

#include <QFontMetrics>
#include <QPainter>

#include <climits>

TPriRuler::TPriRuler(QWidget* parent) : QWidget(parent), mColor(clr::clBtnFace) {
    // Every pixel is painted here.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPriRuler::SetBltVec(TBltVec value) {
    mBltVec = value;
    Changed();
}

void TPriRuler::SetBltStart(int value) {
    mBltStart = value;
    Changed();
}

void TPriRuler::SetBackSize(int value) {
    mBackSize = value;
    Changed();
}

void TPriRuler::SetBltSameSize(int value) {
    mBltSameSize = value;
    Changed();
}

void TPriRuler::SetBltmmSize(int value) {
    mBltmmSize = value;
    Changed();
}

void TPriRuler::SetBltStrCheck(bool value) {
    mBltStrCheck = value;
    Changed();
}

void TPriRuler::SetBltUnit(TBltUnit value) {
    mBltUnit = value;
    Changed();
}

void TPriRuler::SetTextColor(TColor value) {
    mTextColor = value;
    Changed();
}

void TPriRuler::SetColor(TColor value) {
    mColor = value;
    Changed();
}

void TPriRuler::SetMarker(QPoint p) {
    mMarker = p;
    Changed();
}

int TPriRuler::StepOf(TBltUnit unit) {
    switch (unit) {
    case bu10mm: return 10;
    case bu20mm: return 20;
    case bu25mm: return 25;
    case bu50mm: return 50;
    case bu100mm: return 100;
    }
    return 25;
}

TBltUnit TPriRuler::UnitForZoom(double zoom) {
    const double pxPerMm = zoom * TPriPaint::ScreenPixelsPerInch() / 25.4;
    if (pxPerMm >= 9)
        return bu10mm;
    if (pxPerMm >= 5.5)
        return bu20mm;
    if (pxPerMm >= 3.4)
        return bu25mm;
    return bu100mm;
}

int TPriRuler::NumberStart(int tick, int extent, int length) {
    // Past the ruler's end the number would be cut off: it goes before its tick instead.
    return tick + 5 + extent <= length ? tick + 5 : tick - 5 - extent;
}

std::vector<TRulerTick> TPriRuler::Ticks() const {
    std::vector<TRulerTick> ticks;
    if (mBltSameSize <= 0 || mBltmmSize <= 0 || mBackSize <= 0)
        return ticks;
    const int s = StepOf(mBltUnit);
    const double ppi = TPriPaint::ScreenPixelsPerInch();
    const double zoom = double(mBackSize) / mBltSameSize;
    const int q = (mBltVec == bvHorz ? height() : width()) / 4;
    ticks.reserve(size_t(mBltmmSize / s + 1));
    // Each tick is truncated from its exact place, so the spacing wanders by a pixel the
    // way the canvas's grid does, and the two stay in line.
    for (int k = 0; k <= mBltmmSize / s; ++k) {
        TRulerTick t;
        t.Pos = Trunc(zoom * (k * s / 254.0 * ppi));
        // The long ticks mark whole centimetres and carry their number.
        switch (mBltUnit) {
        case bu10mm:
            t.Depth = k % 10 == 0 ? q : k % 5 == 0 ? 2 * q : 3 * q;
            t.Number = k % 10 == 0 ? k / 10 : -1;
            break;
        case bu20mm:
            t.Depth = k % 5 == 0 ? q : 3 * q;
            t.Number = k % 5 == 0 ? k / 5 : -1;
            break;
        case bu25mm:
            t.Depth = k % 4 == 0 ? q : k % 4 == 2 ? 2 * q : 3 * q;
            t.Number = k % 4 == 0 ? k / 4 : -1;
            break;
        case bu50mm:
            t.Depth = k % 2 == 0 ? q : 2 * q;
            t.Number = k % 2 == 0 ? k / 2 : -1;
            break;
        case bu100mm:
            t.Depth = q;
            t.Number = k;
            break;
        }
        ticks.push_back(t);
    }
    return ticks;
}

void TPriRuler::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int w = width(), h = height();
    p.fillRect(rect(), toQColor(mColor));
    // A raised bevel one pixel wide, in the light button scheme's highlight and shadow.
    p.setPen(QColor(255, 255, 255));
    p.drawLine(0, 0, w - 1, 0);
    p.drawLine(0, 0, 0, h - 1);
    p.setPen(toQColor(static_cast<TColor>(0xFF000010)));
    p.drawLine(0, h - 1, w - 1, h - 1);
    p.drawLine(w - 1, 0, w - 1, h - 1);

    const QColor ink = toQColor(mTextColor);
    const std::vector<TRulerTick> ticks = Ticks();
    if (!ticks.empty()) {
        p.setPen(QPen(ink, 0));
        // The vertical ruler's numbers would be set in the vertical form of the font;
        // with no turn given, that form draws digits upright, just as the plain one does.
        QFont f = font();
        f.setPointSize(9);
        p.setFont(f);
        const QFontMetrics fm(f);
        const int q = (mBltVec == bvHorz ? h : w) / 4;
        const int length = mBltVec == bvHorz ? w : h;
        int free = INT_MIN; // where the last number drawn ends, along the ruler
        for (const TRulerTick& t : ticks) {
            const int at = mBltStart + t.Pos;
            if (mBltVec == bvHorz)
                p.drawLine(at, t.Depth, at, h);
            else
                p.drawLine(t.Depth, at, w, at);
            if (mBltStrCheck && t.Number >= 0) {
                // Text is placed by its top-left corner, 5 pixels after the tick. Where the
                // zoom brings the centimetres closer than their numbers are long, a number
                // that would run into the one before is left out.
                const QString n = QString::number(t.Number);
                const int extent = mBltVec == bvHorz ? fm.horizontalAdvance(n) : fm.height();
                const int start = NumberStart(at, extent, length);
                if (start < free + 2)
                    continue;
                free = start + extent;
                if (mBltVec == bvHorz)
                    p.drawText(start, q + fm.ascent(), n);
                else
                    p.drawText(q, start + fm.ascent(), n);
            }
        }
    }
    p.setPen(QPen(ink, 0));
    if (mBltVec == bvHorz && mMarker.x() >= 0)
        p.drawLine(mMarker.x() + mBltStart, 0, mMarker.x() + mBltStart, h);
    else if (mBltVec == bvVert && mMarker.y() >= 0)
        p.drawLine(0, mMarker.y() + mBltStart, w, mMarker.y() + mBltStart);
}
