#include "canvas/PriPaint.h"
#include "canvas/PriScrollbox.h"
#include "objects/DragFeedback.h"
#include "objects/PriLine.h"
#include "printing/PrinterUtils.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPageLayout>
#include <QPrinter>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kGrid = qRgb(192, 192, 192);
const QRgb kMargin = qRgb(255, 0, 0);
const QRgb kBlue = qRgb(0, 0, 255);

// A plain object that fills its bounds and draws its focus, counting what it is asked.
class Box : public TPriBase {
public:
    explicit Box(TObjectNumber kind = OBJECT_SHAPE) : TPriBase(kind) {}
    int draws = 0;
    int outlines = 0;
    void DrawObject(TBltMode, QPainter& canvas) override {
        ++draws;
        canvas.fillRect(QRect(Left, Top, Width, Height), Qt::blue);
        DrawFocus(canvas);
    }
    void DrawDragOutline(QPainter& canvas, QPoint viewSize, QPoint pageSize) override {
        ++outlines;
        TPriBase::DrawDragOutline(canvas, viewSize, pageSize);
    }
};

// Stand-ins whose centre, once selected, is a handle of their own kind: the angle handle
// of turned text, a table's third column line.
bool centreHandle(const TPriBase& o, QPoint pt, int handle, int& index) {
    if (!o.ForcusCheck() || pt != QPoint(o.Left + o.Width / 2, o.Top + o.Height / 2))
        return false;
    index = handle;
    return true;
}

class Turn : public Box, public TTurnFeedback {
public:
    Turn() : Box(OBJECT_EFFECTLABEL) {}
    int previews = 0;
    void DrawTurnPreview(QPainter&, QPoint, QPoint) override { ++previews; }
    bool PtInHandle(QPoint pt, int& index) const override {
        return centreHandle(*this, pt, hnAngle, index) || Box::PtInHandle(pt, index);
    }
};

class Table : public Box, public TTableLineFeedback {
public:
    Table() : Box(OBJECT_TABLE) {}
    bool PtInHandle(QPoint pt, int& index) const override {
        return centreHandle(*this, pt, hnTableColumnLine + 3, index) || Box::PtInHandle(pt, index);
    }
    int code = 0;
    QPoint at;
    bool CanDragLine(QPoint, int) const override { return true; }
    void DrawDragLine(QPainter&, int c, QPoint, QPoint, QPoint p) override {
        code = c;
        at = p;
    }
};

using testing_support::SingleLabelPaper;

// A document in a scroll box, as the main window holds it.
struct Doc {
    explicit Doc(const TPriPaper& paper) {
        box.resize(1000, 800);
        canvas = new TPriPaint(box.Client());
        canvas->SetPaper(paper);
    }
    template <typename T = Box>
    T* add(QRect bounds) {
        auto* o = static_cast<T*>(canvas->CurrentPage()->Append(std::make_unique<T>()));
        o->SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
        o->ScreenToMm(canvas->PageSize(), 96);
        return o;
    }
    void layout(TBltSize zoom) {
        canvas->BltSizeCheck = zoom;
        canvas->LayoutView(QPoint(10, 10), QPoint(980, 775));
        canvas->SetViewRect(0, 0, canvas->width(), canvas->height());
    }
    QImage& view() { return canvas->DisplayBitmap(); }
    // The mouse on the canvas, in view pixels.
    void send(QEvent::Type type, QPoint at, Qt::KeyboardModifiers mods = {}) {
        const bool press = type == QEvent::MouseButtonPress;
        QMouseEvent e(type, QPointF(at), QPointF(canvas->mapToGlobal(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      press || type == QEvent::MouseMove ? Qt::LeftButton : Qt::NoButton, mods);
        QCoreApplication::sendEvent(canvas, &e);
    }
    void press(QPoint at, Qt::KeyboardModifiers mods = {}) { send(QEvent::MouseButtonPress, at, mods); }
    void move(QPoint at, Qt::KeyboardModifiers mods = {}) { send(QEvent::MouseMove, at, mods); }
    void release(QPoint at, Qt::KeyboardModifiers mods = {}) { send(QEvent::MouseButtonRelease, at, mods); }
    void click(QPoint at, Qt::KeyboardModifiers mods = {}) {
        press(at, mods);
        release(at, mods);
    }
    QPoint centreInView(const TPriBase* o) const {
        return canvas->LayoutToView({o->Left + o->Width / 2, o->Top + o->Height / 2});
    }
    TPriScrollbox box;
    TPriPaint* canvas;
};

TEST(CanvasView, GeometryForEveryZoom) {
    struct Case {
        const char* name;
        TBltSize zoom;
        QPoint page, label, origin, available;
        QRect expect;
    };
    const Case cases[] = {
        // 600 x 400 at 200 % is 1200 x 800; too big to centre, it starts at the origin.
        {"200%", bs200, {600, 400}, {1588, 1058}, {35, 35}, {1000, 700}, {35, 35, 1200, 800}},
        {"300%", bs300, {100, 50}, {265, 132}, {10, 10}, {1000, 700}, {360, 285, 300, 150}},
        {"400%", bs400, {100, 50}, {265, 132}, {10, 10}, {1000, 700}, {310, 260, 400, 200}},
        // Centred when the margin beats the origin...
        {"centred", bsNormal, {300, 200}, {793, 529}, {10, 10}, {1000, 700}, {360, 260, 300, 200}},
        // ...else left at the origin: (1000 - 980) div 2 = 10 is not more than 10.
        {"margin equal to origin", bsNormal, {980, 200}, {2593, 529}, {10, 10}, {1000, 700}, {10, 260, 980, 200}},
        // Landscape label, height fits: 5 pixels short of the width, centred vertically.
        {"fit wide", bsStretch, {453, 302}, {1200, 800}, {35, 35}, {1000, 900}, {35, 35 + 117, 995, 666}},
        // Landscape label too high: the height fills, the width follows by integer division.
        {"fit wide, height bound", bsStretch, {453, 302}, {1200, 800}, {35, 35}, {1000, 500}, {35 + 125, 35, 750, 500}},
        {"fit tall", bsStretch, {377, 566}, {1000, 1500}, {10, 10}, {800, 600}, {210, 10, 400, 595}},
        {"fit tall, width bound", bsStretch, {377, 566}, {1000, 1500}, {10, 10}, {300, 600}, {10, 85, 300, 450}},
        {"fit square", bsStretch, {377, 377}, {1000, 1000}, {0, 0}, {800, 600}, {100, 0, 600, 595}},
        // A label of no size cannot be fitted and shows at 100 %.
        {"fit nothing", bsStretch, {3, 3}, {0, 0}, {10, 10}, {100, 100}, {58, 58, 3, 3}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TPriPaint::ViewGeometry(c.zoom, c.page, c.label, c.origin, c.available), c.expect) << c.name;
}

TEST(CanvasView, LayoutSizesTheControlAndItsBitmapAndUpdatesTheObjects) {
    Doc d(SingleLabelPaper(1588, 1058)); // 600 x 399 layout pixels
    Box* box = d.add(QRect(0, 0, 10, 10));
    box->MmLeft = 254; // one inch: 96 layout pixels once laid out
    d.box.horizontalScrollBar()->setRange(0, 500);
    d.box.horizontalScrollBar()->setValue(100);
    d.canvas->BltSizeCheck = bs200;
    d.canvas->LayoutView(QPoint(35, 35), QPoint(1000, 700));
    EXPECT_EQ(d.box.HorzPosition(), 0);
    EXPECT_EQ(d.canvas->geometry(), QRect(35, 35, 1200, 798));
    EXPECT_EQ(d.view().size(), QSize(1200, 798));
    EXPECT_EQ(box->Left, 96);
    EXPECT_EQ(box->BackImage, &d.view());

    // View and layout pixels at 200 %, rounded half to even.
    EXPECT_EQ(d.canvas->ViewToLayout(QPoint(101, 4)), QPoint(50, 2));
    EXPECT_EQ(d.canvas->ViewToLayout(QPoint(103, 6)), QPoint(52, 3));
    EXPECT_EQ(d.canvas->LayoutToView(QPoint(25, 7)), QPoint(50, 14));

    // The visible rectangle stays within the control.
    d.canvas->SetViewRect(10, 20, 5000, 5000);
    EXPECT_EQ(d.canvas->ViewRect, (TRect{10, 20, 1200, 798}));
}

TEST(CanvasView, PrinterMarginsAreScaledToThePageAndTruncated) {
    TPrinterInfo info;
    info.PhysicalWidth = 4958;
    info.PhysicalHeight = 7017;
    info.MarginLeft = 83;
    info.MarginTop = 100;
    info.PrintableWidth = 4792;
    info.PrintableHeight = 6851;
    // right 4958 - 4792 - 83 = 83, bottom 7017 - 6851 - 100 = 66
    EXPECT_EQ(TPriPaint::MarginsFromPrinter(info, QPoint(793, 1122)), (TRect{13, 15, 13, 10}));
    info.PhysicalWidth = 0;
    EXPECT_EQ(TPriPaint::MarginsFromPrinter(info, QPoint(793, 1122)), TRect{});
}

TEST(CanvasView, SelectingThePaperReadsTheMarginsAgain) {
    // The PDF stand-in's metrics are fixed; a printer installed on the machine must not
    // switch this test off.
    SelectPdfOutput(QString());
    const QPageLayout kept = CurrentPrinter().pageLayout();
    Doc d(SingleLabelPaper(2100, 2970));
    d.canvas->SelectPrinterPaper(2100, 2970, true);
    // A PDF page keeps 10 points at each edge: 83 of 4958 pixels of a 793 pixel page.
    EXPECT_EQ(d.canvas->PrintMargins, (TRect{13, 13, 13, 13}));
    CurrentPrinter().setPageLayout(kept);
}

TEST(CanvasView, HandlesGrowWithTheZoom) {
    Doc d(SingleLabelPaper(1588, 1058));
    Box* box = d.add(QRect(100, 100, 40, 30));
    d.canvas->SelectObject(box);
    d.layout(bs200);
    d.canvas->Redraw(false, true);
    // Handle 0 is the 7 x 7 square at (97, 97) of the page: 14 x 14 at (194, 194).
    const QImage& v = d.view();
    for (int y = 194; y < 208; ++y)
        for (int x = 194; x < 208; ++x)
            ASSERT_EQ(v.pixel(x, y), qRgb(0, 0, 0)) << x << "," << y;
    EXPECT_NE(v.pixel(193, 200), qRgb(0, 0, 0));
    EXPECT_NE(v.pixel(200, 193), qRgb(0, 0, 0));
    EXPECT_NE(v.pixel(208, 190), qRgb(0, 0, 0));
    // Inside the box, its own colour, stretched.
    EXPECT_EQ(v.pixel(250, 230), kBlue);
}

TEST(CanvasView, OnlyLiveObjectsInTheRebuiltAreaAreDrawn) {
    Doc d(SingleLabelPaper(1588, 1058));
    Box* left = d.add(QRect(10, 10, 20, 20));
    Box* right = d.add(QRect(500, 10, 20, 20));
    Box* deleted = d.add(QRect(12, 12, 5, 5));
    deleted->UndoCheck = true;
    d.layout(bsNormal);
    d.canvas->Redraw(false, true);
    EXPECT_EQ(left->draws, 1);
    EXPECT_EQ(right->draws, 1);
    EXPECT_EQ(deleted->draws, 0);
    // Only the left part is visible: the right object is not even asked.
    d.canvas->SetViewRect(0, 0, 100, 100);
    d.canvas->Redraw(false, false);
    EXPECT_EQ(left->draws, 2);
    EXPECT_EQ(right->draws, 1);
    EXPECT_EQ(deleted->draws, 0);
    EXPECT_EQ(d.view().pixel(14, 14), kBlue); // under the deleted one, the live one shows
}

TEST(CanvasView, TheBackgroundShowsUnlessSwitchedOff) {
    Doc d(SingleLabelPaper(1000, 500));
    TPriData* page = d.canvas->CurrentPage();
    page->Background = QImage(40, 20, QImage::Format_RGB32);
    page->Background.fill(Qt::green);
    d.canvas->BltMarginCheck = false;
    d.layout(bs200);
    d.canvas->Redraw(false, true);
    EXPECT_EQ(d.view().pixel(300, 200), qRgb(0, 255, 0));
    page->ShowBackground = 0;
    d.canvas->Redraw(false, true);
    EXPECT_EQ(d.view().pixel(300, 200), kWhite);
}

// Red pixels down one column of the display bitmap.
int redInColumn(const QImage& img, int x) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        n += img.pixel(x, y) == kMargin;
    return n;
}

TEST(CanvasView, TheMarginFrameIsForSingleLabelsInLayoutModeOnly) {
    struct Case {
        const char* name;
        int columns;
        TBltMode mode;
        bool check;
        bool shown;
    };
    const Case cases[] = {{"single label", 1, bmLayout, true, true},
                          {"several labels", 2, bmLayout, true, false},
                          {"browse mode", 1, bmBrowse, true, false},
                          {"switched off", 1, bmLayout, false, false}};
    for (const Case& c : cases) {
        TPriPaper paper = SingleLabelPaper(1000, 500);
        paper.Columns = c.columns;
        Doc d(paper);
        d.layout(bsNormal);
        d.canvas->SetBltMode(c.mode);
        d.canvas->BltMarginCheck = c.check;
        d.canvas->PrintMargins = {10, 12, 14, 16};
        d.canvas->Redraw(false, true);
        const QImage& v = d.view();
        EXPECT_EQ(redInColumn(v, 10) > 0, c.shown) << c.name;
        if (!c.shown)
            continue;
        // The frame runs from (10, 12) to (377 - 14, 188 - 16) with its outline inside.
        EXPECT_EQ(redInColumn(v, 9), 0) << c.name;
        EXPECT_GT(redInColumn(v, 377 - 14 - 1), 0) << c.name;
        EXPECT_EQ(redInColumn(v, 377 - 14), 0) << c.name;
    }
}

TEST(CanvasView, TheGridMarksEveryFiveMillimetresAndEveryCentimetreSolid) {
    Doc d(SingleLabelPaper(1000, 500)); // 100 mm: lines i = 0 .. 20
    d.canvas->BltGridCheck = true;
    d.canvas->BltMarginCheck = false;
    for (TBltSize zoom : {bsNormal, bs200}) {
        d.layout(zoom);
        d.canvas->Redraw(false, true);
        const QImage& v = d.view();
        const double f = double(d.canvas->width()) / d.canvas->PageSize().x();
        for (int i = 0; i <= 20; ++i) {
            const int x = Trunc(f * (i * 50 / 254.0 * 96));
            if (x >= v.width()) {
                EXPECT_EQ(i, 20); // the last line falls on the page's right edge
                continue;
            }
            int grid = 0;
            for (int y = 0; y < v.height(); ++y)
                grid += v.pixel(x, y) == kGrid;
            if (i % 2 == 0) {
                EXPECT_EQ(grid, v.height()) << "solid line " << i;
            } else {
                EXPECT_TRUE(grid > v.height() / 5 && grid < v.height() * 2 / 3) << "dotted line " << i;
            }
            if (x + 1 < v.width() && i < 20) {
                EXPECT_EQ(v.pixel(x + 1, 3), kWhite) << i;
            }
        }
    }
}

TEST(CanvasView, DragsRestoreTheCleanCopyAndDrawFeedbackWithoutRendering) {
    Doc d(SingleLabelPaper(1588, 1058));
    Box* box = d.add(QRect(300, 300, 20, 20));
    d.layout(bsNormal);
    d.box.show();

    d.canvas->Redraw(false, true);
    EXPECT_TRUE(d.canvas->CopyStale);
    const int rendered = box->draws;
    const QImage clean = d.view().copy();

    // A line being added: from the press on, each redraw shows a rubber line from the
    // press point to the pointer over the clean copy, without rendering.
    d.canvas->SetObjectMode(omLine);
    d.press({10, 50});
    EXPECT_FALSE(d.canvas->CopyStale);
    d.move({200, 50});
    EXPECT_EQ(d.view().pixel(100, 50), qRgb(0, 0, 0));
    EXPECT_EQ(box->draws, rendered);
    // The next move erases the last line first.
    d.move({10, 150});
    EXPECT_EQ(d.view().pixel(100, 50), clean.pixel(100, 50));
    EXPECT_EQ(d.view().pixel(10, 100), qRgb(0, 0, 0));
    EXPECT_EQ(box->draws, rendered);
    // The copy is the last full render, without feedback.
    EXPECT_EQ(d.canvas->BackgroundCopy(), clean);

    // Ending the drag makes the line and renders the page again, the feedback gone.
    d.release({10, 150});
    EXPECT_GT(box->draws, rendered);
    EXPECT_TRUE(d.canvas->CopyStale);
    EXPECT_EQ(d.canvas->CurrentPage()->Count(), 2);
    EXPECT_EQ(d.view().pixel(100, 50), clean.pixel(100, 50));
}

TEST(CanvasView, EachKindDrawsItsOwnDragFeedback) {
    Doc d(SingleLabelPaper(1588, 1058));
    auto* line = static_cast<TPriLine*>(d.canvas->CurrentPage()->Append(std::make_unique<TPriLine>()));
    line->StartPoint = QPoint(10, 10);
    line->EndPoint = QPoint(110, 10);
    line->SetBounds(10, 10, 100, 0);
    line->ScreenToMm(d.canvas->PageSize(), 96);
    Box* box = d.add(QRect(200, 200, 20, 20));
    Turn* turn = d.add<Turn>(QRect(300, 10, 40, 40));
    Table* table = d.add<Table>(QRect(300, 100, 80, 40));
    d.layout(bs200);
    d.box.show();
    d.canvas->Redraw(false, true);
    const QRgb black = qRgb(0, 0, 0);
    ASSERT_NE(d.view().pixel(140, 50), black);
    ASSERT_NE(d.view().pixel(250, 20), black);
    // The line and the box chosen as a user chooses them.
    d.click(d.canvas->LayoutToView({60, 10}));
    d.click(d.centreInView(box), Qt::ShiftModifier);
    ASSERT_EQ(d.canvas->Selection(), (std::vector<TPriBase*>{line, box}));

    // Moving by 20 x 30 view pixels: the line is drawn where it goes; boxes show their
    // exclusive-or frames on the control instead.
    const QPoint grip = d.centreInView(box);
    d.press(grip);
    int rendered = box->draws;
    d.move(grip + QPoint(20, 30));
    EXPECT_EQ(d.view().pixel(140, 50), black);
    EXPECT_EQ(box->outlines, 0);
    EXPECT_EQ(box->draws, rendered);
    d.move(grip);
    d.release(grip);

    // Dragging its end handle with Shift: from the fixed start along its row.
    const QPoint end = d.canvas->LayoutToView(line->EndPoint);
    d.press(end);
    rendered = box->draws;
    d.move({600, 25}, Qt::ShiftModifier);
    EXPECT_EQ(d.view().pixel(250, 20), black);
    EXPECT_NE(d.view().pixel(140, 50), black) << "the last feedback is gone";
    EXPECT_EQ(box->draws, rendered);
    d.move(end);
    d.release(end);

    // Sizing a frame by its corner: outlines in the buffer.
    const QPoint corner = d.canvas->LayoutToView({box->Left + box->Width, box->Top + box->Height});
    d.press(corner);
    rendered = box->draws;
    d.move(corner + QPoint(20, 20));
    EXPECT_EQ(box->outlines, 1);
    EXPECT_NE(d.view().pixel(250, 20), black);
    EXPECT_EQ(box->draws, rendered);
    d.move(corner);
    d.release(corner);

    // Turning text: its own preview.
    d.click(d.centreInView(turn));
    ASSERT_EQ(d.canvas->Selection(), std::vector<TPriBase*>{turn});
    d.press(d.centreInView(turn));
    rendered = box->draws;
    d.move(d.centreInView(turn) + QPoint(10, 0));
    EXPECT_EQ(turn->previews, 1);
    EXPECT_EQ(box->draws, rendered);
    d.release(d.centreInView(turn) + QPoint(10, 0));

    // A table's column line: its own line feedback at the pointer in layout pixels.
    d.click(d.centreInView(table));
    d.press(d.centreInView(table));
    rendered = box->draws;
    d.move({660, 240});
    EXPECT_EQ(table->code, hnTableColumnLine + 3);
    EXPECT_EQ(table->at, QPoint(330, 120));
    EXPECT_EQ(box->draws, rendered);
}

TEST(CanvasView, EveryRedrawReportsTheSelection) {
    Doc d(SingleLabelPaper(1000, 500));
    Box* a = d.add(QRect(10, 10, 20, 20));
    Box* b = d.add(QRect(40, 10, 20, 20));
    d.layout(bsNormal);
    std::vector<TPriBase*> reported;
    QObject::connect(d.canvas, &TPriPaint::SelectionReported, [&](TPriBase* first) { reported.push_back(first); });
    d.canvas->Redraw(false, true);
    d.canvas->SelectObject(b);
    d.canvas->SelectObject(a);
    d.canvas->Redraw(true, true);
    EXPECT_EQ(reported, (std::vector<TPriBase*>{nullptr, b}));
}

TEST(CanvasView, ThePaintHandlerCopiesTheVisiblePart) {
    Doc d(SingleLabelPaper(1000, 500));
    d.add(QRect(10, 10, 20, 20));
    d.layout(bsNormal);
    d.canvas->Redraw(false, true);
    const QImage shown = d.canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), d.view().size());
    EXPECT_EQ(shown.pixel(15, 15), kBlue);
    EXPECT_EQ(shown.pixel(100, 100), d.view().pixel(100, 100));
}

} // namespace
