/*
 * Tests the ruler widget and the scroll box on their own, without a main window. A helper builds a
 * horizontal ruler from a page length in tenths of a millimetre, the page's layout pixels and its
 * shown pixels. The tests first read the ticks the ruler computes, then grab it and check the
 * painted ticks, numbers, marker and bevel pixel by pixel. A last test checks that the scroll box
 * grows its client to fit its children and reports a scroll only after they have moved.
 */
#include "canvas/PriRuler.h"
#include "canvas/PriScrollbox.h"

#include <QImage>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

// Compared against RGB32 images, whose pixels always carry full alpha, so a plain qRgb value
// matches directly.
const QRgb kInk = qRgb(0, 0, 0);

// pageMm is the page length in tenths of a millimetre, pagePx its length in layout pixels at 100 %
// and canvasPx its shown length, so canvasPx / pagePx is the zoom. The ruler is 60 pixels longer
// than the canvas, and its zero sits 35 pixels in.
TPriRuler* horizontalRuler(QWidget* parent, int pageMm, int pagePx, int canvasPx, TBltUnit unit) {
    auto* r = new TPriRuler(parent);
    r->SetBltVec(bvHorz);
    r->resize(canvasPx + 60, 25);
    r->SetBltmmSize(pageMm);
    r->SetBltSameSize(pagePx);
    r->SetBackSize(canvasPx);
    r->SetBltStart(35);
    r->SetBltUnit(unit);
    // Black ticks on white, so every inked pixel equals kInk.
    r->SetTextColor(0);
    r->SetColor(0xFFFFFF);
    return r;
}

QImage shot(QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }

TEST(PriRuler, DefaultsAndTheUnitSteps) {
    TPriRuler r;
    EXPECT_EQ(r.BltVec(), bvVert);
    EXPECT_EQ(r.BltUnit(), bu25mm);
    EXPECT_TRUE(r.BltStrCheck());
    EXPECT_EQ(r.Marker(), QPoint(-1, -1));
    // Steps are in tenths of a millimetre and are indexed by the enum value, which relies on
    // bu10mm through bu100mm being 0 to 4 in order.
    const int steps[] = {10, 20, 25, 50, 100};
    for (int u = bu10mm; u <= bu100mm; ++u)
        EXPECT_EQ(TPriRuler::StepOf(TBltUnit(u)), steps[u]);
}

TEST(PriRuler, A210MillimetreLabelAt100PercentCountsCentimetres) {
    QWidget host;
    // 210 mm at 96 dpi: 793 layout pixels, shown at 100 %.
    TPriRuler* r = horizontalRuler(&host, 2100, 793, 793, bu25mm);
    const std::vector<TRulerTick> ticks = r->Ticks();
    // A step of 25 tenths over 2100 tenths gives 84 steps, so 85 ticks counting the one at 0.
    ASSERT_EQ(ticks.size(), 85u); // k = 0 .. 84
    std::vector<int> numbers;
    for (size_t k = 0; k < ticks.size(); ++k) {
        if (ticks[k].Number >= 0)
            numbers.push_back(ticks[k].Number);
        // Each place is computed from its own millimetre value, not by adding gaps. k = 1 gives
        // 9.45, so 9, and k = 4 gives 37.8, so 37. Truncating each place separately is why the
        // gaps mix 9 and 10.
        EXPECT_EQ(ticks[k].Pos, int(k * 25 / 254.0 * 96)) << k;
        if (k > 0) {
            const int gap = ticks[k].Pos - ticks[k - 1].Pos;
            EXPECT_TRUE(gap == 9 || gap == 10) << k;
        }
    }
    // Every fourth tick is a whole centimetre and carries a number, from 0 at k = 0 to 21 at k =
    // 84.
    ASSERT_EQ(numbers.size(), 22u);
    EXPECT_EQ(numbers.front(), 0);
    EXPECT_EQ(numbers.back(), 21);
    // Quarter depths of a 25 pixel ruler: 6, 12, 18.
    EXPECT_EQ(ticks[0].Depth, 6);
    // The 2.5 mm ticks are the shortest, the 5 mm tick at k = 2 is middling, and the centimetre
    // ticks are the longest.
    EXPECT_EQ(ticks[1].Depth, 18);
    EXPECT_EQ(ticks[2].Depth, 12);
    EXPECT_EQ(ticks[4].Depth, 6);
    EXPECT_EQ(ticks[4].Number, 1);
}

TEST(PriRuler, EveryUnitMarksCentimetresWithItsLongTicks) {
    struct Case {
        TBltUnit unit;
        std::vector<int> depths;  // of k = 0, 1, 2, ...
        std::vector<int> numbers; // likewise, -1 unnumbered
    };
    // With 2 mm steps no tick lands on 5 mm, so bu20mm has no depth 12. With 10 mm steps every
    // tick is a centimetre and is numbered.
    const Case cases[] = {
        {bu10mm, {6, 18, 18, 18, 18, 12, 18, 18, 18, 18, 6}, {0, -1, -1, -1, -1, -1, -1, -1, -1, -1, 1}},
        {bu20mm, {6, 18, 18, 18, 18, 6}, {0, -1, -1, -1, -1, 1}},
        {bu25mm, {6, 18, 12, 18, 6}, {0, -1, -1, -1, 1}},
        {bu50mm, {6, 12, 6}, {0, -1, 1}},
        {bu100mm, {6, 6, 6}, {0, 1, 2}},
    };
    QWidget host;
    for (const Case& c : cases) {
        // 300 tenths of a millimetre shown at 339 of 113 layout pixels, which is 300 %.
        TPriRuler* r = horizontalRuler(&host, 300, 113, 339, c.unit);
        const std::vector<TRulerTick> ticks = r->Ticks();
        ASSERT_GE(ticks.size(), c.depths.size());
        for (size_t k = 0; k < c.depths.size(); ++k) {
            EXPECT_EQ(ticks[k].Depth, c.depths[k]) << int(c.unit) << " k " << k;
            EXPECT_EQ(ticks[k].Number, c.numbers[k]) << int(c.unit) << " k " << k;
        }
        // At 300 % the place is three times the layout place, truncated once.
        EXPECT_EQ(ticks[1].Pos, int(339.0 / 113 * (TPriRuler::StepOf(c.unit) / 254.0 * 96)));
    }
}

TEST(PriRuler, PaintsTicksNumbersAndTheMarkerBothWays) {
    QWidget host;
    TPriRuler* h = horizontalRuler(&host, 2100, 793, 793, bu25mm);
    QImage img = shot(h);
    // The tick of k = 4 (1 cm) runs from depth 6 to the bottom at 35 + 37.
    EXPECT_EQ(img.pixel(35 + 37, 24), kInk);
    EXPECT_EQ(img.pixel(35 + 37, 7), kInk);
    // Above depth 6 even a centimetre tick leaves the ruler blank.
    EXPECT_NE(img.pixel(35 + 37, 4), kInk);
    // k = 1 only from depth 18.
    EXPECT_NE(img.pixel(35 + 9, 15), kInk);
    EXPECT_EQ(img.pixel(35 + 9, 20), kInk);
    // The number 1 stands 5 pixels after its tick, from a quarter down.
    bool digit = false;
    // Any ink in this 8 by 19 window right of the tick counts, whatever glyph it belongs to.
    for (int y = 6; y < 25; ++y)
        for (int x = 35 + 37 + 5; x < 35 + 37 + 13; ++x)
            digit = digit || img.pixel(x, y) == kInk;
    EXPECT_TRUE(digit);
    // Without numbers only ticks are there.
    h->SetBltStrCheck(false);
    img = shot(h);
    int ink = 0;
    // This strip lies between the k = 4 tick at 72 and the k = 5 tick at 82, and above the
    // shortest tick's depth, so only a number could ink it.
    for (int y = 0; y < 18; ++y)
        for (int x = 35 + 38; x < 35 + 46; ++x)
            ink += img.pixel(x, y) == kInk;
    EXPECT_EQ(ink, 0);
    // The marker is a line across at the mouse's x, moved by BltStart.
    EXPECT_NE(img.pixel(35 + 100, 2), kInk);
    // The marker's x is in canvas pixels, so it is drawn at BltStart + 100.
    h->SetMarker(QPoint(100, 40));
    img = shot(h);
    EXPECT_EQ(img.pixel(35 + 100, 2), kInk);

    // A new ruler is vertical by default, so only sizes are set here: 50 mm at 188 layout pixels,
    // shown at 100 %, with zero 10 pixels down.
    auto* v = new TPriRuler(&host);
    v->resize(25, 300);
    v->SetBltmmSize(500);
    v->SetBltSameSize(188);
    v->SetBackSize(188);
    v->SetBltStart(10);
    v->SetColor(0xFFFFFF);
    img = shot(v);
    // Its k = 4 centimetre tick runs across from depth 6 to the right edge at y = 10 + 37.
    EXPECT_EQ(img.pixel(24, 10 + 37), kInk);
    EXPECT_EQ(img.pixel(7, 10 + 37), kInk);
    EXPECT_NE(img.pixel(4, 10 + 37), kInk);
    // The vertical ruler places the marker by its y, at 10 + 50 = 60, so an x of -1 does not
    // matter.
    v->SetMarker(QPoint(-1, 50));
    img = shot(v);
    EXPECT_EQ(img.pixel(2, 60), kInk);
}

TEST(PriRuler, WithoutAPageOnlyTheBevelIsDrawn) {
    QWidget host;
    // A zero layout size yields no ticks, so only the background and the bevel are left to paint.
    TPriRuler* r = horizontalRuler(&host, 2100, 0, 793, bu25mm);
    EXPECT_TRUE(r->Ticks().empty());
    r->SetMarker(QPoint(-1, -1));
    const QImage img = shot(r);
    // Skipping the outer ring of pixels keeps the bevel out of the interior check.
    for (int y = 1; y < 24; ++y)
        for (int x = 1; x < img.width() - 1; ++x)
            ASSERT_EQ(img.pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
    EXPECT_EQ(img.pixel(0, 5), qRgb(255, 255, 255));   // highlight
    EXPECT_EQ(img.pixel(5, 24), qRgb(160, 160, 160));  // shadow
}

TEST(PriScrollbox, ReportsScrollsAfterTheChildrenMovedAndSizesToThem) {
    TPriScrollbox box;
    box.resize(300, 200);
    auto* child = new QWidget(box.Client());
    child->setGeometry(10, 10, 1000, 800);
    box.show(); // scroll ranges follow only a shown box
    // The client grows to reach each child's far edge: 10 + 1000 across and 10 + 800 down.
    box.UpdateRange();
    EXPECT_GE(box.Client()->width(), 1010);
    EXPECT_GE(box.Client()->height(), 810);
    int horz = 0, vert = 0;
    QPoint seen;
    // The position read inside the handler already shows the moved child: 10 - 50 = -40.
    QObject::connect(&box, &TPriScrollbox::OnHorzScroll, [&] {
        ++horz;
        seen = box.ClientPos(child);
    });
    QObject::connect(&box, &TPriScrollbox::OnVertScroll, [&] { ++vert; });
    box.horizontalScrollBar()->setValue(50);
    EXPECT_EQ(horz, 1);
    EXPECT_EQ(vert, 0);
    EXPECT_EQ(seen, QPoint(-40, 10));
    box.verticalScrollBar()->setValue(30);
    EXPECT_EQ(vert, 1);
    // Vertically the child is at 10 - 30 = -20.
    EXPECT_EQ(box.ClientPos(child), QPoint(-40, -20));
    // Placing by client pixels puts a child where the box shows it.
    auto* pinned = new QWidget(box.Client());
    pinned->resize(25, 25);
    // Client pixels count from the visible corner, so with the box scrolled to (50, 30) the
    // child's own position becomes that offset.
    box.SetClientLeft(pinned, 0);
    box.SetClientTop(pinned, 0);
    EXPECT_EQ(box.ClientPos(pinned), QPoint(0, 0));
    EXPECT_EQ(pinned->pos(), QPoint(50, 30));
}

} // namespace
