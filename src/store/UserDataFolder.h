#pragma once

#include <QString>

// The folder this user's own program data is written to: the numbering history and the
// templates saved under numbers (userfolders::DataFolder). Ends in '/'.
QString UserDataFolder();

// The numbering series and the history rows (userfolders::HistoryDatabaseFile).
QString HistoryDatabasePath();
// UserDataFolder() + "userdata/": numbered templates, one sub-folder per series letter.
QString NumberedTemplateFolder();
