/*
 * Exercises turned text labels on a canvas built inside a 1000 by 800 scroll box: creation with
 * the tool, turning with the handle, editing by double click, and moving by drag, group and paste.
 * Desk sends synthetic mouse events straight to the canvas in canvas coordinates. It can also save
 * the page to a file and load it back, so each move is checked on the reloaded objects and not on
 * the ones in memory. Positions are compared through the anchor's offset from the top-left corner,
 * which must come through every move and reload unchanged.
 */
#include "canvas/PriPaint.h"
#include "canvas/PriScrollbox.h"
#include "objects/PriEffectLabel.h"
#include "objects/PriGroup.h"
#include "objects/PriShape.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Turned text on a real canvas: made with its tool, turned with its handle, edited by a
// double click, and moved every way the user can move it, through a save and a reopening.

namespace {

using testing_support::ScriptedCompanions;

QString u8(const char* s) { return QString::fromUtf8(s); }

struct Desk {
    Desk() {
        box.resize(1000, 800);
        canvas = new TPriPaint(box.Client());
        canvas->PrintPaper = testing_support::SingleLabelPaper(1000, 800, false); // 302 x 377 layout px
        const QPoint size = TPriPaint::PageSizeFor(canvas->PrintPaper, 96);
        canvas->SetPageSize(size.x(), size.y());
        canvas->LayoutView(QPoint(0, 0), QPoint(980, 775));
        canvas->SetViewRect(0, 0, canvas->width(), canvas->height());
        box.show();
        // Cleared so that a paste can only bring what the test itself copied.
        QGuiApplication::clipboard()->clear();
    }
    // A turned label as a template brings it: stored values, laid out by the canvas.
    TPriEffectLabel* addTurned(const char* text, QRect px, int angle) {
        auto* l = static_cast<TPriEffectLabel*>(canvas->CurrentPage()->Append(std::make_unique<TPriEffectLabel>()));
        l->FontName = u8("ＭＳ ゴシック");
        l->SameFSize = 12;
        // Angles use the scale the checks below show, where a quarter turn reads 900.
        l->BltAngle = angle;
        l->BackImage = &canvas->DisplayBitmap();
        l->SetBounds(px.x(), px.y(), px.width(), px.height());
        // The mm values are taken from the pixel bounds before the text is set and laid out.
        l->ScreenToMm(canvas->PageSize(), 96);
        l->SetDataString(u8(text));
        l->RelayoutText(96);
        canvas->NumberObjects();
        return l;
    }
    void send(QEvent::Type type, QPoint at) {
        // Presses and double clicks report the left button held; only a release reports none.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, QPointF(at), QPointF(canvas->mapToGlobal(at)), Qt::LeftButton, held, {});
        QCoreApplication::sendEvent(canvas, &e);
    }
    void press(QPoint at) { send(QEvent::MouseButtonPress, at); }
    void release(QPoint at) { send(QEvent::MouseButtonRelease, at); }
    void move(QPoint at) {
        // A move carries no button of its own but reports the left button as held, as during a
        // drag.
        QMouseEvent e(QEvent::MouseMove, QPointF(at), QPointF(canvas->mapToGlobal(at)), Qt::NoButton, Qt::LeftButton,
                      {});
        QCoreApplication::sendEvent(canvas, &e);
    }
    void click(QPoint at) {
        press(at);
        release(at);
    }
    void drag(QPoint from, QPoint to) {
        press(from);
        // A move to the halfway point comes before the end, so the canvas sees the drag pass
        // through a middle point.
        move((from + to) / 2);
        move(to);
        release(to);
    }
    // Saves the document and opens the file again in its place.
    void saveAndReopen(const QString& path) {
        // A failed save or load ends only this helper; the test keeps running with the failure
        // recorded.
        ASSERT_TRUE(canvas->SaveTemplate(path));
        ASSERT_TRUE(canvas->LoadTemplate(path));
    }
    TPriData& page() { return *canvas->CurrentPage(); }

    TPriScrollbox box;
    TPriPaint* canvas;
};

QPoint middleOf(const TPriBase* o) { return {o->Left + o->Width / 2, o->Top + o->Height / 2}; }

QPoint anchorOf(const TPriEffectLabel* l) { return {l->AnchorX, l->AnchorY}; }

// Every turned label of the page, group members included, in page order.
std::vector<TPriEffectLabel*> turnedLabels(TPriData& page) {
    std::vector<TPriEffectLabel*> out;
    // dynamic_cast keeps only turned labels, whether they stand on the page or inside a group.
    TPriGroup::ForEachDeep(page.Objects, TPriGroup::TWalk::Live, [&out](TPriBase* o) {
        if (auto* l = dynamic_cast<TPriEffectLabel*>(o))
            out.push_back(l);
    });
    return out;
}

} // namespace

TEST(TurnedText, TheToolCentresTheTextInTheDraggedRectangle) {
    ScriptedCompanions script({u8("StringEditDlg|1|text=回転する文字")});
    Desk d;
    d.canvas->SetObjectMode(omEffectLabel);
    // Dragging from (40, 40) to (240, 140) spans a rectangle whose middle is (140, 90), where the
    // new label must be centred to within 2 pixels.
    d.drag({40, 40}, {240, 140});
    ASSERT_EQ(d.page().Count(), 1);
    auto* l = dynamic_cast<TPriEffectLabel*>(d.page().At(0));
    ASSERT_TRUE(l);
    // The text dialog opens empty for a new label.
    EXPECT_EQ(script.calls(), QStringList{u8("StringEditDlg|text=|size=3072")});
    EXPECT_EQ(l->DataString(), u8("回転する文字"));
    EXPECT_EQ(l->BltAngle, 0);
    EXPECT_LE((middleOf(l) - QPoint(140, 90)).manhattanLength(), 2);
    EXPECT_EQ(d.canvas->Selection(), std::vector<TPriBase*>{l});
    EXPECT_EQ(d.canvas->UndoKind(), TUndoKind::Add);
}

TEST(TurnedText, TurningByTheHandleIsOneStepThatUndoTurnsBack) {
    Desk d;
    auto* l = d.addTurned("回転", {100, 150, 100, 40}, 0);
    const QRect before(l->Left, l->Top, l->Width, l->Height);
    const QPoint anchor = anchorOf(l);
    // Clicking 10 px right of the middle selects the label without landing on the turning handle
    // at its middle.
    d.click(middleOf(l) + QPoint(10, 0)); // selects it
    ASSERT_EQ(d.canvas->Selection(), std::vector<TPriBase*>{l});

    // On a selected turned label the middle is the turning handle, and pressing it puts the canvas
    // in mnAngle.
    d.press(middleOf(l)); // the turning handle
    EXPECT_EQ(d.canvas->SelectCheck, mnAngle);
    // Going from right of the anchor to above it is a quarter turn, which lands on 900 at release.
    d.move(anchor + QPoint(80, 0));
    d.move(anchor + QPoint(0, -80));
    // The outline follows while the label itself stays until the release.
    EXPECT_EQ(l->BltAngle, 0);
    // The outline is drawn onto the display bitmap, so it now differs from the kept background.
    EXPECT_NE(d.canvas->DisplayBitmap(), d.canvas->BackgroundCopy());
    d.release(anchor + QPoint(0, -80));

    EXPECT_EQ(d.canvas->SelectCheck, mnSearchOn);
    EXPECT_EQ(l->BltAngle, 900);
    EXPECT_EQ(anchorOf(l), anchor);
    const QRect turned(l->Left, l->Top, l->Width, l->Height);
    // After a quarter turn the bounds swap the box's sides and sit above the anchor: left is the
    // anchor's x, and top is the anchor's y minus BoxWidth.
    EXPECT_EQ(turned, QRect(anchor.x(), anchor.y() - l->BoxWidth, l->BoxHeight, l->BoxWidth));
    EXPECT_EQ(d.canvas->UndoKind(), TUndoKind::TurnOrTable);
    ASSERT_TRUE(d.canvas->CanUndo());

    // The first Undo turns the label back, and the second one redoes the turn.
    d.canvas->Undo();
    EXPECT_EQ(l->BltAngle, 0);
    EXPECT_EQ(QRect(l->Left, l->Top, l->Width, l->Height), before);
    // The mm anchor is restored too, as PixelToMm of the pixel anchor at 96 dpi.
    EXPECT_EQ(l->MmAnchorX, PixelToMm(anchor.x(), 96));
    d.canvas->Undo();
    EXPECT_EQ(l->BltAngle, 900);
    EXPECT_EQ(QRect(l->Left, l->Top, l->Width, l->Height), turned);
}

TEST(TurnedText, DoubleClickEditsTheTextAsOneUndoableStep) {
    ScriptedCompanions script({u8("StringEditDlg|1|text=長くなった文字")});
    Desk d;
    auto* l = d.addTurned("元", {100, 150, 100, 40}, 300);
    const QPoint anchor = anchorOf(l);
    // A point just inside the label: midway between corners 0 and 3, moved 6 px right.
    const QPoint inside = (l->Corners[0] + l->Corners[3]) / 2 + QPoint(6, 0);
    d.click(inside);
    // A click before the double click, then a release, follows the event order of a real double
    // click.
    d.send(QEvent::MouseButtonDblClick, inside);
    d.release(inside);
    EXPECT_EQ(script.calls(), QStringList{u8("StringEditDlg|text=元|size=30720")});
    EXPECT_EQ(l->BltStrings, QStringList{u8("長くなった文字")});
    // Seven characters make a box more than five times as wide as it is tall.
    EXPECT_GT(l->BoxWidth, 5 * l->BoxHeight);
    EXPECT_EQ(anchorOf(l), anchor) << "the text grows from where it stands";
    d.canvas->Undo();
    EXPECT_EQ(l->BltStrings, QStringList{u8("元")});
}

TEST(TurnedText, MovedByDragGroupOrPasteItIsSavedWhereItWasMoved) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("turned.tda"));
    Desk d;
    d.addTurned("斜めの文字", {60, 60, 100, 60}, 300);
    auto* other = static_cast<TPriShape*>(d.page().Append(std::make_unique<TPriShape>()));
    other->SetBounds(200, 250, 30, 30);
    other->ScreenToMm(d.canvas->PageSize(), 96);
    d.canvas->NumberObjects();
    // Saved and reopened before the first move, so the offset below is read from a reloaded label.
    d.saveAndReopen(path);

    // Where the anchor stands from the bounds is what a stale anchor would break: the
    // reopened label is laid out from its anchor.
    ASSERT_EQ(turnedLabels(d.page()).size(), 1u);
    TPriEffectLabel* l = turnedLabels(d.page())[0];
    const QPoint offset = anchorOf(l) - QPoint(l->Left, l->Top);
    const QPoint start(l->Left, l->Top);

    // By drag.
    const QPoint grip = (l->Corners[0] + l->Corners[3]) / 2 + QPoint(6, 0);
    d.click(grip);
    // The click selects the label; the drag then moves it by (30, 20).
    d.drag(grip, grip + QPoint(30, 20));
    d.saveAndReopen(path);
    // The reload replaces the objects, so the pointer is fetched again.
    l = turnedLabels(d.page())[0];
    EXPECT_EQ(QPoint(l->Left, l->Top), start + QPoint(30, 20));
    EXPECT_EQ(anchorOf(l) - QPoint(l->Left, l->Top), offset);

    // As a member of a group.
    d.click((l->Corners[0] + l->Corners[3]) / 2 + QPoint(6, 0));
    {
        // Shift-click adds the square.
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(210, 260), QPointF(d.canvas->mapToGlobal(QPoint(210, 260))),
                      Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
        QCoreApplication::sendEvent(d.canvas, &e);
    }
    d.release({210, 260});
    ASSERT_EQ(d.canvas->Selection().size(), 2u);
    // Grouping leaves a single object on the page: the group holding the label and the square.
    d.canvas->GroupSelection();
    ASSERT_EQ(d.page().Count(), 1);
    auto* group = dynamic_cast<TPriGroup*>(d.page().At(0));
    ASSERT_TRUE(group);
    const QPoint groupGrip(212, 262); // on the square, away from the group's handles
    ASSERT_TRUE(group->PtInObject(groupGrip));
    // (-20, 15) on top of the earlier (30, 20) should put the label at start + (10, 35).
    d.drag(groupGrip, groupGrip + QPoint(-20, 15));
    d.saveAndReopen(path);
    l = turnedLabels(d.page())[0];
    // The group's move reaches its members in 0.1 mm, rounded once for all of them.
    EXPECT_LE((QPoint(l->Left, l->Top) - (start + QPoint(10, 35))).manhattanLength(), 1);
    EXPECT_EQ(anchorOf(l) - QPoint(l->Left, l->Top), offset);
    const QPoint grouped(l->Left, l->Top);

    // Copied and pasted at a click on bare paper.
    d.click(middleOf(d.page().At(0)));
    ASSERT_TRUE(d.canvas->Copy());
    // The click on bare paper sets where Paste puts the group's top-left corner.
    d.click({150, 330});
    ASSERT_TRUE(d.canvas->Paste());
    d.saveAndReopen(path);
    const std::vector<TPriEffectLabel*> labels = turnedLabels(d.page());
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(QPoint(labels[0]->Left, labels[0]->Top), grouped) << "the copied one stays";
    const TPriEffectLabel* pasted = labels[1];
    EXPECT_EQ(anchorOf(pasted) - QPoint(pasted->Left, pasted->Top), offset);
    // The group's top-left lands at the click; the label keeps its place in the group.
    auto* pastedGroup = dynamic_cast<TPriGroup*>(d.page().At(1));
    ASSERT_TRUE(pastedGroup);
    EXPECT_LE((QPoint(pastedGroup->Left, pastedGroup->Top) - QPoint(150, 330)).manhattanLength(), 1);
    // The label's offset inside the pasted group must match its offset inside the original group,
    // to within 2 px.
    EXPECT_LE(((QPoint(pasted->Left, pasted->Top) - QPoint(pastedGroup->Left, pastedGroup->Top)) -
               (QPoint(labels[0]->Left, labels[0]->Top) -
                QPoint(d.page().At(0)->Left, d.page().At(0)->Top)))
                  .manhattanLength(),
              2);
}
