/*
 * Exercises group objects on the layout. A handle drag rescales every member, nested groups
 * included, about the group's fixed edge and carries line ends along. A drag that would take an
 * edge across its opposite one, or leave the frame off the page, changes nothing, and a locked
 * group keeps its frame. Moving carries locked members with the group, and a save and reload keeps
 * the page's nested order. The helpers build groups with bounds equal to their members' box and
 * drive drags in the canvas's call order.
 */
#include "CanvasFixture.h"

#include "canvas/UserMessages.h"
#include "support/TestSupport.h"

#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace shapes_test;

namespace {

constexpr QPoint kPage{800, 600};
constexpr QRgb kBlack = 0x000000, kWhite = 0xFFFFFF;

// A group whose bounds are its members' box, as grouping makes it.
std::unique_ptr<TPriGroup> groupOf(std::vector<std::unique_ptr<TPriBase>> members) {
    auto g = std::make_unique<TPriGroup>();
    // The edges start at the extreme int values so the first member sets each one. Each member's
    // edges are read before AddMember takes it, because the moved-from pointer is empty
    // afterwards.
    int l = INT_MAX, t = INT_MAX, r = INT_MIN, b = INT_MIN;
    for (auto& m : members) {
        l = std::min(l, m->Left);
        t = std::min(t, m->Top);
        r = std::max(r, m->Left + m->Width);
        b = std::max(b, m->Top + m->Height);
        g->AddMember(std::move(m));
    }
    g->SetBounds(l, t, r - l, b - t);
    return g;
}

template <typename... T>
std::vector<std::unique_ptr<TPriBase>> list(std::unique_ptr<T>... objects) {
    std::vector<std::unique_ptr<TPriBase>> v;
    (v.push_back(std::move(objects)), ...);
    return v;
}

QRect boundsOf(const TPriBase& o) { return QRect(o.Left, o.Top, o.Width, o.Height); }

// A handle drag at zoom 1 the way the canvas does it: BeginDrag, DragSize, ApplyDrag.
void dragHandle(TPriBase& o, int handle, QPoint delta) {
    o.BeginDrag(kPage, kPage);
    o.DragSize(nullptr, delta, {}, handle, kPage, kPage);
    o.ApplyDrag(kPage, kPage);
}

// Group (10, 10, 100, 50): a shape at its top left, one at its bottom right, a line.
std::unique_ptr<TPriGroup> sample() {
    // The members' box runs from (10, 10) to the ellipse's far corner (110, 60), which gives the
    // 100 × 50 group that the cases scale.
    return groupOf(list(shape(RectAngle, 10, 10, 40, 20), shape(Ellipse, 60, 30, 50, 30), line({20, 40}, {70, 60})));
}

TEST(Group, ResizingByAHandleScalesTheMembersAndTheLineEnds) {
    struct Case {
        const char* name;
        int handle;
        QPoint delta;
        QRect group;
        QRect first, second, line;
        QPoint start, end;
    };
    const Case cases[] = {
        // Right-middle handle doubles the width: every width and every distance from the
        // left edge doubles.
        {"right edge, twice as wide", 4, {100, 0}, {10, 10, 200, 50},
         {10, 10, 80, 20}, {110, 30, 100, 30}, {30, 40, 100, 20}, {30, 40}, {130, 60}},
        // Left-middle handle: scaled by 110 / 100 about the old left edge, placed from the new.
        {"left edge, a tenth wider", 3, {-10, 0}, {0, 10, 110, 50},
         {0, 10, 44, 20}, {55, 30, 55, 30}, {11, 40, 55, 20}, {11, 40}, {66, 60}},
        {"bottom edge, twice as tall", 6, {0, 50}, {10, 10, 100, 100},
         {10, 10, 40, 40}, {60, 50, 50, 60}, {20, 70, 50, 40}, {20, 70}, {70, 110}},
        {"top edge, half as tall", 1, {0, 25}, {10, 35, 100, 25},
         {10, 35, 40, 10}, {60, 45, 50, 15}, {20, 50, 50, 10}, {20, 50}, {70, 60}},
        {"corner, both axes", 7, {100, 50}, {10, 10, 200, 100},
         {10, 10, 80, 40}, {110, 50, 100, 60}, {30, 70, 100, 40}, {30, 70}, {130, 110}},
    };
    // In the right-edge case the factor is 200 / 100 = 2 about x = 10. The ellipse at x 60 goes to
    // 10 + 2 × 50 = 110, and the line's end at 70 goes to 10 + 2 × 60 = 130.
    for (const Case& c : cases) {
        auto g = sample();
        // The selected group is drawn before the drag at the top of the image and again 120 pixels
        // lower after it, so the kept picture shows both.
        QImage img = device(230, 240);
        QPainter p(&img);
        g->SetForcusCheck(true);
        g->DrawObject(bmLayout, p);
        dragHandle(*g, c.handle, c.delta);
        p.translate(0, 120);
        g->SetForcusCheck(true);
        g->DrawObject(bmLayout, p);
        p.end();
        if (c.handle == 4)
            keep(img, "layout-group-before-after-right-handle");
        const auto& m = g->GroupList();
        EXPECT_EQ(boundsOf(*g), c.group) << c.name;
        EXPECT_EQ(boundsOf(*m[0]), c.first) << c.name;
        EXPECT_EQ(boundsOf(*m[1]), c.second) << c.name;
        const auto& l = static_cast<const TPriLine&>(*m[2]);
        EXPECT_EQ(boundsOf(l), c.line) << c.name;
        EXPECT_EQ(l.StartPoint, c.start) << c.name;
        EXPECT_EQ(l.EndPoint, c.end) << c.name;
    }
}

TEST(Group, AnEdgeDraggedAcrossOntoTheOppositeOneIsRefused) {
    struct Case {
        const char* name;
        int handle;
        QPoint delta;
    };
    const Case cases[] = {
        {"right across left", 4, {-150, 0}},
        {"left across right", 3, {150, 0}},
        {"bottom across top", 6, {0, -80}},
        {"top across bottom", 1, {0, 80}},
    };
    // Each case starts from a fresh sample and must match the description of an untouched one,
    // members included. For example, the right edge dragged by −150 would land at x = −40, left of
    // the left edge at 10.
    const QString before = describe(*sample());
    for (const Case& c : cases) {
        auto g = sample();
        dragHandle(*g, c.handle, c.delta);
        EXPECT_EQ(describe(*g), before) << c.name;
    }
    // A frame left wholly off the page changes neither the group nor its members.
    auto g = groupOf(list(shape(RectAngle, -50, 10, 60, 20)));
    const QString edge = describe(*g);
    dragHandle(*g, 4, {-20, 0});
    EXPECT_EQ(describe(*g), edge);
}

TEST(Group, NestedMembersFollowTheOuterResize) {
    // The inner group's box is (50, 50, 50, 50) and the outer one's is (0, 0, 100, 100). Doubling
    // the width moves the inner group's left from 50 to 100 and its line's upper end from x 100 to
    // 200.
    auto inner = groupOf(list(shape(RectAngle, 50, 50, 50, 50), line({50, 100}, {100, 50})));
    auto g = groupOf(list(shape(RectAngle, 0, 0, 50, 50), std::move(inner)));
    dragHandle(*g, 4, {100, 0});
    const auto& n = static_cast<const TPriGroup&>(*g->GroupList()[1]);
    EXPECT_EQ(boundsOf(*g->GroupList()[0]), QRect(0, 0, 100, 50));
    EXPECT_EQ(boundsOf(n), QRect(100, 50, 100, 50));
    EXPECT_EQ(boundsOf(*n.GroupList()[0]), QRect(100, 50, 100, 50));
    const auto& l = static_cast<const TPriLine&>(*n.GroupList()[1]);
    EXPECT_EQ(boundsOf(l), QRect(100, 50, 100, 50));
    EXPECT_EQ(l.StartPoint, QPoint(100, 100));
    EXPECT_EQ(l.EndPoint, QPoint(200, 50));
}

TEST(Group, AGroupWithNoWidthCannotBeWidenedButStillHeightens) {
    // One upright line: widening moves an edge off the other one it lies on, which is the
    // refused drag across.
    auto g = groupOf(list(line({50, 10}, {50, 110})));
    dragHandle(*g, 4, {30, 0});
    EXPECT_EQ(boundsOf(*g), QRect(50, 10, 0, 100));
    const auto& l = static_cast<const TPriLine&>(*g->GroupList()[0]);
    EXPECT_EQ(l.EndPoint, QPoint(50, 110));
    // Height still scales, by 200 / 100 = 2 about y 10, so the line's lower end goes from 110 to
    // 10 + 2 × 100 = 210.
    dragHandle(*g, 6, {0, 100});
    EXPECT_EQ(boundsOf(*g), QRect(50, 10, 0, 200));
    EXPECT_EQ(l.StartPoint, QPoint(50, 10));
    EXPECT_EQ(l.EndPoint, QPoint(50, 210));
}

TEST(Group, LockedGroupShowsHollowHandlesAndCannotBeResized) {
    auto g = sample();
    g->LockCheck = true;
    g->SetForcusCheck(true);
    g->BeginDrag(kPage, kPage);
    g->DragSize(nullptr, {100, 0}, {}, 4, kPage, kPage);
    // DragRect still holds the untouched frame as left, top, right and bottom edges, so the
    // 100-pixel drag had no effect.
    EXPECT_EQ(g->DragRect, (TRect{10, 10, 110, 60}));
    QImage img = device(200, 100);
    QPainter p(&img);
    g->DrawObject(bmLayout, p);
    p.end();
    // Handle 0 marks (10, 10): hollow, drawn over the first member's corner.
    EXPECT_EQ(at(img, 7, 7), kBlack);
    EXPECT_EQ(at(img, 8, 8), kWhite);
    EXPECT_EQ(at(img, 10, 10), kWhite);
}

TEST(Group, DrawsItsMembersAndMovesThem) {
    auto g = sample();
    QImage img = device(200, 100);
    {
        QPainter p(&img);
        g->DrawObject(bmLayout, p);
    }
    keep(img, "layout-group");
    EXPECT_EQ(at(img, 10, 10), kBlack);  // first member's corner
    EXPECT_EQ(at(img, 45, 50), kBlack);  // on the line
    EXPECT_EQ(at(img, 7, 7), kWhite);    // no handles while unselected
    EXPECT_EQ(at(img, 109, 45), kBlack); // the ellipse's right side

    QImage bitmap = device(kPage.x(), kPage.y());
    // Only the group and the line are given the display bitmap. Every member, locked or not, must
    // still shift by the same (5, 7).
    g->BackImage = &bitmap;
    g->GroupList()[2]->BackImage = &bitmap;
    g->GroupList()[1]->LockCheck = true; // a locked member still travels with its group
    g->ScreenToMm(kPage, 96);              // the page the shapes' moves are tested against
    g->MoveBy({5, 7});
    EXPECT_EQ(boundsOf(*g), QRect(15, 17, 100, 50));
    EXPECT_EQ(boundsOf(*g->GroupList()[0]), QRect(15, 17, 40, 20));
    EXPECT_EQ(boundsOf(*g->GroupList()[1]), QRect(65, 37, 50, 30));
    EXPECT_TRUE(g->GroupList()[1]->LockCheck);
    EXPECT_EQ(static_cast<const TPriLine&>(*g->GroupList()[2]).StartPoint, QPoint(25, 47));
}

TEST(Group, SavedAndLoadedWithNestedMembersInOrder) {
    CanvasFixture f;
    testing_support::MessageCatcher caught;
    // The page holds an ellipse, then a group holding a line, a nested group and a rectangle, then
    // a line. The loaded page must match in order, depth and ListNum.
    f.add(shape(Ellipse, 400, 300, 60, 40));
    auto inner = groupOf(list(shape(RoundRect, 120, 120, 60, 40), line({200, 160}, {130, 120}, 3)));
    auto outer = groupOf(list(line({20, 200}, {220, 20}), std::move(inner), shape(RectAngle, 20, 20, 80, 50)));
    f.add(std::move(outer));
    f.add(line({500, 500}, {700, 500}));
    const QStringList before = describe(f.page());

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("groups.tda"));
    // Messages the canvas shows are caught and printed only if saving or loading fails.
    ASSERT_TRUE(f.canvas.SaveTemplate(path)) << caught.shown.join(QLatin1Char('\n')).toStdString();
    CanvasFixture loaded;
    ASSERT_TRUE(loaded.canvas.LoadTemplate(path)) << caught.shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(describe(loaded.page()), before);
    // Every member draws on the loaded canvas's bitmap.
    const auto& g = static_cast<const TPriGroup&>(*loaded.page().At(1));
    // Both a member of the outer group and a member nested one level deeper must point at the new
    // canvas's bitmap after loading.
    EXPECT_EQ(g.GroupList()[1]->BackImage, &loaded.canvas.DisplayBitmap());
    EXPECT_EQ(static_cast<const TPriGroup&>(*g.GroupList()[1]).GroupList()[1]->BackImage,
              &loaded.canvas.DisplayBitmap());
}

} // namespace
