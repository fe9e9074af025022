/*
 * Draws a document's current page for the canvas and works out the view's geometry. Render records
 * the background (or white), the printer margin frame and the live objects into a TMetafileEx
 * sized to the page in layout pixels at screen resolution, then plays the recording stretched over
 * the view bitmap. The zoom is therefore nothing but that stretch. DrawGrid paints straight onto
 * the view bitmap afterwards, in view pixels. MarginsFromPrinter, ViewGeometry and MakeViewBitmap
 * are pure helpers the canvas calls when it lays out its view.
 */
#include "canvas/PageRenderer.h"

#include "document/PriDocument.h"
#include "objects/PriColor.h"
#include "printing/MetafileEx.h"
#include "printing/PrinterUtils.h"

#include <QPainter>

namespace page_view {

void Render(const TPriDocument& document, TMetafileEx& recorder, QImage& view, const TPageLook& look, QRect area) {
    const QPoint ps = document.PageSize();
    TPriData* page = document.CurrentPage();
    const int ppi = TPriDocument::ScreenInch();
    // The recorder is sized again on every call, so a changed page size needs no separate step.
    recorder.SetDevice(QSize(ps.x(), ps.y()), QPoint(ppi, ppi));
    {
        QPainter rec(&recorder);
        if (page && !page->Background.isNull() && page->ShowBackground) {
            // The stretched background is rebuilt only when its size no longer matches the page.
            if (page->BackgroundView.size() != QSize(ps.x(), ps.y()))
                page->RefreshBackgroundView(ps);
            rec.drawImage(area.topLeft(), page->BackgroundView, area);
        } else {
            rec.fillRect(area, Qt::white);
        }
        // Layout mode only, when enabled, and only for papers that are one whole page.
        if (look.Mode == bmLayout && look.MarginFrame && document.IsWholePage()) {
            const TRect m = look.PrintMargins;
            rec.setPen(QPen(toQColor(look.MarginColor), 1, Qt::DotLine, Qt::FlatCap, Qt::MiterJoin));
            rec.setBrush(Qt::NoBrush);
            // The frame's outline runs inside its right and bottom edges, as every
            // rectangle of the page does.
            rec.drawRect(QRect(m.Left, m.Top, ps.x() - m.Right - m.Left - 1, ps.y() - m.Bottom - m.Top - 1));
        }
        if (page) {
            const TRect bounds = TRect::fromQRect(area);
            for (const auto& o : page->Objects) {
                // Objects wholly outside `area` are skipped as well, so a partial render draws
                // only what it must.
                if (o->UndoCheck || !o->IntersectsRect(bounds))
                    continue;
                // Each object draws between save and restore, so its pen, brush or transform
                // cannot reach the next one.
                rec.save();
                o->DrawObject(look.Mode, rec);
                rec.restore();
            }
        }
    }
    QPainter target(&view);
    recorder.Draw(target, QRectF(0, 0, view.width(), view.height()));
}

void DrawGrid(const TPriDocument& document, QImage& view, const TPageLook& look, const TRect& clip) {
    // W and H are the paper's size in 0.1 mm. They set how many lines there are, while ppi and the
    // zoom factors set where each line falls.
    const int W = document.PrintPaper.PageWidth(), H = document.PrintPaper.PageHeight();
    const double ppi = TPriDocument::ScreenInch();
    const QPoint ps = document.PageSize();
    const int width = view.width(), height = view.height();
    const double fx = double(width) / ps.x(), fy = double(height) / ps.y();
    const QColor color = toQColor(look.GridColor);
    // A line every 5 mm from the page's top-left; every second one, each centimetre, solid.
    const QPen solid(color, 0, Qt::SolidLine), dotted(color, 0, Qt::DotLine);
    QPainter p(&view);
    p.setBrush(Qt::NoBrush);
    // Example: W = 2100 gives i from 0 to 42. At 96 ppi, i = 1 lies 50 / 254 * 96 ≈ 18.9 layout px
    // in, and at a zoom of 2 that truncates to x = 37.
    for (int i = 0; i <= W / 50; ++i) {
        const int x = Trunc(fx * (i * 50 / 254.0 * ppi));
        // The clip is inclusive on both ends. Lines outside it are not drawn at all, so a partial
        // redraw leaves the rest of the bitmap as it was.
        if (clip.Left <= x && x <= clip.Right) {
            p.setPen(i % 2 ? dotted : solid);
            p.drawLine(x, 0, x, height);
        }
    }
    for (int i = 0; i <= H / 50; ++i) {
        const int y = Trunc(fy * (i * 50 / 254.0 * ppi));
        if (clip.Top <= y && y <= clip.Bottom) {
            p.setPen(i % 2 ? dotted : solid);
            p.drawLine(0, y, width, y);
        }
    }
}

TRect MarginsFromPrinter(const TPrinterInfo& info, QPoint pageSize) {
    const double pw = info.PhysicalWidth, ph = info.PhysicalHeight;
    // A zero or negative physical size returns all zeros rather than dividing by it.
    if (pw <= 0 || ph <= 0)
        return {};
    // The right and bottom margins are what the physical page leaves after the printable part and
    // the opposite margin.
    const int right = info.PhysicalWidth - info.PrintableWidth - info.MarginLeft;
    const int bottom = info.PhysicalHeight - info.PrintableHeight - info.MarginTop;
    // Example: physical width 4960, printable width 4800, left margin 100 and a page 794 px wide
    // give right = 60. Left becomes Trunc(16.008) = 16 and right becomes Trunc(9.605) = 9.
    return {Trunc(info.MarginLeft / pw * pageSize.x()), Trunc(info.MarginTop / ph * pageSize.y()),
            Trunc(right / pw * pageSize.x()), Trunc(bottom / ph * pageSize.y())};
}

QRect ViewGeometry(TBltSize zoom, QPoint pageSize, QPoint label, QPoint origin, QPoint available) {
    // 64-bit so products such as H * ax cannot overflow int.
    const qint64 W = label.x(), H = label.y();
    const qint64 ax = available.x(), ay = available.y();
    // Stretch keeps the label's own aspect (`label`, not pageSize) and fills the available width
    // or height.
    if (zoom == bsStretch && W > 0 && H > 0) {
        // Integer arithmetic throughout; the products use the whole available size, the
        // 5 pixels come off only the side that is filled.
        qint64 w, h, left, top;
        // Example of a wide label: W = 900, H = 500, available 1000 x 800, origin (10, 10). Then w
        // = 995 and h = 555, which fits, so left = 10 and top = (800 - 555) / 2 + 10 = 132.
        if (H < W) {
            w = ax - 5;
            h = H * ax / W;
            // Too tall at full width: the height is filled instead (h = ay, no 5 px off) and the
            // view is centred across.
            if (ay < h) {
                h = ay;
                w = W * ay / H;
                top = origin.y();
                left = (ax - w) / 2 + origin.x();
            } else {
                left = origin.x();
                top = (ay - h) / 2 + origin.y();
            }
        } else {
            h = ay - 5;
            w = W * ay / H;
            // A tall label that fits at full height is centred across; otherwise the width is
            // filled and the view centred down.
            if (ax >= w) {
                top = origin.y();
                left = (ax - w) / 2 + origin.x();
            } else {
                w = ax;
                h = H * ax / W;
                left = origin.x();
                top = (ay - h) / 2 + origin.y();
            }
        }
        return QRect(int(left), int(top), int(w), int(h));
    }
    // A label of no size cannot be fitted; it is shown at 100 % instead.
    const int z = zoom == bs200 ? 2 : zoom == bs300 ? 3 : zoom == bs400 ? 4 : 1;
    // A fixed zoom multiplies the page size in layout pixels, for example 800 x 1100 at 200 %
    // gives 1600 x 2200.
    const int w = z * pageSize.x(), h = z * pageSize.y();
    // Centred when it fits and the centring margin is more than the origin's.
    auto place = [](int size, int room, int from) {
        if (size > room)
            return from;
        const int half = (room - size) / 2;
        return half > from ? from + half : from;
    };
    return QRect(place(w, available.x(), origin.x()), place(h, available.y(), origin.y()), w, h);
}

QImage MakeViewBitmap(QSize size) {
    // Callers check isNull to tell that no bitmap could be made.
    if (size.width() <= 0 || size.height() <= 0)
        return {};
    QImage bitmap(size, QImage::Format_RGB32);
    // Dots per metre from pixels per inch: 96 / 0.0254 ≈ 3779.5, rounded to 3780.
    const int dpm = qRound(TPriDocument::ScreenInch() / 0.0254);
    bitmap.setDotsPerMeterX(dpm);
    bitmap.setDotsPerMeterY(dpm);
    bitmap.fill(Qt::white);
    return bitmap;
}

} // namespace page_view
