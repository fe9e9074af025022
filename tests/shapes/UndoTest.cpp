#include "CanvasFixture.h"

#include "canvas/commands/ArrangeCommands.h"
#include "canvas/commands/GestureCommands.h"
#include "canvas/commands/PropertyCommands.h"
#include "document/UndoStep.h"
#include "store/ClipboardBlock.h"
#include "support/TestSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace shapes_test;

namespace {

// A page of four objects: A a rectangle, B a line, C a group (a shape, a line and a group
// holding an ellipse), D a rounded rectangle, edited through the canvas's own commands
// and the commands the mouse gestures end in.
class UndoPage : public CanvasFixture {
public:
    UndoPage() {
        A = add(shape(RectAngle, 20, 20, 80, 40));
        B = add(line({30, 100}, {200, 150}, 2));
        auto nested = std::make_unique<TPriGroup>();
        nested->AddMember(shape(Ellipse, 320, 150, 50, 30));
        nested->SetBounds(320, 150, 50, 30);
        auto g = std::make_unique<TPriGroup>();
        g->AddMember(shape(RectAngle, 300, 50, 60, 40));
        g->AddMember(line({300, 120}, {380, 100}));
        g->AddMember(std::move(nested));
        g->SetBounds(300, 50, 80, 130);
        C = add(std::move(g));
        D = add(shape(RoundRect, 500, 300, 100, 60));
    }

    TPriBase *A, *B, *C, *D;

    TPriDocument& doc() { return canvas.Document(); }

    void select(std::initializer_list<TPriBase*> objects) {
        canvas.ClearSelection();
        for (TPriBase* o : objects)
            canvas.SelectObject(o);
    }

    // The mouse's move: the selection by `delta`.
    void move(QPoint delta) { cmd::MoveObjects(doc(), canvas.Selection(), delta); }

    // The mouse's resize by a handle of every selected object that is not a line (zoom 1):
    // the drag frames as a handle drag leaves them, then the command.
    void resize(int handle, QPoint delta) {
        const QPoint size = canvas.PageSize();
        for (TPriBase* o : canvas.Selection()) {
            o->BeginDrag(size, size);
            o->DragSize(nullptr, delta, {}, handle, size, size);
        }
        cmd::ResizeObjects(doc(), canvas.Selection(), size);
    }

    // The mouse's drag of a line's end.
    void dragEnd(TPriLine* l, int handle, QPoint delta) {
        cmd::MoveLineEnds(doc(), {l}, handle, [delta](const TPriLine&) { return delta; });
    }

    // The clipboard holding `objects` as another copy left them.
    static void putOnClipboard(std::vector<std::unique_ptr<TPriBase>> objects) {
        std::vector<TPriBase*> raw;
        for (auto& o : objects)
            raw.push_back(o.get());
        QByteArray block;
        ASSERT_TRUE(TClipboardBlock::Write(raw, block));
        auto* data = new QMimeData;
        data->setData(TPriPaint::ClipboardFormat(), block);
        QGuiApplication::clipboard()->setMimeData(data);
    }

    TPriGroup* group() {
        canvas.GroupSelection();
        return static_cast<TPriGroup*>(page().At(page().Count() - 1));
    }

    // What the user sees: the visible objects back to front.
    QStringList visible() {
        QStringList out;
        for (auto& o : page().Objects)
            if (!o->UndoCheck)
                out << describe(*o);
        return out;
    }
    int hidden() {
        return static_cast<int>(std::count_if(page().Objects.begin(), page().Objects.end(),
                                              [](const auto& o) { return o->UndoCheck; }));
    }
    bool numbered() {
        for (int i = 0; i < page().Count(); ++i)
            if (page().At(i)->ListNum != i)
                return false;
        return true;
    }
};

struct StepCase {
    const char* name;
    TUndoKind kind;
    std::function<void(UndoPage&)> edit;
    int freedWhenStanding; // objects the commit frees from the page when the step stands
    int freedWhenUndone;   // ... and when it was reverted
};

std::vector<std::unique_ptr<TPriBase>> pasted() {
    std::vector<std::unique_ptr<TPriBase>> v;
    auto g = std::make_unique<TPriGroup>();
    g->AddMember(shape(Ellipse, 600, 20, 40, 40));
    g->AddMember(line({600, 80}, {700, 80}));
    g->SetBounds(600, 20, 100, 60);
    v.push_back(std::move(g));
    v.push_back(shape(RectAngle, 650, 200, 50, 50));
    return v;
}

const StepCase kSteps[] = {
    {"1 delete a shape and a group", TUndoKind::Delete,
     [](UndoPage& p) {
         p.select({p.C, p.A});
         p.canvas.DeleteSelection();
     },
     2, 0},
    {"3 cut a line", TUndoKind::Cut,
     [](UndoPage& p) {
         p.select({p.B});
         ASSERT_TRUE(p.canvas.Cut());
     },
     1, 0},
    {"4 paste a group and a shape", TUndoKind::Paste,
     [](UndoPage& p) {
         UndoPage::putOnClipboard(pasted());
         ASSERT_TRUE(p.canvas.Paste());
     },
     0, 2},
    {"5 bring two to the front", TUndoKind::ZOrder,
     [](UndoPage& p) {
         p.select({p.A, p.B});
         p.canvas.BringToFront();
     },
     0, 0},
    {"5 send two to the back", TUndoKind::ZOrder,
     [](UndoPage& p) {
         p.select({p.D, p.C});
         p.canvas.SendToBack();
     },
     0, 0},
    {"6 move a group with a nested group, and a line", TUndoKind::Move,
     [](UndoPage& p) {
         p.select({p.C, p.B});
         p.move({15, 10});
     },
     0, 0},
    {"7 resize a group and a shape by the right handle", TUndoKind::Resize,
     [](UndoPage& p) {
         p.select({p.C, p.D});
         p.resize(4, {40, 0});
     },
     0, 0},
    {"7 drag a line's start", TUndoKind::Resize,
     [](UndoPage& p) { p.dragEnd(static_cast<TPriLine*>(p.B), 0, {-10, 25}); }, 0, 0},
    {"8 add a line", TUndoKind::Add,
     [](UndoPage& p) { ASSERT_TRUE(p.canvas.AddLine({100, 380, 300, 400}, {100, 400}, {300, 380})); }, 0, 1},
    {"9 pen, brush and corner from the dialog", TUndoKind::Property,
     [](UndoPage& p) {
         testing_support::ScriptedCompanions script({QStringLiteral(
             "PenBrushSetDlg|1|penstyle=2|penwidth=4|pencolor=255|brushstyle=2|brushcolor=65280|corner=24")});
         p.select({p.D, p.B, p.C});
         p.canvas.EditPenBrush(p.D, 0);
     },
     0, 0},
    {"9 lock", TUndoKind::Property,
     [](UndoPage& p) {
         p.select({p.D, p.B, p.C});
         p.canvas.SetLock(true);
     },
     0, 0},
    {"9 print flag", TUndoKind::Property,
     [](UndoPage& p) {
         p.select({p.A, p.C});
         cmd::TogglePrint(p.doc(), p.A);
     },
     0, 0},
    // A table line drag's end records a geometry copy under a kind of its own; the drag
    // itself is the table's, so the step is made here as that command makes it.
    {"10 table line drag", TUndoKind::TurnOrTable,
     [](UndoPage& p) {
         TUndoStep step(p.doc(), TUndoKind::TurnOrTable);
         step.Snapshot(p.D, TUndoKind::Resize);
         p.D->SetBounds(p.D->Left, p.D->Top, p.D->Width + 30, p.D->Height);
         p.D->ScreenToMm(p.canvas.PageSize(), 96);
     },
     0, 0},
    {"11 group two chosen top first", TUndoKind::Group,
     [](UndoPage& p) {
         p.select({p.D, p.A});
         p.group();
     },
     0, 1},
    {"11 group three", TUndoKind::Group,
     [](UndoPage& p) {
         p.select({p.A, p.B, p.D});
         p.group();
     },
     0, 1},
    {"12 ungroup", TUndoKind::Ungroup, [](UndoPage& p) { cmd::Ungroup(p.canvas, p.C); }, 1, 0},
};

// Do, undo (compare with before), redo (compare with after), twice round; then commit
// the step as it stands, and in a second run as reverted, and count what each frees.
TEST(Undo, EveryStepKindRevertsReappliesAndCommits) {
    for (const StepCase& c : kSteps) {
        SCOPED_TRACE(c.name);
        QStringList before, after;
        {
            UndoPage p;
            before = p.visible();
            c.edit(p);
            after = p.visible();
            EXPECT_EQ(p.canvas.UndoKind(), c.kind);
            EXPECT_EQ(p.canvas.UndoState(), usReverse);
            ASSERT_TRUE(p.canvas.CanUndo());
            EXPECT_NE(after, before);
            for (int round = 0; round < 2; ++round) {
                p.canvas.Undo();
                EXPECT_EQ(p.visible(), before);
                EXPECT_EQ(p.canvas.UndoState(), usEnter);
                EXPECT_TRUE(p.numbered());
                p.canvas.Undo();
                EXPECT_EQ(p.visible(), after);
                EXPECT_EQ(p.canvas.UndoState(), usReverse);
            }
            const int count = p.page().Count();
            p.canvas.CommitUndo();
            EXPECT_EQ(count - p.page().Count(), c.freedWhenStanding);
            EXPECT_EQ(p.visible(), after);
            EXPECT_EQ(p.hidden(), 0);
            EXPECT_TRUE(p.numbered());
            EXPECT_FALSE(p.canvas.CanUndo());
            EXPECT_EQ(p.canvas.UndoKind(), TUndoKind::None);
            EXPECT_EQ(p.canvas.UndoState(), usNone);
            // Nothing left to undo: the page stays as it is.
            p.canvas.Undo();
            EXPECT_EQ(p.visible(), after);
        }
        {
            UndoPage p;
            c.edit(p);
            p.canvas.Undo();
            const int count = p.page().Count();
            p.canvas.CommitUndo();
            EXPECT_EQ(count - p.page().Count(), c.freedWhenUndone);
            EXPECT_EQ(p.visible(), before);
            EXPECT_EQ(p.hidden(), 0);
            EXPECT_TRUE(p.numbered());
        }
    }
}

TEST(Undo, SnapshotsCopyGeometryOrEverythingByKind) {
    struct Case {
        TUndoKind kind;
        bool geometryOnly;
    };
    using K = TUndoKind;
    const Case cases[] = {{K::Delete, true}, {K::Cut, true},         {K::Paste, false}, {K::ZOrder, true},
                          {K::Move, true},   {K::Resize, true},      {K::Add, false},   {K::Property, false},
                          {K::TurnOrTable, true}, {K::Group, true}, {K::Ungroup, true}};
    for (const Case& c : cases) {
        UndoPage p;
        auto* d = static_cast<TPriShape*>(p.D);
        d->Pen.Color = 0x123456;
        p.canvas.TakeSnapshot(c.kind, d);
        const auto& snap = static_cast<const TPriShape&>(*p.canvas.UndoList().Snapshots().back());
        EXPECT_EQ(snap.ListNum, 3) << int(c.kind);
        EXPECT_EQ(snap.Left, 500) << int(c.kind);
        EXPECT_EQ(snap.Pen.Color == 0x123456, !c.geometryOnly) << int(c.kind);
        EXPECT_EQ(TUndoList::GeometryOnly(c.kind), c.geometryOnly) << int(c.kind);
        p.canvas.CommitUndo();
    }
    // A moved group brings its members along, depth first: C, its shape, its line, the
    // nested group, the ellipse. Other kinds copy the group alone.
    UndoPage p;
    p.canvas.TakeSnapshot(TUndoKind::Move, p.C);
    QList<int> kinds, places;
    for (const auto& s : p.canvas.UndoList().Snapshots()) {
        kinds << s->ObjectNum();
        places << s->ListNum;
    }
    EXPECT_EQ(kinds, (QList<int>{OBJECT_GROUP, OBJECT_SHAPE, OBJECT_LINE, OBJECT_GROUP, OBJECT_SHAPE}));
    EXPECT_EQ(places, (QList<int>{2, -1, -1, -1, -1}));
    p.canvas.CommitUndo();
    p.canvas.TakeSnapshot(TUndoKind::Property, p.C);
    EXPECT_EQ(p.canvas.UndoList().Snapshots().size(), 1u);
}

TEST(Undo, MoveAlternatesBetweenUndoAndRedo) {
    UndoPage p;
    p.select({p.A});
    p.move({30, 0});
    const auto caption = [&] {
        return p.canvas.UndoState() == usEnter ? QStringLiteral("やり直し") : QStringLiteral("元に戻す");
    };
    EXPECT_EQ(caption(), QStringLiteral("元に戻す"));
    p.canvas.Undo();
    EXPECT_EQ(p.A->Left, 20);
    EXPECT_EQ(p.A->MmLeft, 53);
    EXPECT_EQ(caption(), QStringLiteral("やり直し"));
    EXPECT_EQ(p.canvas.Selection(), std::vector<TPriBase*>{p.A});
    p.canvas.Undo();
    EXPECT_EQ(p.A->Left, 50);
    EXPECT_EQ(caption(), QStringLiteral("元に戻す"));
    // A move by nothing is still a step.
    p.move({0, 0});
    EXPECT_TRUE(p.canvas.CanUndo());
}

TEST(Undo, TheNextStepFreesWhatTheLastOneDeleted) {
    UndoPage p;
    p.select({p.A, p.C});
    p.canvas.DeleteSelection();
    EXPECT_EQ(p.page().Count(), 4);
    EXPECT_TRUE(p.canvas.Selection().empty());
    // Moving the third commits the deletion: A and the group with its members are freed.
    auto* d = p.D;
    p.select({d});
    p.move({10, 10});
    EXPECT_EQ(p.page().Count(), 2);
    EXPECT_EQ(p.page().At(1), d);
    EXPECT_EQ(d->ListNum, 1);
    p.canvas.Undo();
    EXPECT_EQ(d->Left, 500);
    EXPECT_EQ(p.page().Count(), 2);
    EXPECT_EQ(p.hidden(), 0);
}

TEST(Undo, UndoneDeletionComesBackSelectedAndAddedObjectsHide) {
    UndoPage p;
    p.select({p.B, p.D});
    p.canvas.DeleteSelection();
    p.canvas.Undo();
    EXPECT_EQ(p.canvas.Selection(), (std::vector<TPriBase*>{p.B, p.D}));
    EXPECT_TRUE(p.B->ForcusCheck());
    EXPECT_FALSE(p.B->UndoCheck);
    p.canvas.Undo();
    EXPECT_TRUE(p.canvas.Selection().empty());
    EXPECT_TRUE(p.D->UndoCheck);

    // An added object hides on undo and is freed by the next step.
    UndoPage q;
    ASSERT_TRUE(q.canvas.AddShape({10, 300, 50, 340}, Ellipse));
    q.canvas.Undo();
    EXPECT_TRUE(q.page().At(4)->UndoCheck);
    EXPECT_TRUE(q.canvas.Selection().empty());
    q.select({q.A});
    q.move({1, 1});
    EXPECT_EQ(q.page().Count(), 4);
}

TEST(Undo, GroupingUndoneRestoresPlacesAndSelectionAndRedoRegroups) {
    UndoPage p;
    auto* a = p.A;
    auto* b = p.B;
    auto* d = p.D;
    p.select({d, b, a}); // chosen top first
    TPriGroup* g = p.group();
    ASSERT_EQ(p.page().Count(), 2);
    EXPECT_EQ(p.page().At(1), g);
    p.canvas.Undo();
    EXPECT_EQ(p.page().At(0), a);
    EXPECT_EQ(p.page().At(1), b);
    EXPECT_EQ(p.page().At(3), d);
    EXPECT_TRUE(g->UndoCheck);
    EXPECT_TRUE(g->GroupList().empty());
    EXPECT_EQ(p.canvas.Selection(), (std::vector<TPriBase*>{a, b, d}));
    p.canvas.Undo();
    ASSERT_EQ(g->GroupList().size(), 3u);
    EXPECT_EQ(g->GroupList()[0].get(), a); // member order is the stacking order, not the clicks'
    EXPECT_EQ(g->GroupList()[2].get(), d);
    EXPECT_EQ(a->ListNum, -1);
    EXPECT_EQ(p.canvas.Selection(), std::vector<TPriBase*>{g});
}

TEST(Undo, UngroupingPutsTheMembersAboveTheGroupAndTheCommitFreesTheShellOnly) {
    UndoPage p;
    auto* g = static_cast<TPriGroup*>(p.C);
    std::vector<TPriBase*> members;
    for (auto& m : g->GroupList())
        members.push_back(m.get());
    cmd::Ungroup(p.canvas, g);
    // The group's place is 2: its members follow at 3, 4, 5, then D.
    EXPECT_EQ(p.page().At(2), g);
    EXPECT_EQ(p.page().At(3), members[0]);
    EXPECT_EQ(p.page().At(5), members[2]);
    EXPECT_EQ(p.page().At(6), p.D);
    EXPECT_EQ(p.canvas.Selection(), members);
    p.canvas.Undo();
    EXPECT_EQ(p.page().Count(), 4);
    EXPECT_EQ(g->GroupList().size(), 3u);
    EXPECT_EQ(p.canvas.Selection(), std::vector<TPriBase*>{g});
    p.canvas.Undo();
    EXPECT_EQ(p.canvas.Selection(), members);
    p.canvas.CommitUndo();
    ASSERT_EQ(p.page().Count(), 6);
    EXPECT_EQ(p.page().At(2), members[0]);
    EXPECT_EQ(p.page().At(4), members[2]);
    // The freed shell took nothing with it: the nested group still has its ellipse.
    EXPECT_EQ(static_cast<TPriGroup*>(members[2])->GroupList().size(), 1u);

    // A hidden group still in the selection leaves it when the commit frees it.
    UndoPage q;
    cmd::Ungroup(q.canvas, q.C);
    q.canvas.SelectObject(q.C); // left in the selection by some other path
    ASSERT_EQ(q.canvas.Selection().size(), 4u);
    q.canvas.CommitUndo();
    EXPECT_EQ(q.canvas.Selection().size(), 3u);
    q.canvas.ClearSelection();
    q.canvas.Redraw(true, true);
}

TEST(Undo, ZOrderComesBackEvenWhenEarlierMovesShiftedTheLaterOnes) {
    UndoPage p;
    auto *a = p.A, *b = p.B, *c = p.C, *d = p.D;
    p.select({a, b});
    p.canvas.BringToFront();
    EXPECT_EQ(p.page().At(2), a);
    EXPECT_EQ(p.page().At(3), b); // the one chosen last is on top
    p.canvas.Undo();
    EXPECT_EQ((std::vector<TPriBase*>{p.page().At(0), p.page().At(1), p.page().At(2), p.page().At(3)}),
              (std::vector<TPriBase*>{a, b, c, d}));
    p.canvas.Undo();
    EXPECT_EQ(p.page().At(3), b);
    p.canvas.CommitUndo();
    EXPECT_EQ(a->Tag, 0);
    EXPECT_EQ(b->Tag, 0);
}

TEST(Undo, PagesSavesAndNewPagesCommitTheStep) {
    QTemporaryDir dir;
    testing_support::MessageCatcher caught;
    struct Case {
        const char* name;
        std::function<void(UndoPage&)> commit;
    };
    const Case cases[] = {
        {"adding a page", [](UndoPage& p) { p.canvas.AddPage(); }},
        {"changing the page",
         [](UndoPage& p) {
             p.canvas.AppendPage(std::make_unique<TPriData>());
             p.canvas.SetPageNum(1);
         }},
        {"saving", [&](UndoPage& p) { ASSERT_TRUE(p.canvas.SaveTemplate(dir.filePath(QStringLiteral("u.tda")))); }},
    };
    for (const Case& c : cases) {
        UndoPage p;
        p.select({p.A});
        p.canvas.DeleteSelection();
        c.commit(p);
        EXPECT_FALSE(p.canvas.CanUndo()) << c.name;
        EXPECT_EQ(p.canvas.UndoState(), usNone) << c.name;
        EXPECT_EQ(p.canvas.Page(0)->Count(), 3) << c.name; // the deleted shape is gone for good
    }
}

TEST(Undo, NothingToUndoAndUnknownKinds) {
    // Snapshots without a kind: undo changes nothing, not even the state.
    UndoPage p;
    p.select({p.A});
    p.canvas.TakeSnapshot(TUndoKind::Move, p.A);
    p.A->MoveBy({40, 0});
    const QStringList now = p.visible();
    p.canvas.Undo();
    EXPECT_EQ(p.visible(), now);
    EXPECT_EQ(p.canvas.UndoState(), usReverse);
    EXPECT_TRUE(p.canvas.CanUndo());
    p.canvas.CommitUndo();

    // An object of a kind the factory does not make gets no snapshot.
    class Stranger : public TPriBase {
    public:
        Stranger() : TPriBase(static_cast<TObjectNumber>(42)) {}
    };
    Stranger s;
    p.canvas.TakeSnapshot(TUndoKind::Property, &s);
    EXPECT_FALSE(p.canvas.CanUndo());
}

TEST(Undo, ALineMemberOfAResizedGroupComesBack) {
    UndoPage p;
    auto* g = static_cast<TPriGroup*>(p.C);
    const auto* l = static_cast<const TPriLine*>(g->GroupList()[1].get());
    const QPoint start = l->StartPoint, end = l->EndPoint;
    p.select({g});
    p.resize(4, {80, 0}); // twice as wide
    EXPECT_EQ(l->StartPoint, QPoint(300, 120));
    EXPECT_EQ(l->EndPoint, QPoint(460, 100));
    EXPECT_EQ(g->Width, 160);
    p.canvas.Undo();
    EXPECT_EQ(l->StartPoint, start);
    EXPECT_EQ(l->EndPoint, end);
    EXPECT_EQ(g->Width, 80);
    p.canvas.Undo();
    EXPECT_EQ(l->EndPoint, QPoint(460, 100));
}

} // namespace

namespace {

// Ungrouping commits the pending step first; a deletion below the group that the commit
// frees moves the group down, and the members must still land right above it.
TEST(Undo, UngroupingAfterADeletionBelowFindsTheGroupWhereTheCommitLeavesIt) {
    UndoPage p;
    auto* g = static_cast<TPriGroup*>(p.C);
    std::vector<TPriBase*> members;
    for (auto& m : g->GroupList())
        members.push_back(m.get());
    p.select({p.A});
    p.canvas.DeleteSelection();
    cmd::Ungroup(p.canvas, g);
    ASSERT_EQ(p.page().Count(), 6);
    EXPECT_EQ(p.page().At(1), g);
    EXPECT_EQ(p.page().At(2), members[0]);
    EXPECT_EQ(p.page().At(4), members[2]);
    EXPECT_EQ(p.page().At(5), p.D);
    EXPECT_TRUE(p.numbered());
    p.canvas.Undo();
    EXPECT_EQ(p.page().Count(), 3);
    EXPECT_EQ(g->GroupList().size(), 3u);
    EXPECT_FALSE(g->UndoCheck);
    p.canvas.Undo();
    p.canvas.CommitUndo();
    EXPECT_EQ(p.page().Count(), 5);
    EXPECT_EQ(p.page().At(4), p.D);
}

} // namespace
