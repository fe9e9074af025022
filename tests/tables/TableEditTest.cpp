// Tables edited as a user edits them: the row and column commands as undoable steps, the
// rule drag by the mouse, the menu, the tool, the format dialog and the split.
#include "TableFixtures.h"

#include "canvas/PriPaint.h"
#include "canvas/PriScrollbox.h"
#include "canvas/commands/TableCommands.h"
#include "io/PriStream.h"
#include "objects/PriLine.h"
#include "outside/Contracts.h"
#include "store/PriData.h"
#include "store/TemplateFormat.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QMenu>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <random>

using namespace table_test;
using testing_support::MessageCatcher;
using testing_support::ScriptedCompanions;

namespace {

// Saves the object at the current template version; two records match only when every saved field
// does, which is how the tests compare states before and after undo.
QByteArray recordOf(const TPriBase& o) {
    QByteArray bytes;
    TStreamWriter w(bytes);
    EXPECT_TRUE(o.SaveToStream(w, tda::kVersion));
    return bytes;
}

// A canvas at 100 % in its scroll box, on a 100 × 80 mm label (378 × 302 layout px).
struct Desk {
    Desk() {
        box.resize(1000, 800);
        canvas = new TPriPaint(box.Client());
        canvas->PrintPaper = testing_support::SingleLabelPaper(1000, 800);
        // At 96 dpi the 100 × 80 mm label gives a 378 × 302 px page (100 × 96 / 25.4 ≈ 377.95).
        const QPoint size = TPriPaint::PageSizeFor(canvas->PrintPaper, 96);
        canvas->SetPageSize(size.x(), size.y());
        canvas->BltSizeCheck = bsNormal;
        canvas->LayoutView(QPoint(0, 0), QPoint(980, 775));
        canvas->SetViewRect(0, 0, canvas->width(), canvas->height());
        box.show();
    }
    TPriTable* add(QRect bounds, std::vector<double> rows, std::vector<double> cols, int pen = 1) {
        // After appending, numbers the page's objects and calls ScreenToMm at 96 dpi, the
        // resolution expectConsistent checks the millimetre sizes against.
        auto* t = static_cast<TPriTable*>(canvas->CurrentPage()->Append(table(bounds, rows, cols, pen)));
        t->BackImage = &canvas->DisplayBitmap();
        canvas->NumberObjects();
        t->ScreenToMm(canvas->PageSize(), 96);
        t->UpdateHandles();
        return t;
    }
    void send(QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        // A release reports no button held; a press or double click reports the pressed one.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent e(type, QPointF(at), QPointF(canvas->mapToGlobal(at)), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &e);
    }
    void move(QPoint at) {
        // Every move reports the left button held, so these moves always describe a drag.
        QMouseEvent e(QEvent::MouseMove, QPointF(at), QPointF(canvas->mapToGlobal(at)), Qt::NoButton, Qt::LeftButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &e);
    }
    void click(QPoint at, Qt::MouseButton b = Qt::LeftButton) {
        send(QEvent::MouseButtonPress, at, b);
        send(QEvent::MouseButtonRelease, at, b);
    }
    // Tests give positions in page layout pixels; events need widget coordinates, which follow
    // from the layout and view rectangle set in the constructor.
    QPoint view(QPoint layout) const { return canvas->LayoutToView(layout); }
    // What the canvas shows, kept for a person to look at when SORVELA_LOOK_DIR names a folder.
    void look(const char* name) {
        const QString folder = QString::fromLocal8Bit(qgetenv("SORVELA_LOOK_DIR"));
        // Nothing is written unless the variable is set and the folder can be made.
        if (!folder.isEmpty() && QDir().mkpath(folder))
            canvas->grab().save(QDir(folder).filePath(QString::fromUtf8(name)));
    }
    // The action of the table's menu with `caption`, in the 表配置 submenu or at the top.
    QAction* tableItem(TPriBase* t, const QString& caption) {
        // findChildren searches recursively, so submenu items are found as well as top-level ones;
        // the first exact caption wins, and nullptr comes back when none matches.
        for (QAction* a : canvas->ContextMenuFor(t)->findChildren<QAction*>())
            if (a->text() == caption)
                return a;
        return nullptr;
    }

    TPriScrollbox box;
    TPriPaint* canvas;
};

// Every rule list holds what its count says, in order, inside the table, and the bands
// add up to the table's size.
void expectConsistent(const TPriTable& t, const std::string& where) {
    ASSERT_EQ(t.iRows(), static_cast<int>(t.RowLines.size())) << where;
    ASSERT_EQ(t.iCuls(), static_cast<int>(t.ColLines.size())) << where;
    for (const auto* lines : {&t.RowLines, &t.ColLines}) {
        EXPECT_TRUE(std::is_sorted(lines->begin(), lines->end())) << where;
        for (double v : *lines)
            EXPECT_TRUE(v >= 0 && v <= 1) << where << " rule at " << v;
    }
    EXPECT_GT(t.Height, 0) << where;
    EXPECT_GT(t.Width, 0) << where;
    // Exact equality: an edit that changes a pixel size must also recompute the millimetre size at
    // 96 dpi.
    EXPECT_EQ(t.MmHeight, PixelToMm(t.Height, 96)) << where;
    EXPECT_EQ(t.MmWidth, PixelToMm(t.Width, 96)) << where;
}

// Random sequences of the eight commands on random bands: after each, the rule lists are
// consistent; undo gives the record from before it back byte for byte, redo the one after.
TEST(TableCommands, RandomEditSequencesKeepTheRulesConsistentAndUndoExactly) {
    Desk d;
    for (unsigned seed : {1u, 7u, 2024u, 31337u}) {
        // The last round's step and selection let go of its table before it goes.
        d.canvas->CommitUndo();
        d.canvas->ClearSelection();
        d.canvas->CurrentPage()->Objects.clear();
        // The table starts 120 × 90 px at (20, 20), with two row rules and one column rule.
        TPriTable* t = d.add({20, 20, 120, 90}, {0.25, 0.5}, {0.3});
        std::mt19937 random(seed);
        const QByteArray first = recordOf(*t);
        for (int step = 0; step < 60; ++step) {
            // The cast takes the enum's values 0 to 7 as the eight commands.
            const auto edit = static_cast<cmd::TTableEdit>(random() % 8);
            // A press somewhere on the table picks the bands; sometimes nothing is picked.
            if (random() % 5 != 0)
                t->PtInObject({t->Left + static_cast<int>(random() % (t->Width + 1)),
                               t->Top + static_cast<int>(random() % (t->Height + 1))});
            else
                t->SelRow = t->SelCol = -1;
            // The table stays on the page: once it is large, rows and columns only go.
            if (t->Height > 250 && (edit == cmd::TTableEdit::InsertRow))
                continue;
            // The limits stay below the page's 378 px width and 302 px height.
            if (t->Width > 330 && (edit == cmd::TTableEdit::InsertColumn))
                continue;
            const std::string where = "seed " + std::to_string(seed) + " step " + std::to_string(step) + " edit " +
                                      std::to_string(static_cast<int>(edit));
            const QByteArray before = recordOf(*t);
            cmd::EditTable(d.canvas->Document(), t, edit);
            expectConsistent(*t, where);
            const QByteArray after = recordOf(*t);
            // The first Undo must restore the record before the edit and the second, taking that
            // undo back, the record after it, so each step ends in the edited state.
            ASSERT_EQ(d.canvas->UndoKind(), TUndoKind::Property) << where;
            d.canvas->Undo();
            ASSERT_EQ(recordOf(*t), before) << where;
            d.canvas->Undo();
            ASSERT_EQ(recordOf(*t), after) << where;
        }
        EXPECT_NE(recordOf(*t), first) << "the sequence changed the table";
    }
}

TEST(TableCommands, EditsOfLockedTablesAndOtherKindsDoNothing) {
    Desk d;
    TPriTable* t = d.add({20, 20, 120, 90}, {0.5}, {});
    // A locked table with row 0 picked: the insert changes neither the record nor the undo state,
    // and a rule drag is refused.
    t->LockCheck = true;
    t->SelRow = 0;
    const QByteArray before = recordOf(*t);
    cmd::EditTable(d.canvas->Document(), t, cmd::TTableEdit::InsertRow);
    EXPECT_EQ(recordOf(*t), before);
    EXPECT_EQ(d.canvas->UndoKind(), TUndoKind::None);
    EXPECT_FALSE(cmd::DragTableLine(d.canvas->Document(), t, {0, 60}, hnTableRowLine));
}

// The mouse on a rule: the feedback follows only as far as the table allows, and the
// release makes the last accepted place one step that undo takes back whole.
TEST(TableMouse, ARuleDraggedPastItsNeighbourStopsShortAndUndoesWhole) {
    Desk d;
    TPriTable* t = d.add({50, 50, 200, 100}, {0.2, 0.6}, {}, 1); // rules at y 70 and 110
    // The first click selects the table; only then does a press on a rule pick the row-rule
    // handle.
    d.click(d.view({150, 90}));
    ASSERT_EQ(d.canvas->Selection(), std::vector<TPriBase*>{t});
    const QByteArray before = recordOf(*t);

    d.send(QEvent::MouseButtonPress, d.view({150, 70}));
    ASSERT_EQ(d.canvas->SelectCheck, mnTable);
    ASSERT_EQ(d.canvas->HandleIndex, hnTableRowLine);
    d.move(d.view({150, 90}));
    d.move(d.view({150, 130})); // past rule 1: refused, the rule stays at 90
    d.look("table-drag.png");
    d.send(QEvent::MouseButtonRelease, d.view({150, 130}));
    EXPECT_EQ(d.canvas->SelectCheck, mnSearchOn);
    // Dragging rule 0 from 70 to 90 grows its band by 20: Top stays 50, Height goes from 100 to
    // 120, rule 0 sits 40 px down and rule 1 80 px down, still 40 px below rule 0.
    EXPECT_EQ(t->Top, 50);
    EXPECT_EQ(t->Height, 120);
    EXPECT_EQ(Rnd(t->Height * t->RowLines[0]), 40);
    EXPECT_EQ(Rnd(t->Height * t->RowLines[1]), 80) << "rule 1 kept its place on the page";
    EXPECT_EQ(t->MmHeight, PixelToMm(120, 96));

    d.canvas->Undo();
    EXPECT_EQ(recordOf(*t), before) << "the rules came back with the size";

    // A press on a rule and a release without a move accepted changes nothing.
    d.canvas->CommitUndo();
    d.click(d.view({150, 70}));
    EXPECT_EQ(recordOf(*t), before);
}

TEST(TableMouse, TheMenuActsOnTheBandThePressPicked) {
    Desk d;
    TPriTable* t = d.add({50, 50, 200, 100}, {0.2, 0.6}, {0.5});
    // With rules at y 70 and 110 and x 150, y 120 falls in the bottom band (110 to 150) and x 100
    // in the left column (50 to 150).
    d.click(d.view({100, 120})); // row band 2, column band 0
    d.look("table-bands.png");
    QAction* insert = d.tableItem(t, QStringLiteral("1行追加する"));
    ASSERT_NE(insert, nullptr);
    ASSERT_TRUE(insert->isEnabled());
    // The insert copies the picked band's height, so the table grows by 40 to 140 and gets a third
    // row rule.
    insert->trigger();
    EXPECT_EQ(t->Height, 140) << "the 40 px bottom band was copied";
    EXPECT_EQ(t->RowLines.size(), 3u);
    // This picks the left 100 px column, whose deletion leaves width 100 and no column rule.
    d.click(d.view({100, 60}));
    d.tableItem(t, QStringLiteral("選択した列を削除する"))->trigger();
    EXPECT_EQ(t->Width, 100);
    EXPECT_TRUE(t->ColLines.empty());
    // Three row rules spread evenly sit at quarters; Undo brings back the uneven ones.
    d.tableItem(t, QStringLiteral("行を等間隔にする"))->trigger();
    EXPECT_EQ(t->RowLines, (std::vector<double>{0.25, 0.5, 0.75}));
    d.canvas->Undo();
    EXPECT_EQ(t->RowLines.size(), 3u);
    EXPECT_NE(t->RowLines[0], 0.25);
    for (const char* caption : {"1列追加する", "選択した行を削除する", "下の行との合成をする", "右の列との合成をする",
                                "列を等間隔にする", "表形式変更", "表を分割する"})
        EXPECT_TRUE(d.tableItem(t, QString::fromUtf8(caption))->isEnabled()) << caption;
}

TEST(TableDialog, TheToolAsksForTheCountsAndCreatesNothingWhenCancelled) {
    for (bool ok : {true, false}) {
        // The second field picks confirm or cancel; first=2 and second=3 come out below as two row
        // rules and three column rules.
        ScriptedCompanions scripted({ok ? QStringLiteral("SetTableDlg|1|first=2|second=3")
                                        : QStringLiteral("SetTableDlg|0")});
        Desk d;
        d.canvas->SetObjectMode(omTable);
        // The drag from (40, 40) to (160, 120) gives the 120 × 80 px bounds checked below.
        d.send(QEvent::MouseButtonPress, d.view({40, 40}));
        d.move(d.view({100, 80}));
        d.move(d.view({160, 120}));
        d.send(QEvent::MouseButtonRelease, d.view({160, 120}));
        EXPECT_EQ(scripted.calls(), QStringList{QStringLiteral("SetTableDlg|first=0|second=0")});
        if (!ok) {
            EXPECT_EQ(d.canvas->CurrentPage()->Count(), 0);
            continue;
        }
        ASSERT_EQ(d.canvas->CurrentPage()->Count(), 1);
        auto* t = dynamic_cast<TPriTable*>(d.canvas->CurrentPage()->At(0));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->Shape, RoundRect);
        EXPECT_EQ(t->RoundNum, 0);
        EXPECT_EQ(t->Brush.Style, bsClear);
        // Two row rules split the height in thirds, three column rules split the width in
        // quarters.
        EXPECT_EQ(t->RowLines, (std::vector<double>{1.0 / 3, 2.0 / 3}));
        EXPECT_EQ(t->ColLines, (std::vector<double>{0.25, 0.5, 0.75}));
        EXPECT_EQ(QRect(t->Left, t->Top, t->Width, t->Height), QRect(40, 40, 120, 80));
        EXPECT_EQ(d.canvas->UndoKind(), TUndoKind::Add);
    }
}

TEST(TableDialog, DoubleClickChangesTheCountsAsOneStep) {
    ScriptedCompanions scripted({QStringLiteral("SetTableDlg|1|first=1|second=500")});
    Desk d;
    TPriTable* t = d.add({50, 50, 200, 100}, {0.2, 0.6}, {0.5});
    d.click(d.view({100, 100}));
    const QByteArray before = recordOf(*t);
    d.send(QEvent::MouseButtonDblClick, d.view({100, 100}));
    d.send(QEvent::MouseButtonRelease, d.view({100, 100}));
    // The dialog opens with the table's current counts: two row rules, one column rule.
    EXPECT_EQ(scripted.calls(), QStringList{QStringLiteral("SetTableDlg|first=2|second=1")});
    EXPECT_EQ(t->RowLines, std::vector<double>{0.5});
    EXPECT_EQ(t->ColLines.size(), static_cast<size_t>(kMaxTableLines)) << "a count no table can address is held";
    EXPECT_EQ(d.canvas->UndoKind(), TUndoKind::Property);
    d.canvas->Undo();
    EXPECT_EQ(recordOf(*t), before);
}

TEST(TableSplit, TheTableBecomesItsFrameAndOneLinePerRule) {
    Desk d;
    // Pen 2 and round 8 must carry over to the frame and lines.
    TPriTable* t = d.add({50, 50, 200, 100}, {0.2, 0.6}, {0.5}, 2);
    t->RoundNum = 8;
    d.click(d.view({100, 100}));
    {
        // Answered no, neither the direct call with a refusing confirm nor the menu item removes
        // the table, and the menu asks exactly once.
        MessageCatcher no(false);
        EXPECT_FALSE(cmd::SplitTable(*d.canvas, t, [&] { return false; }));
        d.tableItem(t, QStringLiteral("表を分割する"))->trigger();
        EXPECT_EQ(no.asked.size(), 1);
        EXPECT_EQ(d.canvas->CurrentPage()->Count(), 1);
    }
    MessageCatcher yes(true);
    d.tableItem(t, QStringLiteral("表を分割する"))->trigger();
    ASSERT_EQ(yes.asked.size(), 1);
    TPriData& page = *d.canvas->CurrentPage();
    ASSERT_EQ(page.Count(), 4) << "the table is gone, its frame and three rules are there";
    auto* frame = dynamic_cast<TPriShape*>(page.At(0));
    ASSERT_TRUE(frame && frame->ObjectNum() == OBJECT_SHAPE);
    EXPECT_EQ(QRect(frame->Left, frame->Top, frame->Width, frame->Height), QRect(50, 50, 200, 100));
    EXPECT_EQ(frame->RoundNum, 8);
    EXPECT_EQ(frame->SamePSize(), 2);
    std::vector<std::pair<QPoint, QPoint>> rules;
    // Page order after the split: frame, then the row rules at y 70 and 110 across x 50 to 250,
    // then the column rule at x 150 across y 50 to 150.
    for (int i = 1; i < 4; ++i) {
        auto* line = dynamic_cast<TPriLine*>(page.At(i));
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->SamePSize(), 2);
        rules.emplace_back(line->StartPoint, line->EndPoint);
    }
    EXPECT_EQ(rules, (std::vector<std::pair<QPoint, QPoint>>{
                         {{50, 70}, {250, 70}}, {{50, 110}, {250, 110}}, {{150, 50}, {150, 150}}}));
    EXPECT_EQ(d.canvas->Selection().size(), 4u);
    EXPECT_FALSE(d.canvas->CanUndo()) << "the split stands, as the question said";
}

} // namespace
