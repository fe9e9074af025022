// The table object on its own: its rule arithmetic, the mouse's picks on it, and what it
// draws on each surface, looked at pixel by pixel.
#include "TableFixtures.h"

#include "objects/PriTable.h"

#include <QImage>
#include <QPainter>

#include <cmath>

#include <gtest/gtest.h>

using namespace table_test;

namespace {

// Rule offsets from the top (rows) or left (columns), as editing places them.
std::vector<int> rowOffsets(const TPriTable& t) {
    std::vector<int> out;
    // Each fraction is multiplied by the current Height and rounded by Rnd, so Height 100 with
    // fractions 0.2 and 0.6 gives {20, 60}. After an edit that changes Height, the same fractions
    // are read against the new height, which is how the cases below see which bands kept their
    // size.
    for (double v : t.RowLines)
        out.push_back(Rnd(t.Height * v));
    return out;
}

using Offsets = std::vector<int>;

TEST(TableRules, SetLineCountsSpacesOnlyTheAxisThatChanged) {
    auto t = std::make_unique<TPriTable>();
    t->SetLineCounts(2, 3);
    EXPECT_EQ(t->RowLines, (std::vector<double>{1.0 / 3, 2.0 / 3}));
    EXPECT_EQ(t->ColLines, (std::vector<double>{0.25, 0.5, 0.75}));
    // An uneven fraction set by hand shows whether the next call respaces the rows, which it must
    // not while their count stays 2.
    t->RowLines[0] = 0.1;
    t->SetLineCounts(2, 1);
    EXPECT_EQ(t->RowLines[0], 0.1) << "an unchanged count keeps its rules";
    EXPECT_EQ(t->ColLines, std::vector<double>{0.5});
    // A negative count leaves no rules, the same as zero, and iRows reports 0.
    t->SetLineCounts(-4, 0);
    EXPECT_EQ(t->iRows(), 0);
    EXPECT_TRUE(t->RowLines.empty());
    EXPECT_TRUE(t->ColLines.empty());
}

// The worked table: 100 pixels high with rules at 20 and 60, the middle band picked.
TEST(TableRules, RowEditsKeepTheOtherBandsAndResizeTheTable) {
    // edit points at a member function, so one loop runs insert, delete and join alike. In the
    // worked table the bands are 20, 40 and 40 px high: inserting after band 0 adds 20 px (height
    // 120, rules 20, 40, 80), deleting band 0 takes 20 (height 80, rule 40 left), deleting band 1
    // or 2 takes 40.
    struct Case {
        const char* name;
        void (TPriTable::*edit)();
        int sel;
        int height;
        Offsets rules;
    } cases[] = {
        {"insert copies the band below it", &TPriTable::InsertRow, 1, 140, {20, 60, 100}},
        {"insert after the last band adds at the bottom", &TPriTable::InsertRow, 2, 140, {20, 60, 100}},
        {"insert after the first band", &TPriTable::InsertRow, 0, 120, {20, 40, 80}},
        {"delete takes the band and the rule below it", &TPriTable::DeleteRow, 1, 60, {20}},
        {"delete of the last band takes the rule above it", &TPriTable::DeleteRow, 2, 60, {20}},
        {"delete of the first band", &TPriTable::DeleteRow, 0, 80, {40}},
        {"join removes the rule below, the size stays", &TPriTable::JoinRows, 1, 100, {20}},
        {"join of the last band removes the rule above", &TPriTable::JoinRows, 2, 100, {20}},
        {"nothing picked: insert does nothing", &TPriTable::InsertRow, -1, 100, {20, 60}},
        {"nothing picked: delete does nothing", &TPriTable::DeleteRow, -1, 100, {20, 60}},
        {"a band beyond the rules does nothing", &TPriTable::JoinRows, 3, 100, {20, 60}},
    };
    // Every case starts from a fresh table, so no edit sees another's result. Each edit, even one
    // that does nothing, must leave SelRow at -1, Top at 10 and iRows equal to the number of
    // rules.
    for (const Case& c : cases) {
        auto t = table({10, 10, 200, 100}, {0.2, 0.6}, {});
        t->SelRow = c.sel;
        ((*t).*c.edit)();
        EXPECT_EQ(t->Height, c.height) << c.name;
        EXPECT_EQ(rowOffsets(*t), c.rules) << c.name;
        EXPECT_EQ(t->iRows(), static_cast<int>(t->RowLines.size())) << c.name;
        EXPECT_EQ(t->SelRow, -1) << c.name;
        EXPECT_EQ(t->Top, 10) << c.name;
    }
}

// With no rules the whole table is one band, so inserting doubles it: height 50 becomes 100 with
// one rule at 0.5, and width 80 becomes 160 in the same way.
TEST(TableRules, EditsOfATableWithNoneOrOneRule) {
    auto none = table({0, 0, 80, 50}, {}, {});
    none->InsertRow();
    EXPECT_EQ(none->Height, 100);
    EXPECT_EQ(none->RowLines, std::vector<double>{0.5});
    none->SelCol = 0;
    none->InsertColumn();
    EXPECT_EQ(none->Width, 160);
    EXPECT_EQ(none->ColLines, std::vector<double>{0.5});

    // With no rules there is no band to delete or join, so the height stays at 50.
    auto empty = table({0, 0, 80, 50}, {}, {});
    empty->SelRow = 0;
    empty->DeleteRow();
    empty->JoinRows();
    EXPECT_EQ(empty->Height, 50);
    EXPECT_TRUE(empty->RowLines.empty());

    // The single rule at 0.3 of 100 splits the table into bands of 30 and 70 px. Deleting band 0
    // leaves 70, deleting band 1 leaves 30, and the rule goes either way.
    for (int band : {0, 1}) {
        auto one = table({0, 0, 80, 100}, {0.3}, {});
        one->SelRow = band;
        one->DeleteRow();
        EXPECT_TRUE(one->RowLines.empty());
        EXPECT_EQ(one->Height, band == 0 ? 70 : 30);
    }
    auto one = table({0, 0, 80, 100}, {0.3}, {});
    one->JoinRows(); // a single rule goes whatever is picked, nothing included
    EXPECT_TRUE(one->RowLines.empty());
    EXPECT_EQ(one->Height, 100);
}

// Width 100 with rules at 20 and 60. Inserting after band 1 adds 40 (width 140, third rule at
// 100). Band 3 is then the new last band, and deleting it takes that rule back off (width 100).
// Joining band 0 leaves one rule, which SpreadColumns centres. Left and Height are never touched.
TEST(TableRules, ColumnEditsAreTheRowEditsAcross) {
    auto t = table({30, 10, 100, 40}, {}, {0.2, 0.6});
    t->SelCol = 1;
    t->InsertColumn();
    EXPECT_EQ(t->Width, 140);
    EXPECT_EQ(t->ColLines.size(), 3u);
    EXPECT_EQ(Rnd(t->Width * t->ColLines[2]), 100);
    t->SelCol = 3;
    t->DeleteColumn();
    EXPECT_EQ(t->Width, 100);
    t->SelCol = 0;
    t->JoinColumns();
    EXPECT_EQ(t->ColLines.size(), 1u);
    t->SpreadColumns();
    EXPECT_EQ(t->ColLines, std::vector<double>{0.5});
    EXPECT_EQ(t->Left, 30);
    EXPECT_EQ(t->Height, 40);
}

// Dragging keeps every other rule where it stands on the page.
TEST(TableRules, DraggingARuleOrEdgeKeepsTheOthersInPlace) {
    // code is the handle being dragged, hnTableRowLine + i for rule i, and to is the pointer's y.
    // Dragging rule 0 from page y 30 down to 40 grows the table by 10, so rule 1 moves from page
    // 70 to 80 and keeps its 70 px offset. Moving the top edge instead keeps both rules at their
    // page places and changes their offsets.
    struct Case {
        const char* name;
        int code;
        int to; // y in layout px
        int top, height;
        Offsets rules;
    } cases[] = {
        {"rule 0 down: the bands below keep their heights", hnTableRowLine, 40, 10, 110, {30, 70}},
        {"rule 1 up: the table shrinks", hnTableRowLine + 1, 60, 10, 90, {20, 50}},
        {"top edge up", hnTableTopEdge, 0, 0, 110, {30, 70}},
        {"top edge down", hnTableTopEdge, 20, 20, 90, {10, 50}},
        {"bottom edge down", hnTableBottomEdge, 130, 10, 120, {20, 60}},
        {"bottom edge up", hnTableBottomEdge, 90, 10, 80, {20, 60}},
    };
    for (const Case& c : cases) {
        auto t = table({10, 10, 200, 100}, {0.2, 0.6}, {});
        // A refused drag stops the case before DragLine can run.
        ASSERT_TRUE(t->CanDragLine({50, c.to}, c.code)) << c.name;
        t->DragLine({50, c.to}, c.code);
        EXPECT_EQ(t->Top, c.top) << c.name;
        EXPECT_EQ(t->Height, c.height) << c.name;
        EXPECT_EQ(rowOffsets(*t), c.rules) << c.name;
        EXPECT_EQ(t->Width, 200) << c.name;
    }
    // The column rule sits at page x 110. The right edge moved to 250 gives width 240, with the
    // rule still 100 px in. The left edge moved to 0 gives width 250, and the rule's offset grows
    // to 110, so its page place never changes.
    auto t = table({10, 10, 200, 100}, {}, {0.5});
    t->DragLine({250, 0}, hnTableRightEdge);
    EXPECT_EQ(t->Width, 240);
    EXPECT_EQ(Rnd(t->Width * t->ColLines[0]), 100);
    t->DragLine({0, 0}, hnTableLeftEdge);
    EXPECT_EQ(t->Left, 0);
    EXPECT_EQ(t->Width, 250);
    EXPECT_EQ(Rnd(t->Width * t->ColLines[0]), 110);
}

// A rule may come no closer than three pen widths to its neighbour (or the edge), so it
// can never pass it.
TEST(TableRules, ARuleCannotBeDraggedPastItsNeighbour) {
    // Rules at 30 and 70 px below Top 10; pen 2 keeps 6 px clear.
    struct Case {
        // at is the pointer's coordinate on the dragged axis, and accepted is the answer
        // CanDragLine must give.
        const char* name;
        int code;
        int at; // layout px on the dragged axis
        bool accepted;
    } cases[] = {
        {"rule 0 in its room", hnTableRowLine, 50, true},
        {"rule 0 just short of rule 1's margin", hnTableRowLine, 73, true},
        {"rule 0 onto rule 1's margin", hnTableRowLine, 74, false},
        {"rule 0 past rule 1", hnTableRowLine, 95, false},
        {"rule 0 onto the top edge's margin", hnTableRowLine, 16, false},
        {"rule 0 above the table", hnTableRowLine, 0, false},
        {"rule 1 onto the bottom edge's margin", hnTableRowLine + 1, 104, false},
        {"rule 1 past rule 0", hnTableRowLine + 1, 30, false},
        {"rule 1 just below rule 0's margin", hnTableRowLine + 1, 47, true},
        {"a rule the table does not have", hnTableRowLine + 2, 60, false},
        {"top edge towards rule 0, clear of it", hnTableTopEdge, 33, true},
        {"top edge within three pen widths of rule 0", hnTableTopEdge, 34, false},
        {"top edge past rule 0", hnTableTopEdge, 60, false},
        {"bottom edge within three pen widths of rule 1", hnTableBottomEdge, 86, false},
        {"bottom edge clear of rule 1", hnTableBottomEdge, 87, true},
        {"a code no table has", 250 + hnTableLast, 50, false},
    };
    // Pen 2 keeps 6 px clear, and the limit is strict. Rule 1 stands at page y 80, so 74 (6 away)
    // is refused and 73 is accepted. The top margin is 10 + 6 = 16, and 16 itself is refused.
    for (const Case& c : cases) {
        auto t = table({10, 10, 200, 100}, {0.3, 0.7}, {}, 2);
        EXPECT_EQ(t->CanDragLine({100, c.at}, c.code), c.accepted) << c.name;
    }
    // Without rules the edges keep clear of each other.
    auto bare = table({10, 10, 200, 100}, {}, {0.5});
    // Pen 1 keeps only 3 px clear. The bottom edge is at 110: 108 (2 away) is refused, 106 (4
    // away) is accepted. The column rule is at page x 110: the left edge at 112 would pass it, and
    // the right edge at 112 would come 2 px close.
    EXPECT_FALSE(bare->CanDragLine({0, 108}, hnTableTopEdge));
    EXPECT_TRUE(bare->CanDragLine({0, 106}, hnTableTopEdge));
    EXPECT_FALSE(bare->CanDragLine({112, 0}, hnTableLeftEdge)) << "the column rule at 100 px stops the left edge";
    EXPECT_FALSE(bare->CanDragLine({112, 0}, hnTableRightEdge)) << "the column rule stops the right edge";
    EXPECT_TRUE(bare->CanDragLine({114, 0}, hnTableRightEdge));
}

// Rows meet at page y 30 and 70, and the column rule is at x 110. A rule's own pixel belongs to
// the band below it: y 29 picks band 0 and y 30 picks band 1. The point at Left + Width, Top +
// Height is still taken and picks the last bands.
TEST(TablePicks, APressPicksTheBandsUnderIt) {
    auto t = table({10, 10, 200, 100}, {0.2, 0.6}, {0.5});
    struct Case {
        QPoint at;
        int row, col;
    } cases[] = {{{20, 15}, 0, 0}, {{20, 29}, 0, 0}, {{20, 30}, 1, 0}, {{150, 69}, 1, 1},
                 {{150, 70}, 2, 1}, {{210, 110}, 2, 1}};
    for (const Case& c : cases) {
        ASSERT_TRUE(t->PtInObject(c.at));
        EXPECT_EQ(t->SelRow, c.row) << c.at.x() << "," << c.at.y();
        EXPECT_EQ(t->SelCol, c.col) << c.at.x() << "," << c.at.y();
    }
    // A miss returns false and clears both picks.
    EXPECT_FALSE(t->PtInObject({5, 5}));
    EXPECT_EQ(t->SelRow, -1);
    EXPECT_EQ(t->SelCol, -1);
    t->PtInObject({20, 80});
    t->SetForcusCheck(true);
    EXPECT_EQ(t->SelRow, 2) << "selecting keeps the band";
    t->SetForcusCheck(false);
    EXPECT_EQ(t->SelRow, -1) << "deselecting drops it";
}

// The handle at the top-left corner wins over the two edges that meet there. With pen 2, the rule
// at page y 30 answers from 30 to 32 but not at 33, and where a row rule crosses the column rule
// the row rule is reported.
TEST(TablePicks, HandlesThenEdgesThenRulesFromTheLast) {
    auto t = table({10, 10, 200, 100}, {0.2, 0.6}, {0.5}, 2);
    t->SetForcusCheck(true);
    struct Case {
        QPoint at;
        int code; // -1: nothing
    } cases[] = {
        {{10, 10}, hnTopLeft},          {{60, 60}, -1},
        {{50, 11}, hnTableTopEdge},     {{11, 40}, hnTableLeftEdge},
        {{210, 40}, hnTableRightEdge},  {{50, 110}, hnTableBottomEdge},
        {{50, 30}, hnTableRowLine},     {{50, 32}, hnTableRowLine},
        {{50, 33}, -1},                 {{50, 71}, hnTableRowLine + 1},
        {{111, 40}, hnTableColumnLine}, {{110, 30}, hnTableRowLine}, // a crossing goes to the row
    };
    for (const Case& c : cases) {
        int code = -1;
        const bool hit = t->PtInHandle(c.at, code);
        EXPECT_EQ(hit ? code : -1, c.code) << c.at.x() << "," << c.at.y();
    }
    // While UndoCheck is set, a point on a rule reports no handle.
    t->UndoCheck = true;
    int code = -1;
    EXPECT_FALSE(t->PtInHandle({50, 30}, code));
}

// --- drawing ---

constexpr QRgb kWhite = 0xFFFFFFFF;
// Colours carry full alpha because pixel() on a Format_RGB32 image reads alpha as 0xFF.
constexpr QRgb kBlack = 0xFF000000;

// The page starts white, so any drawn pixel differs from the background.
QImage blank(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// Bounds (10, 20, 200, 100) put the row rules at page y 40 and 80 and the column rule at x 60. The
// press at (100, 50) lies between 40 and 80 and right of 60, which picks row band 1 and column
// band 1.
TEST(TableDrawing, TheLayoutShowsFrameRulesAndThePickedBands) {
    QImage page = blank(300, 200);
    auto t = table({10, 20, 200, 100}, {0.2, 0.6}, {0.25});
    t->BackImage = &page;
    t->PtInObject({100, 50}); // row band 1, column band 1
    t->SetForcusCheck(true);
    {
        QPainter p(&page);
        t->DrawObject(bmLayout, p);
    }
    // Picked bands are filled with this silver while the rules stay black.
    const QRgb silver = QColor(0xC0, 0xC0, 0xC0).rgb();
    // The frame on its first and last pixel, the rules where drawing truncates them.
    EXPECT_EQ(page.pixel(100, 20), kBlack);
    // The bottom edge's last pixel is at Top + Height - 1 = 119, and the right edge's at 209.
    EXPECT_EQ(page.pixel(100, 119), kBlack);
    EXPECT_EQ(page.pixel(209, 30), kBlack);
    EXPECT_EQ(page.pixel(150, 40), kBlack);   // row rule 0 at 20 + 20
    EXPECT_EQ(page.pixel(150, 80), kBlack);   // row rule 1
    EXPECT_EQ(page.pixel(60, 100), kBlack);   // column rule at 10 + 50
    EXPECT_EQ(page.pixel(30, 60), silver);    // row band 1 runs across the whole table
    EXPECT_EQ(page.pixel(150, 100), silver);  // column band 1 down the whole table
    EXPECT_EQ(page.pixel(30, 100), kWhite);   // outside both bands
    EXPECT_EQ(page.pixel(250, 60), kWhite);   // beside the table
    // Nothing of the picking shows anywhere but the layout.
    QImage browse = blank(300, 200);
    {
        QPainter p(&browse);
        t->DrawObject(bmBrowse, p);
    }
    // Browse draws the rules but not the silver of the picked bands.
    EXPECT_EQ(browse.pixel(150, 60), kWhite);
    EXPECT_EQ(browse.pixel(150, 40), kBlack);
}

TEST(TableDrawing, PrintScalesPenAndCornersAndKeepsToTheCell) {
    // 600 dots per inch from a 96 dpi layout: a 2 px pen prints 12 (12.5 to even), a
    // 10 px corner 62.
    auto t = table({0, 0, 192, 96}, {0.5}, {0.5}, 2);
    t->RoundNum = 10;
    QRect r;
    t->CalcPrintRect(false, QPoint(600, 600), 0, 0, r);
    EXPECT_EQ(t->PrintPenSize, 12);
    EXPECT_EQ(t->PrintRoundSize, 62);
    QImage sheet = blank(1400, 800);
    // The 192 × 96 layout table at the 600/96 scale fills 1200 × 600 sheet pixels. This puts the
    // row rule at 100 + 300 and the column rule at 100 + 600.
    const QRect box(100, 100, 1200, 600);
    const QRect cell(0, 0, 1400, 650); // the cell ends above the table's bottom edge
    {
        QPainter p(&sheet);
        t->PrintObject(p, box, cell, TRect{}, QPoint(), true);
    }
    EXPECT_EQ(sheet.pixel(400, 100), kBlack);   // top edge
    // A 12 px pen on the edge at y 100 covers 94 to 105, so 93 above it is white.
    EXPECT_EQ(sheet.pixel(400, 94), kBlack);    // 12 px wide, centred on it
    EXPECT_EQ(sheet.pixel(400, 105), kBlack);
    EXPECT_EQ(sheet.pixel(400, 93), kWhite);
    EXPECT_EQ(sheet.pixel(400, 115), kWhite);
    EXPECT_EQ(sheet.pixel(400, 400), kBlack);   // the row rule at 100 + 300
    EXPECT_EQ(sheet.pixel(700, 250), kBlack);   // the column rule at 100 + 600
    EXPECT_EQ(sheet.pixel(101, 101), kWhite) << "the corner is round";
    EXPECT_EQ(sheet.pixel(100, 400), kBlack);   // the left edge away from the corners
    // The cell ends at y 650, so the bottom edge at 700 is cut away entirely.
    EXPECT_EQ(sheet.pixel(700, 699), kWhite) << "nothing beyond the cell";
    EXPECT_EQ(sheet.pixel(700, 640), kBlack) << "the column rule runs to the cell's end";
}

// The target is the same size as the page, so drawing is 1:1, with the row rule at page y 70 and
// the left edge at x 10. Row band 0 is picked, yet y 30 inside it stays white.
TEST(TableDrawing, ThumbnailShowsTheTableWithoutItsSelection) {
    QImage thumb = blank(300, 200);
    auto t = table({10, 20, 200, 100}, {0.5}, {});
    t->PtInObject({100, 30});
    t->SetForcusCheck(true);
    {
        QPainter p(&thumb);
        t->DrawToBitmap(p, QRect(10, 20, 200, 100), QPoint(300, 200), QPoint(300, 200));
    }
    EXPECT_EQ(thumb.pixel(100, 70), kBlack);
    EXPECT_EQ(thumb.pixel(100, 30), kWhite);
    EXPECT_EQ(thumb.pixel(10, 50), kBlack);
}

// A record from elsewhere may hold any doubles and any pen width: the table still draws,
// picks and edits, wrongly perhaps, but defined (the sanitizer run watches the sums).
TEST(TableDrawing, ADamagedRecordDrawsPicksAndEditsWithoutFault) {
    // The row fractions are NaN, huge and negative, the column fractions far outside 0 to 1, and
    // the pen is two billion pixels wide.
    auto t = table({10, 20, 200, 100}, {std::nan(""), 1e300, -5, 0.5}, {-1e300, 2e9}, 2000000000);
    t->SetForcusCheck(true);
    QImage page = blank(300, 200);
    t->BackImage = &page;
    {
        QPainter p(&page);
        t->PtInObject({50, 50});
        t->DrawObject(bmLayout, p);
        t->DrawDragLine(p, hnTableRowLine, QPoint(300, 200), QPoint(600, 400), QPoint(50, 40));
    }
    int code = 0;
    t->PtInHandle({50, 50}, code);
    t->CanDragLine({50, 50}, hnTableRowLine + 1);
    // Each edit follows a fresh pick, so it has a band to act on even after the previous edit
    // cleared the selection.
    for (auto edit : {&TPriTable::InsertRow, &TPriTable::DeleteRow, &TPriTable::JoinColumns, &TPriTable::InsertColumn}) {
        t->PtInObject({50, 50});
        ((*t).*edit)();
    }
    QPoint a, b;
    t->GetRowLineRect(0, a, b);
    // Nothing is compared: reaching this line means every call returned.
    SUCCEED();
}

// A 300 × 200 page in a 600 × 400 view doubles every coordinate. The rule at page y 70 is dragged
// to 40 and drawn at view y 80, while its old place at view y 140 stays white.
TEST(TableDrawing, DragFeedbackFollowsTheViewScale) {
    QImage view = blank(600, 400);
    auto t = table({10, 20, 200, 100}, {0.5}, {});
    {
        QPainter p(&view);
        t->DrawDragLine(p, hnTableRowLine, QPoint(300, 200), QPoint(600, 400), QPoint(50, 40));
    }
    EXPECT_EQ(view.pixel(100, 80), kBlack) << "the rule at twice its layout place";
    EXPECT_EQ(view.pixel(100, 140), kWhite) << "the rule's old place is not drawn";
    QImage edge = blank(600, 400);
    {
        QPainter p(&edge);
        // The right edge is dragged to page x 250, so the frame reaches view x 500. Its old right
        // edge at page 210 (view 420) is left undrawn.
        t->DrawDragLine(p, hnTableRightEdge, QPoint(300, 200), QPoint(600, 400), QPoint(250, 0));
    }
    EXPECT_EQ(edge.pixel(500, 100), kBlack) << "the frame with its right edge at 250";
    EXPECT_EQ(edge.pixel(420, 100), kWhite);
}

} // namespace
