/*
 * Tests the View menu of the main window on a shown A4 document: rulers, zoom, grid, margin,
 * scrolling and the ruler markers. Each test triggers actions by object name, then compares the
 * canvas and ruler geometry in the scroll box's viewport coordinates with what
 * TPriPaint::ViewGeometry gives for the same zoom, ruler thickness and box size. Check marks and
 * enabled states are read only after emitting the menu's aboutToShow, so that whatever the window
 * sets on opening is in place.
 */
#include "app/MainUnit.h"
#include "canvas/PriPaint.h"
#include "canvas/PriRuler.h"
#include "canvas/PriScrollbox.h"
#include "support/ShownWindow.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QScrollBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testing_support::MessageCatcher;

namespace {

// An A4 paper with one label; a Columns value above 1 makes it a sheet of several labels.
TPriPaper a4(int columns = 1) {
    TPriPaper p = testing_support::SingleLabelPaper(2100, 2970);
    p.Columns = columns;
    return p;
}

// A shown main window on an A4 document, with a template chosen.
class ViewMenu : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testing_support::ShowWindowWithDocument(window, dir, a4()));
        canvas = window.Canvas();
        box = window.ScrollBoxMain();
    }
    void click(const char* name) { ASSERT_TRUE(testing_support::TriggerAction(window, name)); }
    QAction* item(const char* name) { return window.findChild<QAction*>(QString::fromLatin1(name)); }
    // Emitting aboutToShow runs what the window connected to it without popping the menu up.
    void openViewMenu() {
        auto* menu = window.findChild<QMenu*>(QStringLiteral("N3"));
        ASSERT_NE(menu, nullptr);
        emit menu->aboutToShow();
    }
    // The position in the scroll box's viewport, which changes as the box scrolls.
    QPoint at(const QWidget* w) const { return box->ClientPos(w); }
    // The canvas starts ten pixels past the ruler thickness t and may use the box width less t +
    // 20 and its height less t + 25. The paper is 2100 by 2970 tenths of a millimetre. Without
    // rulers t is 0, so the origin is (10, 10).
    QRect expectedGeometry(TBltSize zoom) const {
        const int t = window.RulerThickness();
        return TPriPaint::ViewGeometry(zoom, canvas->PageSize(), QPoint(2100, 2970), QPoint(t + 10, t + 10),
                                       QPoint(box->width() - t - 20, box->height() - t - 25));
    }

    MessageCatcher messages;
    QTemporaryDir dir;
    TPrintMainForm window;
    TPriPaint* canvas = nullptr;
    TPriScrollbox* box = nullptr;
};

TEST_F(ViewMenu, WithoutRulersTheCanvasStartsTenPixelsIn) {
    EXPECT_FALSE(window.RulerCheck());
    EXPECT_EQ(window.RulerThickness(), 0);
    EXPECT_EQ(QRect(at(canvas), canvas->size()), expectedGeometry(bsNormal));
    // The off-screen picture follows the canvas size.
    EXPECT_EQ(canvas->DisplayBitmap().size(), canvas->size());
    // The edge labels keep ten pixels beyond the page.
    auto* right = window.findChild<QWidget*>(QStringLiteral("Label_Right"));
    auto* bottom = window.findChild<QWidget*>(QStringLiteral("Label_Bottom"));
    // These are client coordinates, taken from canvas->x(), not viewport ones.
    EXPECT_EQ(right->geometry(), QRect(canvas->x() + canvas->width(), canvas->y(), 10, canvas->height()));
    EXPECT_EQ(bottom->geometry(), QRect(canvas->x(), canvas->y() + canvas->height(), canvas->width(), 10));
}

TEST_F(ViewMenu, TheRulerItemShowsRulersThatFrameTheCanvas) {
    click("MenuItem_rooler");
    ASSERT_TRUE(window.RulerCheck());
    TPriRuler* side = window.RulerSide();
    TPriRuler* lng = window.RulerLong();
    EXPECT_FALSE(side->isHidden());
    EXPECT_FALSE(lng->isHidden());
    EXPECT_EQ(QRect(at(canvas), canvas->size()), expectedGeometry(bsNormal));
    // The top ruler starts after the 25 pixel corner, and the left ruler starts below it.
    EXPECT_EQ(at(side), QPoint(25, 0));
    EXPECT_EQ(at(lng), QPoint(0, 25));
    // Both reach past the page's far edge.
    EXPECT_GE(at(side).x() + side->width(), at(canvas).x() + canvas->width());
    EXPECT_GE(at(lng).y() + lng->height(), at(canvas).y() + canvas->height());
    EXPECT_EQ(side->height(), 25);
    EXPECT_EQ(lng->width(), 25);
    EXPECT_EQ(side->BltVec(), bvHorz);
    EXPECT_EQ(side->BltmmSize(), 2100);
    EXPECT_EQ(side->BltSameSize(), canvas->PageSize().x());
    EXPECT_EQ(side->BackSize(), canvas->width());
    // BltStart puts the ruler's zero at the page edge: the canvas offset less the 25 pixels where
    // the ruler itself starts.
    EXPECT_EQ(side->BltStart(), at(canvas).x() - 25);
    EXPECT_EQ(lng->BltmmSize(), 2970);
    EXPECT_EQ(lng->BltSameSize(), canvas->PageSize().y());
    EXPECT_EQ(lng->BackSize(), canvas->height());
    EXPECT_EQ(lng->BltStart(), at(canvas).y() - 25);
    // At 100 % the ruler uses the 2.5 mm unit.
    EXPECT_EQ(side->BltUnit(), bu25mm);
    openViewMenu();
    EXPECT_TRUE(item("MenuItem_rooler")->isChecked());

    click("MenuItem_rooler");
    EXPECT_FALSE(window.RulerCheck());
    EXPECT_TRUE(side->isHidden());
    openViewMenu();
    EXPECT_FALSE(item("MenuItem_rooler")->isChecked());
}

TEST_F(ViewMenu, ZoomItemsSetTheZoomTheRulerUnitAndTheirCheck) {
    click("MenuItem_rooler");
    struct Case {
        const char* item;
        TBltSize zoom;
        TBltUnit unit;
    };
    // Closer zooms mark finer steps. The fit, which shrinks the A4 page, marks only whole
    // centimetres.
    const Case cases[] = {{"MenuItem_200", bs200, bu20mm},
                          {"MenuItem_300", bs300, bu10mm},
                          {"MenuItem_BltStretch", bsStretch, bu100mm},
                          {"MenuItem_BltSame", bsNormal, bu25mm}};
    for (const Case& c : cases) {
        click(c.item);
        EXPECT_EQ(canvas->BltSizeCheck, c.zoom) << c.item;
        EXPECT_EQ(window.RulerSide()->BltUnit(), c.unit) << c.item;
        EXPECT_EQ(window.RulerLong()->BltUnit(), c.unit) << c.item;
        EXPECT_EQ(QRect(at(canvas), canvas->size()), expectedGeometry(c.zoom)) << c.item;
        EXPECT_EQ(canvas->DisplayBitmap().size(), canvas->size()) << c.item;
        EXPECT_EQ(window.RulerSide()->BackSize(), canvas->width()) << c.item;
        openViewMenu();
        // Only the item just clicked is checked; QByteArray compares the two C strings by content.
        for (const char* other : {"MenuItem_BltSame", "MenuItem_200", "MenuItem_300", "MenuItem_BltStretch"})
            EXPECT_EQ(item(other)->isChecked(), QByteArray(other) == c.item) << c.item << " " << other;
    }
    // The last case returns to 100 %, where the canvas is as wide as the page in layout pixels.
    EXPECT_EQ(canvas->width(), canvas->PageSize().x());
}

TEST_F(ViewMenu, TheCheckedZoomDoesNothingWhenClickedAgain) {
    click("MenuItem_200");
    // processEvents lets the scroll take effect before it is read.
    box->ScrollTo(100, 120);
    QApplication::processEvents();
    ASSERT_EQ(box->HorzPosition(), 100);
    // Clicking the checked zoom again keeps the scroll, while switching to any other zoom lays out
    // anew from the top left.
    click("MenuItem_200");
    EXPECT_EQ(box->HorzPosition(), 100);
    EXPECT_EQ(box->VertPosition(), 120);
    click("MenuItem_300");
    EXPECT_EQ(box->HorzPosition(), 0);
    EXPECT_EQ(box->VertPosition(), 0);
}

TEST_F(ViewMenu, GridAndMarginItemsToggleTheCanvas) {
    openViewMenu();
    EXPECT_FALSE(item("MenuItem_Glid")->isChecked());
    EXPECT_TRUE(item("MenuItem_Margin")->isChecked());
    EXPECT_TRUE(item("MenuItem_Margin")->isEnabled());
    EXPECT_FALSE(item("MenuItem_Layout")->isVisible());
    EXPECT_FALSE(item("menuItem_ToolBar")->isVisible());
    click("MenuItem_Glid");
    EXPECT_TRUE(canvas->BltGridCheck);
    // The solid line of 1 cm, 37 pixels into the page at 100 %.
    EXPECT_EQ(canvas->DisplayBitmap().pixel(37, 500), qRgb(192, 192, 192));
    click("MenuItem_Margin");
    EXPECT_FALSE(canvas->BltMarginCheck);
    openViewMenu();
    EXPECT_TRUE(item("MenuItem_Glid")->isChecked());
    EXPECT_FALSE(item("MenuItem_Margin")->isChecked());

    // A document without a file of its own is a document all the same: the items act.
    window.SetTemplateName(QStringLiteral("a.tda"));
    // Each item flips from its state above: the grid goes off again, the rulers come on and the
    // zoom becomes 200 %.
    click("MenuItem_Glid");
    click("MenuItem_rooler");
    click("MenuItem_200");
    EXPECT_FALSE(canvas->BltGridCheck);
    EXPECT_TRUE(window.RulerCheck());
    EXPECT_EQ(canvas->BltSizeCheck, bs200);
    openViewMenu();
    EXPECT_FALSE(item("MenuItem_Glid")->isChecked());
    EXPECT_TRUE(item("MenuItem_200")->isChecked());

    // A sheet of several labels has no margin frame to show.
    ASSERT_TRUE(window.CreateDocument(false, a4(2), QString()));
    openViewMenu();
    // Two columns make a sheet of several labels, so the margin item is disabled.
    EXPECT_FALSE(item("MenuItem_Margin")->isEnabled());
}

TEST_F(ViewMenu, ScrollingKeepsTheRulersAtTheirEdgesAndTheVisiblePartKnown) {
    click("MenuItem_rooler");
    click("MenuItem_200");
    const QPoint home = at(canvas);
    // The scroll bar moves the canvas and the top ruler together; processEvents lets the layout
    // follow.
    box->horizontalScrollBar()->setValue(100);
    QApplication::processEvents();
    EXPECT_EQ(at(canvas), home - QPoint(100, 0));
    // The left ruler stays pinned to the viewport's left edge.
    EXPECT_EQ(at(window.RulerLong()).x(), 0);
    EXPECT_EQ(at(window.RulerSide()).x(), 25 - 100); // it scrolls with the page
    // ViewRect tracks the part of the page in sight. Its left is the canvas x that falls just past
    // the 25 pixel left ruler.
    EXPECT_EQ(canvas->ViewRect.Left, 25 - at(canvas).x());
    box->verticalScrollBar()->setValue(80);
    QApplication::processEvents();
    EXPECT_EQ(at(window.RulerSide()).y(), 0);
    EXPECT_EQ(at(window.RulerLong()).y(), 25 - 80);
    EXPECT_EQ(canvas->ViewRect.Top, 25 - at(canvas).y());
    EXPECT_EQ(at(window.RulerLong()).x(), 0);
}

TEST_F(ViewMenu, RulerTicksLineUpWithTheGridAtEveryZoom) {
    click("MenuItem_rooler");
    click("MenuItem_Glid");
    for (const char* zoom : {"MenuItem_BltSame", "MenuItem_200", "MenuItem_300", "MenuItem_BltStretch"}) {
        click(zoom);
        const double fx = double(canvas->width()) / canvas->PageSize().x();
        const double fy = double(canvas->height()) / canvas->PageSize().y();
        for (TPriRuler* r : {window.RulerSide(), window.RulerLong()}) {
            const bool horz = r == window.RulerSide();
            const int step = TPriRuler::StepOf(r->BltUnit());
            const std::vector<TRulerTick> ticks = r->Ticks();
            ASSERT_FALSE(ticks.empty()) << zoom;
            int matched = 0;
            for (size_t k = 0; k < ticks.size(); ++k) {
                if (k * step % 50 != 0)
                    continue;
                const int i = int(k * step / 50);
                // Both sides are taken in viewport pixels: the ruler's position, plus its
                // BltStart, plus the tick's place.
                const int tick = (horz ? at(r).x() : at(r).y()) + r->BltStart() + ticks[k].Pos;
                // The grid line is the layout place of i times 5 mm, scaled by the zoom and
                // truncated once, as the ruler's ticks are.
                const int grid = (horz ? at(canvas).x() : at(canvas).y()) +
                                 Trunc((horz ? fx : fy) * (i * 50 / 254.0 * 96));
                EXPECT_EQ(tick, grid) << zoom << (horz ? " across" : " down") << " line " << i;
                ++matched;
            }
            // More than ten matches rules out a ruler that only lines up its first few ticks.
            EXPECT_GT(matched, 10) << zoom;
        }
    }
}

TEST_F(ViewMenu, TheMouseOnTheCanvasMovesBothMarkers) {
    // The signal is emitted directly, as a mouse move over the canvas would do, and both rulers
    // take the same point.
    emit canvas->MousePositionChanged(QPoint(40, 50));
    EXPECT_EQ(window.RulerSide()->Marker(), QPoint(40, 50));
    EXPECT_EQ(window.RulerLong()->Marker(), QPoint(40, 50));
}

} // namespace
