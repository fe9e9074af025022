#include "objects/PriGroup.h"

#include "objects/FigurePainting.h"
#include "objects/PriEffectLabel.h"
#include "objects/PriLine.h"
#include "io/PriStream.h"

TPriGroup::TPriGroup() : TPriBase(OBJECT_GROUP) {}

TPriGroup::~TPriGroup() {
    // Free nested groups without recursing once per level, so a deep chain read from a
    // damaged file cannot exhaust the stack.
    std::vector<std::unique_ptr<TPriBase>> pending = std::move(mMembers);
    while (!pending.empty()) {
        std::unique_ptr<TPriBase> o = std::move(pending.back());
        pending.pop_back();
        if (auto* g = dynamic_cast<TPriGroup*>(o.get()))
            for (auto& m : g->mMembers)
                pending.push_back(std::move(m));
    }
}

void TPriGroup::AddMember(std::unique_ptr<TPriBase> member) {
    member->ListNum = -1;
    mMembers.push_back(std::move(member));
    mCount = static_cast<int>(mMembers.size());
}

std::vector<std::unique_ptr<TPriBase>> TPriGroup::ClearMembers() {
    std::vector<std::unique_ptr<TPriBase>> members = std::move(mMembers);
    mMembers.clear();
    mCount = 0;
    return members;
}

int TPriGroup::SavedMemberCount() const {
    int n = 0;
    for (const auto& m : mMembers)
        if (!m->UndoCheck)
            ++n;
    return n;
}

void TPriGroup::AssignObject(const TPriBase& source, bool geometryOnly) {
    TPriBase::AssignObject(source, geometryOnly);
    if (const auto* s = dynamic_cast<const TPriGroup*>(&source))
        mCount = s->mCount;
}

void TPriGroup::MmToScreen(QPoint pageSize, int screenInch) {
    TPriBase::MmToScreen(pageSize, screenInch);
    // The page test moves the group as a whole, never a member inside it: a member may lie
    // past the page edge where the group reaches beyond it.
    const QPoint clampShift(Left - MmToPixel(MmLeft, screenInch), Top - MmToPixel(MmTop, screenInch));
    {
        const TPageClampOff off;
        for (auto& m : mMembers)
            m->MmToScreen(pageSize, screenInch);
    }
    mMovedPx = QPoint();
    mMembersScaled = false;
    if (!clampShift.isNull()) {
        for (auto& m : mMembers)
            CarryMember(*m, clampShift);
        // Saved, the members move with the group by the same amount.
        mMovedPx = clampShift;
    }
}

void TPriGroup::ShiftMm(TPriBase& object, QPoint delta) {
    ShiftMmOrigin(object, delta); // a turned label's anchor goes along
    if (auto* g = dynamic_cast<TPriGroup*>(&object)) {
        g->mMovedPx = QPoint();
        for (auto& m : g->mMembers)
            ShiftMm(*m, delta);
    }
}

void TPriGroup::ScreenToMm(QPoint pageSize, int screenInch) {
    // Converting each member's pixels would round each one on its own and change the gaps
    // between them; the group's move is converted once and given to all of them.
    const QPoint shift(PixelToMm(Left, screenInch) - PixelToMm(Left - mMovedPx.x(), screenInch),
                       PixelToMm(Top, screenInch) - PixelToMm(Top - mMovedPx.y(), screenInch));
    TPriBase::ScreenToMm(pageSize, screenInch);
    if (mMembersScaled) {
        for (auto& m : mMembers)
            m->ScreenToMm(pageSize, screenInch);
    } else if (!mMovedPx.isNull()) {
        for (auto& m : mMembers) {
            ShiftMm(*m, shift);
            m->MmToScreen(pageSize, screenInch);
        }
    } else {
        // Nothing of the group's doing changed them: a member whose pixels still show its
        // stored values keeps them; one placed in pixels since takes them from its pixels.
        for (auto& m : mMembers) {
            const bool shown = MmToPixel(m->MmLeft, screenInch) == m->Left && MmToPixel(m->MmTop, screenInch) == m->Top
                               && MmToPixel(m->MmWidth, screenInch) == m->Width
                               && MmToPixel(m->MmHeight, screenInch) == m->Height;
            if (!shown || dynamic_cast<TPriGroup*>(m.get()))
                m->ScreenToMm(pageSize, screenInch);
        }
    }
    mMovedPx = QPoint();
    mMembersScaled = false;
}

void TPriGroup::CarryMember(TPriBase& member, QPoint delta) {
    if (auto* g = dynamic_cast<TPriGroup*>(&member)) {
        g->Left += delta.x();
        g->Top += delta.y();
        g->mMovedPx += delta;
        for (auto& m : g->mMembers)
            CarryMember(*m, delta);
        return;
    }
    const QPoint wanted(member.Left + delta.x(), member.Top + delta.y());
    const bool locked = member.LockCheck;
    member.LockCheck = false;
    member.MoveBy(delta); // the kind's own move keeps whatever it keeps (line ends, pictures)
    member.LockCheck = locked;
    // Its own page test held it back: it still goes where the group takes it.
    const QPoint rest = wanted - QPoint(member.Left, member.Top);
    if (rest.isNull())
        return;
    member.Left = wanted.x();
    member.Top = wanted.y();
    if (auto* line = dynamic_cast<TPriLine*>(&member)) {
        line->StartPoint += rest;
        line->EndPoint += rest;
    } else if (auto* turned = dynamic_cast<TPriEffectLabel*>(&member)) {
        turned->ShiftAnchor(rest);
    }
}

void TPriGroup::MoveBy(QPoint delta) {
    const QPoint before(Left, Top);
    TPriBase::MoveBy(delta);
    const QPoint moved = QPoint(Left, Top) - before;
    if (moved.isNull())
        return;
    mMovedPx += moved;
    for (auto& m : mMembers)
        CarryMember(*m, moved);
}

bool TPriGroup::LoadFromStream(TStreamReader& stream, int) {
    try {
        LoadBase(stream);
        mCount = stream.readInt32();
        return true;
    } catch (const EStreamError&) {
        return false;
    }
}

bool TPriGroup::SaveToStream(TStreamWriter& stream, int) const {
    try {
        SaveBase(stream);
        stream.writeInt32(SavedMemberCount());
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void TPriGroup::DrawObject(TBltMode mode, QPainter& canvas) {
    for (auto& m : mMembers)
        if (!m->UndoCheck)
            m->DrawObject(mode, canvas);
    DrawFocus(canvas);
}

void TPriGroup::DrawFocus(QPainter& canvas) {
    if (mForcusCheck)
        DrawHandleSquares(canvas, mHandles, LockCheck);
}

void TPriGroup::ScaleAxis(int axis, int from, double factor, int to) {
    for (auto& m : mMembers) {
        if (axis == 0) {
            m->Left = Rnd(factor * (m->Left - from)) + to;
            m->Width = Rnd(factor * m->Width);
        } else {
            m->Top = Rnd(factor * (m->Top - from)) + to;
            m->Height = Rnd(factor * m->Height);
        }
        m->ScaleAxis(axis, from, factor, to);
    }
}

void TPriGroup::ApplyDrag(QPoint pageSize, QPoint viewSize) {
    const TRect& d = DragRect;
    const int l = Left, t = Top, r = Left + Width, b = Top + Height;
    // An edge dragged across its opposite would need the members mirrored.
    if ((l == d.Right && d.Left < l) || (t == d.Bottom && d.Top < t) || (r == d.Left && r < d.Right)
        || (b == d.Top && b < d.Bottom))
        return;
    // The page test comes first so that a refused frame leaves the members as it leaves
    // the group.
    if (d.Left > pageSize.x() || d.Top > pageSize.y() || d.Right < 0 || d.Bottom < 0)
        return;
    // An axis without extent has nothing to scale (the drag-across rule above already
    // refuses widening one; this keeps a frame set by other means from dividing by 0).
    // Scaled members get their 0.1 mm values from their pixels at the next conversion.
    if (Width != 0) {
        const double f = static_cast<double>(d.width()) / Width;
        if (l == d.Left && r != d.Right) {
            ScaleAxis(0, l, f, l);
            mMembersScaled = true;
        } else if (r == d.Right && d.Left != l) {
            ScaleAxis(0, l, f, d.Left);
            mMembersScaled = true;
        }
    }
    if (Height != 0) {
        const double f = static_cast<double>(d.height()) / Height;
        if (t == d.Top && b != d.Bottom) {
            ScaleAxis(1, t, f, t);
            mMembersScaled = true;
        } else if (b == d.Bottom && d.Top != t) {
            ScaleAxis(1, t, f, d.Top);
            mMembersScaled = true;
        }
    }
    TPriBase::ApplyDrag(pageSize, viewSize);
}

namespace {

using TMemberList = std::vector<std::unique_ptr<TPriBase>>;

// One level of the walk: a list and the next entry of it to visit.
struct TWalkLevel {
    const TMemberList* objects;
    size_t next;
};

// Visits what lies below the levels on `stack`, depth first.
void walkLevels(std::vector<TWalkLevel>& stack, TPriGroup::TWalk walk, const TPriGroup::TVisit& visit) {
    while (!stack.empty()) {
        TWalkLevel& level = stack.back();
        if (level.next >= level.objects->size()) {
            stack.pop_back();
            continue;
        }
        TPriBase* o = (*level.objects)[level.next++].get();
        if (!o || (walk == TPriGroup::TWalk::Live && o->UndoCheck))
            continue;
        visit(o);
        if (const auto* g = dynamic_cast<const TPriGroup*>(o))
            stack.push_back({&g->GroupList(), 0});
    }
}

} // namespace

void TPriGroup::ForEachDeep(const TMemberList& roots, TWalk walk, const TVisit& visit) {
    std::vector<TWalkLevel> stack{{&roots, 0}};
    walkLevels(stack, walk, visit);
}

void TPriGroup::ForEachDeep(const std::vector<TPriBase*>& roots, TWalk walk, const TVisit& visit) {
    std::vector<TWalkLevel> stack;
    for (TPriBase* o : roots) {
        if (!o || (walk == TWalk::Live && o->UndoCheck))
            continue;
        visit(o);
        if (const auto* g = dynamic_cast<const TPriGroup*>(o)) {
            stack.push_back({&g->GroupList(), 0});
            walkLevels(stack, walk, visit);
        }
    }
}

void TPriGroup::ForEachMember(const TVisit& visit) const { ForEachDeep(mMembers, TWalk::All, visit); }

std::vector<TPriBase*> TPriGroup::Flatten(const TMemberList& roots, TWalk walk) {
    std::vector<TPriBase*> list;
    list.reserve(roots.size());
    ForEachDeep(roots, walk, [&list](TPriBase* o) { list.push_back(o); });
    return list;
}

std::vector<TPriBase*> TPriGroup::Flatten(const std::vector<TPriBase*>& roots, TWalk walk) {
    std::vector<TPriBase*> list;
    ForEachDeep(roots, walk, [&list](TPriBase* o) { list.push_back(o); });
    return list;
}

TMemberList TPriGroup::Renest(TMemberList flat, int maxDepth) {
    TMemberList top;
    struct Open {
        TPriGroup* group;
        int wanted;
        int index;
    };
    std::vector<Open> open;
    size_t next = 0;
    // Called right after the entry at next - 1 was placed.
    auto openGroup = [&](TPriBase* object) {
        auto* g = dynamic_cast<TPriGroup*>(object);
        if (!g)
            return;
        const int index = static_cast<int>(next) - 1;
        if (g->Count() < 0)
            throw ERenestError{QStringLiteral("group announces %1 members").arg(g->Count()), index};
        if (open.size() >= static_cast<size_t>(maxDepth))
            throw ERenestError{QStringLiteral("groups nested deeper than %1 levels").arg(maxDepth), index};
        open.push_back({g, g->Count(), index});
    };
    while (next < flat.size()) {
        TPriBase* head = flat[next].get();
        top.push_back(std::move(flat[next++]));
        openGroup(head);
        while (!open.empty()) {
            const Open g = open.back();
            if (static_cast<int>(g.group->GroupList().size()) == g.wanted) {
                open.pop_back();
                continue;
            }
            if (next >= flat.size())
                throw ERenestError{QStringLiteral("group announces %1 members but the list ends after %2")
                                       .arg(g.wanted)
                                       .arg(g.group->GroupList().size()),
                                   g.index};
            TPriBase* member = flat[next].get();
            g.group->AddMember(std::move(flat[next++]));
            openGroup(member);
        }
    }
    return top;
}
