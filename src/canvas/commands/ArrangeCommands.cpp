#include "canvas/commands/ArrangeCommands.h"

#include "canvas/PriDocument.h"
#include "canvas/commands/EditHost.h"
#include "canvas/commands/UndoStep.h"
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
    // Undo finds each moved object again by its Tag, so the tags of one step must differ.
    std::set<int> used;
    const int limit = move == TStackMove::ToFront ? 10000000 : 100000000;
    for (TPriBase* o : doc.Selection()) {
        if (o->LockCheck)
            continue;
        const int i = page->IndexOf(o);
        if (i < 0)
            continue;
        const int n = page->Count();
        int to = i;
        switch (move) {
        case TStackMove::ToFront: to = n - 1; break;
        case TStackMove::ToBack: to = 0; break;
        case TStackMove::Forward: to = std::min(i + 1, n - 1); break;
        case TStackMove::Backward: to = std::max(i - 1, 0); break;
        }
        if (to == i && (move == TStackMove::Forward || move == TStackMove::Backward))
            continue; // the top (bottom) object stays; the step is still recorded
        int tag;
        do
            tag = static_cast<int>(QRandomGenerator::global()->bounded(limit));
        while (!used.insert(tag).second);
        o->Tag = tag;
        step.Snapshot(o);
        auto moving = page->Take(i);
        page->Objects.insert(page->Objects.begin() + to, std::move(moving));
    }
    doc.NumberObjects();
}

void GroupSelection(TEditHost& host) {
    TPriDocument& doc = host.Document();
    TPriData* page = doc.CurrentPage();
    std::vector<TPriBase*> chosen;
    if (page)
        for (TPriBase* o : doc.Selection())
            if (!o->UndoCheck && page->IndexOf(o) >= 0)
                chosen.push_back(o);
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
