#include "CanvasFixture.h"

#include "support/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace shapes_test;

namespace {

// A page of four objects: A a rectangle, B a line, C a group (a shape, a line and a group
// holding an ellipse), D a rounded rectangle. The edits below make their undo records
// exactly as the editing commands do, in the order every undoable edit follows.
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

    void select(std::initializer_list<TPriBase*> objects) {
        canvas.ClearSelection();
        for (TPriBase* o : objects)
            canvas.SelectObject(o);
    }

    // Kind 1 (delete) and 3 (cut: snapshots of kind 1).
    void deleteSelection(std::uint8_t kind = 1) {
        canvas.CommitUndo();
        for (TPriBase* o : canvas.Selection()) {
            if (o->LockCheck)
                continue;
            o->UndoCheck = true;
            canvas.TakeSnapshot(1, o);
        }
        canvas.ClearSelection();
        canvas.SetUndoKind(kind);
    }

    // Kinds 4 (paste) and 8 (add): complete objects put on top.
    void addObjects(std::uint8_t kind, std::vector<std::unique_ptr<TPriBase>> objects) {
        canvas.CommitUndo();
        canvas.ClearSelection();
        for (auto& o : objects) {
            prepare(*o);
            o->ListNum = page().Count();
            canvas.TakeSnapshot(kind, o.get());
            TPriBase* raw = page().Append(std::move(o));
            canvas.SelectObject(raw);
        }
        canvas.SetUndoKind(kind);
    }

    // Kind 5: each selected object in turn to the front (or the back), found again by undo
    // through the Tag it is given.
    void restack(bool toFront) {
        canvas.CommitUndo();
        int tag = 1000;
        for (TPriBase* o : canvas.Selection()) {
            const int i = page().IndexOf(o);
            o->Tag = ++tag;
            canvas.TakeSnapshot(5, o);
            auto moving = page().Take(i);
            page().Objects.insert(toFront ? page().Objects.end() : page().Objects.begin(), std::move(moving));
        }
        canvas.NumberObjects();
        canvas.SetUndoKind(5);
    }

    // Kind 6: the selection moved by `delta`.
    void move(QPoint delta) {
        canvas.CommitUndo();
        for (TPriBase* o : canvas.Selection()) {
            canvas.TakeSnapshot(6, o);
            o->MoveBy(delta);
            o->ScreenToMm(canvas.PageSize(), 96);
        }
        canvas.SetUndoKind(6);
    }

    // Kind 7 by a handle of every selected object that is not a line (zoom 1).
    void resize(int handle, QPoint delta) {
        canvas.CommitUndo();
        const QPoint size = canvas.PageSize();
        for (TPriBase* o : canvas.Selection()) {
            o->BeginDrag(size, size);
            o->DragSize(nullptr, delta, {}, handle, size, size);
            canvas.TakeSnapshot(7, o);
            o->ApplyDrag(size, size);
            o->ScreenToMm(size, 96);
        }
        canvas.SetUndoKind(7);
    }

    // Kind 7 by a line's end.
    void dragEnd(TPriLine* l, int handle, QPoint delta) {
        canvas.CommitUndo();
        canvas.TakeSnapshot(7, l);
        l->MoveEnd(handle, delta);
        l->ScreenToMm(canvas.PageSize(), 96);
        canvas.SetUndoKind(7);
    }

    // Kind 9 (full copies): `change` applied to each selected object.
    void changeProperties(const std::function<void(TPriBase*)>& change) {
        canvas.CommitUndo();
        for (TPriBase* o : canvas.Selection()) {
            canvas.TakeSnapshot(9, o);
            change(o);
        }
        canvas.SetUndoKind(9);
    }

    // Kind 10 as a table line drag records it: a snapshot of kind 7, the step of kind 10.
    void tableLineDrag(TPriBase* o) {
        canvas.CommitUndo();
        canvas.TakeSnapshot(7, o);
        o->SetBounds(o->Left, o->Top, o->Width + 30, o->Height);
        o->ScreenToMm(canvas.PageSize(), 96);
        canvas.SetUndoKind(10);
    }

    // Kind 11: the selection becomes one group on top; each member's snapshot keeps its
    // former index. The pending step is committed before the page changes.
    TPriGroup* group() {
        canvas.CommitUndo();
        std::vector<TPriBase*> chosen = canvas.Selection();
        int l = INT_MAX, t = INT_MAX, r = INT_MIN, b = INT_MIN;
        for (TPriBase* o : chosen) {
            l = std::min(l, o->Left);
            t = std::min(t, o->Top);
            r = std::max(r, o->Left + o->Width);
            b = std::max(b, o->Top + o->Height);
        }
        canvas.ClearSelection();
        std::vector<std::unique_ptr<TPriBase>> taken;
        for (TPriBase* o : chosen)
            taken.push_back(page().Take(page().IndexOf(o)));
        canvas.NumberObjects();
        canvas.SetUndoKind(11);
        auto g = std::make_unique<TPriGroup>();
        for (auto& o : taken) {
            canvas.TakeSnapshot(11, o.get());
            g->AddMember(std::move(o));
        }
        g->SetBounds(l, t, r - l, b - t);
        g->BackImage = &canvas.DisplayBitmap();
        g->ScreenToMm(canvas.PageSize(), 96);
        g->ListNum = page().Count();
        TPriGroup* raw = g.get();
        page().Append(std::move(g));
        canvas.SelectObject(raw);
        return raw;
    }

    // Kind 12: the members move into the page right above the group, which stays hidden
    // (and, as the command leaves it, may stay in the selection).
    void ungroup(TPriGroup* g, bool keepSelection = false) {
        const int at = g->ListNum;
        canvas.CommitUndo();
        canvas.SetUndoKind(12);
        canvas.TakeSnapshot(12, g);
        if (!keepSelection)
            canvas.ClearSelection();
        std::vector<std::unique_ptr<TPriBase>> members = g->ClearMembers();
        for (size_t i = 0; i < members.size(); ++i) {
            TPriBase* m = members[i].get();
            m->ListNum = at + static_cast<int>(i) + 1;
            canvas.TakeSnapshot(12, m);
            page().Objects.insert(page().Objects.begin() + m->ListNum, std::move(members[i]));
            canvas.SelectObject(m);
            m->ListNum = -1;
        }
        g->UndoCheck = true;
        canvas.NumberObjects();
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
    std::uint8_t kind;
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
    {"1 delete a shape and a group", 1,
     [](UndoPage& p) {
         p.select({p.C, p.A});
         p.deleteSelection();
     },
     2, 0},
    {"3 cut a line", 3,
     [](UndoPage& p) {
         p.select({p.B});
         p.deleteSelection(3);
     },
     1, 0},
    {"4 paste a group and a shape", 4, [](UndoPage& p) { p.addObjects(4, pasted()); }, 0, 2},
    {"5 bring two to the front", 5,
     [](UndoPage& p) {
         p.select({p.A, p.B});
         p.restack(true);
     },
     0, 0},
    {"5 send two to the back", 5,
     [](UndoPage& p) {
         p.select({p.D, p.C});
         p.restack(false);
     },
     0, 0},
    {"6 move a group with a nested group, and a line", 6,
     [](UndoPage& p) {
         p.select({p.C, p.B});
         p.move({15, 10});
     },
     0, 0},
    {"7 resize a group and a shape by the right handle", 7,
     [](UndoPage& p) {
         p.select({p.C, p.D});
         p.resize(4, {40, 0});
     },
     0, 0},
    {"7 drag a line's start", 7, [](UndoPage& p) { p.dragEnd(static_cast<TPriLine*>(p.B), 0, {-10, 25}); }, 0, 0},
    {"8 add a line", 8,
     [](UndoPage& p) {
         std::vector<std::unique_ptr<TPriBase>> v;
         v.push_back(line({100, 400}, {300, 380}, 3));
         p.addObjects(8, std::move(v));
     },
     0, 1},
    {"9 pen, brush, corner and lock", 9,
     [](UndoPage& p) {
         p.select({p.D, p.B, p.C});
         p.changeProperties([](TPriBase* o) {
             if (auto* s = dynamic_cast<TPriShape*>(o)) {
                 s->Pen = TPriPen{0x0000FF, psDash, 4};
                 s->SetSamePSize(4);
                 s->Brush = TPriBrush{0x00FF00, bsSolid};
                 s->RoundNum = 24;
             } else if (auto* l = dynamic_cast<TPriLine*>(o)) {
                 l->Pen.Color = 0xFF0000;
                 l->Pen.Style = psDot;
                 l->SetSamePSize(5);
             }
             o->LockCheck = true;
             o->PrintCheck = false;
         });
     },
     0, 0},
    {"10 table line drag", 10, [](UndoPage& p) { p.tableLineDrag(p.D); }, 0, 0},
    {"11 group two chosen top first", 11,
     [](UndoPage& p) {
         p.select({p.D, p.A});
         p.group();
     },
     0, 1},
    {"11 group three", 11,
     [](UndoPage& p) {
         p.select({p.A, p.B, p.D});
         p.group();
     },
     0, 1},
    {"12 ungroup", 12, [](UndoPage& p) { p.ungroup(static_cast<TPriGroup*>(p.C)); }, 1, 0},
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
            EXPECT_EQ(p.canvas.UndoKind(), 0);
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
        int kind;
        bool geometryOnly;
    };
    const Case cases[] = {{1, true}, {3, true}, {4, false}, {5, true}, {6, true}, {7, true},
                          {8, false}, {9, false}, {10, true}, {11, true}, {12, true}};
    for (const Case& c : cases) {
        UndoPage p;
        auto* d = static_cast<TPriShape*>(p.D);
        d->Pen.Color = 0x123456;
        p.canvas.TakeSnapshot(c.kind, d);
        const auto& snap = static_cast<const TPriShape&>(*p.canvas.UndoList().Snapshots().back());
        EXPECT_EQ(snap.ListNum, 3) << c.kind;
        EXPECT_EQ(snap.Left, 500) << c.kind;
        EXPECT_EQ(snap.Pen.Color == 0x123456, !c.geometryOnly) << c.kind;
        EXPECT_EQ(TUndoList::GeometryOnly(c.kind), c.geometryOnly) << c.kind;
        p.canvas.CommitUndo();
    }
    // A moved group brings its members along, depth first: C, its shape, its line, the
    // nested group, the ellipse. Other kinds copy the group alone.
    UndoPage p;
    p.canvas.TakeSnapshot(6, p.C);
    QList<int> kinds, places;
    for (const auto& s : p.canvas.UndoList().Snapshots()) {
        kinds << s->ObjectNum();
        places << s->ListNum;
    }
    EXPECT_EQ(kinds, (QList<int>{OBJECT_GROUP, OBJECT_SHAPE, OBJECT_LINE, OBJECT_GROUP, OBJECT_SHAPE}));
    EXPECT_EQ(places, (QList<int>{2, -1, -1, -1, -1}));
    p.canvas.CommitUndo();
    p.canvas.TakeSnapshot(9, p.C);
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
    p.deleteSelection();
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
    p.deleteSelection();
    p.canvas.Undo();
    EXPECT_EQ(p.canvas.Selection(), (std::vector<TPriBase*>{p.B, p.D}));
    EXPECT_TRUE(p.B->ForcusCheck());
    EXPECT_FALSE(p.B->UndoCheck);
    p.canvas.Undo();
    EXPECT_TRUE(p.canvas.Selection().empty());
    EXPECT_TRUE(p.D->UndoCheck);

    // An added object hides on undo and is freed by the next step.
    UndoPage q;
    std::vector<std::unique_ptr<TPriBase>> v;
    v.push_back(shape(Ellipse, 10, 300, 40, 40));
    q.addObjects(8, std::move(v));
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
    EXPECT_EQ(p.canvas.Selection(), (std::vector<TPriBase*>{d, b, a}));
    p.canvas.Undo();
    ASSERT_EQ(g->GroupList().size(), 3u);
    EXPECT_EQ(g->GroupList()[0].get(), d); // member order as chosen
    EXPECT_EQ(g->GroupList()[2].get(), a);
    EXPECT_EQ(a->ListNum, -1);
    EXPECT_EQ(p.canvas.Selection(), std::vector<TPriBase*>{g});
}

TEST(Undo, UngroupingPutsTheMembersAboveTheGroupAndTheCommitFreesTheShellOnly) {
    UndoPage p;
    auto* g = static_cast<TPriGroup*>(p.C);
    std::vector<TPriBase*> members;
    for (auto& m : g->GroupList())
        members.push_back(m.get());
    p.ungroup(g);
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
    q.select({q.C});
    q.ungroup(static_cast<TPriGroup*>(q.C), true);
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
    p.restack(true);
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
        p.deleteSelection();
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
    p.canvas.TakeSnapshot(6, p.A);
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
    p.canvas.TakeSnapshot(9, &s);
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
