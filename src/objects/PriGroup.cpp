#include "objects/PriGroup.h"

#include "store/io/PriStream.h"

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
