#pragma once

#include <QString>

// The folder this user's own program data is written to: the numbering history and the
// templates saved under numbers. The user's data folder (XDG_DATA_HOME, else
// ~/.local/share) with "Sorvela" below it, whichever program or library asks. Ends in '/'.
// Every path below it is built from here, so the folder can be moved in one place.
QString UserDataFolder();

// UserDataFolder() + "settings/history.db": the numbering series and the history rows.
QString HistoryDatabasePath();
// UserDataFolder() + "userdata/": numbered templates, one sub-folder per series letter.
QString NumberedTemplateFolder();
