#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <stdexcept>
#include <vector>

class QPrinter;

// Printer metrics read from the current printer. Integers are device pixels, doubles are
// millimetres (pixels / dots per inch x 25.4); the scaled values are scale x value / 100.
struct TPrinterInfo {
    int PrintableWidth = 0;  // HORZRES
    int PrintableHeight = 0; // VERTRES
    double PrintableWidthMM = 0;
    double PrintableHeightMM = 0;
    int PhysicalWidth = 0;
    int PhysicalHeight = 0;
    double PhysicalWidthMM = 0;
    double PhysicalHeightMM = 0;
    int DpiX = 0;
    int DpiY = 0;
    int MarginLeft = 0; // physical offsets
    int MarginTop = 0;
    int MarginRight = 0; // physical width - printable width - left margin
    int MarginBottom = 0;
    double MarginLeftMM = 0;
    double MarginTopMM = 0;
    double MarginRightMM = 0;
    double MarginBottomMM = 0;
    int Scale = 100;
    double ScaledPrintableWidthMM = 0;
    double ScaledPrintableHeightMM = 0;
    double ScaledPhysicalWidthMM = 0;
    double ScaledPhysicalHeightMM = 0;
    double ScaledMarginLeftMM = 0;
    double ScaledMarginTopMM = 0;
    double ScaledMarginRightMM = 0;
    double ScaledMarginBottomMM = 0;
};

// Raised by the paper lists when the printer reports none.
class EPrinterError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using TPaperNumbers = std::vector<std::uint16_t>;
using TPaperSizes = std::vector<QPoint>; // width, height in 0.1 mm, same order as the numbers
using TBinNames = std::vector<QString>;    // what the tray is called, for people
using TBinNums = std::vector<std::int16_t>; // 1.., same order as the names

// The settings a print takes from the current printer besides its paper, as a device mode
// held them: copies, quality and the tray. Lock hands out a copy; Unlock(true) makes the
// copy the printer's current settings, Unlock(false) drops it.
struct TDeviceMode {
    QString Device;        // the CUPS queue; empty for PDF output
    QString Port;          // the queue's device address, or the PDF file
    int Copies = 1;        // 1..999
    int PrintQuality = 0;  // -4 high, -3 medium, 0 the driver's own
    int DefaultSource = -1; // a bin number of GetBinNames, -1 the driver's own
};
TDeviceMode LockDeviceMode();
// After a printer dialog changed the printer: a queue other than the settings' one brings
// its own default settings.
void RefreshDeviceMode();
void UnlockDeviceMode(const TDeviceMode& mode, bool apply);
constexpr int kMaxCopies = 999;

// The printer every print, preview and metric goes to: the system's default printer, or,
// when none is installed, PDF output at 600 dots per inch standing in for one (its paper
// is the paper it is given, its margins those of a PDF page). One for the process.
QPrinter& CurrentPrinter();
bool PrinterIsPdfStandIn();

// The installed CUPS queues in the order CUPS lists them, and the default one (empty when
// there is none).
QStringList ListPrinters();
QString DefaultPrinterName();
// Makes the queue the current printer with its own default settings; false, with nothing
// changed, when there is no such queue.
bool SelectPrinter(const QString& name);
// Makes PDF output at `dpi` dots per inch into `path` the current printer (path may stay
// empty until a print names one).
void SelectPdfOutput(const QString& path, int dpi = 600);
QString PdfOutputPath();
// The current printer's name as people see it ("PDF" for PDF output), its port and the
// name of its current paper.
QString PrinterDisplayName();
QString PrinterPort();
QString CurrentPaperName();
// The trays the current queue offers (CUPS media sources), each name at most
// kBinNameLength characters; false when it offers none.
constexpr int kBinNameLength = 24;
bool GetBinNames(TBinNames& names, TBinNums& numbers);
// The trays of any queue, without making it the current printer (whose settings stay).
bool GetBinNamesOf(const QString& queue, TBinNames& names, TBinNums& numbers);
// The same trays for the window and its dialogs: names and numbers of the current printer.
inline bool PrinterBins(TBinNames& names, TBinNums& numbers) { return GetBinNames(names, numbers); }
// The CUPS keyword of a bin number of the current queue; empty when there is none.
QString BinKeyword(int number);

// Fills the metrics from the current printer; false (and `info` left as it was) when the
// printer reports no page.
bool GetPrinterInfo(TPrinterInfo& info);

// The paper numbers and sizes the current printer offers; EPrinterError
// ("GetPaperNumbers: Cannot get nPapers", "GetPaperSizes: ...") when it offers none.
void GetPaperNumbers(TPaperNumbers& numbers);
void GetPaperSizes(TPaperSizes& sizes);
// The printer takes a paper of any size (the user-defined paper number 256).
bool PrinterOffersUserPaper();

enum TPaperChoice : std::uint8_t {
    pcListed,      // a listed paper within 1 (0.1 mm) of the size
    pcUserDefined, // no listed paper, the user-defined size instead
    pcNone         // neither: the printer keeps its paper
};

// The first listed paper whose width and height both lie within 1 of width x height
// (0.1 mm); -1 when none does.
int FindPaper(const TPaperSizes& sizes, int width, int height);

// Gives the current printer the paper width x height (0.1 mm, portrait or landscape):
// the first listed paper that fits, else the user-defined size when the printer takes
// one. A user-defined size of no area cannot be set; the printer then keeps its paper and
// the result is pcUserDefined all the same, as the driver would have taken the request.
TPaperChoice SelectPaperOnPrinter(int width, int height, bool portrait);
