#include "canvas/commands/ArrangeCommands.h"

#include "document/PriDocument.h"
#include "canvas/commands/EditHost.h"
#include "document/UndoStep.h"
#include "objects/PriGroup.h"

#include <QRandomGenerator>

#include <algorithm>
#include <climits>
#include <set>

namespace cmd {

void Restack(TEditHost& host, TStackMove move) {
    TPriDocument& doc = host.Document();
    TPriData* page = doc.CurrentPage();
    if (!page || host.EditMode() != bmLayout)
        return;
    TUndoStep step(doc, TUndoKind::ZOrder);
    // The objects that move, by their place in the stack. Working through them in stacking
    // order (not the order they were clicked in) keeps their order among themselves.
    const int n = page->Count();
    std::vector<char> moving(static_cast<size_t>(n), 0);
    for (TPriBase* o : doc.Selection()) {
        const int i = page->IndexOf(o);
        if (i >= 0 && !o->LockCheck)
            moving[static_cast<size_t>(i)] = 1;
    }
    // Undo finds each moved object again by its Tag, so the tags of one step must differ.
    std::set<int> used;
    const int limit = move == TStackMove::ToFront ? 10000000 : 100000000;
    auto relocate = [&](int from, int to) {
        TPriBase* o = page->At(from);
        int tag;
        do
            tag = static_cast<int>(QRandomGenerator::global()->bounded(limit));
        while (!used.insert(tag).second);
        o->Tag = tag;
        step.Snapshot(o);
        auto taken = page->Take(from);
        page->Objects.insert(page->Objects.begin() + to, std::move(taken));
    };
    std::vector<TPriBase*> ordered; // the moving objects, back to front
    for (int i = 0; i < n; ++i)
        if (moving[static_cast<size_t>(i)])
            ordered.push_back(page->At(i));
    switch (move) {
    case TStackMove::ToFront:
        // Lowest first: each goes on top of the one before it.
        for (TPriBase* o : ordered)
            relocate(page->IndexOf(o), n - 1);
        break;
    case TStackMove::ToBack:
        for (auto it = ordered.rbegin(); it != ordered.rend(); ++it)
            relocate(page->IndexOf(*it), 0);
        break;
    case TStackMove::Forward: {
        // Topmost first. An object never passes a moving one: when the one above could not
        // move (it is on top, or blocked itself), this one stays too.
        int ceiling = n; // lowest place a moving object stayed at, from the top down
        for (auto it = ordered.rbegin(); it != ordered.rend(); ++it) {
            const int i = page->IndexOf(*it);
            if (i + 1 >= ceiling) {
                ceiling = i;
                continue;
            }
            relocate(i, i + 1);
        }
        break;
    }
    case TStackMove::Backward: {
        int floor = -1;
        for (TPriBase* o : ordered) {
            const int i = page->IndexOf(o);
            if (i - 1 <= floor) {
                floor = i;
                continue;
            }
            relocate(i, i - 1);
        }
        break;
    }
    }
    doc.NumberObjects();
}

void GroupSelection(TEditHost& host) {
    TPriDocument& doc = host.Document();
    TPriData* page = doc.CurrentPage();
    // The members in their stacking order, whatever order they were clicked in, so the
    // group draws them over each other as the page did.
    std::vector<TPriBase*> chosen;
    if (page)
        for (TPriBase* o : doc.Selection())
            if (!o->UndoCheck && page->IndexOf(o) >= 0)
                chosen.push_back(o);
    std::sort(chosen.begin(), chosen.end(),
              [page](TPriBase* a, TPriBase* b) { return page->IndexOf(a) < page->IndexOf(b); });
    if (chosen.empty()) {
        host.ShowMessageText(QStringLiteral("グループ追加失敗"));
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
    TUndoStep step(doc, TUndoKind::Group);
    doc.ClearSelection();
    // Each snapshot keeps the place its object leaves; undo puts them back lowest first.
    for (TPriBase* o : chosen)
        o->ListNum = page->IndexOf(o);
    std::vector<std::unique_ptr<TPriBase>> taken;
    for (TPriBase* o : chosen) {
        const int i = page->IndexOf(o);
        if (i >= 0)
            taken.push_back(page->Take(i));
    }
    page->NumberObjects();
    auto group = std::make_unique<TPriGroup>();
    for (auto& o : taken) {
        step.Snapshot(o.get());
        o->ListNum = -1;
        group->AddMember(std::move(o));
    }
    group->SetBounds(l, t, r - l, b - t);
    group->BackImage = doc.Surface();
    group->ScreenToMm(doc.PageSize(), TPriDocument::ScreenInch());
    group->ListNum = page->Count();
    TPriBase* raw = page->Append(std::move(group));
    doc.SelectObject(raw);
    raw->BeginDrag(doc.PageSize(), host.ViewSize());
    host.SetCurrent(raw);
    host.SetMouseState(mnSearchOn);
}

void Ungroup(TEditHost& host, TPriBase* object) {
    TPriDocument& doc = host.Document();
    auto* group = dynamic_cast<TPriGroup*>(object);
    TPriData* page = doc.CurrentPage();
    if (!group || !page || group->UndoCheck || page->IndexOf(group) < 0)
        return;
    TUndoStep step(doc, TUndoKind::Ungroup);
    // The group's place once the pending step is committed: a deletion below it that the
    // commit frees moves it down.
    const int at = page->IndexOf(group);
    group->ListNum = at;
    step.Snapshot(group);
    doc.ClearSelection();
    std::vector<std::unique_ptr<TPriBase>> members = group->ClearMembers();
    for (size_t i = 0; i < members.size(); ++i) {
        TPriBase* m = members[i].get();
        m->ListNum = at + static_cast<int>(i) + 1;
        step.Snapshot(m);
        page->Objects.insert(page->Objects.begin() + m->ListNum, std::move(members[i]));
        doc.SelectObject(m);
        m->BeginDrag(doc.PageSize(), host.ViewSize());
        m->ListNum = -1;
    }
    // The group waits hidden until the step is committed, so undo can take it back.
    group->UndoCheck = true;
    page->NumberObjects();
    host.SetCurrent(nullptr);
    host.SetMouseState(doc.Selection().empty() ? mnNone : mnSearchOn);
}

} // namespace cmd
