#include "canvas/commands/TurnCommands.h"

#include "document/PriDocument.h"
#include "document/UndoStep.h"
#include "objects/PriEffectLabel.h"

namespace cmd {

namespace {

TPriEffectLabel* turnedLabel(TPriBase* object) {
    return object && object->ObjectNum() == OBJECT_EFFECTLABEL ? dynamic_cast<TPriEffectLabel*>(object) : nullptr;
}

} // namespace

void FollowTurn(TPriBase* object, QPoint layoutPoint) {
    if (TPriEffectLabel* label = turnedLabel(object); label && !label->LockCheck)
        label->TurnTo(layoutPoint);
}

void EndTurn(TPriDocument& doc, TPriBase* object) {
    TUndoStep step(doc, TUndoKind::TurnOrTable);
    step.SkipRedraw(); // the gesture draws once it has put its own state back
    TPriEffectLabel* label = turnedLabel(object);
    if (!label)
        return;
    if (label->LockCheck || !label->Turning) {
        label->Turning = false;
        return;
    }
    // The step's copies hold geometry, and a turned label's geometry is its anchor and
    // angle as well as its bounds: undo brings the old angle back.
    step.Snapshot(label);
    label->ApplyTurn();
    label->Relayout(TPriDocument::ScreenInch(), false);
}

} // namespace cmd
