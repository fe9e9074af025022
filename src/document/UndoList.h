#pragma once

#include "objects/PriBase.h"

#include <cstdint>
#include <memory>
#include <vector>

class TPriData;

// Whether the recorded step stands (undo would revert it) or has been reverted (undo would
// apply it again).
enum TUndoState : std::uint8_t { usNone, usReverse, usEnter };

// The kinds of undoable edit. The numbers are the ones the step has always carried.
enum class TUndoKind : std::uint8_t {
    None = 0,
    Delete = 1,
    Cut = 3,         // snapshots are deletion copies
    Paste = 4,
    ZOrder = 5,
    Move = 6,
    Resize = 7,      // handle drags, line ends, table line drags
    Add = 8,
    Property = 9,    // lock, print flag, pen and brush, font, text, dialogs, picture settings
    TurnOrTable = 10, // the turn of an effect label, a table line drag
    Group = 11,
    Ungroup = 12,
};

// What the undo model needs of the canvas besides the page.
class TUndoHost {
public:
    // Drops the whole selection (handles off).
    virtual void DeselectAll() = 0;
    // Adds a page object to the selection with its handles.
    virtual void SelectObject(TPriBase* object) = 0;
    // Called right before `object` (a page object, perhaps a group with its members) is
    // freed: every reference the canvas keeps to it must go.
    virtual void ForgetObject(TPriBase* object) = 0;

protected:
    ~TUndoHost() = default;
};

// The one undoable step of a page: copies of the objects the last edit touched, the kind of
// that edit and whether it stands or has been reverted.
//
// Calling order of every undoable edit: Commit; then TakeSnapshot of each object before it
// changes (for paste and add after the object is complete, with ListNum its future index);
// then the change; then SetKind. Edits do not call these themselves: TUndoStep does it for
// them. Kinds and their copies:
//   1 delete, 3 cut           geometry  objects stay in the page hidden by UndoCheck
//   4 paste, 8 add            full      the new objects are in the page at their ListNum
//   5 z-order                 geometry  each moved object carries a Tag no other has
//   6 move, 7 resize          geometry  a group's members follow it, depth first
//   9 property change         full
//   10 rotation, table line   geometry
//   11 group                  geometry  one snapshot per member, in member order, with its
//                                       former index; the group is the page's last object
//   12 ungroup                geometry  the group first, then each member with its new
//                                       index; the members have moved out of the group into
//                                       the page right above it, and the group stays in the
//                                       page hidden and empty until the commit frees it
// Every page walk skips objects with UndoCheck set; only the commit frees them.
class TUndoList {
public:
    TUndoList();
    ~TUndoList();
    TUndoList(const TUndoList&) = delete;
    TUndoList& operator=(const TUndoList&) = delete;

    // True for the kinds whose snapshots hold geometry only.
    static bool GeometryOnly(TUndoKind kind);

    TUndoKind Kind() const { return mKind; }
    void SetKind(TUndoKind kind) { mKind = kind; }
    TUndoState State() const { return mState; }
    // Anything to revert or re-apply (the undo command is enabled by it).
    bool CanUndo() const { return !mSnapshots.empty(); }
    const std::vector<std::unique_ptr<TPriBase>>& Snapshots() const { return mSnapshots; }

    // Appends a copy of `object` made by its kind code in the copy mode of `kind`; for a
    // move or resize of a group its members follow, depth first. A kind code the factory
    // does not know gets no copy. The step is then in effect (usReverse).
    void TakeSnapshot(TUndoKind kind, const TPriBase& object);
    // Makes the step permanent on `page` (the page it was recorded on; null when there is
    // none): deleted objects, reverted additions and the shell of an ungrouped or
    // ungrouped-back group are freed, the page renumbered. Then nothing is recorded.
    void Commit(TPriData* page, TUndoHost& host);
    // Reverts the step when it is in effect, else re-applies it, and flips the state.
    // Returns whether the page changed (the caller redraws it). Kind 0 does nothing.
    bool Undo(TPriData& page, TUndoHost& host);
    // Frees every snapshot; kind and state are left as they are.
    void FreeSnapshots();
    // Forgets the step without touching any page (the document is being replaced).
    void Clear();

private:
    void RevertOrApplyZOrder(TPriData& page, TUndoHost& host);
    void RevertGroup(TPriData& page, TUndoHost& host);
    void ApplyGroup(TPriData& page, TUndoHost& host);
    void RevertUngroup(TPriData& page, TUndoHost& host);
    void ApplyUngroup(TPriData& page, TUndoHost& host);
    void ExchangeAll(TPriData& page, TUndoHost& host);

    std::vector<std::unique_ptr<TPriBase>> mSnapshots;
    TUndoKind mKind = TUndoKind::None;
    TUndoState mState = usNone;
};
