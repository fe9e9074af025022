#include "canvas/commands/GestureCommands.h"

#include "document/PriDocument.h"
#include "document/UndoStep.h"
#include "objects/PriLine.h"

namespace cmd {

namespace {

// What every changed object needs after its geometry moved in layout pixels.
void settle(TPriDocument& doc, TPriBase& o) {
    o.ScreenToMm(doc.PageSize(), TPriDocument::ScreenInch());
    o.EndDrag(nullptr);
    o.UpdateHandles();
}

bool isLine(const TPriBase* o) { return o && o->ObjectNum() == OBJECT_LINE; }

} // namespace

void MoveObjects(TPriDocument& doc, const std::vector<TPriBase*>& objects, QPoint offset) {
    TUndoStep step(doc, TUndoKind::Move);
    step.SkipRedraw(); // the gesture draws once it has put its own state back
    for (TPriBase* o : objects) {
        if (o->LockCheck)
            continue;
        step.Snapshot(o);
        const QPoint before(o->Left, o->Top);
        o->MoveBy(offset);
        if (QPoint(o->Left, o->Top) == before) {
            // A click that did not move it (or a move the page refused) is no reason to
            // round its stored places through the screen's pixels.
            o->EndDrag(nullptr);
            o->UpdateHandles();
            continue;
        }
        settle(doc, *o);
    }
}

void ResizeObjects(TPriDocument& doc, const std::vector<TPriBase*>& objects, QPoint viewSize) {
    TUndoStep step(doc, TUndoKind::Resize);
    step.SkipRedraw();
    for (TPriBase* o : objects) {
        if (isLine(o) || o->LockCheck)
            continue;
        step.Snapshot(o);
        o->ApplyDrag(doc.PageSize(), viewSize);
        settle(doc, *o);
    }
}

void MoveLineEnds(TPriDocument& doc, const std::vector<TPriBase*>& objects, int handle,
                  const std::function<QPoint(const TPriLine&)>& offset) {
    TUndoStep step(doc, TUndoKind::Resize);
    step.SkipRedraw();
    for (TPriBase* o : objects) {
        auto* line = isLine(o) ? dynamic_cast<TPriLine*>(o) : nullptr;
        if (!line || o->LockCheck)
            continue;
        const QPoint by = offset(*line);
        step.Snapshot(o);
        line->MoveEnd(handle, by);
        settle(doc, *o);
    }
}

void EndTurnOrTableDrag(TPriDocument& doc, TPriBase* table) {
    TUndoStep step(doc, TUndoKind::TurnOrTable);
    step.SkipRedraw();
    if (table && table->ObjectNum() == OBJECT_TABLE && !table->LockCheck) {
        step.Snapshot(table, TUndoKind::Resize);
        table->UpdateHandles();
    }
}

} // namespace cmd
