/*
 * Records drawing into a list of in-memory metafile pages that stand for printed sheets. BeginDoc
 * starts a recording and opens the first page, NewPage adds pages, and EndDoc closes the drawing
 * so the pages can be read. GetCanvas is allowed only while recording and GetPage only after it,
 * so a page is never read while its painter is still open. Each page's size and resolution come
 * from the reference device when one is set, and otherwise from the current printer.
 */
#include "printing/PrintPreview.h"

#include "printing/PrinterUtils.h"

#include <QPainter>

TPrintPreview::TPrintPreview() = default;

TPrintPreview::~TPrintPreview() {
    // A page must not outlive an open painter on it.
    if (mCanvas)
        mCanvas->end();
}

void TPrintPreview::BeginDoc() {
    if (mPrinting)
        throw EPrintPreviewError("TPrintPreview: BeginDoc: Already Printing");
    // A new recording drops every page of the last one.
    mPages.clear();
    mPrinting = true;
    NewPage();
}

void TPrintPreview::NewPage() {
    if (!mPrinting)
        throw EPrintPreviewError("TPrintPreview.NewPage: not Printing");
    OpenPage();
}

void TPrintPreview::EndDoc() {
    if (!mPrinting)
        throw EPrintPreviewError("TPrintPreview.EndDoc: not Printing");
    if (mCanvas)
        mCanvas->end();
    // Resetting the canvas also makes the next BeginDoc start from the default 9-point font again.
    mCanvas.reset();
    mPrinting = false;
}

QPainter* TPrintPreview::GetCanvas() {
    if (!mPrinting)
        throw EPrintPreviewError("TPrintPreview.GetCanvas: not Printing");
    return mCanvas.get();
}

TMetafileEx& TPrintPreview::GetPage(int index) {
    if (mPrinting)
        throw EPrintPreviewError("TPrinterPreview.GetPage: Pages cannot be used when printing");
    if (index < 0 || index >= PageCount())
        throw EPrintPreviewError("TPrinterCanvas.GetPage: Index is out of Range");
    return *mPages[static_cast<size_t>(index)];
}

void TPrintPreview::SetReferenceDevice(QSize size, QPoint deviceInch) { mReference.emplace(size, deviceInch); }

void TPrintPreview::UseCurrentPrinter() { mReference.reset(); }

void TPrintPreview::OpenPage() {
    QSize size;
    QPoint dpi;
    // Without a reference, each page asks the printer when it opens, so changing printers
    // mid-document changes the later pages.
    if (mReference) {
        size = mReference->first;
        dpi = mReference->second;
    } else {
        TPrinterInfo info;
        GetPrinterInfo(info);
        size = QSize(info.PrintableWidth, info.PrintableHeight);
        dpi = QPoint(info.DpiX, info.DpiY);
    }
    auto page = std::make_unique<TMetafileEx>(size, dpi);
    auto canvas = std::make_unique<QPainter>();
    canvas->begin(page.get());
    if (mCanvas) {
        // The previous page's drawing state carries over, as if one canvas went on.
        canvas->setFont(mCanvas->font());
        canvas->setPen(mCanvas->pen());
        canvas->setBrush(mCanvas->brush());
        canvas->setCompositionMode(mCanvas->compositionMode());
        canvas->setLayoutDirection(mCanvas->layoutDirection());
        // The old page's painter is ended only after its state has been copied over.
        mCanvas->end();
    } else {
        // The page's device gives the font its resolution.
        QFont f = canvas->font();
        f.setPointSize(9);
        canvas->setFont(f);
    }
    mCanvas = std::move(canvas);
    mPages.push_back(std::move(page));
}
