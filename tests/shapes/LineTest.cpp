/*
 * Checks the line object, whose two ends carry its shape while its box is rebuilt as the span of
 * those ends. The tests cover hit-testing against a cross-product tolerance and the eight handles,
 * which alternate between the two ends. They also cover end and edge drags, axis scaling, moves
 * limited by the display bitmap, sizing, and drag feedback that draws the line but never a frame.
 * Loading places the stored ends on the box's corners in their stored direction, and printing is
 * checked at 600 dots per inch.
 */
#include "ShapeFixtures.h"

#include "io/PriStream.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace shapes_test;

namespace {

constexpr QPoint kPage{800, 600};
constexpr QRgb kBlack = 0x000000, kWhite = 0xFFFFFF;

// Pairs the two ends so a case can state both and compare them in one check.
struct Ends {
    QPoint start, end;
    friend bool operator==(const Ends&, const Ends&) = default;
};

Ends endsOf(const TPriLine& l) { return {l.StartPoint, l.EndPoint}; }

// The box the ends span, as every end-changing operation must leave it.
QRect boxOf(QPoint a, QPoint b) {
    // Width and height are the plain absolute differences with no extra pixel, so a level line has
    // height 0.
    return QRect(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::abs(a.x() - b.x()), std::abs(a.y() - b.y()));
}
QRect boundsOf(const TPriBase& o) { return QRect(o.Left, o.Top, o.Width, o.Height); }

TEST(Line, HitTestAlongTheSegment) {
    struct Case {
        const char* name;
        QPoint from, to, pt;
        bool hit;
    };
    const Case cases[] = {
        // Tolerance 2 × 100 + 50 = 250 against the cross product.
        {"on the line", {10, 10}, {110, 60}, {60, 35}, true},
        {"cross product 200", {10, 10}, {110, 60}, {60, 37}, true},
        {"cross product 300", {10, 10}, {110, 60}, {60, 38}, false},
        {"cross product 250 is not less", {10, 10}, {110, 60}, {55, 35}, false},
        {"first end", {10, 10}, {110, 60}, {10, 10}, true},
        {"last end", {10, 10}, {110, 60}, {110, 60}, true},
        {"past the last end", {10, 10}, {110, 60}, {111, 60}, false},
        {"drawn the other way", {110, 60}, {10, 10}, {60, 37}, true},
        {"rising line", {10, 60}, {110, 10}, {60, 33}, true},
        {"level line, its row", {10, 20}, {110, 20}, {50, 20}, true},
        {"level line, row below", {10, 20}, {110, 20}, {50, 21}, false},
        {"level line, row above", {10, 20}, {110, 20}, {50, 19}, false},
        {"upright line, its column", {30, 5}, {30, 50}, {30, 20}, true},
        {"upright line, next column", {30, 5}, {30, 50}, {31, 20}, false},
    };
    // For (60, 37) the offset from the start is (50, 27), which gives 100 × 27 − 50 × 50 = 200.
    // Level and upright lines miss a point one row or column away even though its cross product,
    // 100 for (50, 21), is under the tolerance.
    for (const Case& c : cases)
        EXPECT_EQ(line(c.from, c.to)->PtInObject(c.pt), c.hit) << c.name;
    auto deleted = line({10, 20}, {110, 20});
    // A line marked by UndoCheck is not hit, even exactly on its row.
    deleted->UndoCheck = true;
    EXPECT_FALSE(deleted->PtInObject({50, 20}));
    // Page-sized vectors do not overflow the cross product.
    EXPECT_TRUE(line({0, 0}, {60000, 50000})->PtInObject({30000, 25000}));
}

TEST(Line, TwoLiveHandlesTellWhichEndIsGrabbed) {
    auto l = line({10, 10}, {110, 60});
    l->UpdateHandles();
    // Even handles sit on the start and odd ones on the end. Each is a square from 3 before the
    // point to 4 past it.
    for (int i = 0; i < 8; ++i) {
        const QPoint c = i % 2 == 0 ? QPoint(10, 10) : QPoint(110, 60);
        EXPECT_EQ(l->Handles()[static_cast<size_t>(i)], (TRect{c.x() - 3, c.y() - 3, c.x() + 4, c.y() + 4})) << i;
    }
    int index = -1;
    // (12, 8) lies inside the start square, which spans 7 to 14 on each axis.
    ASSERT_TRUE(l->PtInHandle({12, 8}, index));
    EXPECT_EQ(index, 0);
    ASSERT_TRUE(l->PtInHandle({110, 60}, index));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(l->PtInHandle({60, 35}, index));
    // Handle 1 is odd, so the start stays fixed; handle 6 is even, so the end stays fixed.
    EXPECT_EQ(l->FixedEnd(1), QPoint(10, 10));
    EXPECT_EQ(l->DraggedEnd(1), QPoint(110, 60));
    EXPECT_EQ(l->FixedEnd(6), QPoint(110, 60));

    // Drawn selected: the two end squares and no frame around the box.
    l->SetForcusCheck(true);
    QImage img = device(130, 80);
    QPainter p(&img);
    l->DrawObject(bmLayout, p);
    p.end();
    keep(img, "layout-line-selected");
    // (7, 7) and (113, 63) are the outer corners of the two end squares.
    EXPECT_EQ(at(img, 7, 7), kBlack);
    EXPECT_EQ(at(img, 113, 63), kBlack);
    EXPECT_EQ(at(img, 107, 10), kWhite); // top-right corner of the box: no handle, no frame
    EXPECT_EQ(at(img, 60, 10), kWhite);
}

TEST(Line, MoveEndKeepsTheFixedEndAndRebuildsTheBox) {
    struct Case {
        const char* name;
        int handle;
        QPoint delta;
        Ends after;
    };
    const Case cases[] = {
        {"end dragged", 1, {20, 0}, {{10, 10}, {130, 60}}},
        {"start dragged: the ends swap roles", 0, {5, -5}, {{110, 60}, {15, 5}}},
        {"dragged past the fixed end", 1, {-150, -100}, {{10, 10}, {-40, -40}}},
    };
    // Grabbing the start moves it and then stores it as the end, so (10, 10) + (5, −5) shows up as
    // the second point. The former end becomes the start.
    for (const Case& c : cases) {
        auto l = line({10, 10}, {110, 60});
        l->MoveEnd(c.handle, c.delta);
        EXPECT_EQ(endsOf(*l), c.after) << c.name;
        EXPECT_EQ(boundsOf(*l), boxOf(c.after.start, c.after.end)) << c.name;
    }
}

TEST(Line, LoadingPlacesTheEndsOnTheBoxInTheStoredDirection) {
    struct Case {
        const char* name;
        Ends stored;
        int mmW, mmH;
        Ends after; // bounds at (96, 96)
    };
    const Case cases[] = {
        {"right to left, downward", {{200, 10}, {100, 60}}, 254, 127, {{192, 96}, {96, 144}}},
        {"left to right, upward", {{5, 60}, {50, 10}}, 254, 127, {{96, 144}, {192, 96}}},
        {"upright keeps width 0", {{30, 5}, {30, 50}}, 0, 254, {{96, 96}, {96, 192}}},
        {"level keeps height 0", {{70, 5}, {30, 5}}, 254, 0, {{192, 96}, {96, 96}}},
    };
    for (const Case& c : cases) {
        auto l = line(c.stored.start, c.stored.end);
        // 254 tenths of a millimetre is one inch, which is 96 pixels at 96 dots per inch, so a 254
        // × 127 size gives the box (96, 96, 96, 48). The ends land on that box's corners in the
        // direction the stored ends ran.
        l->MmLeft = 254;
        l->MmTop = 254;
        l->MmWidth = c.mmW;
        l->MmHeight = c.mmH;
        QByteArray bytes;
        TStreamWriter w(bytes);
        ASSERT_TRUE(l->SaveToStream(w, 11));
        TPriLine back;
        TStreamReader r(bytes);
        ASSERT_TRUE(back.LoadFromStream(r, 11));
        back.MmToScreen(kPage, 96);
        EXPECT_EQ(endsOf(back), c.after) << c.name;
        EXPECT_EQ(boundsOf(back), boxOf(c.after.start, c.after.end)) << c.name;
    }
}

TEST(Line, ApplyDragMovesTheEndOnTheDraggedSide) {
    struct Case {
        const char* name;
        Ends before;
        TRect drag;
        Ends after;
    };
    const Case cases[] = {
        {"right edge", {{10, 10}, {110, 60}}, {10, 10, 210, 60}, {{10, 10}, {210, 60}}},
        {"left edge", {{10, 10}, {110, 60}}, {0, 10, 110, 60}, {{0, 10}, {110, 60}}},
        {"bottom edge", {{10, 10}, {110, 60}}, {10, 10, 110, 100}, {{10, 10}, {110, 100}}},
        {"top edge", {{10, 10}, {110, 60}}, {10, 0, 110, 60}, {{10, 0}, {110, 60}}},
        {"right edge of a line drawn leftward", {{110, 10}, {10, 60}}, {10, 10, 150, 60}, {{150, 10}, {10, 60}}},
        {"left end at x = 0", {{0, 10}, {100, 60}}, {0, 10, 150, 60}, {{0, 10}, {150, 60}}},
        {"wholly right of the page", {{10, 10}, {110, 60}}, {900, 10, 1000, 60}, {{10, 10}, {110, 60}}},
        {"wholly above the page", {{10, 10}, {110, 60}}, {10, -90, 110, -1}, {{10, 10}, {110, 60}}},
    };
    // DragRect holds left, top, right and bottom edges, and only the end on a side that moved
    // follows it. For the line drawn leftward, the right edge at 150 therefore moves its start. A
    // frame wholly right of the 800-wide page, or wholly above it, is refused.
    for (const Case& c : cases) {
        auto l = line(c.before.start, c.before.end);
        l->DragRect = c.drag;
        l->ApplyDrag(kPage, kPage);
        EXPECT_EQ(endsOf(*l), c.after) << c.name;
        EXPECT_EQ(boundsOf(*l), boxOf(c.after.start, c.after.end)) << c.name;
    }
}

TEST(Line, ScaleAxisMovesTheEndsOnly) {
    auto l = line({10, 10}, {110, 60});
    // Each call maps one axis from the old origin, scaled, to the new origin. End x 110 becomes 10
    // + 100 × 2 = 210, and end y 60 becomes 20 + 50 × 0.5 = 45.
    l->ScaleAxis(0, 10, 2.0, 10);
    l->ScaleAxis(1, 10, 0.5, 20);
    EXPECT_EQ(endsOf(*l), (Ends{{10, 20}, {210, 45}}));
    EXPECT_EQ(boundsOf(*l), QRect(10, 10, 100, 50)); // the caller's to set
}

TEST(Line, MoveByStaysOnTheDisplayBitmap) {
    QImage bitmap = device(kPage.x(), kPage.y());
    struct Case {
        const char* name;
        QPoint delta;
        bool locked;
        bool moves;
    };
    const Case cases[] = {
        {"inside", {10, 5}, false, true},
        {"locked", {10, 5}, true, false},
        {"right end onto the left edge", {-110, 0}, false, true},
        {"wholly left of the bitmap", {-111, 0}, false, false},
        {"left end onto the right edge", {790, 0}, false, true},
        {"wholly below", {0, 591}, false, false},
    };
    // The line spans x 10 to 110 and can move while its box still touches the bitmap. A shift of
    // −110 puts its right end at 0 and is allowed, while −111 is refused. A shift of +591 puts its
    // top at 601, below the 600-row bitmap, and is refused. The locked line stays where it is.
    for (const Case& c : cases) {
        auto l = line({10, 10}, {110, 60});
        l->BackImage = &bitmap;
        l->LockCheck = c.locked;
        l->MoveBy(c.delta);
        const QPoint d = c.moves ? c.delta : QPoint();
        EXPECT_EQ(endsOf(*l), (Ends{QPoint(10, 10) + d, QPoint(110, 60) + d})) << c.name;
        EXPECT_EQ(boundsOf(*l), QRect(10 + d.x(), 10 + d.y(), 100, 50)) << c.name;
    }
}

TEST(Line, SizeByGrowsTheBoxByItsFarEnds) {
    struct Case {
        const char* name;
        Ends before;
        QPoint delta;
        Ends after;
    };
    const Case cases[] = {
        {"drawn rightward and down", {{10, 10}, {110, 60}}, {5, 5}, {{10, 10}, {115, 65}}},
        {"drawn leftward: the start is the right end", {{110, 10}, {10, 60}}, {5, 0}, {{115, 10}, {10, 60}}},
        {"level: no height to grow", {{10, 20}, {110, 20}}, {5, 5}, {{10, 20}, {115, 20}}},
    };
    // The delta goes to the end lying furthest right and furthest down, whichever of start and end
    // that is. A level line's height stays 0 even though the delta asks for 5.
    for (const Case& c : cases) {
        auto l = line(c.before.start, c.before.end);
        l->SizeBy(c.delta);
        EXPECT_EQ(endsOf(*l), c.after) << c.name;
        EXPECT_EQ(boundsOf(*l), boxOf(c.after.start, c.after.end)) << c.name;
    }
}

TEST(Line, DragFeedbackIsTheLineNeverAFrame) {
    auto l = line({10, 10}, {60, 10});
    l->Pen.Color = 0x0000FF; // feedback is black whatever the line's colour
    const QPoint page(100, 50), view(200, 100);
    struct Case {
        const char* name;
        int handle;
        QPoint press, current;
        bool moving, constrain;
        int row;
        PixelRun run;
    };
    const Case cases[] = {
        // Offset (20, 10) view = (10, 5) layout: (20, 15)-(70, 15), at zoom 2 (40, 30)-(140, 30).
        {"moving", 1, {0, 0}, {20, 10}, true, false, 30, {40, 100}},
        // The end (120, 20) in view pixels dragged 30 right: from the fixed (20, 20) to (150, 20).
        {"sizing the end", 1, {120, 20}, {150, 20}, false, false, 20, {20, 130}},
        // Dragging the start: the end (120, 20) is fixed, the line runs back from it.
        {"sizing the start", 0, {20, 20}, {0, 20}, false, false, 20, {0, 120}},
        {"constrained to the fixed row", 1, {120, 20}, {170, 0}, false, true, 20, {20, 150}},
    };
    // Page (100, 50) against view (200, 100) is zoom 2, so the line's ends sit at view (20, 20)
    // and (120, 20). Each run is a start and a length, so {20, 130} covers columns 20 to 149.
    for (const Case& c : cases) {
        QImage img = device(view.x(), view.y());
        QPainter p(&img);
        l->DrawDragLine(p, c.handle, c.press, c.current, view, page, c.moving, c.constrain);
        p.end();
        const std::vector<PixelRun> r = runs(img, c.row, false);
        ASSERT_EQ(r.size(), 1u) << c.name;
        EXPECT_EQ(r[0], c.run) << c.name;
        EXPECT_EQ(at(img, c.run.start, c.row), kBlack) << c.name;
    }
    // Constrained to the fixed column: current.x 0 means a vertical end.
    QImage img = device(view.x(), view.y());
    QPainter p(&img);
    l->DrawDragLine(p, 1, {120, 20}, {0, 80}, view, page, false, true);
    p.end();
    EXPECT_EQ(runs(img, 20, true), (std::vector<PixelRun>{{20, 60}}));

    // No frames: the outline draws nothing, the frame is only remembered, EndDrag forgets.
    l->SetForcusCheck(true);
    l->DragRect = {1, 2, 3, 4};
    QImage blank = device(50, 50);
    QPainter bp(&blank);
    l->DrawDragOutline(bp, view, page);
    l->DrawDragFrame(&bp);
    bp.end();
    EXPECT_EQ(countColour(blank, kWhite), 50 * 50);
    EXPECT_EQ(l->LastFrame, (TRect{1, 2, 3, 4}));
    l->EndDrag(nullptr);
    EXPECT_TRUE(l->DragRect.isEmpty());
    EXPECT_TRUE(l->LastFrame.isEmpty());
}

// Lines printed at 600 dots per inch from (10, 10) mm, 30 × 20 mm boxes: (236, 236, 709, 472).
TEST(Line, PrintAt600DotsPerInch) {
    // Sets the millimetre box and converts it to screen pixels. CalcPrintRect then derives the
    // 600-dots-per-inch rectangle that PrintObject draws into, clipped to the given cell or else
    // the whole image.
    auto print = [](Ends stored, int mmW, int mmH, QRect cell = {}) {
        auto l = line(stored.start, stored.end, 2);
        l->MmLeft = 100;
        l->MmTop = 100;
        l->MmWidth = mmW;
        l->MmHeight = mmH;
        l->MmToScreen(kPage, 96);
        QImage img = device(1000, 800, 600);
        QPainter p(&img);
        QRect r;
        l->CalcPrintRect(true, {600, 600}, 0, 0, r);
        l->PrintObject(p, r, cell.isNull() ? img.rect() : cell, {}, {}, false);
        return img;
    };
    // Level: 12 rows centred on 236, flat ends at 236 and 945.
    const QImage level = print({{10, 5}, {80, 5}}, 300, 0);
    keep(level, "print-line-level-600dpi");
    EXPECT_EQ(runs(level, 500, true), (std::vector<PixelRun>{{230, 12}}));
    EXPECT_EQ(runs(level, 236, false), (std::vector<PixelRun>{{236, 709}}));
    // Upright: 12 columns.
    const QImage upright = print({{10, 5}, {10, 80}}, 0, 200);
    EXPECT_EQ(runs(upright, 400, false), (std::vector<PixelRun>{{230, 12}}));
    EXPECT_EQ(runs(upright, 236, true), (std::vector<PixelRun>{{236, 472}}));
    // Drawn from upper right to lower left: it still runs that way in print.
    const QImage falling = print({{200, 10}, {100, 60}}, 300, 200);
    keep(falling, "print-line-falling-600dpi");
    // The line is inked near the top right and bottom left and blank at the other two corners, so
    // the stored right-to-left direction survives printing.
    EXPECT_EQ(at(falling, 940, 238), kBlack);
    EXPECT_EQ(at(falling, 240, 704), kBlack);
    EXPECT_EQ(at(falling, 240, 240), kWhite);
    EXPECT_EQ(at(falling, 940, 704), kWhite);
    // Clipped to the cell.
    const QImage clipped = print({{10, 5}, {80, 5}}, 300, 0, QRect(400, 0, 100, 800));
    // The cell spans columns 400 to 499, so only 100 of the line's pixels remain on that row.
    EXPECT_EQ(runs(clipped, 236, false), (std::vector<PixelRun>{{400, 100}}));
}

} // namespace
