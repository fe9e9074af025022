#pragma once

#include "objects/PriBase.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// The private clipboard block that carries print objects between pages, documents and
// running instances: magic, object count, then each object as its kind code and the
// record it writes itself (template version 11, no length), then an end marker. Origins
// are relative to the first object written, so a paste can put the set anywhere. A group
// is followed by its members, depth first, as in template files.
//
// Records carry no length, so one unreadable record leaves everything after it
// unplaceable: the reader takes a block whole or not at all.
class TClipboardBlock {
public:
    static constexpr std::int32_t kMagic = 0xFFFF;
    static constexpr std::int32_t kEndMarker = 0xFFFE;
    // Groups nested deeper than this are taken for damage.
    static constexpr int kMaxGroupDepth = 256;

    // What a copy of `selection` writes, in order: each live object, a group followed by its
    // live members, depth first.
    static std::vector<TPriBase*> CopyList(const std::vector<TPriBase*>& selection);

    // The block for `selection`. False, with `out` empty, when there is nothing to copy or
    // an object cannot write its record. The objects are left exactly as they were.
    static bool Write(const std::vector<TPriBase*>& selection, QByteArray& out);

    enum TStatus : std::uint8_t {
        stOk,         // every announced object was read
        stWrongMagic, // not a block of ours
        stDamaged,    // ends early, an unknown kind, an unreadable record, broken group counts
    };
    struct TResult {
        TStatus Status = stOk;
        // Top-level objects with their members attached; origins still relative. Empty
        // unless Status is stOk.
        std::vector<std::unique_ptr<TPriBase>> Objects;
        QString Detail; // what went wrong, for logs (English)
    };
    // Never throws and never allocates for a length the bytes cannot back. Bytes after the
    // last record (the end marker, padding of the carrier) are not looked at.
    static TResult Read(QByteArrayView bytes);
};
