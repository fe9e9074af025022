#pragma once

#include "canvas/PaintTypes.h"
#include "objects/PriTypes.h"

#include <QImage>
#include <QPoint>
#include <QRect>

class TMetafileEx;
struct TPrinterInfo;
class TPriDocument;

// How the page view looks besides the page itself.
struct TPageLook {
    TBltMode Mode = bmLayout;
    bool Grid = false;        // the 5 mm grid (layout mode)
    bool MarginFrame = true;  // the printer margin frame (layout mode, single-label papers)
    TColor GridColor = 0xC0C0C0;
    TColor MarginColor = 0x0000FF;
    TRect PrintMargins;       // the printer's unprintable edges, layout px
};

// The page view as the canvas shows it, with or without a canvas: the current page of a
// document recorded once at layout pixels and stretched into a view bitmap of any size
// (the stretch is the zoom).
namespace page_view {

// Records the part `area` (layout px) of the document's current page into `recorder`, then
// stretches the whole recording over `view`. Objects deleted for undo are passed over.
void Render(const TPriDocument& document, TMetafileEx& recorder, QImage& view, const TPageLook& look, QRect area);
// The grid lines that fall inside `clip` (view px), every 5 mm, each centimetre solid.
void DrawGrid(const TPriDocument& document, QImage& view, const TPageLook& look, const TRect& clip);
// The printer's unprintable edges scaled to a page of pageSize layout pixels, truncated
// toward zero; zeros for a printer without a physical page.
TRect MarginsFromPrinter(const TPrinterInfo& info, QPoint pageSize);
// The view's place and size for a zoom: `origin` is where it may start and `available` the
// size it may use. label is the label's width and height in 0.1 mm as the paper reports
// them for its orientation. A label of no size cannot be fitted and shows at 100 %.
QRect ViewGeometry(TBltSize zoom, QPoint pageSize, QPoint label, QPoint origin, QPoint available);
// A white view bitmap of `size` at the screen resolution; null for an empty size.
QImage MakeViewBitmap(QSize size);

} // namespace page_view
