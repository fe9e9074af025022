/*
 * Writes and reads the clipboard block of print objects. Write flattens the selection, then writes
 * each object with its origin moved temporarily to be relative to the first object, using
 * OriginRestore so the objects get their positions back even when a record fails or throws. Read
 * checks the magic, reads the announced records, rebuilds group nesting through TPriGroup::Renest
 * and turns every failure into stDamaged with a detail, dropping whatever was read.
 */
#include "store/ClipboardBlock.h"

#include "objects/ObjectFactory.h"
#include "objects/PriEffectLabel.h"
#include "objects/PriGroup.h"
#include "store/TemplateFormat.h"
#include "io/PriStream.h"

#include <algorithm>
#include <exception>
#include <limits>

namespace {

// Puts the origins written relative back when the write is done, however it ends. A
// turned label's anchor is written relative with its origin, so that a paste puts it
// where the pasted bounds go.
class OriginRestore {
public:
    // Example: with base (50, 30) an object at (80, 45) is written at (30, 15), and the first
    // object always at (0, 0).
    void shift(TPriBase* o, QPoint base) {
        Saved saved{o, o->GetMmOrigin(), {}};
        if (const auto* turned = dynamic_cast<const TPriEffectLabel*>(o))
            saved.anchor = QPoint(turned->MmAnchorX, turned->MmAnchorY);
        mSaved.push_back(saved);
        ShiftMmOrigin(*o, -base);
    }
    // Undoes the most recent shift only; each shift is paired with one restoreLast, and the
    // destructor restores anything still saved when SaveToStream throws.
    void restoreLast() {
        const Saved& s = mSaved.back();
        s.object->SetMmOrigin(s.origin);
        if (auto* turned = dynamic_cast<TPriEffectLabel*>(s.object)) {
            turned->MmAnchorX = s.anchor.x();
            turned->MmAnchorY = s.anchor.y();
        }
        mSaved.pop_back();
    }
    ~OriginRestore() {
        while (!mSaved.empty())
            restoreLast();
    }

private:
    struct Saved {
        TPriBase* object;
        QPoint origin;
        QPoint anchor;
    };
    std::vector<Saved> mSaved;
};

// Thrown only inside Read and caught there, so it never leaves this file.
struct Damage {
    QString detail;
};

} // namespace

std::vector<TPriBase*> TClipboardBlock::CopyList(const std::vector<TPriBase*>& selection) {
    return TPriGroup::Flatten(selection, TPriGroup::TWalk::Live);
}

bool TClipboardBlock::Write(const std::vector<TPriBase*>& selection, QByteArray& out) {
    out.clear();
    const std::vector<TPriBase*> list = CopyList(selection);
    if (list.empty())
        return false;
    QByteArray bytes;
    TStreamWriter w(bytes);
    try {
        // Taken before any shift, so every object is measured against the first object's real
        // origin.
        const QPoint base = list.front()->GetMmOrigin();
        w.writeInt32(kMagic);
        w.writeInt32(static_cast<std::int32_t>(list.size()));
        OriginRestore restore;
        for (TPriBase* o : list) {
            w.writeInt32(o->ObjectNum());
            restore.shift(o, base);
            const bool written = o->SaveToStream(w, tda::kVersion);
            restore.restoreLast();
            // Returning here leaves `out` as cleared at the start.
            if (!written)
                return false;
        }
        w.writeInt32(kEndMarker);
    } catch (const std::exception&) {
        return false;
    }
    // `out` is set only once the whole block has been written.
    out = std::move(bytes);
    return true;
}

TClipboardBlock::TResult TClipboardBlock::Read(QByteArrayView bytes) {
    TResult result;
    TStreamReader r(bytes.data(), bytes.size());
    // Fewer than four bytes counts as a wrong magic number, not as damage.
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
            // Only the low eight bits of the kind choose the object; the damage detail reports the
            // full value.
            std::unique_ptr<TPriBase> object = CreateObjectByKind(kind & 0xFF);
            if (!object)
                throw Damage{QStringLiteral("unknown object kind %1 at byte %2").arg(kind).arg(at)};
            if (!object->LoadFromStream(r, tda::kVersion))
                throw Damage{QStringLiteral("record of object kind %1 at byte %2 cannot be read").arg(kind & 0xFF).arg(at)};
            flat.push_back(std::move(object));
        }
        // Renest attaches members to their groups and treats nesting deeper than kMaxGroupDepth as
        // damage.
        result.Objects = TPriGroup::Renest(std::move(flat), kMaxGroupDepth);
    } catch (const TPriGroup::ERenestError& e) {
        result.Status = stDamaged;
        result.Detail = e.Detail;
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
    // Any failure discards the objects already read, so a block is taken whole or not at all.
    if (result.Status != stOk)
        result.Objects.clear();
    return result;
}
