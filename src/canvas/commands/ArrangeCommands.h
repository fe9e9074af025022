#pragma once

class TEditHost;
class TPriDocument;
class TPriBase;

// Stacking order and groups. The page's object list is the stacking order, first at the
// back.
namespace cmd {

enum class TStackMove : unsigned char { ToFront, Forward, ToBack, Backward };
// The unlocked selected objects to the top, one up, to the bottom, one down, keeping their
// order among themselves and the order of everything else; one up or down never passes
// another moving object. One step even when nothing could move; nothing outside layout
// mode.
void Restack(TEditHost& host, TStackMove move);
// The live selected objects of the page become one group on top of the page, selected and
// leading, its members in their stacking order and at their stored places; one step. "グループ追加失敗" when there is nothing to group.
void GroupSelection(TEditHost& host);
// `object`, when a live group of the page, gives its members back right above its place,
// all selected; one step. Nothing for any other object.
void Ungroup(TEditHost& host, TPriBase* object);

} // namespace cmd
