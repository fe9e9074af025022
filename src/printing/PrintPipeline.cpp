/*
 * Prints one page of a document: it plans which record fills which label cell of which sheet,
 * works out the sheet's geometry in printer pixels, records every sheet into a TPrintPreview with
 * the fields merged, and replays the recording through TPrintOutput. RecordPages must run before
 * PrintRecorded, and the pipeline's shared state carries the recording between them: the
 * recorder's pages, or page files in mTempFiles for types that spool sheets. PrintPages and
 * PreviewPages are the entry points; PrintWithSettings switches the printer's paper around the
 * record and print steps. Failures are caught at these entry points and reported through Fail.
 */
#include "printing/PrintPipeline.h"

#include "document/PriDocument.h"
#include "imaging/BigBitmap.h"
#include "imaging/BitmapUtils.h"
#include "merge/MergeValues.h"
#include "merge/RecordUnit.h"
#include "objects/PriField.h"
#include "objects/PriGroup.h"
#include "objects/PriPortal.h"
#include "outside/CompanionLoader.h"
#include "outside/Contracts.h"
#include "printing/DialogRunner.h"
#include "printing/FrmPrintDialog.h"
#include "printing/FrmPrinterSetting.h"
#include "printing/MetafileEx.h"
#include "printing/PrintOutput.h"
#include "printing/PrintPreview.h"
#include "printing/SpoolFolder.h"
#include "printing/frmPrintProgress.h"
#include "store/OutMessage.h"
#include "store/PriData.h"
#include "store/PriPaper.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <set>

namespace {

const QString kJobTitle = QStringLiteral("Sorvela");
// Large enough that a day's merge is a handful of jobs, small enough that the printer
// starts long before a 10,000-sheet run is drawn.
constexpr int kSheetsPerJob = 500;

// Objects that are null or have UndoCheck set are left out, and groups are flattened, so the
// result is a flat list in document order.
void collectPrintable(TPriBase* object, std::vector<TPriBase*>& out) {
    if (!object || object->UndoCheck)
        return;
    if (auto* group = dynamic_cast<TPriGroup*>(object)) {
        // A group switched off keeps all of its members off the paper; switched on, each
        // member's own switch still counts.
        if (!group->PrintCheck)
            return;
        for (const auto& member : group->GroupList())
            collectPrintable(member.get(), out);
        return;
    }
    if (object->PrintCheck)
        out.push_back(object);
}

TMergeKind mergeKind(const TPriField& field) {
    switch (field.FieldState) {
    case fsTotal: return mkTotal;
    case fsRengeTotal: return mkRangeTotal;
    default: return mkPlain;
    }
}

// Left and top edges inclusive, right and bottom exclusive, as the portal rows are cut.
bool liesInside(const QRect& inner, const QRect& outer) {
    // The right and bottom edges must be strictly inside: inner (10,5,90,10) in outer (0,0,100,20)
    // ends at x 100, which is not below 100, so it is outside.
    return inner.x() >= outer.x() && inner.y() >= outer.y() && inner.x() + inner.width() < outer.x() + outer.width() &&
           inner.y() + inner.height() < outer.y() + outer.height();
}

// The exact half turn of the sheet: what the unturned print puts at physical x lands at
// physical width - x, so every label meets the label it would meet fed the other way
// round. The page goes through a banded bitmap, so a whole printer page can be turned.
void drawTurned(QPainter& painter, const TMetafileEx& page, QSize size, QPoint unturnedAt, QPoint offset,
                const TPrinterInfo& info) {
    // The page is rendered into a white 24-bit banded bitmap of the target size, the bitmap is
    // turned, and the turned bitmap is drawn.
    if (size.isEmpty())
        return;
    TBigBitmap bitmap;
    bitmap.SetPixelFormat(bb24bit);
    bitmap.Canvas().Brush = QBrush(Qt::white);
    bitmap.SetSize(size.width(), size.height());
    bitmap.Canvas().Paint(QRect(QPoint(0, 0), size), [&](QPainter& p) {
        page.Draw(p, QRectF(0, 0, size.width(), size.height()));
    });
    const TBigBitmap turned = RotateBitmap(bitmap, 1);
    // Printable-area coordinates: physical = margin + printable.
    const int x = info.PhysicalWidth - 2 * info.MarginLeft - unturnedAt.x() - size.width() + offset.x();
    const int y = info.PhysicalHeight - 2 * info.MarginTop - unturnedAt.y() - size.height() + offset.y();
    turned.Draw(painter, QRect(QPoint(x, y), size));
}

} // namespace

// --- plans ---------------------------------------------------------------------------------

int GroupPageCount(int detailRows, int rowsPerPage) {
    // Trace: 25 rows at 10 a page give q 2 and a remainder, so 3 pages; 20 rows give 2; 0 rows, or
    // the -1 of a missing group, give 1.
    if (rowsPerPage <= 0)
        return 1;
    const int q = detailRows / rowsPerPage;
    return (detailRows % rowsPerPage != 0 || q == 0) ? q + 1 : q;
}

bool UsesPageFiles(int printType) { return printType == 2 || printType == 3 || printType == 5; }

bool SpoolsSheets(int printType) { return printType >= 1 && printType <= 5; }

std::vector<TSheetPlan> PlanSheets(const TPlanInput& in) {
    // Zero or negative row and column counts act as 1, and the start cell is clamped into the
    // sheet, so cells is at least 1 and skipped is always less than cells.
    const int rows = std::max(in.Rows, 1), columns = std::max(in.Columns, 1);
    const int cells = rows * columns;
    const int startRow = std::clamp(in.StartRow, 0, rows - 1);
    const int startColumn = std::clamp(in.StartColumn, 0, columns - 1);
    // With 3 rows of 2 columns and the start at row 1, column 1, three cells are skipped and
    // printing starts at cell 3.
    const int skipped = startRow * columns + startColumn;
    auto cellAt = [columns](int index) {
        TCellPlan c;
        c.Row = index / columns;
        c.Column = index % columns;
        return c;
    };
    std::vector<TSheetPlan> sheets;
    switch (in.PrintType) {
    // Type 1 uses the first cell only, one sheet per page of each group; the sample prints two
    // groups of PortalRows rows with no record.
    case 1: {
        const int groups = in.SampleMode ? 2 : in.Records;
        for (int g = 0; g < groups; ++g) {
            // A group that has no entry in DetailRows gets -1, which GroupPageCount turns into a
            // single page.
            const int detail =
                in.SampleMode ? in.PortalRows : (size_t(g) < in.DetailRows.size() ? in.DetailRows[size_t(g)] : -1);
            const int pages = GroupPageCount(detail, in.PortalRows);
            for (int j = 0; j < pages; ++j) {
                TCellPlan c = cellAt(0);
                c.Record = in.SampleMode ? -1 : g;
                c.GroupPage = j;
                sheets.push_back({c});
            }
        }
        break;
    }
    // One sheet per record, every cell from the start cell on carrying the same record: with 3
    // skipped of 6 cells, cells 3, 4 and 5 repeat it.
    case 2:
    case 5: {
        const int records = in.SampleMode ? 1 : in.Records;
        for (int n = 0; n < records; ++n) {
            TSheetPlan sheet;
            for (int i = skipped; i < cells; ++i) {
                TCellPlan c = cellAt(i);
                c.Record = in.SampleMode ? -1 : n;
                sheet.push_back(c);
            }
            sheets.push_back(std::move(sheet));
        }
        break;
    }
    case 3: {
        const int records = in.SampleMode ? 1 : in.Records;
        if (records <= 0)
            break;
        // Records flow from the start cell across sheets. With 3 skipped, 6 cells and 5 records,
        // total is 8 and two sheets are made: records 0 to 2 in cells 3 to 5, then records 3 and 4
        // in cells 0 and 1, and cells 2 to 5 of the second sheet drawing background only.
        const int total = skipped + records;
        const int sheetCount = (total + cells - 1) / cells;
        int n = 0;
        for (int s = 0; s < sheetCount; ++s) {
            TSheetPlan sheet;
            for (int i = s == 0 ? skipped : 0; i < cells; ++i) {
                TCellPlan c = cellAt(i);
                // The sample label takes one cell as a record does: counted either way.
                if (n < records) {
                    c.Record = in.SampleMode ? -1 : n;
                    ++n;
                } else {
                    c.BackgroundOnly = true;
                }
                sheet.push_back(c);
            }
            sheets.push_back(std::move(sheet));
        }
        break;
    }
    // Groups fill sheets from cell 0 whatever the start cell, and the last sheet holds only as
    // many cells as groups remain; the sample is one full sheet.
    case 4: {
        const int groups = in.SampleMode ? cells : in.Records;
        for (int g = 0; g < groups; g += cells) {
            TSheetPlan sheet;
            for (int i = 0; i < cells && g + i < groups; ++i) {
                TCellPlan c = cellAt(i);
                c.Record = in.SampleMode ? -1 : g + i;
                sheet.push_back(c);
            }
            sheets.push_back(std::move(sheet));
        }
        break;
    }
    // Any other type gets one sheet with every cell, keeping the default record and group page of
    // TCellPlan.
    default: {
        TSheetPlan sheet;
        for (int i = 0; i < cells; ++i)
            sheet.push_back(cellAt(i));
        sheets.push_back(std::move(sheet));
        break;
    }
    }
    return sheets;
}

// --- geometry ------------------------------------------------------------------------------

TSheetGeometry SheetGeometry(const TPriPaper& paper, QPoint pageSize, const TPrinterInfo& info) {
    TSheetGeometry g;
    const double dx = info.DpiX, dy = info.DpiY;
    // The printer's printable size is in millimetres and the paper's sizes and gaps in tenths of a
    // millimetre, 254 to the inch: a 900 label at 600 dpi gives 900 / 254 * 600 = 2126 pixels.
    g.Printable = {Rnd(info.PrintableWidthMM / 25.4 * dx), Rnd(info.PrintableHeightMM / 25.4 * dy)};
    g.WholePage = paper.IsWholePage();
    g.Label = {Rnd(paper.PageWidth() / 254.0 * dx), Rnd(paper.PageHeight() / 254.0 * dy)};
    g.Gap = {Trunc(paper.GapX / 254.0 * dx), Trunc(paper.GapY / 254.0 * dy)};
    if (g.WholePage && info.PhysicalWidth > 0 && info.PhysicalHeight > 0) {
        // What lies inside the printer's margins is fitted into the printable area with
        // one scale for both axes, centred: a circle stays a circle whatever the sheet.
        const double pw = info.PhysicalWidth, ph = info.PhysicalHeight;
        // The printer's margins, in printer pixels, are scaled to the page's own units by the
        // share of the physical sheet they take.
        g.Margins = {Trunc(info.MarginLeft / pw * pageSize.x()), Trunc(info.MarginTop / ph * pageSize.y()),
                     Trunc(info.MarginRight / pw * pageSize.x()), Trunc(info.MarginBottom / ph * pageSize.y())};
        const double sourceW = pageSize.x() - g.Margins.Left - g.Margins.Right;
        const double sourceH = pageSize.y() - g.Margins.Top - g.Margins.Bottom;
        if (sourceW > 0 && sourceH > 0) {
            // Trace: printable 4800 by 7000 and a source of 1000 by 2000 give a scale of min(4.8,
            // 3.5) = 3.5, a label of 3500 by 7000 and an origin of (650, 0).
            const double s = std::min(g.Printable.x() / sourceW, g.Printable.y() / sourceH);
            g.Label = {Rnd(s * sourceW), Rnd(s * sourceH)};
        } else {
            g.Label = g.Printable;
        }
        g.Origin = {(g.Printable.x() - g.Label.x()) / 2, (g.Printable.y() - g.Label.y()) / 2};
    } else {
        g.Margins = {};
        // The paper's offset is measured from the sheet's edge; subtracting the margins gives
        // printable-area coordinates, which may be negative.
        g.Origin = {Trunc(paper.OffsetX / 254.0 * dx) - info.MarginLeft,
                    Trunc(paper.OffsetY / 254.0 * dy) - info.MarginTop};
    }
    return g;
}

QPoint OffsetPixels(int rightMm, int downMm, const TPrinterInfo& info) {
    // The millimetres are made tenths before the 254-to-the-inch conversion: 3 mm at 600 dpi is 30
    // / 254 * 600, truncated to 70.
    return {rightMm == 0 ? 0 : Trunc(rightMm * 10 / 254.0 * info.DpiX),
            downMm == 0 ? 0 : Trunc(downMm * 10 / 254.0 * info.DpiY)};
}

// --- the progress dialog, where there is a window -------------------------------------------

class TPrintPipeline::TProgressWindow {
public:
    explicit TProgressWindow(QWidget* parent) : dialog(parent) {}
    TPrintProgressDlg dialog;
};

// --- the pipeline ----------------------------------------------------------------------------

TPrintDocument::TPrintDocument(const TPriDocument& document, int pageNum)
    : Paper(&document.PrintPaper), Page(document.Page(pageNum)), PageSize(document.PageSize()),
      StartSeatX(document.StartSeatX), StartSeatY(document.StartSeatY) {}

// This pipeline records into a preview it owns.
TPrintPipeline::TPrintPipeline(const TPrintDocument& document)
    : Document(document), StartSeatX(document.StartSeatX), StartSeatY(document.StartSeatY),
      mOwnRecorder(std::make_unique<TPrintPreview>()), mRecorder(*mOwnRecorder) {}

// This pipeline records into the caller's recorder, which has to outlive it.
TPrintPipeline::TPrintPipeline(TPrintPreview& recorder, const TPrintDocument& document)
    : Document(document), StartSeatX(document.StartSeatX), StartSeatY(document.StartSeatY), mRecorder(recorder) {}

TPrintPipeline::~TPrintPipeline() { ClearTempFiles(); }

// Page files are removed one by one before the spool folder goes with whatever else is in it.
void TPrintPipeline::ClearTempFiles() {
    for (const QString& path : std::as_const(mTempFiles))
        QFile::remove(path);
    mTempFiles.clear();
    mTempDir.reset(); // removes the folder with anything left in it
}

// Each failure replaces mLastError, so it holds the latest one; with no Report callback the text
// goes to the Qt warning log.
void TPrintPipeline::Fail(const QString& text) {
    mLastError = text;
    if (Report)
        Report(text);
    else
        qWarning("%s", qUtf8Printable(text));
}

std::vector<TPriBase*> TPrintPipeline::PrintableObjects(const TPriData& page) {
    std::vector<TPriBase*> out;
    for (const auto& o : page.Objects)
        collectPrintable(o.get(), out);
    return out;
}

TPlanInput TPrintPipeline::MakePlanInput(const std::vector<TPriBase*>& objects) const {
    const TPriPaper& paper = *Document.Paper;
    const TPriData& page = *Document.Page;
    TPlanInput in;
    in.PrintType = page.PrintType;
    in.Rows = paper.Rows;
    in.Columns = paper.Columns;
    in.StartRow = StartSeatY;
    in.StartColumn = StartSeatX;
    for (TPriBase* o : objects)
        if (auto* portal = dynamic_cast<TPriPortal*>(o))
            in.PortalRows = std::min(in.PortalRows, std::max(portal->Rows, 1));
    const TRecordFile* file1 = Document.RecordUnit ? Document.RecordUnit->FindFile(page.RecordFile1) : nullptr;
    const TRecordFile* file2 = Document.RecordUnit ? Document.RecordUnit->FindFile(page.RecordFile2) : nullptr;
    // An empty file name leaves the file unused even when the record unit finds something under
    // that name.
    if (page.RecordFile1.isEmpty())
        file1 = nullptr;
    if (page.RecordFile2.isEmpty())
        file2 = nullptr;
    const bool groupType = in.PrintType == 1 || in.PrintType == 4;
    // Group types print the sample only when neither file is used; the other types need the first
    // file for real records. With only the second file in a group type, Records stays 0.
    in.SampleMode = groupType ? (!file1 && !file2) : !file1;
    if (!in.SampleMode) {
        in.Records = file1 ? file1->KeyCount() : 0;
        if (in.PrintType == 1) {
            // The merge data index the second file's keys once; a lookup per group by
            // scanning would make a long run quadratic.
            const TMergeValues values(Document.RecordUnit, in.PrintType, page.RecordFile1, page.RecordFile2,
                                      in.PortalRows);
            for (int g = 0; g < in.Records; ++g)
                in.DetailRows.push_back(values.DetailRows(g));
        }
    }
    return in;
}

bool TPrintPipeline::StepProgress(int done, int maximum) {
    // A Progress callback replaces the dialog entirely, and its false return cancels.
    if (Progress)
        return Progress(done, maximum);
    // The dialog is created only under a QApplication, so a console run with no callback records
    // without progress and never cancels.
    if (!mProgressWindow && qobject_cast<QApplication*>(QCoreApplication::instance())) {
        mProgressWindow = std::make_unique<TProgressWindow>(Parent);
        mProgressWindow->dialog.SetMode(pmSingle);
        mProgressWindow->dialog.show();
    }
    if (!mProgressWindow)
        return true;
    mProgressWindow->dialog.SetProgress(done, maximum);
    // Processing events here is what lets the dialog's cancel button be pressed during recording.
    QCoreApplication::processEvents();
    return !mProgressWindow->dialog.CancelFlg();
}

void TPrintPipeline::RecordCell(const TCellPlan& cell, const TSheetGeometry& g, const TPrinterInfo& info,
                                const std::vector<TPriBase*>& objects, const TMergeValues& values, int sheet,
                                int sheets) {
    // Everything is drawn on the recorder's current page in printer pixels, with the cell placed
    // at its corner on the sheet.
    QPainter& canvas = *mRecorder.GetCanvas();
    const QPoint corner = g.CellCorner(cell.Row, cell.Column);
    const QRect cellRect(corner, QSize(g.Label.x(), g.Label.y()));
    const QPoint pageSize = Document.PageSize;
    const QPoint dpi(info.DpiX, info.DpiY);
    const bool single = g.WholePage;
    // The background is drawn for every planned cell, including the empty cells at the end of a
    // type 3 run.
    Document.Page->DrawBackground(canvas, cellRect, pageSize, g.Margins);
    if (cell.BackgroundOnly)
        return;
    const int type = Document.Page->PrintType;
    const bool portalRows = type == 1 || type == 4;
    auto areaOf = [&](TPriBase* o) {
        QRect r;
        o->CalcAreaRect(g.Label, pageSize, g.Margins, dpi, r);
        return r.translated(corner);
    };
    // A sample cell, with record -1, takes its values as record 0.
    const TMergeCell mergeCell{std::max(cell.Record, 0), cell.GroupPage, sheet, sheets};
    const int inch = TPriBase::iScreenInch();
    auto print = [&](TPriBase* o, const QRect& r) {
        // Save and restore keep one object's pen, clip or transform changes from reaching the next
        // object.
        canvas.save();
        o->PrintObject(canvas, r, cellRect, g.Margins, corner, single);
        canvas.restore();
        if (const auto* label = dynamic_cast<const TPriLabel*>(o); label && label->TextCut) {
            ++mCutTexts;
            // In strict mode the first clipped text ends the recording; otherwise it is only
            // counted.
            if (Strict)
                throw EPrinterError(QStringLiteral("枠に収まらない文字があります: 「%1」")
                                        .arg(label->DataString().left(20))
                                        .toStdString());
        }
        const auto* field = dynamic_cast<const TPriField*>(o);
        if (!field || !field->SymbolMissing())
            return;
        ++mLostSymbols;
        QString key;
        if (const TRecordFile* file1 = values.SampleMode() || !Document.RecordUnit
                                           ? nullptr
                                           : Document.RecordUnit->FindFile(Document.Page->RecordFile1))
            key = file1->KeyName(mergeCell.Record);
        const QString where = QStringLiteral("レコード %1 のフィールド %2").arg(key, field->CategoryName());
        // At most 100 places are listed, while mLostSymbols keeps counting every one.
        if (mLostSymbolCells.size() < 100)
            mLostSymbolCells << where;
        if (Strict)
            throw EPrinterError(QStringLiteral("描けない記号があります: %1").arg(where).toStdString());
    };
    // Fields take their cell's value before they draw: outside portal rows once a cell.
    auto fill = [&](TPriBase* o) {
        if (auto* field = dynamic_cast<TPriField*>(o))
            field->ApplyMerge(values.Value(mergeCell, field->CategoryNum, mergeKind(*field)), inch);
    };
    // Objects drawn as portal rows are kept here so the outer loop does not draw them a second
    // time at their own place.
    std::set<const TPriBase*> drawn;
    for (size_t i = 0; i < objects.size(); ++i) {
        TPriBase* o = objects[i];
        if (drawn.count(o))
            continue;
        const QRect r = areaOf(o);
        fill(o);
        print(o, r);
        auto* portal = portalRows ? dynamic_cast<TPriPortal*>(o) : nullptr;
        if (!portal || portal->Rows <= 0)
            continue;
        // The objects of the portal's rows are drawn once a row, each row one row height
        // further down; in group pages they lie in the first row, in group flow anywhere
        // in the portal with one row's height.
        const int rowHeight = r.height() / portal->Rows;
        const QRect firstRow(r.x(), r.y(), r.width(), rowHeight);
        // Only objects later in the list than the portal are taken as its rows; one that does not
        // fit is left for the outer loop to draw once at its own place.
        for (size_t j = i + 1; j < objects.size(); ++j) {
            TPriBase* member = objects[j];
            if (drawn.count(member))
                continue;
            const QRect mr = areaOf(member);
            const bool inRows = type == 1 ? liesInside(mr, firstRow)
                                          : liesInside(QRect(mr.x(), mr.y(), mr.width(), rowHeight), r);
            if (!inRows)
                continue;
            auto* field = dynamic_cast<TPriField*>(member);
            for (int k = 0; k < portal->Rows; ++k) {
                // A field's characters are laid out where its first row is; they move down
                // with the row, or every row but the first would print nothing.
                if (field)
                    field->ApplyMerge(values.RowValue(mergeCell, portal->Rows, k, field->CategoryNum, mergeKind(*field)),
                                      inch, k * portal->ObjHeight);
                print(member, mr.translated(0, k * rowHeight));
            }
            drawn.insert(member);
        }
    }
}

bool TPrintPipeline::RecordSheets(const std::vector<TSheetPlan>& sheets, const TSheetGeometry& g,
                                  const TPrinterInfo& info) {
    const int type = Document.Page->PrintType;
    const bool files = SpoolsSheets(type);
    // Group types, 1 and 4, show no progress and so cannot be cancelled here.
    const bool progress = !(type == 1 || type == 4);
    const std::vector<TPriBase*> objects = PrintableObjects(*Document.Page);
    int maximum = 0;
    // The maximum counts every planned cell; type 3 counts records instead, and the min() in the
    // step keeps its empty trailing cells from passing it.
    for (const TSheetPlan& s : sheets)
        maximum += int(s.size());
    if (type == 3)
        maximum = std::max(1, MakePlanInput(objects).SampleMode ? 1 : MakePlanInput(objects).Records);
    if (files) {
        // Spooling types save each sheet to a file in a spool folder that ClearTempFiles removes.
        mTempDir = std::make_unique<TSpoolFolder>(QStringLiteral("print"));
    }
    const TPlanInput plan = MakePlanInput(objects);
    const TPriData& page = *Document.Page;
    // The merge values are built once for the whole run and shared by every cell.
    const TMergeValues values(Document.RecordUnit, type, page.RecordFile1, page.RecordFile2, plan.PortalRows);
    // Picture values may name files beside the record files they come from.
    QStringList folders;
    if (Document.RecordUnit)
        for (const QString& name : {page.RecordFile1, page.RecordFile2})
            if (const TRecordFile* f = Document.RecordUnit->FindFile(name); f && !f->Folder.isEmpty())
                folders << f->Folder;
    // Every field is given the same folder list, the record files' folders in file order.
    for (TPriBase* o : objects)
        if (auto* field = dynamic_cast<TPriField*>(o))
            field->RecordFolders = folders;
    // Fields get their merged values cell by cell; afterwards the document looks as before.
    const TMergeGlyphGuard keepGlyphs(objects);
    mLostSymbols = 0;
    mCutTexts = 0;
    mLostSymbolCells.clear();
    std::set<int> records;
    int done = 0;
    mRecorder.BeginDoc();
    for (size_t s = 0; s < sheets.size(); ++s) {
        for (const TCellPlan& cell : sheets[s]) {
            RecordCell(cell, g, info, objects, values, int(s) + 1, int(sheets.size()));
            if (cell.Record >= 0)
                records.insert(cell.Record);
            // Cancelling stops at the cell just recorded. Type 0 and any type not using page files
            // return true and print what was recorded; types 2, 3 and 5 return false, and
            // RecordPages then removes their page files.
            if (progress && !StepProgress(std::min(++done, maximum), maximum)) {
                mCancelled = true;
                mRecorder.EndDoc();
                mRecordedSheets = mRecorder.PageCount();
                mRecordedRecords = int(records.size());
                // What a single sheet has so far is printed; the other types print nothing.
                return type == 0 || !UsesPageFiles(type) ? true : false;
            }
        }
        const bool last = s + 1 == sheets.size();
        if (files) {
            // Each spooled sheet is a recording of its own, so its page 0 is the whole sheet;
            // files are named PTemp0.TMP, PTemp1.TMP and so on.
            mRecorder.EndDoc();
            const QString path = mTempDir->filePath(QStringLiteral("PTemp%1.TMP").arg(mTempFiles.size()));
            QString reason;
            if (!mRecorder.GetPage(0).SaveToFile(path, &reason))
                throw EPrinterError(QStringLiteral("一時ファイルを書き込めません: %1").arg(reason).toStdString());
            mTempFiles.append(path);
            if (!last)
                mRecorder.BeginDoc();
        } else if (!last) {
            mRecorder.NewPage();
        }
    }
    if (mRecorder.Printing())
        mRecorder.EndDoc();
    // An empty plan records no sheets, so nothing is counted from the recorder.
    mRecordedSheets = files ? int(mTempFiles.size()) : int(sheets.empty() ? 0 : mRecorder.PageCount());
    mRecordedRecords = int(records.size());
    return true;
}

bool TPrintPipeline::RecordPages(const TPrinterInfo& info) {
    ClearTempFiles();
    // A run starts with no page files and no counts, so a failure cannot leave those of an earlier
    // run.
    mRecordedSheets = mRecordedRecords = 0;
    mCancelled = false;
    if (!Document.Paper || !Document.Page) {
        Fail(QStringLiteral("印刷するページがありません。"));
        return false;
    }
    bool ok = false;
    try {
        // The recording device is the printable area at the printer's resolution, so recorded
        // coordinates are printer pixels as TPrintOutput expects.
        mRecorder.SetReferenceDevice(QSize(info.PrintableWidth, info.PrintableHeight), QPoint(info.DpiX, info.DpiY));
        mGeometry = SheetGeometry(*Document.Paper, Document.PageSize, info);
        const std::vector<TSheetPlan> sheets =
            PlanSheets(MakePlanInput(PrintableObjects(*Document.Page)));
        ok = RecordSheets(sheets, mGeometry, info);
        // A cancelled run sets the message without Report; the callers decide whether to show it.
        if (!ok)
            mLastError = QStringLiteral("印刷を取り消しました。");
    } catch (const std::exception& e) {
        Fail(QStringLiteral("印刷データを作成できませんでした: %1").arg(QString::fromUtf8(e.what())));
        ok = false;
    }
    // Whatever happened, the recording is closed, the recorder returns to the current printer and
    // the progress dialog goes, and only a failed run loses its page files.
    if (mRecorder.Printing())
        mRecorder.EndDoc();
    mRecorder.UseCurrentPrinter();
    mProgressWindow.reset();
    if (!ok)
        ClearTempFiles();
    return ok;
}

void TPrintPipeline::SetPrinterPaper(int width, int height, bool portrait) {
    TPaperChoice choice = pcNone;
    try {
        // A selection that throws is treated as no paper chosen.
        choice = SelectPaperOnPrinter(width, height, portrait);
    } catch (const std::exception&) {
        choice = pcNone;
    }
    if (choice == pcNone && Document.Messages)
        Fail(Document.Messages->GetMessage(5));
}

QPoint TPrintPipeline::PrinterPaperSize() const {
    const QSizeF mm = CurrentPrinter().pageLayout().pageSize().size(QPageSize::Millimeter);
    // The size is returned in tenths of a millimetre: a 210 mm width gives 2100.
    return {qRound(mm.width() * 10), qRound(mm.height() * 10)};
}

bool TPrintPipeline::ApplyPrintProfile(const QString& profilePath, QString* why) {
    // An empty profile path changes nothing and counts as applied.
    if (profilePath.isEmpty())
        return true;
    TFrmPrinterSettingDlg profile(nullptr);
    if (!profile.LoadProfile(profilePath, why))
        return false;
    // A false return here means the profile's printer was not found, by number when its kind is 1
    // and by name otherwise.
    const bool applied = profile.ApplyProfile();
    if (!applied && why) {
        const TPrinterProfile& p = profile.Profile();
        *why = p.Kind == 1 ? QStringLiteral("%1: no printer number %2").arg(profilePath).arg(p.Index)
                           : QStringLiteral("%1: no printer named %2").arg(profilePath, p.Name);
    }
    // The document's paper is chosen even when the profile's printer was not applied.
    if (Document.Paper)
        SetPrinterPaper(Document.Paper->SheetWidth, Document.Paper->SheetHeight, Document.Paper->Portrait == 1);
    return applied;
}

bool TPrintPipeline::PrintPages(bool hideWindow, bool recorded, bool showDialog, const QString& profilePath) {
    mLastError.clear();
    mCancelled = false;
    if (!Document.Paper || !Document.Page)
        return false;
    // The profile's result is not checked; printing goes on with whatever printer is current.
    ApplyPrintProfile(profilePath);
    TPrintSettings settings;
    if (showDialog) {
        TPrintDlgSX dialog(Parent);
        dialog.SetOffsets(0, 0);
        const int type = Document.Page->PrintType;
        // Only types 2 and 3 give the dialog the sheet's columns and rows as limits.
        if (type == 2 || type == 3)
            dialog.SetSheetLimits(Document.Paper->Columns, Document.Paper->Rows);
        else
            dialog.SetSheetLimits(0, 0);
        const bool confirmed = RunDialog ? RunDialog(dialog) : RunPrintingDialog(dialog);
        if (!confirmed)
            return false;
        settings.PageAll = dialog.PageAllCheck();
        settings.FirstPage = dialog.FirstPage();
        settings.LastPage = dialog.LastPage();
        settings.Turn = dialog.TurnCheck();
        settings.OffsetRight = dialog.OffsetRight();
        settings.OffsetDown = dialog.OffsetDown();
        const QPoint recordedSeat(StartSeatX, StartSeatY);
        // The dialog counts the start cell from 1 and the pipeline from 0.
        StartSeatX = dialog.StartSeatPosX() - 1;
        StartSeatY = dialog.StartSeatPosY() - 1;
        // What the preview recorded has its labels from the old start cell; the print
        // must be what the dialog asked for.
        if (recorded && recordedSeat != QPoint(StartSeatX, StartSeatY))
            recorded = false;
    }
    if (hideWindow && Parent)
        Parent->window()->showMinimized();
    return PrintWithSettings(settings, recorded);
}

bool TPrintPipeline::PrintWithSettings(const TPrintSettings& settings, bool recorded) {
    mLastError.clear();
    mPrintedSheets = 0;
    mPrintJobs = 0;
    mOutputName.clear();
    if (!Document.Paper || !Document.Page)
        return false;
    const TPriPaper& paper = *Document.Paper;
    // The printer's paper before the print is kept so it can be selected again for the replay.
    const QPoint remembered = PrinterPaperSize();
    SetPrinterPaper(paper.SheetWidth, paper.SheetHeight, paper.Portrait == 1);
    TPrinterInfo info;
    if (!GetPrinterInfo(info)) {
        Fail(QStringLiteral("プリンタの用紙の大きさがわかりません。"));
        return false;
    }
    // With recorded true, the recording already held by the recorder or in mTempFiles is printed
    // as it stands.
    if (!recorded && !RecordPages(info)) {
        if (mCancelled && mLastError.isEmpty())
            mLastError = QStringLiteral("印刷を取り消しました。");
        if (mCancelled && Report)
            Report(mLastError);
        return false;
    }
    bool ok = false;
    try {
        // The replay runs on the remembered paper, and its printer info is read again for that
        // paper.
        SetPrinterPaper(remembered.x(), remembered.y(), paper.Portrait == 1);
        if (!GetPrinterInfo(info))
            throw EPrinterError("プリンタの用紙の大きさがわかりません。");
        PrintRecorded(settings);
        ok = true;
    } catch (const std::exception& e) {
        Fail(QString::fromUtf8(e.what()));
    }
    // The document's paper is selected again whether the print succeeded or failed.
    SetPrinterPaper(paper.SheetWidth, paper.SheetHeight, paper.Portrait == 1);
    // Printed page files are gone; whatever was not printed goes too.
    ClearTempFiles();
    // A paper the printer refused on the way has been reported; the print still succeeded.
    if (ok)
        mLastError.clear();
    return ok;
}

void TPrintPipeline::PrintRecorded(const TPrintSettings& settings) {
    TPrinterInfo info;
    if (!GetPrinterInfo(info))
        throw EPrinterError("プリンタの用紙の大きさがわかりません。");
    // Geometry is computed again for the printer as it is now; only the origin, printable size and
    // offset are taken from it.
    const TSheetGeometry g = SheetGeometry(*Document.Paper, Document.PageSize, info);
    const QPoint offset = OffsetPixels(settings.OffsetRight, settings.OffsetDown, info);
    const QPoint at = g.Origin;     // where the sheet lies without the offset
    const QPoint target = at + offset; // T's top-left
    const QSize printable(g.Printable.x(), g.Printable.y());

    // CUPS jobs are drawn to files in a folder of their own.
    const TSpoolFolder jobFolder(QStringLiteral("job"));
    TPrintOutput out(jobFolder.path());
    // A print is one job; a very long one is cut into jobs of kSheetsPerJob sheets so the
    // printer starts on the first while the rest is drawn, and the queue holds a few.
    int sheetsInJob = 0;
    // Every sheet goes through here: the first of a job opens it, later ones add pages, and the
    // 500th closes it, so 1,200 sheets become jobs of 500, 500 and 200.
    auto sheet = [&](const std::function<void(QPainter&)>& draw) {
        if (sheetsInJob == 0)
            out.BeginJob(kJobTitle);
        else
            out.NewPage();
        draw(out.Painter());
        if (++sheetsInJob == kSheetsPerJob) {
            out.EndJob();
            sheetsInJob = 0;
        }
    };
    auto loadPage = [](const QString& path, TMetafileEx& page) {
        if (!page.LoadFromFile(path))
            throw EPrinterError(QStringLiteral("一時ファイルを読み込めません: %1").arg(path).toStdString());
    };

    const bool files = !mTempFiles.isEmpty();
    const int count = files ? int(mTempFiles.size()) : mRecorder.PageCount();
    // The range is cut to the pages recorded: with 10 pages, a request for 0 to 12 prints 1 to 10;
    // a first page above the last prints nothing and fails below.
    const int first = settings.PageAll ? 1 : std::max(settings.FirstPage, 1);
    const int last = settings.PageAll ? count : std::min(settings.LastPage, count);
    // Sheets recorded whole (page files) are stretched over the printable area; sheets
    // kept in memory are drawn at their own size.
    const bool stretched = files && UsesPageFiles(Document.Page->PrintType);
    // CUPS makes the copies of a queue's job itself; a PDF holds them, collated.
    const int copies = PrinterIsPdfStandIn() ? std::clamp(LockDeviceMode().Copies, 1, kMaxCopies) : 1;
    // For a queue the copies are made by CUPS from the copies option EndJob sends, so the loop
    // runs once; a PDF repeats the whole range per copy, collated.
    try {
        for (int copy = 0; copy < copies; ++copy) {
            const bool lastCopy = copy + 1 == copies;
            for (int i = first; i <= last; ++i) {
                TMetafileEx loaded;
                const TMetafileEx* page = nullptr;
                QString path;
                if (files) {
                    // Page numbers count from 1, and page i is the i-th page file.
                    path = mTempFiles.at(i - 1);
                    if (!QFile::exists(path))
                        continue; // a page file that has gone is passed over
                    loadPage(path, loaded);
                    page = &loaded;
                } else {
                    page = &mRecorder.GetPage(i - 1);
                }
                if (settings.Turn) {
                    // Page files are turned at the printable size; pages kept in memory are turned
                    // at their own size at the printer's resolution, so 800 pixels recorded at 96
                    // dpi become 5000 at 600 dpi.
                    QSize size = printable;
                    if (!files) {
                        // Unscaled: the page's own size at the printer's resolution.
                        const double sx = double(info.DpiX) / page->DeviceInch().x();
                        const double sy = double(info.DpiY) / page->DeviceInch().y();
                        size = QSize(qRound(page->Width() * sx), qRound(page->Height() * sy));
                    }
                    sheet([&](QPainter& p) { drawTurned(p, *page, size, at, offset, info); });
                } else if (stretched) {
                    sheet([&](QPainter& p) { page->Draw(p, QRectF(QPointF(target), QSizeF(printable))); });
                } else {
                    sheet([&](QPainter& p) { page->Draw(p, QPointF(target)); });
                }
                // Page files are removed as soon as their last copy is drawn, so each one is
                // needed only until then.
                if (files && lastCopy)
                    QFile::remove(path);
            }
        }
        // A last job shorter than kSheetsPerJob is closed here.
        if (sheetsInJob > 0)
            out.EndJob();
    } catch (...) {
        // An open job is dropped, which in PDF mode discards the whole file, and the failure is
        // passed on to the caller.
        if (sheetsInJob > 0)
            out.AbortJob();
        throw;
    }
    // Nothing was printed when the range was empty or every page file had gone.
    if (out.Sheets() == 0)
        throw EPrinterError("印刷するページがありません。");
    QString error;
    // A queue's jobs are already with CUPS; for a PDF this puts the file in place.
    if (!out.Commit(error))
        throw EPrinterError(error.toStdString());
    mPrintedSheets = out.Sheets();
    mPrintJobs = out.Jobs();
    mOutputName = out.Destination();
}

void TPrintPipeline::PreviewPages(const QString& profilePath) {
    mLastError.clear();
    if (!Document.Paper || !Document.Page)
        return;
    const TPriPaper& paper = *Document.Paper;
    if (profilePath.isEmpty())
        SetPrinterPaper(paper.SheetWidth, paper.SheetHeight, paper.Portrait == 1);
    else
        ApplyPrintProfile(profilePath);
    TPrinterInfo info;
    if (!GetPrinterInfo(info) || !RecordPages(info)) {
        if (mCancelled && Report && !mLastError.isEmpty())
            Report(mLastError);
        return;
    }
    int w = paper.SheetWidth, h = paper.SheetHeight;
    // The sheet's width and height are swapped when the paper is not portrait.
    if (paper.Portrait != 1)
        std::swap(w, h);
    // The paper's offsets follow the same swap, scaled by the new width over the sheet width.
    const int offsetX = paper.SheetWidth > 0 ? Trunc(double(paper.OffsetX) * w / paper.SheetWidth) : 0;
    const int offsetY = paper.SheetHeight > 0 ? Trunc(double(paper.OffsetY) * h / paper.SheetHeight) : 0;
    // Margins in printer pixels become tenths of a millimetre by their share of the physical
    // sheet: 100 of 4960 pixels on a 2100 wide sheet give 42.
    auto tenths = [](int pixels, int physical, int size) {
        return physical > 0 ? Trunc(double(pixels) / physical * size) : 0;
    };
    const auto shown = CallCompanion<PrintPreviewDlgFn>(
        companion_names::printUtils, "PrintPreviewDlg", &mRecorder,
        std::int32_t(tenths(info.MarginLeft, info.PhysicalWidth, w)),
        std::int32_t(tenths(info.MarginTop, info.PhysicalHeight, h)),
        std::int32_t(tenths(info.MarginRight, info.PhysicalWidth, w)),
        std::int32_t(tenths(info.MarginBottom, info.PhysicalHeight, h)), std::int32_t(w), std::int32_t(h),
        std::int32_t(Document.MarginColor), std::int16_t(paper.IsWholePage() ? 1 : 0), std::int32_t(offsetX),
        std::int32_t(offsetY), &mTempFiles);
    // A nonzero result from the preview starts the print of what was recorded, with the print
    // dialog shown.
    if (shown && *shown != 0)
        PrintPages(false, true, true, profilePath);
    // The page files go once the preview and any print from it are done.
    ClearTempFiles();
}
