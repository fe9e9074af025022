#pragma once

class TPriBase;

namespace document {

// What an object of a kind needs, besides its layout pixels and handles, before a page it
// was read into can be drawn: its stored picture adjustments worked out again, a month
// built from the holiday list, and the like. The one place a kind's load-time needs go;
// every entrance that loads a template (the window, the tools, printing, thumbnails) gets
// its objects through here, so a kind readied here draws alike on all of them.
//
// Called by the document for every live object of every page, members of groups
// included, after the object has been laid out at the document's page size. It must
// draw less rather than fail: a missing resource leaves the object as it was read.
void ReadyAfterLoad(TPriBase& object);

} // namespace document
