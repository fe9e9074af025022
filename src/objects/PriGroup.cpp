#include "objects/PriGroup.h"

#include "objects/FigurePainting.h"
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
    for (auto& m : mMembers)
        m->MmToScreen(pageSize, screenInch);
}

void TPriGroup::ScreenToMm(QPoint pageSize, int screenInch) {
    TPriBase::ScreenToMm(pageSize, screenInch);
    for (auto& m : mMembers)
        m->ScreenToMm(pageSize, screenInch);
}

void TPriGroup::MoveBy(QPoint delta) {
    TPriBase::MoveBy(delta);
    for (auto& m : mMembers)
        m->MoveBy(delta);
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
    if (Width != 0) {
        const double f = static_cast<double>(d.width()) / Width;
        if (l == d.Left && r != d.Right)
            ScaleAxis(0, l, f, l);
        else if (r == d.Right && d.Left != l)
            ScaleAxis(0, l, f, d.Left);
    }
    if (Height != 0) {
        const double f = static_cast<double>(d.height()) / Height;
        if (t == d.Top && b != d.Bottom)
            ScaleAxis(1, t, f, t);
        else if (b == d.Bottom && d.Top != t)
            ScaleAxis(1, t, f, d.Top);
    }
    TPriBase::ApplyDrag(pageSize, viewSize);
}
