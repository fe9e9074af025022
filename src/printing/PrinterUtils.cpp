#include "printing/PrinterUtils.h"

#include <QCoreApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include <cmath>
#include <cstdlib>

namespace {

QPrinter* sPrinter = nullptr;

// Gone before the application object, whose platform parts the printer may still use.
void dropPrinter() {
    delete sPrinter;
    sPrinter = nullptr;
}

// The paper sizes the printer lists, in the order it lists them. The PDF stand-in
// takes any size, so it lists every standard one.
QList<QPageSize> listedPageSizes() {
    QPrinter& printer = CurrentPrinter();
    if (printer.outputFormat() == QPrinter::NativeFormat) {
        const QPrinterInfo info(printer);
        return info.isNull() ? QList<QPageSize>() : info.supportedPageSizes();
    }
    QList<QPageSize> sizes;
    for (int id = 0; id <= QPageSize::LastPageSize; ++id)
        if (id != QPageSize::Custom)
            sizes.append(QPageSize(QPageSize::PageSizeId(id)));
    return sizes;
}

QPoint tenthsOfMm(const QPageSize& size) {
    const QSizeF mm = size.size(QPageSize::Millimeter);
    return {static_cast<int>(std::lround(mm.width() * 10)), static_cast<int>(std::lround(mm.height() * 10))};
}

double toMm(int pixels, int dpi) { return dpi > 0 ? pixels / double(dpi) * 25.4 : 0.0; }

} // namespace

QPrinter& CurrentPrinter() {
    if (!sPrinter) {
        sPrinter = new QPrinter(QPrinter::HighResolution);
        if (QPrinterInfo::availablePrinterNames().isEmpty() || sPrinter->outputFormat() != QPrinter::NativeFormat) {
            sPrinter->setOutputFormat(QPrinter::PdfFormat);
            sPrinter->setResolution(600);
        }
        qAddPostRoutine(dropPrinter);
    }
    return *sPrinter;
}

bool PrinterIsPdfStandIn() { return CurrentPrinter().outputFormat() == QPrinter::PdfFormat; }

bool GetPrinterInfo(TPrinterInfo& info) {
    QPrinter& printer = CurrentPrinter();
    const int dpi = printer.resolution();
    const QPageLayout layout = printer.pageLayout();
    const QRect full = layout.fullRectPixels(dpi);
    if (dpi <= 0 || full.width() <= 0 || full.height() <= 0)
        return false;
    // The margins, not the paint rectangle: a printer put into full-page mode for a job
    // still has the same unprintable edges.
    const QMargins m = layout.marginsPixels(dpi);
    TPrinterInfo i;
    i.DpiX = i.DpiY = dpi;
    i.PhysicalWidth = full.width();
    i.PhysicalHeight = full.height();
    i.MarginLeft = m.left();
    i.MarginTop = m.top();
    i.PrintableWidth = std::max(0, full.width() - m.left() - m.right());
    i.PrintableHeight = std::max(0, full.height() - m.top() - m.bottom());
    i.MarginRight = i.PhysicalWidth - i.PrintableWidth - i.MarginLeft;
    i.MarginBottom = i.PhysicalHeight - i.PrintableHeight - i.MarginTop;
    i.PrintableWidthMM = toMm(i.PrintableWidth, i.DpiX);
    i.PrintableHeightMM = toMm(i.PrintableHeight, i.DpiY);
    i.PhysicalWidthMM = toMm(i.PhysicalWidth, i.DpiX);
    i.PhysicalHeightMM = toMm(i.PhysicalHeight, i.DpiY);
    i.MarginLeftMM = toMm(i.MarginLeft, i.DpiX);
    i.MarginTopMM = toMm(i.MarginTop, i.DpiY);
    i.MarginRightMM = toMm(i.MarginRight, i.DpiX);
    i.MarginBottomMM = toMm(i.MarginBottom, i.DpiY);
    // Print Support has no scaling of its own; everything prints at 100 %.
    i.Scale = 100;
    i.ScaledPrintableWidthMM = i.PrintableWidthMM;
    i.ScaledPrintableHeightMM = i.PrintableHeightMM;
    i.ScaledPhysicalWidthMM = i.PhysicalWidthMM;
    i.ScaledPhysicalHeightMM = i.PhysicalHeightMM;
    i.ScaledMarginLeftMM = i.MarginLeftMM;
    i.ScaledMarginTopMM = i.MarginTopMM;
    i.ScaledMarginRightMM = i.MarginRightMM;
    i.ScaledMarginBottomMM = i.MarginBottomMM;
    info = i;
    return true;
}

void GetPaperNumbers(TPaperNumbers& numbers) {
    const QList<QPageSize> sizes = listedPageSizes();
    if (sizes.isEmpty())
        throw EPrinterError("GetPaperNumbers: Cannot get nPapers");
    numbers.clear();
    for (const QPageSize& s : sizes)
        numbers.push_back(static_cast<std::uint16_t>(s.windowsId()));
}

void GetPaperSizes(TPaperSizes& sizes) {
    const QList<QPageSize> list = listedPageSizes();
    if (list.isEmpty())
        throw EPrinterError("GetPaperSizes: Cannot get nPapers");
    sizes.clear();
    for (const QPageSize& s : list)
        sizes.push_back(tenthsOfMm(s));
}

bool PrinterOffersUserPaper() {
    QPrinter& printer = CurrentPrinter();
    if (printer.outputFormat() != QPrinter::NativeFormat)
        return true;
    const QPrinterInfo info(printer);
    return !info.isNull() && info.supportsCustomPageSizes();
}

int FindPaper(const TPaperSizes& sizes, int width, int height) {
    for (size_t i = 0; i < sizes.size(); ++i)
        if (std::abs(sizes[i].x() - width) <= 1 && std::abs(sizes[i].y() - height) <= 1)
            return static_cast<int>(i);
    return -1;
}

TPaperChoice SelectPaperOnPrinter(int width, int height, bool portrait) {
    QPrinter& printer = CurrentPrinter();
    const QList<QPageSize> listed = listedPageSizes();
    TPaperSizes sizes;
    for (const QPageSize& s : listed)
        sizes.push_back(tenthsOfMm(s));
    const QPageLayout::Orientation orientation = portrait ? QPageLayout::Portrait : QPageLayout::Landscape;
    const int found = FindPaper(sizes, width, height);
    if (found >= 0) {
        printer.setPageSize(listed.at(found));
        printer.setPageOrientation(orientation);
        return pcListed;
    }
    if (!PrinterOffersUserPaper())
        return pcNone;
    if (width > 0 && height > 0) {
        printer.setPageSize(QPageSize(QSizeF(width / 10.0, height / 10.0), QPageSize::Millimeter, QString(),
                                      QPageSize::ExactMatch));
        printer.setPageOrientation(orientation);
    }
    return pcUserDefined;
}
