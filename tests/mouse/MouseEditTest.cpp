/*
 * Drives the drawing canvas the way a user does: synthesised Qt mouse events go to a TPriPaint
 * inside a TPriScrollbox, and the tests then check selection, bounds, undo kinds and emitted
 * signals. Desk builds that setup, records the context-menu, editor and tool-finished signals in
 * plain vectors, adds shapes and lines to the current page, and turns press, move, release, click
 * and drag into events. Most tests add objects through Desk, act with the mouse or call a canvas
 * command, and then often undo and redo to show that the action became exactly one undo step.
 * Creation tools that open dialogs get their answers from ScriptedCompanions. The picture and
 * colour choosers are replaced through static setters and put back by OnExit, and MessageCatcher
 * collects the messages the canvas shows.
 */
#include "canvas/PriPaint.h"
#include "canvas/PriScrollbox.h"
#include "objects/PriGroup.h"
#include "objects/PriImage.h"
#include "objects/PriLabel.h"
#include "objects/PriLine.h"
#include "objects/PriQRImage.h"
#include "objects/PriShape.h"
#include "io/Cp932.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QMenu>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <optional>

// The canvas driven as a user drives it: synthesised mouse events sent to the real widget
// in its scroll box, real shapes and lines on a real page.

namespace {

using testing_support::MessageCatcher;
using testing_support::ScriptedCompanions;


// One canvas on one page, shown in its scroll box, plus the records of what the canvas signalled;
// each test builds its own Desk so no state leaks between cases.
struct Desk {
    // Paper, zoom and view layout are set before the box is shown. SetViewRect reads width() and
    // height(), so it has to run after LayoutView has given the canvas its size.
    explicit Desk(TBltSize zoom = bsNormal) {
        box.resize(1000, 800);
        // The canvas is created with the box's client widget as its Qt parent, so the box owns it
        // and Desk keeps only a raw pointer that it never deletes.
        canvas = new TPriPaint(box.Client());
        canvas->SetPaper(testing_support::SingleLabelPaper(1000, 800, false)); // turned: 302 x 377 layout px at 96 dpi
        canvas->BltSizeCheck = zoom;
        canvas->LayoutView(QPoint(0, 0), QPoint(980, 775));
        // The view rectangle covers the whole widget, so at bsNormal the tests can use layout
        // points as widget points unchanged.
        canvas->SetViewRect(0, 0, canvas->width(), canvas->height());
        box.show();
        // The lambdas capture this, so a Desk must stay where it was built; copying or moving it
        // would leave the connections writing into the old object's vectors.
        QObject::connect(canvas, &TPriPaint::ContextMenuRequested,
                         [this](TPriBase* o, QPoint) { menus.push_back(o); });
        QObject::connect(canvas, &TPriPaint::EditorRequested,
                         [this](TPriBase* o, int command) { editors.push_back({o, command}); });
        QObject::connect(canvas, &TPriPaint::ToolFinished, [this] { ++toolResets; });
    }
    // Appends a default-constructed T to the current page and sets its bounds in layout pixels.
    // The static_cast relies on Append returning the object it was handed.
    template <typename T = TPriShape>
    T* add(QRect bounds, bool locked = false) {
        auto* o = static_cast<T*>(canvas->CurrentPage()->Append(std::make_unique<T>()));
        o->SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
        o->LockCheck = locked;
        numberObjects();
        // Derives the millimetre fields from the pixel bounds at 96 dpi, and UpdateHandles then
        // rebuilds the handle rectangles that handleCentre reads.
        o->ScreenToMm(canvas->PageSize(), 96);
        o->UpdateHandles();
        return o;
    }
    // Builds a line from its two ends instead of a rectangle, giving it the same millimetre
    // conversion, handles and page numbering as add.
    TPriLine* addLine(QPoint a, QPoint b) {
        auto* l = static_cast<TPriLine*>(canvas->CurrentPage()->Append(std::make_unique<TPriLine>()));
        l->SetStartPoint(a);
        l->SetEndPoint(b);
        l->MoveEnd(1, QPoint(0, 0)); // bounds from the ends
        l->ScreenToMm(canvas->PageSize(), 96);
        l->UpdateHandles();
        numberObjects();
        return l;
    }

    // Undo finds objects by their place in the page, as a loaded page numbers them.
    void numberObjects() { canvas->NumberObjects(); }
    // Builds one mouse event at a widget point, with the global position taken from the canvas,
    // and delivers it synchronously to the canvas.
    void send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers mods) {
        // A release reports no buttons still held, while a press or double click reports the
        // button itself. So a left release carries button Left with buttons NoButton.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent e(type, QPointF(at), QPointF(canvas->mapToGlobal(at)), button, held, mods);
        QCoreApplication::sendEvent(canvas, &e);
    }
    void press(QPoint at, Qt::KeyboardModifiers mods = {}, Qt::MouseButton b = Qt::LeftButton) {
        send(QEvent::MouseButtonPress, at, b, mods);
    }
    // Moves carry no triggering button but report the left button as held. Every move therefore
    // looks like a left drag, including the hover moves in HoverShowsTheHandleCursor.
    void move(QPoint at, Qt::KeyboardModifiers mods = {}) {
        QMouseEvent e(QEvent::MouseMove, QPointF(at), QPointF(canvas->mapToGlobal(at)), Qt::NoButton,
                      Qt::LeftButton, mods);
        QCoreApplication::sendEvent(canvas, &e);
    }
    void release(QPoint at, Qt::KeyboardModifiers mods = {}, Qt::MouseButton b = Qt::LeftButton) {
        send(QEvent::MouseButtonRelease, at, b, mods);
    }
    void click(QPoint at, Qt::KeyboardModifiers mods = {}) {
        press(at, mods);
        release(at, mods);
    }
    // Passes through one midpoint before the target. For example (20,20) to (120,140) moves to
    // (70,80) and then to (120,140), so the canvas sees a real drag with two steps.
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = {}) {
        press(from, mods);
        move((from + to) / 2, mods);
        move(to, mods);
        release(to, mods);
    }
    // Maps layout coordinates to widget coordinates for the current zoom; the zoomed tests wrap
    // every point they send in this.
    QPoint view(QPoint layout) const { return canvas->LayoutToView(layout); }
    // Returns the midpoint of handle i's rectangle in layout coordinates, halving with integer
    // division.
    static QPoint handleCentre(const TPriBase* o, int i) {
        const TRect& h = o->Handles()[static_cast<size_t>(i)];
        return {(h.Left + h.Right) / 2, (h.Top + h.Bottom) / 2};
    }
    std::vector<TPriBase*> selection() const { return canvas->Selection(); }

    // Declared first so it is destroyed last; the canvas, as its child, goes with it.
    TPriScrollbox box;
    TPriPaint* canvas;
    // Each object a context-menu request named, nullptr for the empty area.
    std::vector<TPriBase*> menus;
    // Each editor request as the object and the command number the canvas passed.
    std::vector<std::pair<TPriBase*, int>> editors;
    // Counts ToolFinished signals, which creation tests expect exactly once per use of a tool.
    int toolResets = 0;
};

using Sel = std::vector<TPriBase*>;

// under spans 50..150, locked lies inside it at 60..100 and was added after it, and other is apart
// at 250..310. A point such as (80,80) therefore hits both under and locked.
TEST(MouseSelection, ClicksFollowTheHitAndLockRules) {
    Desk d;
    auto* under = d.add({50, 50, 100, 100});
    auto* locked = d.add({60, 60, 40, 40}, true);
    // Only the left button passes through the locked object; the right button below stops at it.
    auto* other = d.add({250, 50, 60, 60});

    // From idle and from a selection alike, a left press goes through the locked object.
    d.click({80, 80});
    // The click went through the locked object to under, and a mouse selection leaves the canvas
    // in mnSearchOn.
    EXPECT_EQ(d.selection(), Sel{under});
    EXPECT_EQ(d.canvas->SelectCheck, mnSearchOn);
    d.click({280, 80});
    EXPECT_EQ(d.selection(), Sel{other});
    d.click({80, 80});
    EXPECT_EQ(d.selection(), Sel{under});

    // Shift keeps what is selected and adds.
    d.click({280, 80}, Qt::ShiftModifier);
    EXPECT_EQ(d.selection(), (Sel{under, other}));

    // The right button finds the locked object; all it may offer is the unlocking.
    d.press({80, 80}, {}, Qt::RightButton);
    d.release({80, 80}, {}, Qt::RightButton);
    EXPECT_EQ(d.canvas->CurrentObject, locked);
    ASSERT_EQ(d.menus, Sel{locked});
    // ContextMenuFor builds the menu for an object; for a locked object it holds the single
    // unlocking item.
    QMenu* menu = d.canvas->ContextMenuFor(locked);
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().front()->text(), QStringLiteral("ロック解除"));

    // A left click on bare paper drops everything and leaves the canvas idle.
    d.click({350, 280});
    // (350,280) lies outside every object's bounds, so the click clears the selection and the
    // focus of under.
    EXPECT_TRUE(d.selection().empty());
    EXPECT_EQ(d.canvas->SelectCheck, mnNone);
    EXPECT_FALSE(under->ForcusCheck());
}

TEST(MouseSelection, ShiftClickOnAnIdleCanvasKeepsASingleSelectionOnly) {
    // Objects chosen without the mouse (as Select All or a paste chooses them) leave the
    // canvas idle; a Shift-click then adds to one chosen object but starts again over several.
    struct Case {
        const char* name;
        std::vector<int> chosen;
        std::vector<int> after; // the selection after Shift-clicking the third object
    };
    const Case cases[] = {
        {"several chosen: the click starts again", {0, 1}, {2}},
        {"one chosen: the click adds to it", {0}, {0, 2}},
    };
    for (const Case& c : cases) {
        Desk d;
        // The third object spans 140..170 by 20..50, so the Shift-click at (150,30) lands on it.
        TPriBase* objects[] = {d.add({20, 20, 30, 30}), d.add({80, 20, 30, 30}), d.add({140, 20, 30, 30})};
        for (int k : c.chosen)
            d.canvas->SelectObject(objects[k]);
        // SelectObject chooses without the mouse and leaves SelectCheck at mnNone, which is the
        // state this test needs.
        ASSERT_EQ(d.canvas->SelectCheck, mnNone) << c.name;
        d.click({150, 30}, Qt::ShiftModifier);
        Sel expected;
        for (int k : c.after)
            expected.push_back(objects[k]);
        EXPECT_EQ(d.selection(), expected) << c.name;
        // objects[0] keeps its focus only where the expected selection still begins with it.
        EXPECT_EQ(objects[0]->ForcusCheck(), c.after.front() == 0) << c.name;
    }
}

// The band in this test runs from (20,20) to (120,140). The first object (40..70) is wholly
// inside, the second (90..150) reaches past 120, and the third is inside but locked.
TEST(MouseSelection, RubberBandTakesOnlyWhollyCoveredUnlockedObjects) {
    Desk d;
    auto* inside = d.add({40, 40, 30, 30});
    d.add({90, 40, 60, 30});            // sticks out to the right of the band
    d.add({40, 90, 30, 30}, true);      // locked, wholly inside
    d.drag({20, 20}, {120, 140});
    EXPECT_EQ(d.selection(), Sel{inside});
    EXPECT_EQ(d.canvas->SelectCheck, mnSearchOn);
    // After the release the band rectangle is cleared, so nothing of it is left to draw.
    EXPECT_TRUE(d.canvas->RubberRect.isEmpty());

    // A band that covers nothing leaves the canvas idle.
    d.drag({200, 200}, {250, 250});
    // The band from (200,200) to (250,250) covers no object.
    EXPECT_TRUE(d.selection().empty());
    EXPECT_EQ(d.canvas->SelectCheck, mnNone);
}

// Runs at two zooms. Every point goes through view(), while expected bounds stay in layout pixels.
TEST(MouseMove, MovesTheSelectionAndUndoesIt) {
    for (TBltSize zoom : {bsNormal, bs200}) {
        SCOPED_TRACE(int(zoom));
        Desk d(zoom);
        auto* a = d.add({40, 40, 30, 30});
        auto* b = d.add({100, 40, 30, 30});
        auto* locked = d.add({160, 40, 30, 30}, true);
        // This is chosen without the mouse, so the left click that follows starts a new selection
        // and does not add to it.
        d.canvas->SelectObject(locked);
        d.click(d.view({50, 50}));
        d.click(d.view({110, 50}), Qt::ShiftModifier);
        // Adding locked to the mouse selection shows that a move passes over locked members.
        d.canvas->SelectObject(locked);
        const int mmLeft = a->MmLeft;
        // The drag offset is (20,15), so a goes from 40,40,70,70 to 60,55,90,85 and b from 100,40
        // to 120,55.
        d.drag(d.view({50, 50}), d.view({70, 65}));
        EXPECT_EQ(a->BoundsRect(), (TRect{60, 55, 90, 85}));
        EXPECT_EQ(b->BoundsRect(), (TRect{120, 55, 150, 85}));
        EXPECT_EQ(locked->BoundsRect(), (TRect{160, 40, 190, 70}));
        // A move also rewrites the millimetre fields, not only the pixel bounds.
        EXPECT_NE(a->MmLeft, mmLeft);
        EXPECT_EQ(d.canvas->UndoKind(), TUndoKind::Move);
        EXPECT_EQ(d.canvas->SelectCheck, mnSearchOn);
        d.canvas->Undo();
        // The objects are read back from the page by position, the way undo locates them through
        // the numbering.
        EXPECT_EQ(d.canvas->CurrentPage()->At(0)->BoundsRect(), (TRect{40, 40, 70, 70}));
        EXPECT_EQ(d.canvas->CurrentPage()->At(1)->BoundsRect(), (TRect{100, 40, 130, 70}));
    }
}

// A click on an object is a move of zero length, and it is still recorded as a Move step.
TEST(MouseMove, StandingStillStillRecordsAStep) {
    Desk d;
    auto* a = d.add({40, 40, 30, 30});
    // Commits the add first, so the only undoable step left is the one the click makes.
    d.canvas->CommitUndo();
    d.click({50, 50});
    EXPECT_EQ(a->BoundsRect(), (TRect{40, 40, 70, 70}));
    EXPECT_EQ(d.canvas->UndoKind(), TUndoKind::Move);
    EXPECT_TRUE(d.canvas->CanUndo());
}

// The press at (50,50) on an unselected object selects it and starts a move at once.
TEST(MouseMove, ReleaseOutsideAppliesTheLastOffsetSeenInside) {
    Desk d;
    auto* a = d.add({40, 40, 30, 30});
    d.press({50, 50});
    // Offset (30,10): the frames now stand at 70,50..100,80.
    d.move({80, 60});
    d.move({-200, 900}); // off the control
    // Points outside the control are ignored, so the release applies (30,10), the last offset seen
    // inside.
    d.release({-200, 900});
    EXPECT_EQ(a->BoundsRect(), (TRect{70, 50, 100, 80}));

    // Coming back in continues from where the frames stood.
    d.press({80, 60});
    // (-50,60) is outside and ignored. The move to (90,60) gives offset (10,0) from the press, so
    // the bounds end at 80,50,110,80.
    d.move({-50, 60});
    d.move({90, 60});
    d.release({90, 60});
    EXPECT_EQ(a->BoundsRect(), (TRect{80, 50, 110, 80}));
}

// Repeated at two zooms. Handle 7 moves the right and bottom edges, as the expected bounds show.
TEST(MouseSize, HandlesResizeAndUndo) {
    for (TBltSize zoom : {bsNormal, bs200}) {
        SCOPED_TRACE(int(zoom));
        Desk d(zoom);
        auto* a = d.add({40, 40, 60, 40});
        d.click(d.view({60, 60}));
        // The handle's layout centre is mapped to widget coordinates for the current zoom.
        const QPoint corner = d.view(Desk::handleCentre(a, 7));
        // A press and release on a handle without moving leaves the bounds alone.
        d.click(corner);
        EXPECT_EQ(a->BoundsRect(), (TRect{40, 40, 100, 80}));
        // A layout offset of (20,10) grows the 60x40 box to 80x50, so the right edge goes from 100
        // to 120 and the bottom from 80 to 90.
        d.drag(corner, corner + d.view({20, 10}));
        EXPECT_EQ(a->BoundsRect(), (TRect{40, 40, 120, 90}));
        EXPECT_EQ(d.canvas->UndoKind(), TUndoKind::Resize);
        EXPECT_EQ(d.canvas->ObjectMode(), omNone);
        // After the resize the canvas is back in omNone and its handle index holds the value the
        // canvas uses once a handle drag is over.
        EXPECT_EQ(d.canvas->HandleIndex, -100);
        d.canvas->Undo();
        EXPECT_EQ(d.canvas->CurrentPage()->At(0)->BoundsRect(), (TRect{40, 40, 100, 80}));
    }
}

// With Shift the larger component of the drag wins. Here (25,8) keeps the horizontal part, so only
// the right edge moves, from 100 to 125.
TEST(MouseSize, ShiftKeepsAFrameDragOnOneAxis) {
    Desk d;
    auto* a = d.add({40, 40, 60, 40});
    d.click({60, 60});
    const QPoint corner = Desk::handleCentre(a, 7);
    d.drag(corner, corner + QPoint(25, 8), Qt::ShiftModifier);
    EXPECT_EQ(a->BoundsRect(), (TRect{40, 40, 125, 80}));
}

// Hovering means moves with no press first. Each handle index maps to a resize cursor of its own.
TEST(MouseSize, HoverShowsTheHandleCursor) {
    Desk d;
    auto* a = d.add({40, 40, 60, 40});
    d.click({60, 60});
    const struct {
        int handle;
        Qt::CursorShape shape;
    } cases[] = {{0, Qt::SizeFDiagCursor}, {2, Qt::SizeBDiagCursor}, {1, Qt::SizeVerCursor}, {4, Qt::SizeHorCursor}};
    for (const auto& k : cases) {
        // The move lands on the handle's centre, which sets HandleIndex and the cursor.
        d.move(Desk::handleCentre(a, k.handle));
        EXPECT_EQ(d.canvas->HandleIndex, k.handle);
        EXPECT_EQ(d.canvas->cursor().shape(), k.shape);
    }
    // (300,250) is far from every handle, so HandleIndex falls back to -1 and the cursor to the
    // arrow.
    d.move({300, 250});
    EXPECT_EQ(d.canvas->HandleIndex, -1);
    EXPECT_EQ(d.canvas->cursor().shape(), Qt::ArrowCursor);
}

// A level line from (100,100) to (200,100); the click at its middle selects it.
TEST(MouseLine, DraggingTheStartPastTheEndTurnsTheLineAround) {
    Desk d;
    auto* line = d.addLine({100, 100}, {200, 100});
    d.click({150, 100});
    ASSERT_EQ(d.selection(), Sel{line});

    // Handle 0 grabs the start; dragged beyond the end it becomes the new end.
    d.drag(Desk::handleCentre(line, 0), {300, 100});
    // The start was dragged to 300, past the end at 200, so the two points traded roles. The
    // bounds become 200..300 with zero height.
    EXPECT_EQ(line->StartPoint, QPoint(200, 100));
    EXPECT_EQ(line->EndPoint, QPoint(300, 100));
    // A level line has bounds of zero height: Top and Bottom are both 100.
    EXPECT_EQ(line->BoundsRect(), (TRect{200, 100, 300, 100}));
    EXPECT_EQ(d.canvas->UndoKind(), TUndoKind::Resize);
    EXPECT_EQ(d.canvas->ObjectMode(), omNone);

    // Handle 1 (odd) grabs EndPoint, the point at 300, by its new meaning.
    d.drag(Desk::handleCentre(line, 1), {260, 160});
    // After the turn, handle 1 sits on the point at 300, so this drag moves the end and leaves the
    // start fixed at (200,100).
    EXPECT_EQ(line->StartPoint, QPoint(200, 100));
    EXPECT_EQ(line->EndPoint, QPoint(260, 160));

    // Shift: mostly sideways from the fixed end, so the end comes level with it.
    d.drag(Desk::handleCentre(line, 1), {330, 130}, Qt::ShiftModifier);
    // Measured from the fixed start (200,100), the target (330,130) is 130 across and 30 down. The
    // horizontal part wins and the end drops to y 100.
    EXPECT_EQ(line->EndPoint, QPoint(330, 100));

    // Undoes only the Shift drag, so the end goes back to (260,160) where the previous step left
    // it.
    d.canvas->Undo();
    auto* back = static_cast<TPriLine*>(d.canvas->CurrentPage()->At(0));
    EXPECT_EQ(back->EndPoint, QPoint(260, 160));
}

// Shape, eraser and line are each double-clicked. Only the shape and the line produce editor
// requests; the eraser produces none.
TEST(MouseEditor, DoubleClickAsksForTheKindsEditor) {
    Desk d;
    auto* shape = d.add({40, 40, 60, 40});
    shape->Shape = RectAngle;
    auto* eraser = d.add({150, 40, 60, 40});
    eraser->Shape = Eraser;
    auto* line = d.addLine({40, 200}, {200, 200});
    // The casts give the braced list a single element type, TPriBase*.
    for (TPriBase* o : {static_cast<TPriBase*>(shape), static_cast<TPriBase*>(eraser), static_cast<TPriBase*>(line)}) {
        // A line has no area, so its point is taken on the line; the two boxes are hit 10 px
        // inside their top-left corners.
        const QPoint at = o == line ? QPoint(120, 200) : QPoint(o->Left + 10, o->Top + 10);
        d.click(at);
        // Press, release, double click, release: the order in which a real double click reaches a
        // widget.
        d.send(QEvent::MouseButtonDblClick, at, Qt::LeftButton, {});
        d.release(at);
    }
    // Two requests, not three, because the eraser asks for no editor.
    ASSERT_EQ(d.editors.size(), 2u);
    EXPECT_EQ(d.editors[0], (std::pair<TPriBase*, int>{shape, TPriPaint::ecPenBrush}));
    EXPECT_EQ(d.editors[1], (std::pair<TPriBase*, int>{line, TPriPaint::ecPen}));
}

// Step sizes by distance: 0 to 50 give 8, 51 to 100 give 16, above 100 give 24. The negative
// distance -1 also gives 24.
TEST(MouseScroll, StepsGrowWithTheDistance) {
    const std::pair<int, int> cases[] = {{-1, 24}, {0, 8}, {50, 8}, {51, 16}, {100, 16}, {101, 24}};
    for (auto [d, step] : cases)
        EXPECT_EQ(TPriPaint::AutoScrollStep(d), step) << d;
}

// At bs400 the page is much larger than the shrunken box, so dragging near the bottom edge has
// room to scroll.
TEST(MouseScroll, DraggingNearTheBottomScrollsTheBox) {
    Desk d(bs400);
    auto* a = d.add({10, 10, 20, 20});
    d.box.resize(400, 300);
    // Lets the box handle the pending resize before the view rectangle is set to match it.
    QCoreApplication::processEvents();
    // The view now covers only what the 400x300 box shows, leaving the scroll box a 20 px margin.
    d.canvas->SetViewRect(0, 0, 380, 280);
    d.click(d.view({20, 20}));
    const int before = d.canvas->ViewRect.Top;
    d.press(d.view({20, 20}));
    const int ph = d.box.viewport()->height();
    // The pointer is moved to 10 px above the bottom of the visible area while the object is held,
    // and the canvas scrolls down on its own.
    d.move({80, ph - 10});
    EXPECT_GT(d.canvas->ViewRect.Top, before);
    // The frame still shows where the object is going after the box scrolled under it.
    const QImage shown = d.canvas->grab().toImage();
    // LastFrame is the rectangle of the drag frame last drawn for the object, in widget pixels.
    const TRect f = a->LastFrame;
    int marked = 0;
    // Counts the pixels along the frame's top row that are not white; more than a third must be
    // marked for the frame to count as drawn.
    for (int x = f.Left; x < f.Right; ++x)
        marked += shown.pixel(x, f.Top) != qRgb(255, 255, 255);
    EXPECT_GT(marked, (f.Right - f.Left) / 3);
    // Releasing drops the object at the scrolled position, lower than where it started.
    d.release({80, ph - 10});
    EXPECT_GT(a->Top, 10);
}

// --- creation tools ---

TEST(MouseCreate, ShapeToolsCreateInTheDraggedRectangle) {
    // Each tool is paired with the shape kind it must create; every tool gets a fresh Desk.
    const std::pair<TObjectMode, TBltShape> cases[] = {
        {omSquare, RectAngle}, {omRoundRect, RoundRect}, {omEllipse, Ellipse}, {omEraser, Eraser}};
    for (auto [tool, figure] : cases) {
        Desk d(bs200);
        d.canvas->SetObjectMode(tool);
        // Dragged from bottom-right to top-left at bs200; the bounds are still stored normalised,
        // as 40,30,120,90.
        d.drag(d.view({120, 90}), d.view({40, 30})); // drawn up and to the left
        ASSERT_EQ(d.canvas->CurrentPage()->Count(), 1);
        auto* s = dynamic_cast<TPriShape*>(d.canvas->CurrentPage()->At(0));
        ASSERT_TRUE(s);
        EXPECT_EQ(s->Shape, figure);
        EXPECT_EQ(s->BoundsRect(), (TRect{40, 30, 120, 90}));
        // A new shape gets a solid black pen one pixel wide and a clear brush.
        EXPECT_EQ(s->Pen, (TPriPen{0, psSolid, 1}));
        EXPECT_EQ(s->Brush, (TPriBrush{0, bsClear}));
        EXPECT_GT(s->MmWidth, 0);
        EXPECT_EQ(d.selection(), Sel{s});
        EXPECT_EQ(d.canvas->UndoKind(), TUndoKind::Add);
        EXPECT_EQ(d.canvas->ObjectMode(), omNone);
        EXPECT_EQ(d.canvas->SelectCheck, mnSearchOn);
        // Each use of a tool emits ToolFinished exactly once and puts the canvas back to omNone
        // with the new object selected.
        EXPECT_EQ(d.toolResets, 1);
        // The add is one step, and undoing it leaves the page without live objects.
        d.canvas->Undo();
        EXPECT_FALSE(d.canvas->HasObjects());
    }
}

// Without a drag the object is created at the press point with zero size, not skipped.
TEST(MouseCreate, AClickWithoutDragMakesAnEmptyObject) {
    Desk d;
    d.canvas->SetObjectMode(omSquare);
    // The bounds collapse to the single point (70,80).
    d.click({70, 80});
    ASSERT_EQ(d.canvas->CurrentPage()->Count(), 1);
    EXPECT_EQ(d.canvas->CurrentPage()->At(0)->BoundsRect(), (TRect{70, 80, 70, 80}));

    // A line tool click makes a line whose start and end are both the click point.
    d.canvas->SetObjectMode(omLine);
    d.click({90, 90});
    ASSERT_EQ(d.canvas->CurrentPage()->Count(), 2);
    auto* line = static_cast<TPriLine*>(d.canvas->CurrentPage()->At(1));
    EXPECT_EQ(line->StartPoint, QPoint(90, 90));
    EXPECT_EQ(line->EndPoint, QPoint(90, 90));
}

// A selection made with the mouse must not turn the tool's press into a selection click.
TEST(MouseCreate, AToolChosenWithASelectionStillCreates) {
    Desk d;
    auto* a = d.add({40, 40, 30, 30});
    d.click({50, 50});
    ASSERT_EQ(d.canvas->SelectCheck, mnSearchOn);
    // The ellipse drag starts on empty paper away from a.
    d.canvas->SetObjectMode(omEllipse);
    d.drag({100, 100}, {160, 150});
    ASSERT_EQ(d.canvas->CurrentPage()->Count(), 2);
    EXPECT_EQ(d.canvas->CurrentPage()->At(1)->BoundsRect(), (TRect{100, 100, 160, 150}));
    // The new object replaces the old selection and a loses its focus.
    EXPECT_EQ(d.selection(), Sel{d.canvas->CurrentPage()->At(1)});
    EXPECT_FALSE(a->ForcusCheck());
}

// From these cases: a drawn line is turned round only when it ends higher than it began and not to
// the right of its start. The bounds are the normalised box of the drag in every case.
TEST(MouseCreate, LinesDrawnUpAndLeftStartAtTheUpperLeft) {
    struct Case {
        QPoint from, to, start, end;
    };
    const Case cases[] = {
        {{200, 150}, {100, 50}, {100, 50}, {200, 150}},   // up and to the left: turned round
        {{200, 150}, {200, 50}, {200, 50}, {200, 150}},   // straight up: turned round
        {{100, 150}, {200, 50}, {100, 150}, {200, 50}},   // up and to the right: as drawn
        {{200, 50}, {100, 150}, {200, 50}, {100, 150}},   // down and to the left: as drawn
    };
    for (const Case& k : cases) {
        Desk d;
        d.canvas->SetObjectMode(omLine);
        d.drag(k.from, k.to);
        auto* line = dynamic_cast<TPriLine*>(d.canvas->CurrentPage()->At(0));
        ASSERT_TRUE(line);
        EXPECT_EQ(line->StartPoint, k.start);
        EXPECT_EQ(line->EndPoint, k.end);
        // The bounds come from the two drag points with min and max, whichever way the line is
        // stored.
        EXPECT_EQ(line->BoundsRect(), (TRect{std::min(k.from.x(), k.to.x()), std::min(k.from.y(), k.to.y()),
                                             std::max(k.from.x(), k.to.x()), std::max(k.from.y(), k.to.y())}));
    }
}

// Shift keeps the line level because it runs 100 across and 20 down; the end therefore stays at
// the start's y of 50.
TEST(MouseCreate, LineToolWithShiftDrawsLevel) {
    Desk d;
    d.canvas->SetObjectMode(omLine);
    d.drag({50, 50}, {150, 70}, Qt::ShiftModifier);
    auto* line = static_cast<TPriLine*>(d.canvas->CurrentPage()->At(0));
    EXPECT_EQ(line->StartPoint, QPoint(50, 50));
    EXPECT_EQ(line->EndPoint, QPoint(150, 50));
}

TEST(MouseCreate, TextComesFromTheStringDialog) {
    // The scripted dialog answers with result 1 and the new text.
    ScriptedCompanions script({QStringLiteral("StringEditDlg|1|text=新しい文字")});
    Desk d;
    d.canvas->SetObjectMode(omLabel);
    d.drag({40, 40}, {200, 80});
    ASSERT_EQ(d.canvas->CurrentPage()->Count(), 1);
    auto* label = dynamic_cast<TPriLabel*>(d.canvas->CurrentPage()->At(0));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->DataString(), QStringLiteral("新しい文字"));
    // A new label gets these defaults for its small flag, colour, font size and font.
    EXPECT_TRUE(label->SmallCheck);
    EXPECT_EQ(label->Color, 0xFFFFFF);
    EXPECT_EQ(label->SameFSize, 10);
    EXPECT_EQ(label->FontName, QStringLiteral("ＭＳ Ｐゴシック"));
    EXPECT_EQ(d.canvas->UndoKind(), TUndoKind::Add);
    // The dialog was called once, with empty text, because the label did not exist yet.
    EXPECT_EQ(script.calls(), QStringList{QStringLiteral("StringEditDlg|text=|size=30720")});
}

// In both rounds the tool creates nothing and records no step, and the earlier pending move stays
// on top of the undo history.
TEST(MouseCreate, CancellingTheDialogLeavesPageAndUndoAsTheyWere) {
    for (const char* answer : {static_cast<const char*>("StringEditDlg|0"), static_cast<const char*>(nullptr)}) {
        // A cancel, and a library that is not there at all.
        std::unique_ptr<ScriptedCompanions> script;
        // The optional holds the environment change only for the second round and undoes it when
        // the loop iteration ends.
        std::optional<testing_support::ScopedEnv> nowhere;
        if (answer)
            script = std::make_unique<ScriptedCompanions>(QStringList{QString::fromUtf8(answer)});
        else
            nowhere.emplace("SORVELA_COMPANION_DIR", QByteArrayLiteral("/nonexistent"));
        // Desk is declared after the script and the environment change, so it is destroyed before
        // them.
        Desk d;
        auto* a = d.add({40, 40, 30, 30});
        d.drag({50, 50}, {60, 50}); // a pending move
        d.click({300, 250});        // idle again
        d.canvas->SetObjectMode(omLabel);
        d.drag({100, 100}, {200, 150});
        // The drag moved a from 40,40 to 50,40; the label tool then added nothing.
        EXPECT_EQ(d.canvas->CurrentPage()->Count(), 1);
        EXPECT_EQ(d.canvas->UndoKind(), TUndoKind::Move);
        EXPECT_EQ(d.canvas->ObjectMode(), omNone);
        EXPECT_EQ(d.toolResets, 1);
        // The undo still reaches the move, so neither the dialog attempt nor the tool opened a
        // step of its own.
        d.canvas->Undo();
        EXPECT_EQ(d.canvas->CurrentPage()->At(0)->BoundsRect(), (TRect{40, 40, 70, 70}));
        (void)a;
    }
}

// Three rounds: the chooser cancels, returns a file that is not an image, or returns a real 8x6
// PNG.
TEST(MouseCreate, ImageToolLoadsThePictureOrSaysWhy) {
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("pic.png"));
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // A red 8x6 picture written to disk gives the tool something it can load.
    ASSERT_TRUE(picture.save(good));
    const QString bad = dir.filePath(QStringLiteral("broken.png"));
    {
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
    }
    QString chosen;
    QString filterSeen;
    // OnExit clears the static chooser when the test leaves, even through a failed ASSERT, so
    // later tests get the normal dialog back.
    const testing_support::OnExit restore([] { TPriPaint::SetPictureChooser({}); });
    // The chooser captures chosen by reference, so each round only has to set the variable.
    TPriPaint::SetPictureChooser([&](QWidget*, const QString& filter, const QString&) {
        filterSeen = filter;
        return chosen;
    });
    struct Case {
        QString path;
        int objects;
        int messages;
    };
    // Empty path: nothing happens and nothing is said. Broken file: one message and no object.
    // Good file: one object.
    const Case cases[] = {{QString(), 0, 0}, {bad, 0, 1}, {good, 1, 0}};
    for (const Case& k : cases) {
        MessageCatcher messages;
        Desk d;
        // Set before the drag, because the chooser is called during the release that ends it.
        chosen = k.path;
        d.canvas->SetObjectMode(omImage);
        d.drag({40, 40}, {120, 100});
        EXPECT_EQ(d.canvas->CurrentPage()->Count(), k.objects) << k.path.toStdString();
        EXPECT_EQ(messages.shown.size(), k.messages);
        EXPECT_EQ(d.canvas->ObjectMode(), omNone);
    }
    // The chooser's filter starts with the all-images entry for these five extensions.
    EXPECT_TRUE(filterSeen.startsWith(QStringLiteral("すべてのファイル(*.jpg, *.jpeg, *.bmp, *.gif, *.png)|")));
}

TEST(MouseCreate, QRCodeTakesTheDialogsSettings) {
    // The dialog answers with its settings as key=value pairs. The asserts below tie carrier 2 to
    // caAU, mode 4 to smText and level 3 to ErrorMode 3.
    ScriptedCompanions script({QStringLiteral("QRStringCreateDlg|1|carrier=2|mode=4|version=0|level=3|data=HELLO")});
    Desk d;
    d.canvas->SetObjectMode(omQRcode);
    d.drag({40, 40}, {140, 140});
    auto* qr = dynamic_cast<TPriQRImage*>(d.canvas->CurrentPage()->At(0));
    ASSERT_TRUE(qr);
    EXPECT_EQ(qr->Data, QStringLiteral("HELLO"));
    EXPECT_EQ(qr->Carrier, caAU);
    EXPECT_EQ(qr->Mode, smText);
    EXPECT_EQ(qr->ErrorMode, 3);
    // The symbol image is built as soon as the object is created.
    EXPECT_FALSE(qr->SymbolBmp.isNull());
    EXPECT_EQ(d.canvas->UndoKind(), TUndoKind::Add);
}

// For each of these tools a drag ends with no object, the mode reset, and ToolFinished emitted
// once.
TEST(MouseCreate, ToolsWithoutTheirDialogsYetCreateNothing) {
    for (TObjectMode tool : {omField, omPortal, omCarendar, omEffectLabel, omTable}) {
        MessageCatcher messages;
        Desk d;
        d.canvas->SetObjectMode(tool);
        d.drag({40, 40}, {120, 100});
        EXPECT_EQ(d.canvas->CurrentPage()->Count(), 0);
        EXPECT_EQ(d.canvas->ObjectMode(), omNone);
        EXPECT_EQ(d.toolResets, 1);
        // Fields and portals need field definitions, and there are none here.
        EXPECT_EQ(messages.shown.size(), tool == omField || tool == omPortal ? 1 : 0) << int(tool);
    }
}

// --- the selection commands and the right-click menus ---

QStringList captions(const QMenu* menu) {
    QStringList out;
    // Separators are written as "-" so the expected lists can show where they fall.
    for (const QAction* a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

QAction* itemOf(QMenu* menu, const QString& caption) {
    // findChildren searches recursively, so it also finds actions in submenus parented under the
    // menu; it returns nullptr when no caption matches.
    for (QAction* a : menu->findChildren<QAction*>())
        if (a->text() == caption)
            return a;
    return nullptr;
}

// Deletion hides objects by setting UndoCheck and keeps them on the page until the history is
// committed.
TEST(ObjectCommands, DeleteHidesTheUnlockedSelectionAndUndoBringsItBack) {
    Desk d;
    auto* a = d.add({50, 50, 60, 60});
    auto* locked = d.add({150, 50, 60, 60}, true);
    // Unlike a rubber band, SelectAll also takes locked objects, and it sets mnSearchOn.
    d.canvas->SelectAll();
    EXPECT_EQ(d.selection(), (Sel{a, locked})) << "select all takes locked objects too";
    EXPECT_EQ(d.canvas->SelectCheck, mnSearchOn);

    // Only the unlocked member is hidden, and the selection is emptied.
    d.canvas->DeleteSelection();
    EXPECT_TRUE(a->UndoCheck);
    EXPECT_FALSE(locked->UndoCheck);
    EXPECT_TRUE(d.selection().empty());
    EXPECT_EQ(d.canvas->UndoKind(), TUndoKind::Delete);
    // A deleted object is neither found by a click nor by select all.
    d.click({80, 80});
    // The click lands where a was, but hidden objects are not hit.
    EXPECT_TRUE(d.selection().empty());
    d.canvas->SelectAll();
    EXPECT_EQ(d.selection(), Sel{locked});

    d.canvas->Undo();
    EXPECT_FALSE(a->UndoCheck);
    // With the deletion undone, committing keeps both objects; only a deletion that was not undone
    // would free one.
    d.canvas->CommitUndo();
    EXPECT_EQ(d.canvas->CurrentPage()->Count(), 2) << "an undone deletion frees nothing";

    // With only locked objects selected nothing is deleted and no step is recorded.
    d.canvas->DeselectAll();
    // The selection holds only a locked object, so the delete has nothing to act on.
    d.canvas->SelectObject(locked);
    d.canvas->DeleteSelection();
    // The history was committed above, so CanUndo being false shows that no new step was opened.
    EXPECT_FALSE(d.canvas->CanUndo());
    EXPECT_EQ(d.selection(), Sel{locked});
}

TEST(ObjectCommands, FocusMovesWrapAroundAndPassOverDeletedObjects) {
    Desk d;
    auto* a = d.add({20, 20, 30, 30});
    auto* b = d.add({80, 20, 30, 30});
    auto* c = d.add({140, 20, 30, 30});
    // With nothing selected, FocusNext picks the first object on the page.
    d.canvas->FocusNext();
    EXPECT_EQ(d.selection(), Sel{a}) << "nothing selected: the first object";
    // From the first object, previous wraps to the last and next wraps back to the first.
    d.canvas->FocusPrevious();
    EXPECT_EQ(d.selection(), Sel{c});
    d.canvas->FocusNext();
    EXPECT_EQ(d.selection(), Sel{a});

    d.canvas->DeselectAll();
    d.canvas->SelectObject(b);
    // b is now hidden, and the moves below must pass over it in both directions.
    d.canvas->DeleteSelection();
    d.canvas->SelectObject(a);
    // From a, next skips the hidden b and lands on c.
    d.canvas->FocusNext();
    EXPECT_EQ(d.selection(), Sel{c});
    d.canvas->FocusPrevious();
    EXPECT_EQ(d.selection(), Sel{a});
    EXPECT_EQ(d.canvas->SelectCheck, mnSearchOn);
}

// The menu's items depend on the object's kind, and the commands act on the whole selection with
// one undo step.
TEST(ObjectCommands, MenusFollowTheKindAndTheirCommandsAct) {
    Desk d;
    auto* shape = d.add({50, 50, 100, 100});
    auto* label = d.add<TPriLabel>({200, 50, 100, 40});
    // A plain shape offers a single item.
    EXPECT_EQ(captions(d.canvas->ContextMenuFor(shape)), QStringList{QStringLiteral("描画スタイル変更")});
    QMenu* menu = d.canvas->ContextMenuFor(label);
    const QStringList expected = {
        QStringLiteral("切り取り"), QStringLiteral("コピー"), QStringLiteral("貼り付け"), QStringLiteral("-"),
        QStringLiteral("削除"), QStringLiteral("-"), QStringLiteral("文字列編集"), QStringLiteral("例文挿入"),
        QStringLiteral("フォント編集"), QStringLiteral("フィールドに変換する"), QStringLiteral("-"),
        QStringLiteral("印刷する"), QStringLiteral("-"), QStringLiteral("配置")};
    EXPECT_EQ(captions(menu), expected);
    // A null object asks for the menu of the empty area, which holds paste and select all.
    ASSERT_NE(d.canvas->ContextMenuFor(nullptr), nullptr) << "the empty area has its own menu";
    EXPECT_EQ(captions(d.canvas->ContextMenuFor(nullptr)),
              (QStringList{QStringLiteral("貼り付け"), QStringLiteral("-"), QStringLiteral("全て選択")}));

    // The print flag: the current object's opposite for every unlocked selected object.
    shape->PrintCheck = false;
    // label and shape are both selected, and label is made current so the print item reflects its
    // flag.
    d.canvas->SelectObject(label);
    d.canvas->SelectObject(shape);
    d.canvas->CurrentObject = label;
    // The item is checked because label's PrintCheck is set, unlike shape's.
    QAction* print = itemOf(d.canvas->ContextMenuFor(label), QStringLiteral("印刷する"));
    ASSERT_TRUE(print);
    EXPECT_TRUE(print->isChecked());
    // Each unlocked selected object gets the opposite of label's flag, so both end false; shape
    // was already false.
    print->trigger();
    EXPECT_FALSE(label->PrintCheck);
    EXPECT_FALSE(shape->PrintCheck);
    EXPECT_EQ(d.canvas->UndoKind(), TUndoKind::Property);

    // Lock from the arrangement submenu, unlock from the locked object's own menu, each
    // one step of undo.
    itemOf(d.canvas->ContextMenuFor(label), QStringLiteral("ロック"))->trigger();
    // Locking acts on every selected object.
    EXPECT_TRUE(label->LockCheck && shape->LockCheck);
    // A locked object's menu holds only the unlock item, so front() is that item.
    d.canvas->ContextMenuFor(label)->actions().front()->trigger();
    EXPECT_FALSE(label->LockCheck || shape->LockCheck);
    // Undoing the unlock locks them again.
    d.canvas->Undo();
    EXPECT_TRUE(d.canvas->CurrentPage()->At(0)->LockCheck);

    // フィールドに変換する acts now that fields have their dialog.
    EXPECT_TRUE(itemOf(menu, QStringLiteral("フィールドに変換する"))->isEnabled());
}

TEST(ObjectCommands, DoubleClickEditsTheTextAsOneUndoableStep) {
    ScriptedCompanions script({QStringLiteral("StringEditDlg|1|text=秋の音楽会")});
    Desk d;
    auto* label = d.add<TPriLabel>({50, 50, 160, 40});
    // The label is given the canvas's display bitmap as its BackImage before its text is laid out.
    label->BackImage = &d.canvas->DisplayBitmap();
    label->SetDataString(QStringLiteral("春"));
    label->RelayoutText(96);
    d.click({100, 60});
    // The double click opens the string dialog on the label, with the release following as a real
    // mouse would.
    d.send(QEvent::MouseButtonDblClick, {100, 60}, Qt::LeftButton, {});
    d.release({100, 60});
    // The dialog receives the label's current text.
    EXPECT_EQ(script.calls(), QStringList{QStringLiteral("StringEditDlg|text=春|size=30720")});
    auto* edited = dynamic_cast<TPriLabel*>(d.canvas->CurrentPage()->At(0));
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->DataString(), QStringLiteral("秋の音楽会"));
    // BltStrings, the laid-out lines, follow the new text at once.
    EXPECT_EQ(edited->BltStrings, QStringList{QStringLiteral("秋の音楽会")});
    d.canvas->Undo();
    auto* back = dynamic_cast<TPriLabel*>(d.canvas->CurrentPage()->At(0));
    EXPECT_EQ(back->DataString(), QStringLiteral("春"));
    EXPECT_EQ(back->BltStrings, QStringList{QStringLiteral("春")}) << "what is drawn goes back too";
    // The undone label has its glyphs back: one, for its one character.
    EXPECT_EQ(back->Glyphs.size(), 1u);
}

// The stacking order as the user sees it, back to front: each live object by its left edge.
std::vector<int> stack(const Desk& d) {
    std::vector<int> out;
    TPriData* page = d.canvas->CurrentPage();
    // Hidden objects are skipped, so the result shows only what the user sees. Each test object
    // has a left edge of its own, which makes it an identifier.
    for (int i = 0; i < page->Count(); ++i)
        if (!page->At(i)->UndoCheck)
            out.push_back(page->At(i)->Left);
    return out;
}

// Five 5x5 objects, 10 px apart, start in page order 10,20,30,40,50.
TEST(Arrangement, RestackingMovesEachSelectedObjectInTurnAndUndoesExactly) {
    Desk d;
    std::vector<TPriBase*> o;
    for (int x : {10, 20, 30, 40, 50})
        o.push_back(d.add({x, 10, 5, 5}));
    using V = std::vector<int>;
    struct Case {
        const char* name;
        std::vector<int> selected; // indexes into o, in selection order
        void (TPriPaint::*command)();
        V after;
    };
    // Each selected object moves in the order it was selected. Forward with {0,2}: 10 passes 20,
    // then 30 passes 40. Backward with {4,1}: 50 drops below 40, then 20 drops below 10.
    const Case cases[] = {
        {"to front, the one selected last on top", {1, 3}, &TPriPaint::BringToFront, {10, 30, 50, 20, 40}},
        {"to back", {3, 1}, &TPriPaint::SendToBack, {20, 40, 10, 30, 50}},
        {"forward", {0, 2}, &TPriPaint::BringForward, {20, 10, 40, 30, 50}},
        {"backward", {4, 1}, &TPriPaint::SendBackward, {20, 10, 30, 50, 40}},
        {"forward from the top stays", {4}, &TPriPaint::BringForward, {10, 20, 30, 40, 50}},
        {"backward from the bottom stays", {0}, &TPriPaint::SendBackward, {10, 20, 30, 40, 50}},
    };
    for (const Case& c : cases) {
        d.canvas->ClearSelection();
        for (int k : c.selected)
            d.canvas->SelectObject(o[static_cast<size_t>(k)]);
        (d.canvas->*c.command)();
        // The pointer-to-member call ran the command for this case on the canvas.
        EXPECT_EQ(stack(d), c.after) << c.name;
        // A step of its own is begun even when nothing could move: what came before is
        // committed.
        EXPECT_EQ(d.canvas->UndoKind(), TUndoKind::ZOrder) << c.name;
        // Only the last two cases leave the order untouched.
        const bool moved = c.after != V{10, 20, 30, 40, 50};
        EXPECT_EQ(d.canvas->CanUndo(), moved) << c.name;
        if (!moved)
            continue;
        d.canvas->Undo();
        EXPECT_EQ(stack(d), (V{10, 20, 30, 40, 50})) << c.name;
        d.canvas->Undo(); // redo
        EXPECT_EQ(stack(d), c.after) << c.name;
        // Back to the original order, committed, so the next case starts from 10..50 with an empty
        // history.
        d.canvas->Undo();
        d.canvas->CommitUndo();
    }

    // Locked objects keep their place.
    o[0]->LockCheck = true;
    // o[0] is locked but selected, and only the unlocked o[1] rises to the top.
    d.canvas->ClearSelection();
    d.canvas->SelectObject(o[0]);
    d.canvas->SelectObject(o[1]);
    d.canvas->BringToFront();
    // 10 keeps its place and 20 goes to the top.
    EXPECT_EQ(stack(d), (V{10, 30, 40, 50, 20}));
}

// Five 40x40 objects at x 10,60,110,160,210; only the third is a label.
TEST(Arrangement, GroupAndUngroupFromTheMenuKeepTheStackingOrder) {
    MessageCatcher messages;
    Desk d;
    // Shapes offer no arrangement menu; a label in the middle does.
    std::vector<TPriBase*> o;
    for (int x : {10, 60, 110, 160, 210})
        o.push_back(x == 110 ? static_cast<TPriBase*>(d.add<TPriLabel>({x, 10, 40, 40})) : d.add({x, 10, 40, 40}));
    using V = std::vector<int>;

    // Nothing selected: the group cannot be made.
    d.canvas->GroupSelection();
    // Grouping with nothing selected shows a failure message and changes nothing.
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("グループ追加失敗")});
    EXPECT_EQ(stack(d), (V{10, 60, 110, 160, 210}));

    // Three objects from the middle of the stack become one group on top, selected.
    d.click({130, 30});
    // The label at 110 was selected with the plain click, and Shift-clicks add the objects at 60
    // and 160.
    d.click({80, 30}, Qt::ShiftModifier);
    d.click({180, 30}, Qt::ShiftModifier);
    // The group item sits in the label's arrangement submenu, which itemOf reaches through
    // findChildren.
    itemOf(d.canvas->ContextMenuFor(o[2]), QStringLiteral("グループ化"))->trigger();
    // The three members leave the stack, and the group appears on top with the Left of its
    // leftmost member, 60.
    ASSERT_EQ(stack(d), (V{10, 210, 60}));
    auto* group = dynamic_cast<TPriGroup*>(d.canvas->CurrentPage()->At(2));
    ASSERT_TRUE(group);
    EXPECT_EQ(d.selection(), Sel{group});
    EXPECT_EQ(group->GroupList().size(), 3u);
    // The group spans 60 to 200, the right edge of the member at 160.
    EXPECT_EQ(group->Width, 200 - 60);
    // It moves as one.
    d.drag({130, 30}, {130, 130});
    // Dragging the group by 100 moves every member with it, from Top 10 to 110.
    EXPECT_EQ(o[1]->Top, 110);
    EXPECT_EQ(o[3]->Top, 110);
    d.canvas->Undo();
    EXPECT_EQ(o[3]->Top, 10);

    // Ungrouping puts the members right above the group's place, first member lowest,
    // and selects them all; undo makes the group again.
    d.canvas->ClearSelection();
    // The group is hit by clicking where its middle member lies.
    d.click({130, 30});
    ASSERT_EQ(d.canvas->CurrentObject, group);
    itemOf(d.canvas->ContextMenuFor(group), QStringLiteral("グループ解除"))->trigger();
    // The hidden group drops out of the stack, and its members follow in their old order right
    // above its place.
    EXPECT_EQ(stack(d), (V{10, 210, 60, 110, 160})) << "members in stacking order above the group's place";
    EXPECT_EQ(d.selection().size(), 3u);
    for (TPriBase* s : d.selection())
        EXPECT_FALSE(s->UndoCheck);
    d.canvas->Undo();
    EXPECT_EQ(stack(d), (V{10, 210, 60}));
    d.canvas->Undo(); // redo
    d.canvas->CommitUndo(); // the hidden group is freed with its members detached
    // Committing the redone ungroup frees the group and leaves exactly the five objects.
    EXPECT_EQ(d.canvas->CurrentPage()->Count(), 5);
    EXPECT_EQ(stack(d), (V{10, 210, 60, 110, 160}));

    // Ungroup on anything else does nothing.
    d.canvas->CurrentObject = o[0];
    // The current object is not a group, so Ungroup records nothing.
    d.canvas->Ungroup();
    EXPECT_FALSE(d.canvas->CanUndo());
}

TEST(ImageCommands, ReplaceKeepAspectTransparencyAndKeyColour) {
    QTemporaryDir dir;
    // Writes a solid-colour PNG of the given size to the temporary directory and returns its path.
    auto picture = [&dir](const char* name, QSize size, Qt::GlobalColor colour) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QImage p(size, QImage::Format_RGB32);
        p.fill(colour);
        p.save(path);
        return path;
    };
    const QString red = picture("red.png", {8, 6}, Qt::red);
    const QString blue = picture("blue.png", {4, 4}, Qt::blue);
    const QString bad = dir.filePath(QStringLiteral("bad.png"));
    // An empty file that cannot load as a picture.
    QFile(bad).open(QIODevice::WriteOnly);
    QString chosen = red;
    // Restores both static choosers when the test ends, whichever way it ends.
    const testing_support::OnExit restore([] {
        TPriPaint::SetColorChooser({});
        TPriPaint::SetPictureChooser({});
    });
    // Every image tool use and every replace command takes whatever path chosen holds at that
    // moment.
    TPriPaint::SetPictureChooser([&chosen](QWidget*, const QString&, const QString&) { return chosen; });

    MessageCatcher messages;
    Desk d;
    // Three images are made with the red picture; the third is locked afterwards.
    d.canvas->SetObjectMode(omImage);
    d.drag({40, 40}, {120, 100});
    d.canvas->SetObjectMode(omImage);
    d.drag({140, 40}, {220, 100});
    d.canvas->SetObjectMode(omImage);
    d.drag({240, 40}, {300, 100});
    ASSERT_EQ(d.canvas->CurrentPage()->Count(), 3);
    auto* a = dynamic_cast<TPriImage*>(d.canvas->CurrentPage()->At(0));
    auto* b = dynamic_cast<TPriImage*>(d.canvas->CurrentPage()->At(1));
    auto* locked = dynamic_cast<TPriImage*>(d.canvas->CurrentPage()->At(2));
    ASSERT_TRUE(a && b && locked);
    locked->LockCheck = true;

    // A new picture for the clicked image, adjustments reset; a bad file changes nothing.
    d.click({60, 60});
    // A non-zero adjustment, so the test can show that a replace resets it and an undo brings it
    // back.
    a->RedNum = 40;
    QMenu* menu = d.canvas->ContextMenuFor(a);
    // The broken file gives one message and leaves the 8x6 bitmap in place.
    chosen = bad;
    itemOf(menu, QStringLiteral("変更"))->trigger();
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(a->BaseBmp.size(), QSize(8, 6));
    chosen = blue;
    // The 4x4 blue picture replaces the bitmap and resets RedNum to 0.
    itemOf(menu, QStringLiteral("変更"))->trigger();
    EXPECT_EQ(a->BaseBmp.size(), QSize(4, 4));
    EXPECT_EQ(a->BaseBmp.pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(a->RedNum, 0);
    // The undo may put a different object at index 0, so a is read again from the page.
    d.canvas->Undo();
    a = dynamic_cast<TPriImage*>(d.canvas->CurrentPage()->At(0));
    EXPECT_EQ(a->BaseBmp.size(), QSize(8, 6));
    EXPECT_EQ(a->RedNum, 40);

    // The flags: the clicked image's opposite for every unlocked selected image.
    d.canvas->ClearSelection();
    // a is clicked and b added with Shift, then locked is added without the mouse.
    d.click({60, 60});
    d.click({160, 60}, Qt::ShiftModifier);
    d.canvas->SelectObject(locked);
    d.canvas->CurrentObject = a; // as a right press on it leaves it
    a->Proportional = true;
    b->Proportional = false;
    locked->Proportional = true;
    a->TransParent = true;
    b->TransParent = false;
    // The item shows a's flag: Proportional is true, so it is checked.
    QAction* keep = itemOf(d.canvas->ContextMenuFor(a), QStringLiteral("縦横比を保つ"));
    EXPECT_TRUE(keep->isChecked()) << "the item shows the clicked image's flag";
    // Every unlocked selected image gets the opposite of a's flag, false, and the locked image
    // keeps its true.
    keep->trigger();
    EXPECT_FALSE(a->Proportional || b->Proportional);
    EXPECT_TRUE(locked->Proportional);
    // a was transparent, so the toggle turns transparency off for both unlocked images.
    itemOf(d.canvas->ContextMenuFor(a), QStringLiteral("透過する"))->trigger();
    EXPECT_FALSE(a->TransParent || b->TransParent) << "a was transparent, so both turn it off";
    d.canvas->Undo();
    EXPECT_TRUE(dynamic_cast<TPriImage*>(d.canvas->CurrentPage()->At(0))->TransParent);

    // The key colour comes from the colour dialog, which also hands back the custom colours.
    TPriPaint::SetColorChooser([](QWidget*, TColor, QStringList& custom) -> std::optional<TColor> {
        // The chooser writes into the custom list it was given and returns pure green as the key
        // colour.
        custom[0] = QStringLiteral("00FF00");
        return 0x00FF00;
    });
    d.canvas->ClearSelection();
    d.click({60, 60});
    d.click({160, 60}, Qt::ShiftModifier);
    a = dynamic_cast<TPriImage*>(d.canvas->CurrentPage()->At(0));
    b = dynamic_cast<TPriImage*>(d.canvas->CurrentPage()->At(1));
    d.canvas->CurrentObject = a;
    // a is made current again, and the key colour goes to both selected images.
    itemOf(d.canvas->ContextMenuFor(a), QStringLiteral("透過色設定"))->trigger();
    EXPECT_EQ(a->Color, 0x00FF00);
    EXPECT_EQ(b->Color, 0x00FF00);
    // The custom colours the chooser handed back are kept by the canvas.
    EXPECT_EQ(d.canvas->CustomColorList().value(0), QStringLiteral("00FF00"));
}

TEST(ObjectCommands, AnExampleSentenceReplacesTheLabelsText) {
    for (bool chosen : {false, true}) {
        // Two rounds: a reply with index 0 and a sentence, and a reply of -1 that picks nothing.
        ScriptedCompanions script({chosen ? QStringLiteral("StrTempDlg|0|text=暑中お見舞い申し上げます")
                                          : QStringLiteral("StrTempDlg|-1")});
        Desk d;
        auto* label = d.add<TPriLabel>({50, 50, 160, 40});
        label->BackImage = &d.canvas->DisplayBitmap();
        label->SetDataString(QStringLiteral("春"));
        label->RelayoutText(96);
        d.click({100, 60});
        // The item is found in the label's menu by its caption, and its action opens the
        // example-sentence dialog.
        itemOf(d.canvas->ContextMenuFor(label), QStringLiteral("例文挿入"))->trigger();
        // Exactly one dialog call, and its arguments name the shipped sentence list.
        ASSERT_EQ(script.calls().size(), 1);
        EXPECT_TRUE(script.calls().first().contains(QStringLiteral("StrList/StrList.tsp")));
        auto* now = static_cast<TPriLabel*>(d.canvas->CurrentPage()->At(0));
        EXPECT_EQ(now->DataString(), chosen ? QStringLiteral("暑中お見舞い申し上げます") : QStringLiteral("春"));
        // A chosen sentence gives one Property step, and a dialog that picks nothing leaves the
        // undo kind alone.
        EXPECT_EQ(d.canvas->UndoKind() == TUndoKind::Property, chosen) << "one undoable step when a sentence was chosen";
    }
    // The list the program ships: code page 932, a category and a sentence a line.
    QFile list(testing_support::exeDir() + QStringLiteral("/StrList/StrList.tsp"));
    // The sentence list is read from beside the test executable.
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    // Decoding the file as code page 932 must yield a category, a tab, a sentence and a CRLF line
    // ending.
    const QString text = cp932::decode(list.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("年賀\t謹んで新春のお慶びを申し上げます\r\n")));
}

} // namespace
