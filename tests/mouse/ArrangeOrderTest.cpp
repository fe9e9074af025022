#include "canvas/PriPaint.h"
#include "canvas/PriScrollbox.h"
#include "objects/PriGroup.h"
#include "objects/PriLabel.h"
#include "objects/PriLine.h"
#include "objects/PriShape.h"
#include "support/ShownCanvas.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QMenu>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

// Stacking-order commands and groups as a user reaches them: objects clicked and
// Shift-clicked on the shown canvas, commands chosen from the arrangement menu, groups
// dragged with the mouse. The order objects are clicked in must never decide what is drawn
// over what, and grouping must never move anything.

namespace {

struct Table {
    Table() : canvas(testing_support::ShowCanvasOnLabel(box)) {}

    // An object placed as a loaded template places it: by its 0.1 mm values.
    template <typename T = TPriLabel>
    T* add(QRect mm) {
        auto* o = static_cast<T*>(canvas->CurrentPage()->Append(std::make_unique<T>()));
        o->MmLeft = mm.x();
        o->MmTop = mm.y();
        o->MmWidth = mm.width();
        o->MmHeight = mm.height();
        o->MmToScreen(canvas->PageSize(), 96);
        o->UpdateHandles();
        canvas->NumberObjects();
        return o;
    }
    TPriLine* addLine(QRect mm) {
        auto* l = add<TPriLine>(mm);
        l->SetStartPoint({l->Left, l->Top});
        l->SetEndPoint({l->Left + l->Width, l->Top + l->Height});
        l->MmToScreen(canvas->PageSize(), 96);
        return l;
    }

    void send(QEvent::Type type, QPoint at, Qt::MouseButtons held, Qt::KeyboardModifiers mods) {
        QMouseEvent e(type, QPointF(at), QPointF(canvas->mapToGlobal(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, mods);
        QCoreApplication::sendEvent(canvas, &e);
    }
    static QPoint centre(const TPriBase* o) { return {o->Left + o->Width / 2, o->Top + o->Height / 2}; }
    void click(const TPriBase* o, bool shift) {
        const Qt::KeyboardModifiers mods = shift ? Qt::ShiftModifier : Qt::NoModifier;
        const QPoint at = canvas->LayoutToView(centre(o));
        send(QEvent::MouseButtonPress, at, Qt::LeftButton, mods);
        send(QEvent::MouseButtonRelease, at, Qt::NoButton, mods);
    }
    // A click on bare paper, right of every cell the tests fill, lets everything go.
    void clickBarePaper() {
        const QPoint at = canvas->LayoutToView({MmToPixel(900, 96), MmToPixel(50, 96)});
        send(QEvent::MouseButtonPress, at, Qt::LeftButton, {});
        send(QEvent::MouseButtonRelease, at, Qt::NoButton, {});
    }
    // Clicks the first, Shift-clicks the rest.
    void choose(const std::vector<TPriBase*>& objects) {
        clickBarePaper();
        EXPECT_TRUE(canvas->Selection().empty());
        for (size_t i = 0; i < objects.size(); ++i)
            click(objects[i], i > 0);
    }
    void drag(QPoint from, QPoint by) {
        const QPoint a = canvas->LayoutToView(from), b = canvas->LayoutToView(from + by);
        send(QEvent::MouseButtonPress, a, Qt::LeftButton, {});
        send(QEvent::MouseMove, (a + b) / 2, Qt::LeftButton, {});
        send(QEvent::MouseMove, b, Qt::LeftButton, {});
        send(QEvent::MouseButtonRelease, b, Qt::NoButton, {});
    }
    // The item of the arrangement menu, as the right-click menu of a label offers it.
    void menu(const QString& caption) {
        QMenu* m = canvas->ContextMenuFor(&probe);
        ASSERT_TRUE(m);
        for (QAction* a : m->findChildren<QAction*>())
            if (a->text() == caption) {
                a->trigger();
                return;
            }
        FAIL() << caption.toStdString();
    }
    std::vector<TPriBase*> stack() const {
        std::vector<TPriBase*> out;
        for (auto& o : canvas->CurrentPage()->Objects)
            if (!o->UndoCheck)
                out.push_back(o.get());
        return out;
    }
    std::vector<TPriBase*> selectedAsClicked() const { return canvas->Selection(); }

    TPriScrollbox box;
    TPriPaint* canvas;
    TPriLabel probe; // only asked for its menu
};

const QString kFront = QStringLiteral("最前面に移動");
const QString kForward = QStringLiteral("前面に移動");
const QString kBack = QStringLiteral("最後面に移動");
const QString kBackward = QStringLiteral("後面に移動");

QRect mmRect(const TPriBase* o) { return {o->MmLeft, o->MmTop, o->MmWidth, o->MmHeight}; }

TEST(ArrangeOrder, CommandsKeepTheOrderOfTheChosenObjectsWhateverTheClicks) {
    // A under B under C, side by side so each click hits the one meant.
    struct Case {
        const char* name;
        std::vector<int> clicked;
        QString command;
        std::vector<int> after; // the stack, back to front
    };
    const Case cases[] = {
        {"forward, lower one clicked first", {0, 1}, kForward, {2, 0, 1}},
        {"forward, upper one clicked first", {1, 0}, kForward, {2, 0, 1}},
        {"forward with the top one chosen: neither passes the other", {1, 2}, kForward, {0, 1, 2}},
        {"to front, top clicked first", {2, 0}, kFront, {1, 0, 2}},
        {"to front, bottom clicked first", {0, 2}, kFront, {1, 0, 2}},
        {"to back, top clicked first", {2, 1}, kBack, {1, 2, 0}},
        {"backward, top clicked first", {2, 1}, kBackward, {1, 2, 0}},
        {"backward with the bottom one chosen", {1, 0}, kBackward, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        Table t;
        std::vector<TPriBase*> abc;
        for (int k = 0; k < 3; ++k)
            abc.push_back(t.add({100 + 250 * k, 100, 200, 150}));
        std::vector<TPriBase*> chosen, after;
        for (int k : c.clicked)
            chosen.push_back(abc[static_cast<size_t>(k)]);
        for (int k : c.after)
            after.push_back(abc[static_cast<size_t>(k)]);
        t.choose(chosen);
        ASSERT_EQ(t.selectedAsClicked(), chosen) << c.name;
        t.menu(c.command);
        EXPECT_EQ(t.stack(), after) << c.name;
        t.canvas->Undo();
        EXPECT_EQ(t.stack(), abc) << c.name;
    }
}

TEST(ArrangeOrder, GroupingALabelOnARectangleKeepsTheLabelOnTop) {
    Table t;
    auto* rect = t.add<TPriShape>({100, 100, 400, 300});
    auto* label = t.add({150, 150, 150, 100});
    // The label is clicked first, then the rectangle where the label does not cover it.
    t.choose({label});
    const QPoint bare = t.canvas->LayoutToView({rect->Left + rect->Width - 5, rect->Top + rect->Height - 5});
    t.send(QEvent::MouseButtonPress, bare, Qt::LeftButton, Qt::ShiftModifier);
    t.send(QEvent::MouseButtonRelease, bare, Qt::NoButton, Qt::ShiftModifier);
    ASSERT_EQ(t.selectedAsClicked(), (std::vector<TPriBase*>{label, rect}));
    t.menu(QStringLiteral("グループ化"));
    auto* group = dynamic_cast<TPriGroup*>(t.stack().back());
    ASSERT_TRUE(group);
    ASSERT_EQ(group->GroupList().size(), 2u);
    EXPECT_EQ(group->GroupList()[0].get(), rect);
    EXPECT_EQ(group->GroupList()[1].get(), label);
    // Ungrouping gives them back in the same order.
    t.click(label, false);
    t.menu(QStringLiteral("グループ解除"));
    EXPECT_EQ(t.stack(), (std::vector<TPriBase*>{rect, label}));
}

// Random stacks and random click orders: every command keeps the chosen objects' order among
// themselves and the others' order, and moves the chosen ones exactly as far as it says.
TEST(ArrangeOrder, RandomStacksAndClickOrders) {
    std::mt19937 rng(20261216);
    const QString commands[] = {kFront, kForward, kBack, kBackward};
    for (int round = 0; round < 60; ++round) {
        Table t;
        const int n = 3 + static_cast<int>(rng() % 8); // up to 10, in a 3 x 4 grid of cells
        std::vector<TPriBase*> objects;
        for (int k = 0; k < n; ++k)
            objects.push_back(t.add({20 + 260 * (k % 3), 20 + 240 * (k / 3), 200, 180}));
        std::shuffle(t.canvas->CurrentPage()->Objects.begin(), t.canvas->CurrentPage()->Objects.end(), rng);
        t.canvas->NumberObjects();
        const std::vector<TPriBase*> before = t.stack();

        std::vector<TPriBase*> clicked = objects;
        std::shuffle(clicked.begin(), clicked.end(), rng);
        clicked.resize(1 + rng() % static_cast<unsigned>(n));
        const QString command = commands[rng() % 4];
        SCOPED_TRACE(::testing::Message() << "round " << round << " n " << n << " chose " << clicked.size() << " "
                                          << command.toStdString());
        t.choose(clicked);
        t.menu(command);
        const std::vector<TPriBase*> after = t.stack();

        auto isChosen = [&](TPriBase* o) { return std::find(clicked.begin(), clicked.end(), o) != clicked.end(); };
        auto only = [&](const std::vector<TPriBase*>& s, bool chosen) {
            std::vector<TPriBase*> out;
            std::copy_if(s.begin(), s.end(), std::back_inserter(out),
                         [&](TPriBase* o) { return isChosen(o) == chosen; });
            return out;
        };
        ASSERT_EQ(only(after, true), only(before, true)) << "the chosen objects' order among themselves";
        ASSERT_EQ(only(after, false), only(before, false)) << "the others' order";
        // How many of the others each chosen object lies above.
        auto othersBelow = [&](const std::vector<TPriBase*>& s) {
            std::map<TPriBase*, int> out;
            int others = 0;
            for (TPriBase* o : s)
                isChosen(o) ? void(out[o] = others) : void(++others);
            return out;
        };
        const std::map<TPriBase*, int> was = othersBelow(before), now = othersBelow(after);
        const int others = n - static_cast<int>(clicked.size());
        for (const auto& [o, below] : was) {
            int expected = below;
            if (command == kFront)
                expected = others;
            else if (command == kBack)
                expected = 0;
            else if (command == kForward)
                expected = std::min(below + 1, others);
            else
                expected = std::max(below - 1, 0);
            EXPECT_EQ(now.at(o), expected);
        }
        t.canvas->Undo();
        EXPECT_EQ(t.stack(), before) << "undo";
        t.canvas->Undo();
        EXPECT_EQ(t.stack(), after) << "redo";
    }
}

// Grouping, dragging the group and ungrouping never round a member through screen pixels:
// the members keep their stored 0.1 mm rectangles, and a drag shifts them all by the same
// offset.
TEST(ArrangeOrder, GroupsKeepTheirMembersStoredGeometry) {
    {
        // The two labels of the report: at (92, 44) they stay at (92, 44).
        Table t;
        auto* a = t.add({92, 44, 300, 120});
        auto* b = t.add({92, 244, 300, 120});
        t.choose({a, b});
        t.menu(QStringLiteral("グループ化"));
        EXPECT_EQ(mmRect(a), QRect(92, 44, 300, 120));
        EXPECT_EQ(mmRect(b), QRect(92, 244, 300, 120));
    }
    std::mt19937 rng(7411);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(::testing::Message() << "round " << round);
        Table t;
        const int n = 2 + static_cast<int>(rng() % 5);
        std::vector<TPriBase*> objects;
        for (int k = 0; k < n; ++k) {
            const QRect mm(40 + 260 * (k % 3) + static_cast<int>(rng() % 37), 40 + 240 * (k / 3) + static_cast<int>(rng() % 41),
                           120 + static_cast<int>(rng() % 60), 100 + static_cast<int>(rng() % 60));
            objects.push_back(k == 1 ? static_cast<TPriBase*>(t.add<TPriShape>(mm))
                              : k == 2 ? static_cast<TPriBase*>(t.addLine(mm))
                                       : t.add(mm));
        }
        std::map<TPriBase*, QRect> stored;
        for (TPriBase* o : objects)
            stored[o] = mmRect(o);
        std::vector<TPriBase*> clicked = objects;
        std::shuffle(clicked.begin(), clicked.end(), rng);
        // Every object, the line too, is chosen by a click at its middle.
        t.choose(clicked);
        ASSERT_EQ(t.canvas->Selection().size(), clicked.size());
        t.menu(QStringLiteral("グループ化"));
        auto* group = dynamic_cast<TPriGroup*>(t.stack().back());
        ASSERT_TRUE(group);
        for (TPriBase* o : objects)
            ASSERT_EQ(mmRect(o), stored[o]) << "grouping";

        // Dragged by the mouse: one offset for all.
        const QPoint by(static_cast<int>(rng() % 61) - 30, static_cast<int>(rng() % 61) - 30);
        t.drag(Table::centre(objects[0]), by);
        const QPoint shift(objects[0]->MmLeft - stored[objects[0]].x(), objects[0]->MmTop - stored[objects[0]].y());
        if (!by.isNull()) {
            EXPECT_FALSE(shift.isNull());
        }
        for (TPriBase* o : objects) {
            EXPECT_EQ(mmRect(o), stored[o].translated(shift)) << "dragging by " << by.x() << "," << by.y();
            // The pixels follow the stored places.
            EXPECT_EQ(o->Left, MmToPixel(o->MmLeft, 96));
            EXPECT_EQ(o->Top, MmToPixel(o->MmTop, 96));
        }
        // Undo and redo of the drag are exact.
        t.canvas->Undo();
        for (TPriBase* o : objects)
            EXPECT_EQ(mmRect(o), stored[o]) << "undone drag";
        t.canvas->Undo();
        for (TPriBase* o : objects)
            stored[o] = mmRect(o);

        t.click(objects[0], false);
        ASSERT_EQ(t.canvas->CurrentObject, group);
        t.menu(QStringLiteral("グループ解除"));
        for (TPriBase* o : objects)
            EXPECT_EQ(mmRect(o), stored[o]) << "ungrouping";
    }
}

} // namespace
