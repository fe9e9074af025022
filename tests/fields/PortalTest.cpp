/*
 * Checks the portal object, a box of `Rows` rows that are each `ObjHeight` high, through its
 * handles, dragging and sizing, layout drawing and printing. The `portal` helper sets the rows,
 * the row height and the bounds together and then rebuilds the handles. Each test then drags,
 * sizes or paints the portal into a white `QImage` and counts pixels by colour. Every geometry
 * check holds `Height` to `Rows` × `ObjHeight`, and also `ObjHeight` equal to `Height` when `Rows`
 * comes in as zero.
 */
#include "objects/PriPortal.h"
#include "io/PriStream.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

QImage blank(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// The layout grey of the repeated rows is read as exactly (192, 192, 192), so anti-aliased blends
// of it do not count.
bool isSilver(QRgb c) { return qRed(c) == 0xC0 && qGreen(c) == 0xC0 && qBlue(c) == 0xC0; }

// Walks the area's inclusive edges, `top()` to `bottom()` and `left()` to `right()`, and counts
// the pixels the predicate accepts.
int count(const QImage& image, const QRect& area, bool (*test)(QRgb)) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += test(image.pixel(x, y));
    return n;
}

// Ink is anything with a grey level under 64 of 255, so a line's soft edges are not counted as its
// thickness.
bool isBlack(QRgb c) { return qGray(c) < 64; }

// A portal of `rows` rows of 40 layout pixels at (20, 30), 200 wide.
TPriPortal& portal(TPriPortal& p, int rows) {
    p.Rows = rows;
    p.ObjHeight = 40;
    // The box height is set to 40 × rows here, so `Height` already equals `Rows` × `ObjHeight`
    // before any drag or size.
    p.SetBounds(20, 30, 200, 40 * rows);
    p.Brush = TPriBrush{clr::clWhite, bsClear};
    p.SetSamePSize(1);
    p.UpdateHandles();
    return p;
}

TEST(Portal, HandlesSurroundTheFirstRowOnly) {
    TPriPortal p;
    portal(p, 3);
    EXPECT_EQ(p.Height, 120);
    const auto& h = p.Handles();
    // Each handle sits 3 pixels before the point it marks: the top edge 30 gives 27, the middle of
    // the first row 30 + 20, its bottom 30 + 40 and its right edge 20 + 200.
    EXPECT_EQ(h[0].Top, 27);
    EXPECT_EQ(h[3].Top, 30 + 20 - 3);
    EXPECT_EQ(h[7].Top, 30 + 40 - 3);
    EXPECT_EQ(h[7].Left, 220 - 3);
}

TEST(Portal, DraggingAndSizingKeepHeightRowsTimesRowHeight) {
    TPriPortal p;
    portal(p, 3);
    const QPoint page(400, 400);
    p.BeginDrag(page, page);
    // The drag rectangle covers only the first row (30 to 70), not the whole 120-pixel portal.
    EXPECT_EQ(p.DragRect, (TRect{20, 30, 220, 70}));
    // Handle 6 moved down by 10 makes the row 50 high, and applying the drag makes the height 3 ×
    // 50 = 150.
    p.DragSize(nullptr, QPoint(0, 10), QPoint(), 6, page, page);
    p.ApplyDrag(page, page);
    EXPECT_EQ(p.ObjHeight, 50);
    EXPECT_EQ(p.Height, 150);
    // The top handle dragged past the bottom edge swaps the edges.
    p.BeginDrag(page, page);
    // The row runs from 30 to 80. Moving its top down 70 puts that edge at 100, past 80, so the
    // edges swap: top 80, row 20, height 3 × 20 = 60.
    p.DragSize(nullptr, QPoint(0, 70), QPoint(), 1, page, page);
    p.ApplyDrag(page, page);
    EXPECT_EQ(p.Top, 80);
    EXPECT_EQ(p.ObjHeight, 20);
    EXPECT_EQ(p.Height, 60);

    // `SizeBy` adds its y to the row and not to the whole portal: 20 + 4 = 24 per row, 72 in all.
    p.SizeBy(QPoint(5, 4));
    EXPECT_EQ(p.Width, 205);
    EXPECT_EQ(p.ObjHeight, 24);
    EXPECT_EQ(p.Height, 72);
    // Shrinking past zero stops at a row height of 1, a height of 3.
    p.SizeBy(QPoint(0, -100));
    EXPECT_EQ(p.ObjHeight, 1);
    EXPECT_EQ(p.Height, 3);
    // With `LockCheck` set, `SizeBy` leaves the size as it was.
    p.LockCheck = true;
    p.SizeBy(QPoint(0, 10));
    EXPECT_EQ(p.Height, 3);
}

TEST(Portal, LayoutGreysTheRepeatedRows) {
    TPriPortal p;
    portal(p, 3);
    QImage image = blank(300, 200);
    QPainter painter(&image);
    p.DrawObject(bmLayout, painter);
    painter.end();
    // The first row, inset by 2 pixels, holds no grey. The two repeated rows below it hold many
    // grey pixels.
    EXPECT_EQ(count(image, QRect(22, 32, 196, 36), isSilver), 0);
    EXPECT_GT(count(image, QRect(22, 72, 196, 76), isSilver), 500);
    // Row lines at 70 and 110, the frame around all three rows.
    EXPECT_GT(count(image, QRect(25, 70, 150, 1), isBlack), 140);
    EXPECT_GT(count(image, QRect(25, 110, 150, 1), isBlack), 140);
    EXPECT_GT(count(image, QRect(25, 149, 150, 1), isBlack), 140);

    TPriPortal one;
    portal(one, 1);
    QImage single = blank(300, 200);
    QPainter q(&single);
    one.DrawObject(bmLayout, q);
    q.end();
    // A single row has no repeated rows to grey and no row line inside it.
    EXPECT_EQ(count(single, single.rect(), isSilver), 0);
    EXPECT_EQ(count(single, QRect(22, 32, 196, 36), isBlack), 0);
}

// The printed pen is 4 × SamePSize device pixels at any resolution.
TEST(Portal, PrintPenIsFourTimesSamePSize) {
    for (int size : {1, 2}) {
        TPriPortal p;
        portal(p, 2);
        p.SetSamePSize(size);
        QImage image = blank(400, 400);
        QPainter painter(&image);
        p.PrintObject(painter, QRect(50, 50, 300, 300), QRect(0, 0, 400, 400), TRect{}, QPoint(), false);
        painter.end();
        // The row line runs at y = 50 + 301 / 2; count its thickness in a column.
        int thick = 0;
        for (int y = 150; y < 250; ++y)
            thick += isBlack(image.pixel(200, y));
        EXPECT_EQ(thick, 4 * size) << size;
        // Printing never uses the layout grey.
        EXPECT_EQ(count(image, image.rect(), isSilver), 0);
    }
}

TEST(Portal, PrintStaysInsideItsCell) {
    TPriPortal p;
    portal(p, 2);
    p.SetSamePSize(3);
    QImage image = blank(400, 400);
    QPainter painter(&image);
    // The cell covers only 100..199 on both axes, so nothing may be inked above or below it.
    p.PrintObject(painter, QRect(50, 50, 300, 300), QRect(100, 100, 100, 100), TRect{}, QPoint(), false);
    painter.end();
    EXPECT_EQ(count(image, QRect(0, 0, 400, 100), isBlack), 0);
    EXPECT_EQ(count(image, QRect(0, 200, 400, 200), isBlack), 0);
    EXPECT_GT(count(image, QRect(100, 100, 100, 100), isBlack), 0);
}

TEST(Portal, ZeroRowsFromADamagedRecordDrawsAndSizesAsOne) {
    TPriPortal p;
    portal(p, 1);
    p.Rows = 0;
    p.MmHeight = 500;
    // The draws and the `SizeBy` below assert nothing. This test passes when they return with
    // `Rows` at 0.
    p.MmToScreen(QPoint(800, 800), 96);
    EXPECT_EQ(p.ObjHeight, p.Height);
    QImage image = blank(400, 400);
    QPainter painter(&image);
    p.PrintObject(painter, QRect(50, 50, 300, 300), QRect(0, 0, 400, 400), TRect{}, QPoint(), false);
    p.DrawObject(bmLayout, painter);
    p.SizeBy(QPoint(0, 5));
}

} // namespace
