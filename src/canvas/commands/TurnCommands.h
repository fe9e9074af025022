#pragma once

#include <QPoint>

class TPriBase;
class TPriDocument;

// The turn of an effect label with its turning handle, as the mouse drives it.
namespace cmd {

// The pointer moved to `layoutPoint` while the turning handle of `object` is held;
// anything but an effect label is left alone.
void FollowTurn(TPriBase* object, QPoint layoutPoint);
// The handle was let go: one step of kind TurnOrTable that holds the label as it was
// (angle, anchor and bounds), so undo turns it back; the label takes the followed angle
// and is laid out again at the screen resolution. A locked label or another kind only
// closes the pending step, as any gesture's end does.
void EndTurn(TPriDocument& doc, TPriBase* object);

} // namespace cmd
