#include "document/UndoStep.h"

#include "document/PriDocument.h"

#include <exception>

TUndoStep::TUndoStep(TPriDocument& document, TUndoKind kind, TStart start) : mDocument(document), mKind(kind) {
    if (start == TStart::Now)
        Begin();
}

TUndoStep::~TUndoStep() {
    if (!mBegun)
        return;
    // Whatever was snapshotted has changed, or may have: the step must be there to undo it.
    mDocument.SetUndoKind(mKind);
    if (!mRedraw)
        return;
    try {
        mDocument.Changed();
    } catch (const std::exception&) {
        // The step is recorded; a page that cannot be drawn now is drawn by the next paint.
    }
}

void TUndoStep::Begin() {
    if (mBegun)
        return;
    mDocument.CommitUndo();
    mBegun = true;
}

void TUndoStep::Snapshot(TPriBase* object) { Snapshot(object, mKind); }

void TUndoStep::Snapshot(TPriBase* object, TUndoKind copyAs) {
    Begin();
    mDocument.TakeSnapshot(copyAs, object);
}
