#pragma once

class TEditHost;
class TPriBase;

namespace cmd {

// "カレンダー修正": the calendar dialog on a copy of the calendar; on confirmation the
// custom colours are replaced and the object takes the copy's settings and font, its month
// rebuilt, as one undoable step. Nothing for a locked or deleted object or another kind.
void EditCalendar(TEditHost& host, TPriBase* object);

} // namespace cmd
