// The print pipeline: which cells each print type fills on how many sheets, where the
// sheet lands with offsets and the half turn, page ranges, temporary page files and
// cancelling, checked on the PDF that comes out (pdftoppm renders it, zbar reads it).
#include "PrintFixtures.h"

#include "merge/RecordUnit.h"
#include "objects/PriPortal.h"
#include "printing/PrintPipeline.h"
#include "printing/PrintPreview.h"
#include "printing/PrinterUtils.h"
#include "support/TestSupport.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QPainter>
#include <QTransform>

#include <gtest/gtest.h>

#include <random>

using namespace print_fixtures;

namespace {

constexpr int kDpi = 150; // rendering for looking at cells

// A record file of `n` groups, keys K0.., one row each unless `rows` says otherwise.
QString recordFile(const QTemporaryDir& dir, const QString& name, int n, int rowsEach = 1) {
    QByteArray text;
    for (int g = 0; g < n; ++g)
        for (int r = 0; r < rowsEach; ++r)
            text += "K" + QByteArray::number(g) + "\tvalue" + QByteArray::number(r) + "\r\n";
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text);
    return path;
}

// One print to PDF of a document through the pipeline, as the tool and the window run it:
// the document loaded from the template it was written to.
struct Printer {
    QTemporaryDir dir;
    TPriDocument doc;
    TRecordUnit records;
    TPrintPreview recorder;
    TPrintPipeline pipeline;
    QString pdf;

    explicit Printer(int printType, const TPriPaper& paper = labelSheet()) : Printer(qrDocument(printType, paper)) {}
    explicit Printer(TDoc built) : pipeline(recorder, TPrintDocument(load(built), 0)) {
        pdf = dir.filePath(QStringLiteral("out.pdf"));
        pipeline.Document.RecordUnit = &records;
        pipeline.Progress = [](int, int) { return true; };
        pipeline.Report = [this](const QString& text) { reported << text; };
        SelectPdfOutput(pdf, 600);
        pipeline.SetPrinterPaper(doc.PrintPaper.SheetWidth, doc.PrintPaper.SheetHeight, doc.PrintPaper.Portrait == 1);
    }
    TPriDocument& load(TDoc& built) {
        EXPECT_TRUE(loadDocument(built, dir.filePath(QStringLiteral("in.tda")), doc));
        return doc;
    }
    TPriData& page() { return *doc.CurrentPage(); }
    void useRecords(int n, int rowsEach = 1) {
        records.AddFile(recordFile(dir, QStringLiteral("r1.txt"), n, rowsEach));
        page().RecordFile1 = QStringLiteral("r1.txt");
    }
    bool print(const TPrintSettings& settings = {}) { return pipeline.PrintWithSettings(settings, false); }
    QStringList reported;
};

std::vector<bool> cells(std::initializer_list<int> filled, int count = 6) {
    std::vector<bool> v(size_t(count), false);
    for (int i : filled)
        v[size_t(i)] = true;
    return v;
}

} // namespace

// --- the cell walk of every print type, as planned -------------------------------------------

TEST(PrintPlan, GroupPagesTakeEnoughPagesForTheirDetailRows) {
    const struct {
        int detail, rows, pages;
    } cases[] = {{23, 10, 3}, {20, 10, 2}, {0, 10, 1}, {-1, 10, 1}, {5, 1000000, 1}, {1, 1, 1}, {2, 1, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(GroupPageCount(c.detail, c.rows), c.pages) << c.detail << " rows of " << c.rows;
}

TEST(PrintPlan, EachPrintTypeFillsItsCellsOnItsSheets) {
    // 5 columns x 2 rows unless said otherwise; a sheet is written as its cell indexes.
    struct Case {
        const char* name;
        TPlanInput in;
        std::vector<std::vector<int>> sheets; // row * columns + column, -1 background only
    };
    auto input = [](int type, int records, int startRow = 0, int startCol = 0, bool sample = false) {
        TPlanInput in;
        in.PrintType = type;
        in.Rows = 2;
        in.Columns = 5;
        in.StartRow = startRow;
        in.StartColumn = startCol;
        in.Records = records;
        in.SampleMode = sample;
        return in;
    };
    TPlanInput groups = input(1, 2);
    groups.DetailRows = {23, 20};
    groups.PortalRows = 10;
    const std::vector<Case> cases = {
        {"single sheet", input(0, 0), {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}},
        {"unknown type is a single sheet", input(9, 0), {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}},
        {"group pages: 3 + 2 pages, the first cell", groups, {{0}, {0}, {0}, {0}, {0}}},
        {"record sheets from row 2 column 4", input(2, 2, 1, 3), {{8, 9}, {8, 9}}},
        {"type 5 is record sheets", input(5, 1, 0, 0), {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}},
        {"record flow from row 2 column 3: 7 skipped, then a second sheet",
         input(3, 10, 1, 2),
         {{7, 8, 9}, {0, 1, 2, 3, 4, 5, 6, -7, -8, -9}}},
        {"record flow that fills one sheet exactly", input(3, 10), {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}},
        {"group flow: 12 groups on two sheets", input(4, 12), {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 1}}},
        {"group flow in sample mode: one full sheet", input(4, 0, 0, 0, true), {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}},
        {"record sheets in sample mode: one sheet", input(2, 0, 0, 0, true), {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}},
        {"record flow in sample mode: the sample once, from the start cell", input(3, 0, 0, 2, true),
         {{2, -3, -4, -5, -6, -7, -8, -9}}},
        {"group pages in sample mode: two groups", input(1, 0, 0, 0, true), {{0}, {0}}},
        {"a start cell past the sheet is its last cell", input(2, 1, 7, 9), {{9}}},
    };
    for (const Case& c : cases) {
        const auto sheets = PlanSheets(c.in);
        std::vector<std::vector<int>> got;
        for (const auto& s : sheets) {
            std::vector<int> cellsOf;
            for (const TCellPlan& cell : s) {
                const int index = cell.Row * 5 + cell.Column;
                cellsOf.push_back(cell.BackgroundOnly ? -index : index);
            }
            got.push_back(cellsOf);
        }
        // -0 cannot be told from 0; no background-only cell is ever cell 0 here.
        EXPECT_EQ(got, c.sheets) << c.name;
    }
}

TEST(PrintPlan, RecordFlowPlacesEveryRecordOnceInOrder) {
    // Any sheet, start cell and record count: each record lands in exactly one cell, in
    // order, none before the start cell, and no sheet more than needed.
    std::mt19937 random(1234);
    for (int round = 0; round < 300; ++round) {
        TPlanInput in;
        in.PrintType = 3;
        in.SampleMode = false;
        in.Rows = 1 + int(random() % 6);
        in.Columns = 1 + int(random() % 6);
        in.StartRow = int(random() % in.Rows);
        in.StartColumn = int(random() % in.Columns);
        in.Records = int(random() % 40);
        const auto sheets = PlanSheets(in);
        const int cells = in.Rows * in.Columns;
        const int skipped = in.StartRow * in.Columns + in.StartColumn;
        int next = 0;
        for (size_t s = 0; s < sheets.size(); ++s)
            for (const TCellPlan& c : sheets[s]) {
                const int index = c.Row * in.Columns + c.Column;
                if (s == 0) {
                    ASSERT_GE(index, skipped);
                }
                if (!c.BackgroundOnly) {
                    ASSERT_EQ(c.Record, next++);
                }
            }
        EXPECT_EQ(next, in.Records);
        const int needed = in.Records == 0 ? 0 : (skipped + in.Records + cells - 1) / cells;
        EXPECT_EQ(int(sheets.size()), needed);
    }
}

TEST(PrintPlan, OffsetsAreWholeMillimetresInPrinterPixels) {
    TPrinterInfo info;
    info.DpiX = info.DpiY = 600;
    EXPECT_EQ(OffsetPixels(10, -5, info), QPoint(236, -118));
    EXPECT_EQ(OffsetPixels(0, 0, info), QPoint(0, 0));
    EXPECT_EQ(OffsetPixels(-999, 999, info), QPoint(-23598, 23598));
}

// --- printed sheets ------------------------------------------------------------------------------

TEST(PrintPipeline, EachPrintTypePrintsItsSheetsWithCodesInTheRightCells) {
    struct Case {
        const char* name;
        int type;
        int records;
        int startRow, startCol; // 0-based
        std::vector<std::vector<bool>> pages;
    };
    const std::vector<Case> cases = {
        {"single sheet", 0, 0, 0, 0, {cells({0, 1, 2, 3, 4, 5})}},
        {"group pages: two groups, one label a page", 1, 2, 0, 0, {cells({0}), cells({0})}},
        {"record sheets: two records from the second row", 2, 2, 1, 0, {cells({2, 3, 4, 5}), cells({2, 3, 4, 5})}},
        {"record flow: four records from row 2 column 2", 3, 4, 1, 1, {cells({3, 4, 5}), cells({0})}},
        {"group flow: three groups", 4, 3, 0, 0, {cells({0, 1, 2})}},
        {"type 5 in sample mode", 5, 0, 2, 1, {cells({5})}},
    };
    for (const Case& c : cases) {
        Printer p(c.type);
        if (c.records > 0)
            p.useRecords(c.records);
        p.pipeline.StartSeatX = c.startCol;
        p.pipeline.StartSeatY = c.startRow;
        ASSERT_TRUE(p.print()) << c.name << ": " << p.pipeline.LastError().toStdString();
        ASSERT_EQ(pdfPageCount(p.pdf), int(c.pages.size())) << c.name;
        EXPECT_EQ(p.pipeline.PrintedSheets(), int(c.pages.size())) << c.name;
        for (size_t i = 0; i < c.pages.size(); ++i)
            EXPECT_EQ(cellsWithCode(renderPdf(p.pdf, int(i) + 1, kDpi), p.doc.PrintPaper, kDpi), c.pages[i])
                << c.name << ", sheet " << i + 1;
        // The page files went with the print.
        EXPECT_TRUE(p.pipeline.TempFiles().isEmpty()) << c.name;
    }
}

TEST(PrintPipeline, APdfPageIsTheSheetItsPaperNames) {
    Printer p(0);
    ASSERT_TRUE(p.print());
    const QSizeF pts = pdfPageSize(p.pdf);
    EXPECT_NEAR(pts.width(), 595.3, 0.5);
    EXPECT_NEAR(pts.height(), 841.9, 0.5);
}

TEST(PrintPipeline, PageRangesAreClampedToWhatWasRecorded) {
    // Group pages record one page a group: 4 groups, 4 pages.
    const struct {
        int first, last, printed;
    } ranges[] = {{3, 9, 2}, {1, 1, 1}, {2, 4, 3}};
    for (const auto& r : ranges) {
        Printer p(1);
        p.useRecords(4);
        TPrintSettings s;
        s.PageAll = false;
        s.FirstPage = r.first;
        s.LastPage = r.last;
        ASSERT_TRUE(p.print(s)) << r.first << ".." << r.last;
        EXPECT_EQ(pdfPageCount(p.pdf), r.printed) << r.first << ".." << r.last;
    }
    // Record sheets print their page files in the range and delete them: 3 records, pages 2..9.
    Printer files(2);
    files.useRecords(3);
    TPrintSettings s;
    s.PageAll = false;
    s.FirstPage = 2;
    s.LastPage = 9;
    ASSERT_TRUE(files.print(s));
    EXPECT_EQ(pdfPageCount(files.pdf), 2);
    EXPECT_EQ(files.pipeline.RecordedSheets(), 3);
}

TEST(PrintPipeline, AFirstPageAfterTheLastPrintsNothingAndLeavesNoFile) {
    Printer p(1);
    p.useRecords(4);
    TPrintSettings s;
    s.PageAll = false;
    s.FirstPage = 3;
    s.LastPage = 2;
    EXPECT_FALSE(p.print(s));
    EXPECT_FALSE(QFile::exists(p.pdf));
    EXPECT_FALSE(p.pipeline.LastError().isEmpty());
}

TEST(PrintPipeline, RecordSheetsKeepEachSheetInAPrivatePageFile) {
    Printer p(2);
    p.useRecords(3);
    TPrinterInfo info;
    ASSERT_TRUE(GetPrinterInfo(info));
    ASSERT_TRUE(p.pipeline.RecordPages(info));
    const QStringList files = p.pipeline.TempFiles();
    ASSERT_EQ(files.size(), 3);
    for (int n = 0; n < 3; ++n)
        EXPECT_EQ(QFileInfo(files[n]).fileName(), QStringLiteral("PTemp%1.TMP").arg(n));
    // One folder made for the job, readable by its owner only.
    const QFileInfo folder(QFileInfo(files[0]).absolutePath());
    EXPECT_EQ(folder.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther |
                                      QFile::ExeGroup | QFile::ExeOther),
              QFile::Permissions());
    EXPECT_NE(folder.absoluteFilePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    // The next recording clears them, folder and all.
    ASSERT_TRUE(p.pipeline.RecordPages(info));
    for (const QString& f : files)
        EXPECT_FALSE(QFile::exists(f));
    p.pipeline.ClearTempFiles();
    EXPECT_FALSE(QDir(folder.absoluteFilePath()).exists());
}

// A long run of any merge type holds one sheet in memory at a time: every finished sheet
// goes to its page file.
TEST(PrintPipeline, EveryMergeTypeKeepsFinishedSheetsInPageFiles) {
    const struct {
        int type, records, rowsEach, sheets;
    } cases[] = {{1, 5, 1, 5}, {2, 3, 1, 3}, {3, 20, 1, 4}, {4, 20, 1, 4}, {5, 20, 1, 20}};
    TPrinterInfo info;
    ASSERT_TRUE(GetPrinterInfo(info));
    for (const auto& c : cases) {
        Printer p(c.type);
        p.useRecords(c.records, c.rowsEach);
        ASSERT_TRUE(p.pipeline.RecordPages(info)) << c.type;
        EXPECT_EQ(p.pipeline.RecordedSheets(), c.sheets) << c.type;
        EXPECT_EQ(p.pipeline.TempFiles().size(), c.sheets) << c.type;
        EXPECT_LE(p.recorder.PageCount(), 1) << c.type;
        p.pipeline.ClearTempFiles();
    }
}

TEST(PrintPipeline, OffsetsMoveTheSheetByWholePrinterPixels) {
    // At 600 dpi the first label's QR code, found in a window around it, moves by exactly
    // the offset in printer pixels.
    const QRect window(300, 600, 1400, 1400); // around cell (0, 0)'s code, 600 dpi pixels
    auto codeBox = [&](int right, int down) {
        Printer p(0);
        TPrintSettings s;
        s.OffsetRight = right;
        s.OffsetDown = down;
        EXPECT_TRUE(p.print(s));
        return inkBox(renderPdf(p.pdf, 1, 600, window));
    };
    const QRect base = codeBox(0, 0);
    ASSERT_FALSE(base.isEmpty());
    // The code sits where the paper puts the label, (20 + 12.7) mm and (30 + 12.7) mm, past
    // its quiet zone of 4 modules (a version 1 symbol: 29 modules over 600 pixels).
    const double quiet = 4 * 600 / 29.0;
    EXPECT_NEAR(window.x() + base.x(), 327 * 600 / 254.0 + quiet, 7);
    EXPECT_NEAR(window.y() + base.y(), 427 * 600 / 254.0 + quiet, 7);
    const struct {
        int right, down;
    } offsets[] = {{10, -5}, {-3, 7}, {1, 1}};
    for (const auto& o : offsets) {
        const QRect moved = codeBox(o.right, o.down);
        TPrinterInfo info;
        info.DpiX = info.DpiY = 600;
        const QPoint expected = OffsetPixels(o.right, o.down, info);
        EXPECT_EQ(moved.topLeft() - base.topLeft(), expected) << o.right << ", " << o.down;
        EXPECT_EQ(moved.size(), base.size());
    }
}

namespace {

// The share of pixels that differ by more than a shade between two renderings.
double differingShare(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return 1.0;
    const QImage ga = a.convertToFormat(QImage::Format_Grayscale8), gb = b.convertToFormat(QImage::Format_Grayscale8);
    qint64 differ = 0;
    for (int y = 0; y < ga.height(); ++y) {
        const uchar* la = ga.constScanLine(y);
        const uchar* lb = gb.constScanLine(y);
        for (int x = 0; x < ga.width(); ++x)
            differ += std::abs(la[x] - lb[x]) > 64;
    }
    return double(differ) / (qint64(ga.width()) * ga.height());
}

} // namespace

TEST(PrintPipeline, TheTurnIsTheExactHalfTurnOfTheSheetAndOffsetsMoveItAlike) {
    // The code of one label, found at 600 dpi in the plain print, must lie turned exactly
    // where the half turn of the paper puts it, to the printer pixel, and move by the
    // offset like the plain print does. The whole sheet must look like the turned plain
    // sheet, too. Single sheets are drawn unscaled, record sheets stretched from files.
    const struct {
        int type, row, column;
    } cases[] = {{0, 0, 0}, {0, 2, 1}, {2, 2, 0}};
    // pdftoppm may put an image edge one pixel either way of where the PDF has it.
    auto near = [](const QRect& a, const QRect& b) {
        return std::abs(a.left() - b.left()) <= 1 && std::abs(a.top() - b.top()) <= 1 &&
               std::abs(a.right() - b.right()) <= 1 && std::abs(a.bottom() - b.bottom()) <= 1;
    };
    for (const auto& c : cases) {
        auto print = [&](bool turn, int right, int down) {
            TDoc d = qrDocument(c.type);
            d.page().Objects.clear();
            d.page().Append(qr(QStringLiteral("TURN"), 100, 60));
            auto p = std::make_unique<Printer>(std::move(d));
            p->pipeline.StartSeatY = 2; // record sheets start in the last row
            TPrintSettings s;
            s.Turn = turn;
            s.OffsetRight = right;
            s.OffsetDown = down;
            EXPECT_TRUE(p->print(s)) << p->pipeline.LastError().toStdString();
            return p;
        };
        TPrinterInfo info;
        auto plain = print(false, 0, 0);
        ASSERT_TRUE(GetPrinterInfo(info));
        const int w = info.PhysicalWidth, h = info.PhysicalHeight;
        const QRect window = cellRect(plain->doc.PrintPaper, c.row, c.column, 600);
        const QRect code = inkBox(renderPdf(plain->pdf, 1, 600, window)).translated(window.topLeft());
        ASSERT_FALSE(code.isEmpty());
        const QRect turnedWindow(QPoint(w - 1 - window.right(), h - 1 - window.bottom()), window.size());
        const QRect expected(QPoint(w - 1 - code.right(), h - 1 - code.bottom()), code.size());
        auto turned = print(true, 0, 0);
        EXPECT_TRUE(near(inkBox(renderPdf(turned->pdf, 1, 600, turnedWindow)).translated(turnedWindow.topLeft()),
                         expected))
            << "type " << c.type << ", cell " << c.row << "," << c.column;
        auto moved = print(true, 10, -5);
        EXPECT_TRUE(near(inkBox(renderPdf(moved->pdf, 1, 600, turnedWindow)).translated(turnedWindow.topLeft()),
                         expected.translated(236, -118)))
            << "type " << c.type << ", cell " << c.row << "," << c.column;
        // The sheet as a whole, coarsely: rendering rounds differently at 100 dpi.
        const QImage halfTurn = renderPdf(plain->pdf, 1, 100).transformed(QTransform().rotate(180));
        EXPECT_LT(differingShare(renderPdf(turned->pdf, 1, 100), halfTurn), 0.02) << "type " << c.type;
    }
}

TEST(PrintPipeline, PortalRowsRepeatTheObjectsOfTheFirstRow) {
    // Group flow: a portal of 3 rows over the top of the label, a QR code in its first
    // row; the code appears three times, one row height apart.
    TDoc d = qrDocument(4);
    TPriData& page = d.page();
    page.Objects.clear();
    auto portal = std::make_unique<TPriPortal>();
    portal->Rows = 3;
    portal->MmLeft = 0;
    portal->MmTop = 0;
    portal->MmWidth = 800;
    portal->MmHeight = 540;
    page.Append(std::move(portal));
    page.Append(qr(QStringLiteral("ROW"), 127, 0));
    page.At(1)->MmHeight = page.At(1)->MmWidth = 160;
    Printer p(std::move(d));
    p.useRecords(1);
    ASSERT_TRUE(p.print());
    const QImage sheet = renderPdf(p.pdf, 1, kDpi);
    const QRect cell = cellRect(p.doc.PrintPaper, 0, 0, kDpi);
    int found = 0;
    for (int k = 0; k < 3; ++k) {
        const int rowHeight = cell.height() * 540 / 600 / 3;
        const QRect row(cell.x(), cell.y() + k * rowHeight, cell.width(), rowHeight);
        const auto symbols = ZbarRead(sheet.copy(row), TZbarLook::QR, 8);
        found += symbols.size() == 1 && symbols.front().data == "ROW";
    }
    EXPECT_EQ(found, 3);
}

TEST(PrintPipeline, CancellingRecordSheetsPrintsNothingAndLeavesNoFile) {
    Printer p(2);
    p.useRecords(200);
    int steps = 0;
    p.pipeline.Progress = [&](int, int maximum) {
        EXPECT_EQ(maximum, 200 * 6);
        return ++steps < 500; // cancelled on the 84th sheet
    };
    // The job's own temporary folder, to see that nothing is left in it.
    QTemporaryDir tmp;
    bool printed = true;
    {
        testing_support::ScopedEnv tmpEnv("TMPDIR", QFile::encodeName(tmp.path()));
        testing_support::ScopedEnv cacheEnv("XDG_CACHE_HOME", QFile::encodeName(tmp.path()));
        printed = p.print();
    }
    EXPECT_FALSE(printed);
    EXPECT_TRUE(p.pipeline.Cancelled());
    EXPECT_FALSE(p.pipeline.LastError().isEmpty());
    EXPECT_EQ(steps, 500);
    EXPECT_FALSE(QFile::exists(p.pdf));
    EXPECT_TRUE(p.pipeline.TempFiles().isEmpty());
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("sorvela")});
    EXPECT_EQ(QDir(tmp.path() + QStringLiteral("/sorvela/temp")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList());
    EXPECT_EQ(QDir(p.dir.path()).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden).size(), 0);
}

TEST(PrintPipeline, CancellingASingleSheetStillPrintsTheCellsRecorded) {
    Printer p(0);
    p.pipeline.Progress = [](int done, int) { return done < 3; };
    ASSERT_TRUE(p.print());
    EXPECT_EQ(cellsWithCode(renderPdf(p.pdf, 1, kDpi), p.doc.PrintPaper, kDpi), cells({0, 1, 2}));
}

TEST(PrintPipeline, AnOutputFolderThatIsNotThereFailsWithoutAFile) {
    Printer p(0);
    const QString pdf = p.dir.filePath(QStringLiteral("missing/out.pdf"));
    SelectPdfOutput(pdf, 600);
    EXPECT_FALSE(p.print());
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_TRUE(p.pipeline.LastError().contains(QStringLiteral("フォルダ"))) << p.pipeline.LastError().toStdString();
}

TEST(PrintPipeline, AFailedPrintKeepsAnOlderPdfOfThatName) {
    Printer p(1);
    p.useRecords(2);
    QFile old(p.pdf);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("older");
    old.close();
    TPrintSettings s;
    s.PageAll = false;
    s.FirstPage = 5;
    s.LastPage = 9;
    EXPECT_FALSE(p.print(s));
    QFile again(p.pdf);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), QByteArray("older"));
}
