/*
 * Keeps one process-wide QPrinter together with the device-mode settings and PDF path that belong
 * to it, and answers printer, tray, paper and metric questions from them. CurrentPrinter creates
 * the printer on first use, falling back to PDF output when no CUPS queue is usable, and every
 * public routine goes through it, so the statics are set before they are read. Selecting a queue
 * or PDF output resets the saved mode through defaultMode. Tray lists come from CUPS through
 * withDest; paper lists and metrics come from Qt's page layout and printer info.
 */
#include "printing/PrinterUtils.h"

#include <QCoreApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include <cups/cups.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace {

// Created by the first CurrentPrinter call; deleted by dropPrinter when the application object
// goes.
QPrinter* sPrinter = nullptr;
// The settings LockDeviceMode hands out; its Device names the queue they were made for, which
// RefreshDeviceMode compares against the printer's queue.
TDeviceMode sMode;
QString sPdfPath;

// Runs `use` with the CUPS destination of that queue and its capabilities; false when
// CUPS does not know the queue.
bool withDest(const QString& name, const std::function<void(cups_dest_t*, cups_dinfo_t*)>& use) {
    if (name.isEmpty())
        return false;
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    const QByteArray utf8 = name.toUtf8();
    cups_dest_t* dest = cupsGetDest(utf8.constData(), nullptr, count, dests);
    if (dest) {
        cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest);
        // `info` may be null here, so every callback has to check it before using it.
        use(dest, info);
        if (info)
            cupsFreeDestInfo(info);
    }
    cupsFreeDests(count, dests);
    return dest != nullptr;
}

// The media sources a queue offers: (keyword, label) in its own order.
std::vector<std::pair<QString, QString>> mediaSources(const QString& queue) {
    std::vector<std::pair<QString, QString>> sources;
    withDest(queue, [&](cups_dest_t* dest, cups_dinfo_t* info) {
        if (!info)
            return;
        ipp_attribute_t* attr = cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info, "media-source");
        // A queue that lists no media-source gives a null attribute, and the loop then adds
        // nothing.
        for (int i = 0; attr && i < ippGetCount(attr); ++i) {
            const char* keyword = ippGetString(attr, i, nullptr);
            if (!keyword)
                continue;
            // A keyword CUPS cannot localise keeps the keyword itself as its label.
            const char* label = cupsLocalizeDestValue(CUPS_HTTP_DEFAULT, dest, info, "media-source", keyword);
            sources.emplace_back(QString::fromUtf8(keyword), QString::fromUtf8(label ? label : keyword));
        }
    });
    return sources;
}

// Only Device and Port are filled; copies, quality and tray keep the struct's defaults. An unknown
// queue leaves Port empty, and PDF output (empty queue) takes the current PDF path.
TDeviceMode defaultMode(const QString& queue) {
    TDeviceMode m;
    m.Device = queue;
    if (queue.isEmpty()) {
        m.Port = sPdfPath;
        return m;
    }
    withDest(queue, [&](cups_dest_t* dest, cups_dinfo_t*) {
        const char* uri = cupsGetOption("device-uri", dest->num_options, dest->options);
        m.Port = QString::fromUtf8(uri ? uri : "");
    });
    return m;
}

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
    // Every Qt standard size id up to LastPageSize except Custom, in id order.
    for (int id = 0; id <= QPageSize::LastPageSize; ++id)
        if (id != QPageSize::Custom)
            sizes.append(QPageSize(QPageSize::PageSizeId(id)));
    return sizes;
}

// Rounds to whole tenths: A4, 210 x 297 mm, gives (2100, 2970).
QPoint tenthsOfMm(const QPageSize& size) {
    const QSizeF mm = size.size(QPageSize::Millimeter);
    return {static_cast<int>(std::lround(mm.width() * 10)), static_cast<int>(std::lround(mm.height() * 10))};
}

// Example: 4960 pixels at 600 dpi give 4960 / 600 x 25.4 = 209.97 mm; a dpi of 0 or less gives 0
// rather than a division by zero.
double toMm(int pixels, int dpi) { return dpi > 0 ? pixels / double(dpi) * 25.4 : 0.0; }

} // namespace

QPrinter& CurrentPrinter() {
    if (!sPrinter) {
        sPrinter = new QPrinter(QPrinter::HighResolution);
        // Falls back to PDF when no queue is installed or Qt did not give the printer its native
        // format.
        if (QPrinterInfo::availablePrinterNames().isEmpty() || sPrinter->outputFormat() != QPrinter::NativeFormat) {
            sPrinter->setOutputFormat(QPrinter::PdfFormat);
            sPrinter->setResolution(600);
            sMode = defaultMode(QString());
        } else {
            sMode = defaultMode(sPrinter->printerName());
        }
        // Qt runs post routines while the QCoreApplication is being destroyed.
        qAddPostRoutine(dropPrinter);
    }
    return *sPrinter;
}

QStringList ListPrinters() { return QPrinterInfo::availablePrinterNames(); }

QString DefaultPrinterName() { return QPrinterInfo::defaultPrinterName(); }

bool SelectPrinter(const QString& name) {
    // Unknown names are refused before the printer is touched.
    if (name.isEmpty() || !ListPrinters().contains(name))
        return false;
    QPrinter& printer = CurrentPrinter();
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setPrinterName(name);
    // Qt may refuse the name; the check compares what the printer reports back.
    if (printer.printerName() != name)
        return false;
    // A queue chosen anew starts from its own defaults, as a fresh device mode would.
    const QPrinterInfo info(printer);
    if (!info.isNull())
        printer.setPageSize(info.defaultPageSize());
    printer.setPageOrientation(QPageLayout::Portrait);
    // Replaces any settings applied through UnlockDeviceMode with the new queue's defaults.
    sMode = defaultMode(name);
    return true;
}

void SelectPdfOutput(const QString& path, int dpi) {
    QPrinter& printer = CurrentPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    // A dpi of 0 or less falls back to 600. The path is stored before defaultMode runs, so the new
    // mode's Port is the new path.
    printer.setResolution(dpi > 0 ? dpi : 600);
    sPdfPath = path;
    sMode = defaultMode(QString());
}

QString PdfOutputPath() { return sPdfPath; }

QString PrinterDisplayName() {
    return PrinterIsPdfStandIn() ? QStringLiteral("PDF") : CurrentPrinter().printerName();
}

QString PrinterPort() {
    // Called only so that the statics are initialised before sMode is read.
    CurrentPrinter();
    return PrinterIsPdfStandIn() ? sPdfPath : sMode.Port;
}

QString CurrentPaperName() { return CurrentPrinter().pageLayout().pageSize().name(); }

bool GetBinNames(TBinNames& names, TBinNums& numbers) {
    if (PrinterIsPdfStandIn())
        return false;
    return GetBinNamesOf(CurrentPrinter().printerName(), names, numbers);
}

bool GetBinNamesOf(const QString& queue, TBinNames& names, TBinNums& numbers) {
    if (queue.isEmpty())
        return false;
    const auto sources = mediaSources(queue);
    // With no trays `names` and `numbers` are left as they were, not cleared.
    if (sources.empty())
        return false;
    names.clear();
    numbers.clear();
    for (size_t i = 0; i < sources.size(); ++i) {
        // Numbers are 1-based positions in the CUPS order, so bin 2 is the second media source;
        // BinKeyword maps a number back the same way.
        names.push_back(sources[i].second.left(kBinNameLength));
        numbers.push_back(static_cast<std::int16_t>(i + 1));
    }
    return true;
}

QString BinKeyword(int number) {
    if (number < 1 || PrinterIsPdfStandIn())
        return {};
    const auto sources = mediaSources(CurrentPrinter().printerName());
    // Example: number 3 on a queue with two sources gives an empty keyword.
    return number <= int(sources.size()) ? sources[size_t(number - 1)].first : QString();
}

void RefreshDeviceMode() {
    QPrinter& printer = CurrentPrinter();
    const QString queue = printer.outputFormat() == QPrinter::NativeFormat ? printer.printerName() : QString();
    // The same queue keeps whatever settings were applied since; only a change of queue resets
    // them.
    if (queue != sMode.Device)
        sMode = defaultMode(queue);
    // A file chosen for PDF output in a dialog becomes the PDF path.
    if (queue.isEmpty() && !printer.outputFileName().isEmpty())
        sPdfPath = printer.outputFileName();
}

TDeviceMode LockDeviceMode() {
    CurrentPrinter();
    return sMode;
}

void UnlockDeviceMode(const TDeviceMode& mode, bool apply) {
    if (!apply)
        return;
    CurrentPrinter();
    TDeviceMode m = mode;
    // The settings stay those of the printer they were taken from.
    m.Device = sMode.Device;
    m.Port = sMode.Port;
    // Example: 0 copies become 1, 5000 become 999.
    m.Copies = std::clamp(m.Copies, 1, kMaxCopies);
    sMode = m;
}

bool PrinterIsPdfStandIn() { return CurrentPrinter().outputFormat() == QPrinter::PdfFormat; }

bool GetPrinterInfo(TPrinterInfo& info) {
    QPrinter& printer = CurrentPrinter();
    const int dpi = printer.resolution();
    const QPageLayout layout = printer.pageLayout();
    const QRect full = layout.fullRectPixels(dpi);
    // Returning before any field is set is what leaves `info` unchanged on failure; it is written
    // only at the end.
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
    // Clamped to 0, so margins wider than the page give no printable area rather than a negative
    // one.
    i.PrintableWidth = std::max(0, full.width() - m.left() - m.right());
    i.PrintableHeight = std::max(0, full.height() - m.top() - m.bottom());
    // Right and bottom margins are derived so that left + printable + right always equals the
    // physical size: a 4960-pixel page with 100 left and 120 right gives 4740 printable and 120
    // right.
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
    // PDF output takes any size.
    if (printer.outputFormat() != QPrinter::NativeFormat)
        return true;
    const QPrinterInfo info(printer);
    return !info.isNull() && info.supportsCustomPageSizes();
}

int FindPaper(const TPaperSizes& sizes, int width, int height) {
    // Width is compared with x and height with y only, never swapped, and the first match in list
    // order wins: 2099 x 2971 finds A4 listed as (2100, 2970), but 2970 x 2100 does not.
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
        // `sizes` was built from `listed` in the same order, so the index found picks the same
        // paper.
        printer.setPageSize(listed.at(found));
        printer.setPageOrientation(orientation);
        return pcListed;
    }
    if (!PrinterOffersUserPaper())
        return pcNone;
    if (width > 0 && height > 0) {
        // Tenths become millimetres (1000 gives 100.0 mm); ExactMatch keeps Qt from snapping the
        // size to a nearby standard paper.
        printer.setPageSize(QPageSize(QSizeF(width / 10.0, height / 10.0), QPageSize::Millimeter, QString(),
                                      QPageSize::ExactMatch));
        printer.setPageOrientation(orientation);
    }
    return pcUserDefined;
}
