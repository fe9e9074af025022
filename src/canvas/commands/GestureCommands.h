#pragma once

#include <QPoint>

#include <functional>
#include <vector>

class TPriBase;
class TPriDocument;
class TPriLine;

// What the end of a mouse gesture changes, as one step each: the mouse code works out
// where things go, these make the change undoable.
namespace cmd {

// Every unlocked object of `objects` moved by `offset` (layout px), its 0.1 mm values and
// handles brought up to date and its drag frame dropped; an object that did not move keeps
// its 0.1 mm values. One step even when nothing moved.
void MoveObjects(TPriDocument& doc, const std::vector<TPriBase*>& objects, QPoint offset);
// Every unlocked object of `objects` but lines takes the drag frame its handle drag left
// (layout px). One step.
void ResizeObjects(TPriDocument& doc, const std::vector<TPriBase*>& objects, QPoint viewSize);
// Every unlocked line of `objects` has the end `handle` grabbed moved by what `offset`
// gives for it (layout px). One step of kind Resize.
void MoveLineEnds(TPriDocument& doc, const std::vector<TPriBase*>& objects, int handle,
                  const std::function<QPoint(const TPriLine&)>& offset);
// A turn of an effect label or a table line drag ended: one step of its own kind; an
// unlocked table gets a geometry copy first. Null for a turn.
void EndTurnOrTableDrag(TPriDocument& doc, TPriBase* table);

} // namespace cmd
