#include "document/UndoList.h"

#include "objects/ObjectFactory.h"
#include "objects/PriGroup.h"
#include "objects/PriQRImage.h"
#include "store/PriData.h"

#include <algorithm>

namespace {

TPriBase* liveAt(const TPriData& page, int index) {
    return index >= 0 && index < page.Count() ? page.At(index) : nullptr;
}

// Drops the places emptied by taking or freeing objects.
void pack(TPriData& page) {
    std::erase_if(page.Objects, [](const std::unique_ptr<TPriBase>& o) { return !o; });
}

std::unique_ptr<TPriBase> copyOf(const TPriBase& object, bool geometryOnly) {
    std::unique_ptr<TPriBase> copy = CreateObjectByKind(object.ObjectNum());
    if (copy)
        copy->AssignObject(object, geometryOnly);
    return copy;
}

// Frees the page objects at `indexes`, but only those still hidden: an index gone stale
// through some edit that forgot to commit must never free an object the user can see.
void freeHidden(TPriData& page, const std::vector<int>& indexes, TUndoHost& host) {
    for (int index : indexes) {
        TPriBase* o = liveAt(page, index);
        if (!o || !o->UndoCheck)
            continue;
        host.ForgetObject(o);
        page.Objects[static_cast<size_t>(index)].reset();
    }
    pack(page);
    page.NumberObjects();
}

// Swaps the state of a live object and its snapshot.
void exchange(TPriBase& live, TPriBase& snapshot, bool geometryOnly) {
    std::unique_ptr<TPriBase> before = copyOf(live, geometryOnly);
    if (!before)
        return;
    live.AssignObject(snapshot, geometryOnly);
    snapshot.AssignObject(*before, geometryOnly);
    // A copy carries no symbol: the restored data must show its own, not the one it replaced.
    if (auto* qr = dynamic_cast<TPriQRImage*>(&live); qr && !geometryOnly)
        qr->MakeSymbol();
}

} // namespace

TUndoList::TUndoList() = default;
TUndoList::~TUndoList() = default;

bool TUndoList::GeometryOnly(TUndoKind kind) {
    return kind != TUndoKind::Paste && kind != TUndoKind::Add && kind != TUndoKind::Property;
}

void TUndoList::TakeSnapshot(TUndoKind kind, const TPriBase& object) {
    const bool geometryOnly = GeometryOnly(kind);
    mState = usReverse;
    std::unique_ptr<TPriBase> copy = copyOf(object, geometryOnly);
    if (!copy)
        return;
    mSnapshots.push_back(std::move(copy));
    // A moved or resized group changes its members too; they follow it in the list with
    // ListNum -1, which is how Undo tells them from the page objects.
    if ((kind == TUndoKind::Move || kind == TUndoKind::Resize) && object.ObjectNum() == OBJECT_GROUP)
        if (const auto* g = dynamic_cast<const TPriGroup*>(&object))
            g->ForEachMember([&](TPriBase* m) {
                if (std::unique_ptr<TPriBase> c = copyOf(*m, geometryOnly))
                    mSnapshots.push_back(std::move(c));
            });
}

void TUndoList::FreeSnapshots() { mSnapshots.clear(); }

void TUndoList::Clear() {
    FreeSnapshots();
    mKind = TUndoKind::None;
    mState = usNone;
}

void TUndoList::Commit(TPriData* page, TUndoHost& host) {
    if (page) {
        switch (mKind) {
        case TUndoKind::Delete:
        case TUndoKind::Cut:
            if (mState == usReverse) {
                std::vector<int> deleted;
                for (const auto& s : mSnapshots)
                    if (s->ListNum != -1)
                        deleted.push_back(s->ListNum);
                freeHidden(*page, deleted, host);
            }
            break;
        case TUndoKind::Paste:
        case TUndoKind::Add:
            if (mState == usEnter) {
                std::vector<int> added;
                for (const auto& s : mSnapshots)
                    added.push_back(s->ListNum);
                freeHidden(*page, added, host);
            }
            break;
        case TUndoKind::ZOrder:
            for (auto& o : page->Objects)
                o->Tag = 0;
            page->NumberObjects();
            break;
        case TUndoKind::Group:
            // A grouping that was undone leaves its empty group hidden on top of the page;
            // nothing can bring it back once the step is over.
            if (mState == usEnter && page->Count() > 0) {
                auto* g = dynamic_cast<TPriGroup*>(page->At(page->Count() - 1));
                if (g && g->UndoCheck && g->GroupList().empty())
                    freeHidden(*page, {page->Count() - 1}, host);
            }
            break;
        case TUndoKind::Ungroup:
            // The members moved into the page when the group was dissolved, so freeing the
            // hidden group frees its shell only.
            if (mState == usReverse && !mSnapshots.empty())
                freeHidden(*page, {mSnapshots.front()->ListNum}, host);
            break;
        default: break;
        }
    }
    FreeSnapshots();
    mKind = TUndoKind::None;
    mState = usNone;
}

bool TUndoList::Undo(TPriData& page, TUndoHost& host) {
    if (mKind == TUndoKind::None)
        return false;
    host.DeselectAll();
    const bool reverting = mState == usReverse;
    switch (mKind) {
    case TUndoKind::Delete:
    case TUndoKind::Cut:
        for (const auto& s : mSnapshots) {
            if (TPriBase* o = liveAt(page, s->ListNum)) {
                o->UndoCheck = !reverting;
                if (reverting)
                    host.SelectObject(o);
            }
        }
        break;
    case TUndoKind::Paste:
    case TUndoKind::Add:
        for (const auto& s : mSnapshots) {
            if (TPriBase* o = liveAt(page, s->ListNum)) {
                o->UndoCheck = reverting;
                if (!reverting)
                    host.SelectObject(o);
            }
        }
        break;
    case TUndoKind::ZOrder: RevertOrApplyZOrder(page, host); break;
    case TUndoKind::Group: reverting ? RevertGroup(page, host) : ApplyGroup(page, host); break;
    case TUndoKind::Ungroup: reverting ? RevertUngroup(page, host) : ApplyUngroup(page, host); break;
    default: ExchangeAll(page, host); break;
    }
    mState = reverting ? usEnter : usReverse;
    return true;
}

void TUndoList::RevertOrApplyZOrder(TPriData& page, TUndoHost&) {
    // Each snapshot holds the place its object had before the step (the page is numbered
    // only after all the moves), and the moves never change the order of the objects
    // that stayed. So the moved objects are taken out and put back at their recorded
    // places lowest first, which restores the order whatever order they were chosen and
    // moved in; the snapshots then record the places they were taken from, for the redo.
    struct Moved {
        TPriBase* snapshot;
        std::unique_ptr<TPriBase> object;
        int from;
    };
    std::vector<Moved> moved;
    for (auto& s : mSnapshots) {
        const auto found = std::find_if(page.Objects.begin(), page.Objects.end(),
                                        [&](const auto& o) { return o && o->Tag == s->Tag; });
        if (found == page.Objects.end())
            continue;
        moved.push_back({s.get(), std::move(*found), static_cast<int>(found - page.Objects.begin())});
    }
    pack(page);
    std::stable_sort(moved.begin(), moved.end(),
                     [](const Moved& a, const Moved& b) { return a.snapshot->ListNum < b.snapshot->ListNum; });
    for (Moved& m : moved) {
        std::unique_ptr<TPriBase> before = copyOf(*m.object, true);
        const int to = std::clamp(m.snapshot->ListNum, 0, page.Count());
        page.Objects.insert(page.Objects.begin() + to, std::move(m.object));
        if (before) {
            before->ListNum = m.from;
            m.snapshot->AssignObject(*before, true);
        }
    }
    page.NumberObjects();
}

void TUndoList::RevertGroup(TPriData& page, TUndoHost& host) {
    auto* group = page.Count() > 0 ? dynamic_cast<TPriGroup*>(page.At(page.Count() - 1)) : nullptr;
    if (!group)
        return;
    std::vector<std::unique_ptr<TPriBase>> members = group->ClearMembers();
    // Back to their former places lowest first, so every earlier index is filled by the
    // time a higher one is used, whatever order they were selected in.
    std::vector<size_t> order;
    for (size_t i = 0; i < members.size() && i < mSnapshots.size(); ++i)
        order.push_back(i);
    std::stable_sort(order.begin(), order.end(),
                     [this](size_t a, size_t b) { return mSnapshots[a]->ListNum < mSnapshots[b]->ListNum; });
    std::vector<TPriBase*> restored;
    for (size_t i = 0; i < order.size(); ++i)
        restored.push_back(members[i].get());
    for (size_t i : order) {
        // Never above the group: it stays the page's last object for the redo.
        const int at = std::clamp(mSnapshots[i]->ListNum, 0, page.Count() - 1);
        page.Objects.insert(page.Objects.begin() + at, std::move(members[i]));
    }
    // Members the step never recorded stay where they were.
    for (auto& m : members)
        if (m)
            group->AddMember(std::move(m));
    for (TPriBase* m : restored)
        host.SelectObject(m);
    group->UndoCheck = group->GroupList().empty();
    page.NumberObjects();
}

void TUndoList::ApplyGroup(TPriData& page, TUndoHost& host) {
    auto* group = page.Count() > 0 ? dynamic_cast<TPriGroup*>(page.At(page.Count() - 1)) : nullptr;
    if (!group)
        return;
    const int groupIndex = page.Count() - 1;
    group->UndoCheck = false;
    for (const auto& s : mSnapshots) {
        const int at = s->ListNum;
        if (at < 0 || at >= groupIndex || !page.Objects[static_cast<size_t>(at)])
            continue;
        group->AddMember(std::move(page.Objects[static_cast<size_t>(at)]));
    }
    pack(page);
    page.NumberObjects();
    host.SelectObject(group);
}

void TUndoList::RevertUngroup(TPriData& page, TUndoHost& host) {
    if (mSnapshots.empty())
        return;
    const int groupIndex = mSnapshots.front()->ListNum;
    auto* group = dynamic_cast<TPriGroup*>(liveAt(page, groupIndex));
    if (!group)
        return;
    // The members leave the page and go back into the group in member order.
    for (size_t k = 1; k < mSnapshots.size(); ++k) {
        const int at = mSnapshots[k]->ListNum;
        if (at == groupIndex || !liveAt(page, at))
            continue;
        group->AddMember(std::move(page.Objects[static_cast<size_t>(at)]));
    }
    mSnapshots.resize(1);
    group->UndoCheck = false;
    pack(page);
    page.NumberObjects();
    host.SelectObject(group);
}

void TUndoList::ApplyUngroup(TPriData& page, TUndoHost& host) {
    if (mSnapshots.empty())
        return;
    const int groupIndex = mSnapshots.front()->ListNum;
    auto* group = dynamic_cast<TPriGroup*>(liveAt(page, groupIndex));
    if (!group)
        return;
    std::vector<std::unique_ptr<TPriBase>> members = group->ClearMembers();
    for (size_t i = 0; i < members.size(); ++i) {
        TPriBase* m = members[i].get();
        const int at = groupIndex + static_cast<int>(i) + 1;
        m->ListNum = at;
        TakeSnapshot(TUndoKind::Ungroup, *m);
        page.Objects.insert(page.Objects.begin() + at, std::move(members[i]));
        host.SelectObject(m);
        m->ListNum = -1;
    }
    group->SetForcusCheck(false);
    group->UndoCheck = true;
    page.NumberObjects();
}

void TUndoList::ExchangeAll(TPriData& page, TUndoHost& host) {
    const bool geometryOnly = GeometryOnly(mKind);
    const bool membersFollow = mKind == TUndoKind::Move || mKind == TUndoKind::Resize;
    size_t k = 0;
    const size_t n = mSnapshots.size();
    auto memberSnapshot = [&]() { return k < n && mSnapshots[k]->ListNum == -1; };
    while (k < n) {
        TPriBase& s = *mSnapshots[k++];
        TPriBase* o = liveAt(page, s.ListNum);
        if (!o || o->ObjectNum() != s.ObjectNum()) {
            while (memberSnapshot())
                ++k;
            continue;
        }
        exchange(*o, s, geometryOnly);
        host.SelectObject(o);
        if (!membersFollow || o->ObjectNum() != OBJECT_GROUP)
            continue;
        if (const auto* g = dynamic_cast<const TPriGroup*>(o))
            g->ForEachMember([&](TPriBase* m) {
                if (memberSnapshot() && mSnapshots[k]->ObjectNum() == m->ObjectNum())
                    exchange(*m, *mSnapshots[k++], geometryOnly);
            });
    }
}
