#include "canvas/PriPaint.h"

#include "canvas/UserMessages.h"
#include "objects/PriGroup.h"

#include <QRandomGenerator>

#include <algorithm>
#include <climits>
#include <set>

// The arrangement submenu: stacking order and grouping. The page's object list is the
// stacking order, first at the back.

namespace {

constexpr std::uint8_t kUndoZOrder = 5;
constexpr std::uint8_t kUndoGroup = 11;
constexpr std::uint8_t kUndoUngroup = 12;

} // namespace

void TPriPaint::Restack(TStackMove move) {
    TPriData* page = CurrentPage();
    if (!page || mBltMode != bmLayout)
        return;
    CommitUndo();
    // Undo finds each moved object again by its Tag, so the tags of one step must differ.
    std::set<int> used;
    const int limit = move == smToFront ? 10000000 : 100000000;
    for (TPriBase* o : Selection()) {
        if (o->LockCheck)
            continue;
        const int i = page->IndexOf(o);
        if (i < 0)
            continue;
        const int n = page->Count();
        int to = i;
        switch (move) {
        case smToFront: to = n - 1; break;
        case smToBack: to = 0; break;
        case smForward: to = std::min(i + 1, n - 1); break;
        case smBackward: to = std::max(i - 1, 0); break;
        }
        if (to == i && (move == smForward || move == smBackward))
            continue; // the top (bottom) object stays; the step is still recorded
        int tag;
        do
            tag = static_cast<int>(QRandomGenerator::global()->bounded(limit));
        while (!used.insert(tag).second);
        o->Tag = tag;
        TakeSnapshot(kUndoZOrder, o);
        auto moving = page->Take(i);
        page->Objects.insert(page->Objects.begin() + to, std::move(moving));
    }
    NumberObjects();
    SetUndoKind(kUndoZOrder);
    Redraw(true, true);
}

void TPriPaint::BringToFront() { Restack(smToFront); }
void TPriPaint::SendToBack() { Restack(smToBack); }
void TPriPaint::BringForward() { Restack(smForward); }
void TPriPaint::SendBackward() { Restack(smBackward); }

void TPriPaint::GroupSelection() {
    TPriData* page = CurrentPage();
    std::vector<TPriBase*> chosen;
    if (page)
        for (TPriBase* o : Selection())
            if (!o->UndoCheck && page->IndexOf(o) >= 0)
                chosen.push_back(o);
    if (chosen.empty()) {
        ui::ShowMessage(this, QStringLiteral("グループ追加失敗"));
        return;
    }
    int l = INT_MAX, t = INT_MAX, r = INT_MIN, b = INT_MIN;
    for (TPriBase* o : chosen) {
        l = std::min(l, o->Left);
        t = std::min(t, o->Top);
        r = std::max(r, o->Left + o->Width);
        b = std::max(b, o->Top + o->Height);
    }
    // The pending step goes first: it may free objects, and the members must be ours.
    CommitUndo();
    ClearSelection();
    // Each snapshot keeps the place its object leaves; undo puts them back lowest first.
    for (TPriBase* o : chosen)
        o->ListNum = page->IndexOf(o);
    std::vector<std::unique_ptr<TPriBase>> taken;
    for (TPriBase* o : chosen) {
        const int i = page->IndexOf(o);
        if (i >= 0)
            taken.push_back(page->Take(i));
    }
    NumberObjects();
    SetUndoKind(kUndoGroup);
    auto group = std::make_unique<TPriGroup>();
    for (auto& o : taken) {
        TakeSnapshot(kUndoGroup, o.get());
        o->ListNum = -1;
        group->AddMember(std::move(o));
    }
    group->SetBounds(l, t, r - l, b - t);
    group->BackImage = &mDisplayBitmap;
    group->ScreenToMm(PageSize(), ScreenPixelsPerInch());
    group->ListNum = page->Count();
    TPriBase* raw = page->Append(std::move(group));
    SelectObject(raw);
    raw->BeginDrag(PageSize(), ViewSize());
    CurrentObject = raw;
    SelectCheck = mnSearchOn;
    Redraw(true, true);
}

void TPriPaint::Ungroup() {
    auto* group = dynamic_cast<TPriGroup*>(CurrentObject);
    TPriData* page = CurrentPage();
    if (!group || !page || group->UndoCheck)
        return;
    const int at = page->IndexOf(group);
    if (at < 0)
        return;
    CommitUndo();
    SetUndoKind(kUndoUngroup);
    group->ListNum = at;
    TakeSnapshot(kUndoUngroup, group);
    ClearSelection();
    std::vector<std::unique_ptr<TPriBase>> members = group->ClearMembers();
    for (size_t i = 0; i < members.size(); ++i) {
        TPriBase* m = members[i].get();
        m->ListNum = at + static_cast<int>(i) + 1;
        TakeSnapshot(kUndoUngroup, m);
        page->Objects.insert(page->Objects.begin() + m->ListNum, std::move(members[i]));
        SelectObject(m);
        m->BeginDrag(PageSize(), ViewSize());
        m->ListNum = -1;
    }
    // The group waits hidden until the step is committed, so undo can take it back.
    group->UndoCheck = true;
    NumberObjects();
    CurrentObject = nullptr;
    SelectCheck = Selection().empty() ? mnNone : mnSearchOn;
    Redraw(true, true);
}
