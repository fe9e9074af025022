#include "ShapeFixtures.h"

#include "objects/PriColor.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace shapes_test;

namespace {

constexpr QPoint kPage{800, 600};
constexpr QRgb kBlack = 0x000000, kWhite = 0xFFFFFF, kRed = 0xFF0000, kBlue = 0x0000FF, kGrey = 0x808080;

// Prints `o` as the print pipeline does: the device rectangle from 0.1 mm at `inch`, the
// object clipped to `cell` (the whole device when null).
QImage printed(TPriBase& o, int inch, QSize size, QRect cell = {}, QColor background = Qt::white) {
    QImage img = device(size.width(), size.height(), inch, background);
    QPainter p(&img);
    QRect r;
    o.CalcPrintRect(true, {inch, inch}, 0, 0, r);
    o.PrintObject(p, r, cell.isNull() ? img.rect() : cell, {}, {}, false);
    return img;
}

// A shape placed in 0.1 mm, its layout bounds taken at 96 dots per inch.
std::unique_ptr<TPriShape> placed(TBltShape figure, int mmLeft, int mmTop, int mmWidth, int mmHeight) {
    auto s = shape(figure, 0, 0, 0, 0);
    s->MmLeft = mmLeft;
    s->MmTop = mmTop;
    s->MmWidth = mmWidth;
    s->MmHeight = mmHeight;
    s->MmToScreen(kPage, 96);
    return s;
}

TEST(ShapeDevice, PrintSizesScaleFromTheScreenWidthHalfToEven) {
    struct Case {
        int inch;
        int samePSize;
        int roundNum;
        int penPx;
        int roundPx;
    };
    const Case cases[] = {
        {600, 2, 10, 12, 62}, // 12.5 and 62.5 go to the even neighbour
        {600, 1, 10, 6, 62},  // 6.25
        {300, 3, 20, 9, 62},  // 9.375 and 62.5
        {96, 4, 10, 4, 10},   // the screen itself
        {360, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        auto s = placed(RoundRect, 0, 0, 100, 100);
        s->SetSamePSize(c.samePSize);
        s->RoundNum = c.roundNum;
        QRect r;
        s->CalcPrintRect(true, {c.inch, c.inch}, 0, 0, r);
        EXPECT_EQ(s->PrintPenSize, c.penPx) << c.inch << " dpi, width " << c.samePSize;
        EXPECT_EQ(s->PrintRoundSize, c.roundPx) << c.inch << " dpi, corner " << c.roundNum;
        // The preview computes the same from its own resolution.
        s->PrintPenSize = s->PrintRoundSize = -1;
        s->CalcAreaRect({100, 100}, kPage, {}, {c.inch, c.inch}, r);
        EXPECT_EQ(s->PrintPenSize, c.penPx);
        EXPECT_EQ(s->PrintRoundSize, c.roundPx);
    }
    auto l = line({0, 0}, {10, 0}, 2);
    l->MmToScreen(kPage, 96);
    QRect r;
    l->CalcPrintRect(true, {600, 600}, 0, 0, r);
    EXPECT_EQ(l->PrintPenSize, 12);
}

// At 600 dots per inch a shape 30 × 20 mm at (10, 10) mm prints into (236, 236, 709, 472).
TEST(ShapeDevice, PrintAt600DotsPerInch) {
    auto rect = placed(RectAngle, 100, 100, 300, 200);
    rect->SetSamePSize(2);
    const QImage img = printed(*rect, 600, {1000, 800});
    keep(img, "print-rectangle-600dpi");
    // The 12-pixel outline is centred on the edge through the first and last pixel of the
    // box: rows 230..241 at the top, 701..712 at the bottom (edge 707), and square corners.
    EXPECT_EQ(runs(img, 500, true), (std::vector<PixelRun>{{230, 12}, {701, 12}}));
    EXPECT_EQ(runs(img, 400, false), (std::vector<PixelRun>{{230, 12}, {938, 12}}));
    EXPECT_EQ(at(img, 230, 230), kBlack);
    EXPECT_EQ(at(img, 229, 229), kWhite);
    EXPECT_EQ(at(img, 500, 400), kWhite); // clear brush
}

TEST(ShapeDevice, EraserBlanksTheBackgroundAndIgnoresItsPenAndBrush) {
    auto eraser = placed(Eraser, 100, 100, 300, 200);
    eraser->Pen = TPriPen{0x0000FF, psSolid, 5};
    eraser->SetSamePSize(5);
    eraser->Brush = TPriBrush{0xFF0000, bsSolid};
    const QImage img = printed(*eraser, 600, {1000, 800}, {}, QColor(0x80, 0x80, 0x80));
    keep(img, "print-eraser-600dpi");
    // White from the box's first pixel up to one short of its right and bottom edges: an
    // outline-less rectangle, the way a printer fills one.
    EXPECT_EQ(runs(img, 500, true, kGrey), (std::vector<PixelRun>{{236, 471}}));
    EXPECT_EQ(runs(img, 400, false, kGrey), (std::vector<PixelRun>{{236, 708}}));
    EXPECT_EQ(countColour(img, kWhite), 708 * 471);
    EXPECT_EQ(countColour(img, kRed) + countColour(img, kBlue), 0);
}

TEST(ShapeDevice, ClearPenLeavesTheFill) {
    auto rect = placed(RectAngle, 100, 100, 300, 200);
    rect->Pen = TPriPen{0x0000FF, psClear, 4};
    rect->SetSamePSize(4);
    rect->Brush = TPriBrush{0xFF0000, bsSolid};
    const QImage img = printed(*rect, 600, {1000, 800});
    EXPECT_EQ(countColour(img, kRed), 0);
    EXPECT_EQ(countColour(img, kBlue), 708 * 471);
    EXPECT_EQ(at(img, 236, 236), kBlue);
}

TEST(ShapeDevice, PrintIsClippedToTheLabelCell) {
    auto rect = placed(RectAngle, 100, 100, 300, 200);
    rect->SetSamePSize(2);
    rect->Brush = TPriBrush{0x000000, bsSolid};
    const QRect cell(300, 300, 200, 100);
    const QImage img = printed(*rect, 600, {1000, 800}, cell, QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(countColour(img, kBlack), cell.width() * cell.height());
    EXPECT_EQ(at(img, 299, 350), kGrey);
    EXPECT_EQ(at(img, 300, 350), kBlack);
    EXPECT_EQ(at(img, 500, 350), kGrey);

    // The caller's painter comes back unclipped.
    QImage dev = device(100, 100, 600);
    QPainter p(&dev);
    rect->PrintObject(p, QRect(0, 0, 50, 50), QRect(0, 0, 10, 10), {}, {}, false);
    EXPECT_FALSE(p.hasClipping());
}

TEST(ShapeDevice, CornersUseTheScreenSizeOnTheLayoutAndTheDeviceSizeInPrint) {
    // Layout: RoundNum 10 is a corner ellipse of 10 × 10, so the top edge is straight from
    // five pixels in.
    auto rr = shape(RoundRect, 20, 20, 100, 60);
    rr->RoundNum = 10;
    QImage screen = device(200, 120);
    {
        QPainter p(&screen);
        rr->DrawObject(bmLayout, p);
    }
    keep(screen, "layout-roundrect");
    EXPECT_EQ(at(screen, 20, 20), kWhite);
    EXPECT_EQ(at(screen, 25, 20), kBlack);
    EXPECT_EQ(at(screen, 20, 25), kBlack);

    // Print at 600: the corner is 62 device pixels, so 10 pixels in is still inside it.
    rr->MmLeft = 100;
    rr->MmTop = 100;
    rr->MmWidth = 300;
    rr->MmHeight = 200;
    const QImage img = printed(*rr, 600, {1000, 800});
    keep(img, "print-roundrect-600dpi");
    EXPECT_EQ(at(img, 246, 236), kWhite);
    EXPECT_EQ(at(img, 236 + 40, 236), kBlack);
    EXPECT_EQ(at(img, 236, 236 + 40), kBlack);
}

TEST(ShapeDevice, FiguresOnTheLayout) {
    struct Case {
        const char* name;
        TBltShape figure;
        TBrushStyle brush;
        bool cornerPainted;
        bool topMiddlePainted;
        int interiorLow, interiorHigh; // painted pixels strictly inside the outline
    };
    // Bounds (10, 10, 50, 30): the outline runs on columns 10 and 59, rows 10 and 39.
    const int inside = 48 * 28;
    const Case cases[] = {
        {"rectangle", RectAngle, bsClear, true, true, 0, 0},
        {"filled rectangle", RectAngle, bsSolid, true, true, inside, inside},
        {"hatched rectangle", RectAngle, bsHorizontal, true, true, 1, inside / 2},
        {"ellipse", Ellipse, bsClear, false, true, 0, 0},
        {"nothing", nothing, bsSolid, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        auto s = shape(c.figure, 10, 10, 50, 30);
        s->Brush = TPriBrush{0x000000, c.brush};
        QImage img = device(80, 60);
        QPainter p(&img);
        s->DrawObject(bmLayout, p);
        p.end();
        EXPECT_EQ(at(img, 10, 10) == kBlack, c.cornerPainted) << c.name;
        EXPECT_EQ(at(img, 35, 10) == kBlack, c.topMiddlePainted) << c.name;
        EXPECT_EQ(at(img, 60, 25), kWhite) << c.name; // nothing at the right edge itself
        int interior = 0;
        for (int y = 11; y < 39; ++y)
            for (int x = 11; x < 59; ++x)
                interior += at(img, x, y) == kBlack;
        if (c.figure == RectAngle) {
            EXPECT_GE(interior, c.interiorLow) << c.name;
            EXPECT_LE(interior, c.interiorHigh) << c.name;
            EXPECT_EQ(at(img, 59, 25), kBlack) << c.name;
        }
    }
}

TEST(ShapeDevice, DashesRepeatInMultiplesOfTheWidth) {
    struct Case {
        TPenStyle style;
        std::vector<int> pattern; // painted, gap, painted, gap ... in widths
    };
    const Case cases[] = {
        {psSolid, {}},
        {psDash, {3, 1, 3, 1}},
        {psDot, {1, 1, 1, 1}},
        {psDashDot, {3, 1, 1, 1, 3}},
        {psDashDotDot, {3, 1, 1, 1, 1, 1, 3}},
    };
    const int w = 6;
    for (const Case& c : cases) {
        auto l = line({10, 20}, {290, 20}, w);
        l->Pen.Style = c.style;
        QImage img = device(300, 40);
        QPainter p(&img);
        l->DrawObject(bmLayout, p);
        p.end();
        const std::vector<PixelRun> r = runs(img, 20, false);
        if (c.pattern.empty()) {
            EXPECT_EQ(r, (std::vector<PixelRun>{{10, 280}})) << "flat ends: exactly from one end to the other";
            continue;
        }
        ASSERT_GE(r.size() * 2, c.pattern.size()) << c.style;
        EXPECT_EQ(r[0].start, 10) << c.style;
        int x = 10;
        for (size_t i = 0; i < c.pattern.size(); ++i) {
            if (i % 2 == 0) {
                EXPECT_EQ(r[i / 2].start, x) << c.style << " dash " << i;
                EXPECT_EQ(r[i / 2].length, c.pattern[i] * w) << c.style << " dash " << i;
            }
            x += c.pattern[i] * w;
        }
    }
}

TEST(ShapeDevice, HandlesOnlyAndHollowWhenLocked) {
    auto s = shape(RectAngle, 20, 20, 60, 40);
    s->Pen.Style = psClear;
    s->SetForcusCheck(true);
    QImage img = device(120, 100);
    {
        QPainter p(&img);
        s->DrawObject(bmLayout, p);
    }
    // Handle 1 marks (50, 20): a filled 7 × 7 square from (47, 17). No frame between handles.
    EXPECT_EQ(at(img, 50, 20), kBlack);
    EXPECT_EQ(at(img, 47, 17), kBlack);
    EXPECT_EQ(at(img, 35, 20), kWhite);
    EXPECT_EQ(countColour(img, 0xA6CAF0), 0);

    s->LockCheck = true;
    img.fill(Qt::white);
    {
        QPainter p(&img);
        s->DrawObject(bmLayout, p);
    }
    EXPECT_EQ(at(img, 50, 20), kWhite);
    EXPECT_EQ(at(img, 47, 17), kBlack);
    EXPECT_EQ(at(img, 53, 23), kBlack);

    // Not selected: no handles at all.
    s->SetForcusCheck(false);
    img.fill(Qt::white);
    QPainter p(&img);
    s->DrawObject(bmLayout, p);
    EXPECT_EQ(countColour(img, kBlack), 0);
}

TEST(ShapeDevice, ThumbnailDrawsAtTheScreenWidth) {
    auto rect = placed(RectAngle, 100, 100, 300, 200);
    rect->SetSamePSize(3);
    QImage img = device(200, 150);
    QPainter p(&img);
    QRect r;
    rect->CalcPrintRect(true, {96, 96}, 0, 0, r);
    rect->DrawToBitmap(p, r, {200, 150}, kPage);
    p.end();
    // (38, 38, 113, 76): a 3-pixel outline centred on row 38.
    EXPECT_EQ(r, QRect(38, 38, 113, 76));
    EXPECT_EQ(runs(img, 90, true), (std::vector<PixelRun>{{37, 3}, {112, 3}}));
}

// A sheet of every figure at the screen and at 600 dots per inch, for a person to look at.
TEST(ShapeDevice, RenderSheet) {
    const TBltShape figures[] = {RectAngle, RoundRect, Ellipse, Eraser};
    const TPenStyle styles[] = {psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear};
    std::vector<std::unique_ptr<TPriBase>> objects;
    int x = 50;
    for (TBltShape f : figures) {
        int y = 50;
        for (TPenStyle st : styles) {
            auto s = placed(f, x, y, 220, 120);
            s->Pen = TPriPen{0x2040C0, st, 2};
            s->SetSamePSize(2);
            s->RoundNum = 16;
            s->Brush = TPriBrush{0x80E0FF, st == psClear ? bsSolid : (st == psDot ? bsDiagCross : bsClear)};
            objects.push_back(std::move(s));
            y += 160;
        }
        x += 260;
    }
    int y = 50;
    for (TPenStyle st : styles) {
        auto l = line({0, 0}, {1, 1}, 3);
        l->Pen = TPriPen{0x008000, st, 3};
        l->MmLeft = 1100;
        l->MmTop = y;
        l->MmWidth = 300;
        l->MmHeight = 100;
        l->MmToScreen(kPage, 96);
        objects.push_back(std::move(l));
        y += 160;
    }
    QImage screen = device(560, 380, 96, QColor(0xF0, 0xF0, 0xD0));
    QImage print = device(3500, 2400, 600, QColor(0xF0, 0xF0, 0xD0));
    {
        QPainter ps(&screen);
        QPainter pp(&print);
        for (auto& o : objects) {
            o->DrawObject(bmLayout, ps);
            QRect r;
            o->CalcPrintRect(true, {600, 600}, 0, 0, r);
            o->PrintObject(pp, r, print.rect(), {}, {}, false);
        }
    }
    keep(screen, "sheet-layout");
    keep(print.scaled(print.size() / 3, Qt::KeepAspectRatio, Qt::SmoothTransformation), "sheet-print-600dpi-third");
    // The erasers cut the background: the pale yellow is gone inside them at both sizes.
    EXPECT_EQ(at(screen, 330, 30), kWhite);
    EXPECT_EQ(countColour(print, kWhite), 6 * 519 * 282);
}

} // namespace
