#include "store/ClipboardBlock.h"

#include "objects/ObjectFactory.h"
#include "objects/PriGroup.h"
#include "store/TemplateFormat.h"
#include "io/PriStream.h"

#include <algorithm>
#include <exception>
#include <limits>

namespace {

int saturated(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Puts the origins written relative back when the write is done, however it ends.
class OriginRestore {
public:
    void shift(TPriBase* o, QPoint base) {
        mSaved.push_back({o, o->GetMmOrigin()});
        o->MmLeft = saturated(std::int64_t{o->MmLeft} - base.x());
        o->MmTop = saturated(std::int64_t{o->MmTop} - base.y());
    }
    void restoreLast() {
        mSaved.back().first->SetMmOrigin(mSaved.back().second);
        mSaved.pop_back();
    }
    ~OriginRestore() {
        while (!mSaved.empty())
            restoreLast();
    }

private:
    std::vector<std::pair<TPriBase*, QPoint>> mSaved;
};

struct Damage {
    QString detail;
};

// Gives every group the objects that follow it, as many as its record announced, depth
// first, with its own stack so nesting costs no recursion.
std::vector<std::unique_ptr<TPriBase>> nest(std::vector<std::unique_ptr<TPriBase>> flat) {
    std::vector<std::unique_ptr<TPriBase>> top;
    struct Open {
        TPriGroup* group;
        int wanted;
    };
    std::vector<Open> open;
    size_t next = 0;
    auto openGroup = [&open](TPriBase* object) {
        auto* g = dynamic_cast<TPriGroup*>(object);
        if (!g)
            return;
        if (g->Count() < 0)
            throw Damage{QStringLiteral("group announces %1 members").arg(g->Count())};
        if (open.size() >= static_cast<size_t>(TClipboardBlock::kMaxGroupDepth))
            throw Damage{QStringLiteral("groups nested deeper than %1 levels").arg(TClipboardBlock::kMaxGroupDepth)};
        open.push_back({g, g->Count()});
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
                throw Damage{QStringLiteral("group announces %1 members but the block ends after %2")
                                 .arg(g.wanted)
                                 .arg(g.group->GroupList().size())};
            TPriBase* member = flat[next].get();
            g.group->AddMember(std::move(flat[next++]));
            openGroup(member);
        }
    }
    return top;
}

} // namespace

std::vector<TPriBase*> TClipboardBlock::CopyList(const std::vector<TPriBase*>& selection) {
    std::vector<TPriBase*> list;
    struct Walk {
        const std::vector<std::unique_ptr<TPriBase>>* members;
        size_t next;
    };
    std::vector<Walk> stack;
    auto take = [&](TPriBase* o) {
        if (!o || o->UndoCheck)
            return;
        list.push_back(o);
        if (const auto* g = dynamic_cast<const TPriGroup*>(o))
            stack.push_back({&g->GroupList(), 0});
    };
    for (TPriBase* o : selection) {
        take(o);
        while (!stack.empty()) {
            Walk& w = stack.back();
            if (w.next >= w.members->size()) {
                stack.pop_back();
                continue;
            }
            take((*w.members)[w.next++].get());
        }
    }
    return list;
}

bool TClipboardBlock::Write(const std::vector<TPriBase*>& selection, QByteArray& out) {
    out.clear();
    const std::vector<TPriBase*> list = CopyList(selection);
    if (list.empty())
        return false;
    QByteArray bytes;
    TStreamWriter w(bytes);
    try {
        const QPoint base = list.front()->GetMmOrigin();
        w.writeInt32(kMagic);
        w.writeInt32(static_cast<std::int32_t>(list.size()));
        OriginRestore restore;
        for (TPriBase* o : list) {
            w.writeInt32(o->ObjectNum());
            restore.shift(o, base);
            const bool written = o->SaveToStream(w, tda::kVersion);
            restore.restoreLast();
            if (!written)
                return false;
        }
        w.writeInt32(kEndMarker);
    } catch (const std::exception&) {
        return false;
    }
    out = std::move(bytes);
    return true;
}

TClipboardBlock::TResult TClipboardBlock::Read(QByteArrayView bytes) {
    TResult result;
    TStreamReader r(bytes.data(), bytes.size());
    if (r.remaining() < 4 || r.readInt32() != kMagic) {
        result.Status = stWrongMagic;
        result.Detail = QStringLiteral("not an object block (wrong magic number)");
        return result;
    }
    std::vector<std::unique_ptr<TPriBase>> flat;
    try {
        const std::int32_t count = r.readInt32();
        if (count < 0)
            throw Damage{QStringLiteral("negative object count %1").arg(count)};
        // No room is reserved for the count: every record takes bytes, so a count the data
        // cannot back runs out of data long before it runs out of memory.
        for (std::int32_t i = 0; i < count; ++i) {
            const qsizetype at = r.position();
            const std::int32_t kind = r.readInt32();
            std::unique_ptr<TPriBase> object = CreateObjectByKind(kind & 0xFF);
            if (!object)
                throw Damage{QStringLiteral("unknown object kind %1 at byte %2").arg(kind).arg(at)};
            if (!object->LoadFromStream(r, tda::kVersion))
                throw Damage{QStringLiteral("record of object kind %1 at byte %2 cannot be read").arg(kind & 0xFF).arg(at)};
            flat.push_back(std::move(object));
        }
        result.Objects = nest(std::move(flat));
    } catch (const Damage& d) {
        result.Status = stDamaged;
        result.Detail = d.detail;
    } catch (const EStreamError&) {
        result.Status = stDamaged;
        result.Detail = QStringLiteral("block ends early at byte %1").arg(r.position());
    } catch (const std::exception& e) {
        result.Status = stDamaged;
        result.Detail = QString::fromUtf8(e.what());
    }
    if (result.Status != stOk)
        result.Objects.clear();
    return result;
}
