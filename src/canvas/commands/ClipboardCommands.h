#pragma once

#include <QString>

class TEditHost;

// Cut, copy and paste of objects through the system clipboard, in layout mode. Objects
// travel in our own format under the name other instances look for; text and pictures
// from other programs become a label and an image.
namespace cmd {

// The private format objects travel in.
QString ClipboardFormat();
// The clipboard offers anything at all.
bool ClipboardHasData();
// Puts the selection (groups with their members) on the clipboard; with `cut` the
// unlocked ones then go as one step. False when nothing was written.
bool CopySelection(TEditHost& host, bool cut);
// Places what the clipboard holds at the host's paste point as one step and selects it:
// our objects, plain text as a label, a picture as an image. A damaged block of ours
// gives message 7 and nothing. True when anything was placed.
bool Paste(TEditHost& host);

} // namespace cmd
