#pragma once

#include "document/UndoList.h"

#include <QString>

class TEditHost;
class TPriDocument;

// The selection commands of the edit menu, its keys and the font boxes, in layout mode.
// Each undoable one is one step through TUndoStep.
namespace cmd {

// Deletion and cut: every unlocked selected object is hidden (deleted for undo) as one
// step of `kind`, the selection is dropped and no object leads the gesture. Locked
// objects stay where they are, unselected like the rest. False, with nothing changed,
// when every selected object is locked.
bool HideSelection(TEditHost& host, TUndoKind kind);
// Selects every live object of the page, locked ones too, the first leading.
void SelectAll(TEditHost& host);
// Moves the selection to the live object `step` places before or after the first selected
// one in page order, wrapping around; with nothing selected the first object is chosen.
void MoveFocus(TEditHost& host, int step);

// Font boxes: every unlocked selected label, field and turned label takes the face, the
// size in points, the style (0 regular, 1 bold, 2 italic, 3 both) or, turned labels only,
// the width ratio, and is laid out again; one step. Values out of range change nothing.
void SetFontName(TPriDocument& doc, const QString& name);
void SetFontSize(TPriDocument& doc, int points);
void SetFontStyle(TPriDocument& doc, int style);
void SetTextWidth(TPriDocument& doc, double ratio);

} // namespace cmd
