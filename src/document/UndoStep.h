#pragma once

#include "document/PriDocument.h"
#include "document/UndoList.h"

class TPriBase;

// The one way an undoable edit is made. The step commits the document's pending step
// (made permanent, deleted objects freed), takes the snapshots the edit asks for before
// each object changes, and when it goes out of scope — however the edit ends, an exception
// included — records its kind and has the page drawn again. An edit that touched nothing
// under OnFirstSnapshot leaves the pending step, the kind and the page alone.
//
//     TUndoStep step(doc, TUndoKind::Property);
//     for (TPriBase* o : doc.Selection()) {
//         step.Snapshot(o);
//         o->LockCheck = true;
//     }
class TUndoStep {
public:
    enum class TStart : std::uint8_t {
        Now,             // the step stands even when nothing is snapshotted (a move by nothing)
        OnFirstSnapshot, // nothing happens until the first object is snapshotted
    };
    TUndoStep(TPriDocument& document, TUndoKind kind, TStart start = TStart::Now);
    ~TUndoStep();
    TUndoStep(const TUndoStep&) = delete;
    TUndoStep& operator=(const TUndoStep&) = delete;

    // Before `object` (of the current page) changes: a copy in the step's copy mode, or in
    // the one of `copyAs` (a cut keeps deletion copies).
    void Snapshot(TPriBase* object);
    void Snapshot(TPriBase* object, TUndoKind copyAs);
    // Commits the pending step now, if the step has not begun yet.
    void Begin();
    bool Begun() const { return mBegun; }
    // The caller draws the page itself afterwards.
    void SkipRedraw() { mRedraw = false; }

private:
    TPriDocument& mDocument;
    TUndoKind mKind;
    bool mBegun = false;
    bool mRedraw = true;
};

// One property edit over the selection: every selected object of kind T that may be
// edited (unlocked, not pending deletion) is snapshotted, then handed to `change`.
template <typename T, typename F>
void ChangeSelected(TPriDocument& doc, F&& change) {
    TUndoStep step(doc, TUndoKind::Property, TUndoStep::TStart::OnFirstSnapshot);
    for (TPriBase* o : doc.Selection()) {
        auto* object = dynamic_cast<T*>(o);
        if (!object || object->LockCheck || object->UndoCheck)
            continue;
        step.Snapshot(object);
        change(*object);
    }
}
