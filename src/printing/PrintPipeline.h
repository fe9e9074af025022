#pragma once

#include "objects/PriTypes.h"
#include "printing/PrinterUtils.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TSpoolFolder;
class QWidget;
class TFieldUnit;
class TOutMessage;
class TPriBase;
class TPriData;
class TPriDocument;
class TPriPaper;
class TPrintDlgSX;
class TPrintPreview;
class TMergeValues;
class TRecordUnit;

// What printing needs of a document: the sheet, the page printed and the merge data.
// The sheet, the page and its size come from a loaded document, ready to draw; nothing is
// owned, and the document and the units must outlive the print.
struct TPrintDocument {
    // Page `pageNum` (0-based) of `document`; a page out of range prints nothing. The start
    // cell is the document's, from its last confirmed print dialog.
    TPrintDocument(const TPriDocument& document, int pageNum);

    const TPriPaper* Paper = nullptr;
    TPriData* Page = nullptr; // its fields take the merged values while it prints
    QPoint PageSize;          // the page in layout pixels
    int StartSeatX = 0;
    int StartSeatY = 0;
    TFieldUnit* FieldUnit = nullptr;
    TRecordUnit* RecordUnit = nullptr;
    const TOutMessage* Messages = nullptr;
    TColor MarginColor = 0x0000FF; // the frame of the preview's margins
};

// The choices of a confirmed print dialog that the print itself reads. Copies and quality
// go into the printer's settings instead (TDeviceMode).
struct TPrintSettings {
    bool PageAll = true;
    int FirstPage = 1; // 1-based, when not PageAll
    int LastPage = 1;
    int OffsetRight = 0; // whole millimetres, -999..999
    int OffsetDown = 0;
    bool Turn = false; // the sheet is fed the other way round
};

// One label cell a recording fills.
struct TCellPlan {
    int Row = 0;
    int Column = 0;
    int Record = -1;   // the record (key group) the cell shows; -1 none (sample mode, or a
                       // cell after the last record, which gets only the background)
    int GroupPage = 0; // print type 1: the page of the group, 0..
    bool BackgroundOnly = false;
};
// The cells of one recorded sheet (a recorder page, or a temporary page file for print
// types 2, 3 and 5), in the order they are filled.
using TSheetPlan = std::vector<TCellPlan>;

// How many records a page's print type walks and how they lie, as the merge data give it.
struct TPlanInput {
    int PrintType = 0;
    int Rows = 1;
    int Columns = 1;
    int StartRow = 0; // 0-based start cell of types 2, 3 and 5
    int StartColumn = 0;
    bool SampleMode = true;
    int Records = 0; // key groups of the first record file
    // Print type 1: detail rows of each group in the second record file (-1: no such key).
    std::vector<int> DetailRows;
    int PortalRows = 1000000; // the smallest portal's rows, 1000000 without portals
};

// The sheets a print type records, cell by cell. Pure: the tests walk it for every type.
std::vector<TSheetPlan> PlanSheets(const TPlanInput& input);
// Pages of one group in group pages: at least one, enough for `detailRows` at `rowsPerPage`.
int GroupPageCount(int detailRows, int rowsPerPage);
// Print types 2, 3 and 5 print each sheet as a job of its own, and a cancelled recording
// of them prints nothing.
bool UsesPageFiles(int printType);
// Whether finished sheets go to page files as they are recorded rather than stay in
// memory: every merge type, so that a run of any length holds one sheet at a time.
bool SpoolsSheets(int printType);

// Printer pixels of a sheet (all for the current printer's metrics).
struct TSheetGeometry {
    QPoint Label;          // device label size (w, h)
    QPoint Gap;            // (gx, gy)
    TRect Margins;         // page margins M, layout pixels
    QPoint Origin;         // sheet origin (sx, sy) relative to the printable area
    QPoint Printable;      // (pw, ph)
    bool WholePage = false; // a single label that is the sheet, fitted into (pw, ph)
    QPoint CellCorner(int row, int column) const {
        return {column * (Label.x() + Gap.x()), row * (Label.y() + Gap.y())};
    }
};
TSheetGeometry SheetGeometry(const TPriPaper& paper, QPoint pageSize, const TPrinterInfo& info);
// The print offset in printer pixels: +10 mm right, -5 mm down at 600 dpi is (236, -118).
QPoint OffsetPixels(int rightMm, int downMm, const TPrinterInfo& info);

// The print pipeline of one document page: recording it by its print type into the page
// recorder, showing it in the preview, and printing it to the current printer (a CUPS
// queue, or a PDF file). One is made for each print command; the start cell of a
// confirmed dialog is left in StartSeatX/Y for the document to keep, and the recording
// stays with the recorder until the next.
//
// Everything runs on the calling thread; the recording keeps the window alive by
// processing events between cells. Nothing here shows a message box itself: messages go
// to Report.
class TPrintPipeline {
public:
    // Records into a recorder of its own.
    explicit TPrintPipeline(const TPrintDocument& document);
    // Records into `recorder`, which must outlive it.
    TPrintPipeline(TPrintPreview& recorder, const TPrintDocument& document);
    ~TPrintPipeline();
    TPrintPipeline(const TPrintPipeline&) = delete;
    TPrintPipeline& operator=(const TPrintPipeline&) = delete;

    TPrintDocument Document;
    int StartSeatX = 0; // 0-based start column and row: the document's, then the dialog's
    int StartSeatY = 0;
    TPrintPreview& Recorder() { return mRecorder; }
    // Paths of the temporary page files of the last recording, inside a folder made for
    // it (mode 0700) that goes with the files.
    const QStringList& TempFiles() const { return mTempFiles; }
    void ClearTempFiles();

    // --- hooks (the window, the tool and the tests set what they need) ---
    QWidget* Parent = nullptr; // the window dialogs belong to; minimised by HideWindow
    // Shows the print dialog; true when it was confirmed. By default RunPrintingDialog.
    std::function<bool(TPrintDlgSX&)> RunDialog;
    // Told the progress of a recording after every cell; returns false to cancel. Without
    // one a progress dialog ("転送中") is shown where a window can be.
    std::function<bool(int done, int maximum)> Progress;
    // Where messages go (numbered messages already looked up); by default the log.
    std::function<void(const QString&)> Report;

    // --- the commands ---
    // The print command: the dialog (when ShowDialog), then record (unless Recorded) and
    // print. False when nothing was printed: cancelled, failed (reported), or no printer.
    bool PrintPages(bool hideWindow, bool recorded, bool showDialog, const QString& profilePath);
    // The same with the dialog's choices given: what `sorvela-tool print` and the
    // dialog's confirmation run.
    bool PrintWithSettings(const TPrintSettings& settings, bool recorded);
    // Records, shows the preview of libprintUtils and prints from it on request.
    void PreviewPages(const QString& profilePath);
    // Clears the temporary page files and records the current page by its print type.
    // False when it failed or was cancelled (nothing may be printed then); type 0 keeps
    // what it recorded before a cancel.
    bool RecordPages(const TPrinterInfo& info);
    // Reads a printer profile and makes its printer, tray and the document's paper
    // current. True for an empty path. False, with the reason in `why` (when given), for a
    // profile that does not load (nothing changes) or whose printer is not there (the
    // current printer stays, with the document's paper).
    bool ApplyPrintProfile(const QString& profilePath, QString* why = nullptr);
    // Gives the printer a paper of width x height (0.1 mm); message 5 when none fits.
    void SetPrinterPaper(int width, int height, bool portrait);
    // The printer's current paper in 0.1 mm (width, height as listed, portrait).
    QPoint PrinterPaperSize() const;

    // --- what the last command did ---
    int RecordedSheets() const { return mRecordedSheets; }
    int RecordedRecords() const { return mRecordedRecords; }
    int PrintedSheets() const { return mPrintedSheets; }
    // The jobs the last print handed to the queue (or wrote into the PDF file).
    int PrintJobs() const { return mPrintJobs; }
    QString OutputName() const { return mOutputName; }
    // Why the last command printed nothing; empty after success or a cancelled dialog.
    QString LastError() const { return mLastError; }
    bool Cancelled() const { return mCancelled; }
    // Cells of the last recording where a field could not draw its picture, barcode or
    // QR code, and the first of them in words ("レコード KEY のフィールド NAME"). With Strict
    // such a cell ends the recording as a failure that names it.
    int LostSymbols() const { return mLostSymbols; }
    const QStringList& LostSymbolCells() const { return mLostSymbolCells; }
    bool Strict = false;
    // Labels and fields printed with text their box could not hold (their end cut), one
    // a cell they were cut in. With Strict the first ends the recording as a failure.
    int CutTexts() const { return mCutTexts; }

    // The printable objects of a page: PrintCheck set, not deleted for undo, groups
    // replaced by their members, in page order.
    static std::vector<TPriBase*> PrintableObjects(const TPriData& page);

private:
    TPlanInput MakePlanInput(const std::vector<TPriBase*>& objects) const;
    bool RecordSheets(const std::vector<TSheetPlan>& sheets, const TSheetGeometry& g, const TPrinterInfo& info);
    void RecordCell(const TCellPlan& cell, const TSheetGeometry& g, const TPrinterInfo& info,
                    const std::vector<TPriBase*>& objects, const TMergeValues& values, int sheet, int sheets);
    void PrintRecorded(const TPrintSettings& settings);
    void Fail(const QString& text);
    bool StepProgress(int done, int maximum);

    std::unique_ptr<TPrintPreview> mOwnRecorder;
    TPrintPreview& mRecorder;
    QStringList mTempFiles;
    std::unique_ptr<TSpoolFolder> mTempDir;
    int mRecordedSheets = 0;
    int mRecordedRecords = 0;
    int mPrintedSheets = 0;
    int mPrintJobs = 0;
    int mLostSymbols = 0;
    int mCutTexts = 0;
    QStringList mLostSymbolCells;
    QString mOutputName;
    QString mLastError;
    bool mCancelled = false;
    // Kept from the last recording for the preview and the print it starts.
    TSheetGeometry mGeometry;
    class TProgressWindow;
    std::unique_ptr<TProgressWindow> mProgressWindow;
};
