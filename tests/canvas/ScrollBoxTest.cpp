/*
 * Drives the main window's scroll box around a shown A4 page at 100 % with one shape on it,
 * sending mouse presses and wheel turns straight to the widgets. The fixture places the shape in
 * layout pixels, converts it to millimetres against the page size at 96 dpi, and numbers the
 * objects before each test. The tests then check selection from a click beside the page, scrolling
 * by the wheel, the empty-area context menu and the view items that start hidden.
 */
#include "app/MainUnit.h"
#include "canvas/PriPaint.h"
#include "canvas/PriRuler.h"
#include "canvas/PriScrollbox.h"
#include "objects/PriShape.h"
#include "support/ShownWindow.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <gtest/gtest.h>

using testing_support::MessageCatcher;

namespace {

// The scroll box of the main window around an A4 page at 100 %, taller than the box, and
// the view menu's hidden items made visible: what the user does around the page.
class AroundThePage : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testing_support::ShowWindowWithDocument(window, dir, testing_support::SingleLabelPaper(2100, 2970)));
        canvas = window.Canvas();
        box = window.ScrollBoxMain();
        // The page takes ownership, and the returned pointer is what the tests compare selections
        // with.
        shape = canvas->CurrentPage()->Append(std::make_unique<TPriShape>());
        // The bounds are in layout pixels and span x 20 to 80 and y 20 to 60, so the first test's
        // click at (50, 40) falls inside them.
        shape->SetBounds(20, 20, 60, 40);
        shape->ScreenToMm(canvas->PageSize(), 96);
        canvas->NumberObjects();
    }
    // Both events are delivered synchronously, so the handlers have run when this returns. The
    // release lists no buttons held, as a real release does.
    void press(QWidget* w, QPoint at, Qt::MouseButton b) {
        QMouseEvent down(QEvent::MouseButtonPress, QPointF(at), QPointF(w->mapToGlobal(at)), b, b, {});
        QApplication::sendEvent(w, &down);
        QMouseEvent up(QEvent::MouseButtonRelease, QPointF(at), QPointF(w->mapToGlobal(at)), b, {}, {});
        QApplication::sendEvent(w, &up);
    }
    // The delta is in eighths of a degree, so 120 is one notch and a negative value scrolls down.
    // The event lands at the widget's middle.
    void wheel(QWidget* w, int angle) {
        const QPoint at(w->width() / 2, w->height() / 2);
        QWheelEvent e(QPointF(at), QPointF(w->mapToGlobal(at)), QPoint(), QPoint(0, angle), Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &e);
    }

    MessageCatcher messages;
    QTemporaryDir dir;
    TPrintMainForm window;
    TPriPaint* canvas = nullptr;
    TPriScrollbox* box = nullptr;
    TPriBase* shape = nullptr;
};

TEST_F(AroundThePage, AClickBesideThePageLetsTheSelectionGo) {
    // LayoutToView turns page layout pixels into canvas pixels, so the click hits the shape
    // whatever the zoom.
    press(canvas, canvas->LayoutToView({50, 40}), Qt::LeftButton);
    ASSERT_EQ(canvas->Selection(), std::vector<TPriBase*>{shape});
    ASSERT_EQ(canvas->SelectCheck, mnSearchOn);
    // Left of the page, on the box's own surface.
    const QPoint beside = QPoint(3, box->ClientPos(canvas).y() + 50) - box->Client()->pos();
    press(box->Client(), beside, Qt::LeftButton);
    EXPECT_TRUE(canvas->Selection().empty());
    EXPECT_EQ(canvas->SelectCheck, mnNone);
}

TEST_F(AroundThePage, TheWheelScrollsTenPixelsANotchWhereverThePointerIs) {
    ASSERT_GT(canvas->height(), box->viewport()->height()) << "the page must be taller than the box";
    EXPECT_EQ(box->VertPosition(), 0);
    wheel(canvas, -120); // one notch down, over the page
    // One notch moves exactly kWheelStep, whether the wheel turns over the canvas or over the bare
    // viewport.
    EXPECT_EQ(box->VertPosition(), TPriScrollbox::kWheelStep);
    wheel(box->viewport(), -240);
    EXPECT_EQ(box->VertPosition(), 3 * TPriScrollbox::kWheelStep);
    wheel(canvas, 60); // half a notch of a fine wheel: nothing yet
    EXPECT_EQ(box->VertPosition(), 3 * TPriScrollbox::kWheelStep);
    // This second half notch completes 120 with the one carried over, so the box moves one step
    // back up.
    wheel(canvas, 60);
    EXPECT_EQ(box->VertPosition(), 2 * TPriScrollbox::kWheelStep);
    // Ten notches up would pass zero, so the position stops at the top.
    wheel(canvas, 1200);
    EXPECT_EQ(box->VertPosition(), 0) << "no further than the top";
}

TEST_F(AroundThePage, TheEmptyAreaMenuPastesAndSelectsAll) {
    std::vector<TPriBase*> asked;
    QObject::connect(canvas, &TPriPaint::ContextMenuRequested, [&](TPriBase* o, QPoint) { asked.push_back(o); });
    // Layout (300, 600) is clear of the shape, so the request carries no object.
    press(canvas, canvas->LayoutToView({300, 600}), Qt::RightButton);
    ASSERT_EQ(asked, std::vector<TPriBase*>{nullptr});
    // Passing nullptr asks for the menu of the empty area.
    QMenu* menu = canvas->ContextMenuFor(nullptr);
    ASSERT_TRUE(menu);
    QStringList captions;
    QAction* all = nullptr;
    for (QAction* a : menu->actions()) {
        captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
        // Matched by the same caption that the list below expects.
        if (a->text() == QStringLiteral("全て選択"))
            all = a;
    }
    EXPECT_EQ(captions, (QStringList{QStringLiteral("貼り付け"), QStringLiteral("-"), QStringLiteral("全て選択")}));
    ASSERT_TRUE(all && all->isEnabled());
    // Select all takes in the one shape the fixture placed.
    all->trigger();
    EXPECT_EQ(canvas->Selection(), std::vector<TPriBase*>{shape});
}

TEST_F(AroundThePage, HiddenViewItemsWorkWhenShown) {
    auto* layout = window.findChild<QAction*>(QStringLiteral("MenuItem_Layout"));
    auto* sideBar = window.findChild<QAction*>(QStringLiteral("menuItem_ToolBar"));
    ASSERT_TRUE(layout && sideBar);
    // The rulers are switched on first, so that leaving layout mode has something to take away.
    window.findChild<QAction*>(QStringLiteral("MenuItem_rooler"))->trigger();
    ASSERT_TRUE(window.RulerCheck());
    // The item starts hidden and is made visible before it is triggered.
    layout->setVisible(true);
    layout->trigger(); // to input mode: rulers away
    EXPECT_EQ(canvas->BltMode(), bmBrowse);
    EXPECT_FALSE(window.RulerCheck());
    layout->trigger(); // back: rulers toggled on again
    EXPECT_EQ(canvas->BltMode(), bmLayout);
    EXPECT_TRUE(window.RulerCheck());

    auto* bar = window.findChild<QWidget*>(QStringLiteral("ScrollBox_ToolBar"));
    ASSERT_TRUE(bar);
    // The check compares with the starting state, whichever it is, and two triggers must bring the
    // bar back to it.
    const bool shown = bar->isVisible();
    sideBar->setVisible(true);
    sideBar->trigger();
    EXPECT_EQ(bar->isVisible(), !shown);
    sideBar->trigger();
    EXPECT_EQ(bar->isVisible(), shown);
}

} // namespace
