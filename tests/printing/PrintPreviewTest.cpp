/*
 * Tests TPrintPreview, which records drawing into pages at a reference device's pixel size and
 * resolution, along with the paper and metrics helpers in PrinterUtils. A recording runs BeginDoc,
 * then drawing on GetCanvas with NewPage between pages, then EndDoc. Pages can be read with
 * GetPage only after EndDoc, and any misuse raises EPrintPreviewError with the routine's own
 * message. FindPaper is checked on a plain size table. The PdfStandIn fixture selects the PDF
 * output so that paper choice and page metrics have fixed values, and it puts back the page layout
 * it found.
 */
#include "printing/PrintPreview.h"
#include "printing/PrinterUtils.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs f and returns the message of any EPrintPreviewError it raises, or "no error" if it returns
// normally. Any other exception passes through to the test.
std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const EPrintPreviewError& e) {
        return e.what();
    }
    return "no error";
}

TEST(PrintPreview, MisuseRaisesTheRoutinesMessageAndChangesNothing) {
    TPrintPreview idle;
    EXPECT_EQ(errorOf([&] { idle.NewPage(); }), "TPrintPreview.NewPage: not Printing");
    EXPECT_EQ(errorOf([&] { idle.EndDoc(); }), "TPrintPreview.EndDoc: not Printing");
    EXPECT_EQ(errorOf([&] { idle.GetCanvas(); }), "TPrintPreview.GetCanvas: not Printing");
    // With nothing recorded, even index 0 is out of range.
    EXPECT_EQ(errorOf([&] { idle.GetPage(0); }), "TPrinterCanvas.GetPage: Index is out of Range");
    EXPECT_FALSE(idle.Printing());
    EXPECT_EQ(idle.PageCount(), 0);

    TPrintPreview busy;
    // A fixed reference device keeps the page size off the installed printer. Without one, the
    // printer's printable area is used, as the last preview test shows.
    busy.SetReferenceDevice(QSize(100, 100), QPoint(600, 600));
    busy.BeginDoc();
    EXPECT_EQ(errorOf([&] { busy.BeginDoc(); }), "TPrintPreview: BeginDoc: Already Printing");
    EXPECT_EQ(errorOf([&] { busy.GetPage(0); }), "TPrinterPreview.GetPage: Pages cannot be used when printing");
    EXPECT_TRUE(busy.Printing());
    // BeginDoc opens the first page itself, so a document in progress already counts one.
    EXPECT_EQ(busy.PageCount(), 1);
    busy.EndDoc();
    // After EndDoc only index 0 exists. Both one past the end and a negative index are refused.
    EXPECT_EQ(errorOf([&] { busy.GetPage(1); }), "TPrinterCanvas.GetPage: Index is out of Range");
    EXPECT_EQ(errorOf([&] { busy.GetPage(-1); }), "TPrinterCanvas.GetPage: Index is out of Range");
}

TEST(PrintPreview, BeginThenEndLeavesOneEmptyPage) {
    TPrintPreview r;
    r.SetReferenceDevice(QSize(4958, 7017), QPoint(600, 600));
    r.BeginDoc();
    r.EndDoc();
    ASSERT_EQ(r.PageCount(), 1);
    EXPECT_TRUE(r.GetPage(0).IsEmpty());
    // An empty page still carries the reference size in pixels. This is the same 4958 x 7017 that
    // the PDF page reports at 600 dpi in MetricsAreThoseOfAPdfPage.
    EXPECT_EQ(r.GetPage(0).Size(), QSize(4958, 7017));
}

TEST(PrintPreview, PagesAreRecordedInPrinterPixelsAndKeepTheDrawingState) {
    TPrintPreview r;
    r.SetReferenceDevice(QSize(1000, 800), QPoint(600, 600));
    r.BeginDoc();
    QPainter* first = r.GetCanvas();
    // A new canvas writes 9 point text at the printer's resolution.
    EXPECT_EQ(first->font().pointSize(), 9);
    // The canvas reports the reference resolution, so point sizes become printer pixels. For
    // example, 9 pt at 600 dpi is 9 / 72 * 600 = 75 pixels high.
    EXPECT_EQ(first->device()->logicalDpiY(), 600);
    QFont f = first->font();
    f.setPointSize(14);
    first->setFont(f);
    first->setPen(QPen(Qt::red, 5));
    first->fillRect(QRect(0, 0, 100, 100), Qt::black);
    // NewPage carries the font and pen over to the next canvas, as the checks on second show.
    r.NewPage();
    QPainter* second = r.GetCanvas();
    EXPECT_EQ(second->font().pointSize(), 14);
    EXPECT_EQ(second->pen(), QPen(Qt::red, 5));
    second->drawLine(0, 0, 500, 0);
    r.EndDoc();
    ASSERT_EQ(r.PageCount(), 2);
    EXPECT_FALSE(r.GetPage(0).IsEmpty());
    EXPECT_FALSE(r.GetPage(1).IsEmpty());

    // A new recording starts from nothing.
    r.BeginDoc();
    // The second BeginDoc drops the two pages recorded before and keeps only the page it opens.
    r.EndDoc();
    EXPECT_EQ(r.PageCount(), 1);
}

TEST(PrintPreview, WithoutAFixedDeviceThePrintersPrintableAreaIsUsed) {
    TPrinterInfo info;
    // Some printer or the PDF output must be selectable. The page then takes the printable size
    // and the dpi that GetPrinterInfo reports.
    ASSERT_TRUE(GetPrinterInfo(info));
    TPrintPreview r;
    r.BeginDoc();
    r.EndDoc();
    EXPECT_EQ(r.GetPage(0).Size(), QSize(info.PrintableWidth, info.PrintableHeight));
    EXPECT_EQ(r.GetPage(0).DeviceInch(), QPoint(info.DpiX, info.DpiY));
}

TEST(PrinterUtils, FindPaperTakesTheFirstSizeWithinATenthOfAMillimetre) {
    // Sizes are in tenths of a millimetre. The third entry lies within one unit of the first, so
    // list order decides which of them is found.
    const TPaperSizes sizes = {{2100, 2970}, {2159, 2794}, {2101, 2969}};
    struct Case {
        int w, h, expect;
    };
    // 2101 x 2971 is within one unit of entry 0. 2102 x 2970 is two units off entry 0 but one off
    // entry 2. 2159 x 2795 is one off entry 1. Swapped A4, 2103 wide, and 0 x 0 match nothing, so
    // they give -1.
    const Case cases[] = {{2100, 2970, 0}, {2101, 2971, 0}, {2102, 2970, 2}, {2159, 2795, 1},
                          {2970, 2100, -1}, {2103, 2970, -1}, {0, 0, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(FindPaper(sizes, c.w, c.h), c.expect) << c.w << "x" << c.h;
}

// Without an installed printer the PDF output stands in; its behaviour is fixed.
class PdfStandIn : public ::testing::Test {
protected:
    // SetUp selects the PDF output with an empty path, and the layout read right after is the one
    // TearDown puts back.
    void SetUp() override {
        // Whatever printers the machine has, these tests are about the stand-in.
        SelectPdfOutput(QString());
        mKept = CurrentPrinter().pageLayout();
    }
    void TearDown() override {
        // The layout is restored only while the PDF output is still current, so it is never forced
        // onto another printer.
        if (PrinterIsPdfStandIn())
            CurrentPrinter().setPageLayout(mKept);
    }
    // Page layout of the PDF output as SetUp found it.
    QPageLayout mKept;
};

TEST_F(PdfStandIn, ListedPapersAreChosenByNumberAndOthersAreUserDefined) {
    TPaperNumbers numbers;
    TPaperSizes sizes;
    GetPaperNumbers(numbers);
    GetPaperSizes(sizes);
    // Numbers and sizes are parallel lists, one entry per listed paper.
    ASSERT_EQ(numbers.size(), sizes.size());
    EXPECT_TRUE(PrinterOffersUserPaper());

    // Sizes are given in tenths of a millimetre, and the third argument asks for portrait. 2100 x
    // 2970 is A4, chosen by its listed number.
    EXPECT_EQ(SelectPaperOnPrinter(2100, 2970, true), pcListed);
    EXPECT_EQ(CurrentPrinter().pageLayout().pageSize().windowsId(), 9); // A4
    EXPECT_EQ(CurrentPrinter().pageLayout().orientation(), QPageLayout::Portrait);

    // Passing false keeps the listed paper and turns the orientation to landscape.
    EXPECT_EQ(SelectPaperOnPrinter(1820, 2570, false), pcListed);
    EXPECT_EQ(CurrentPrinter().pageLayout().pageSize().windowsId(), 13); // JIS B5
    EXPECT_EQ(CurrentPrinter().pageLayout().orientation(), QPageLayout::Landscape);

    // No listed paper is 120 x 80 mm, so a user-defined size is set to exactly the millimetres
    // given.
    EXPECT_EQ(SelectPaperOnPrinter(1200, 800, true), pcUserDefined);
    const QSizeF mm = CurrentPrinter().pageLayout().pageSize().size(QPageSize::Millimeter);
    EXPECT_DOUBLE_EQ(mm.width(), 120.0);
    EXPECT_DOUBLE_EQ(mm.height(), 80.0);

    // A size of no area cannot be set; the printer keeps what it had.
    EXPECT_EQ(SelectPaperOnPrinter(0, 0, true), pcUserDefined);
    // The width is still the 120 mm set by the previous call.
    EXPECT_DOUBLE_EQ(CurrentPrinter().pageLayout().pageSize().size(QPageSize::Millimeter).width(), 120.0);
}

TEST_F(PdfStandIn, MetricsAreThoseOfAPdfPage) {
    // A4 portrait fixes every number checked below.
    ASSERT_EQ(SelectPaperOnPrinter(2100, 2970, true), pcListed);
    TPrinterInfo info;
    ASSERT_TRUE(GetPrinterInfo(info));
    EXPECT_EQ(info.DpiX, 600);
    EXPECT_EQ(info.PhysicalWidth, 4958);
    EXPECT_EQ(info.PhysicalHeight, 7017);
    EXPECT_GT(info.MarginLeft, 0);
    // The margins split the gap between physical and printable size, so left margin, printable
    // width and right margin add up to the physical width.
    EXPECT_EQ(info.PhysicalWidth - info.PrintableWidth - info.MarginLeft, info.MarginRight);
    EXPECT_EQ(info.PhysicalHeight - info.PrintableHeight - info.MarginTop, info.MarginBottom);
    EXPECT_NEAR(info.PhysicalWidthMM, 209.9, 0.1);
    // At scale 100 the scaled margins equal the plain ones.
    EXPECT_EQ(info.Scale, 100);
    EXPECT_DOUBLE_EQ(info.ScaledMarginLeftMM, info.MarginLeftMM);
    // Turned, the page is wider than high.
    ASSERT_EQ(SelectPaperOnPrinter(2100, 2970, false), pcListed);
    ASSERT_TRUE(GetPrinterInfo(info));
    // Landscape swaps the sides, so the page is 7017 pixels across.
    EXPECT_EQ(info.PhysicalWidth, 7017);
}

} // namespace
