#include "store/UserDataFolder.h"

#include "io/UserFolders.h"

// The user's folders are named in one place; these keep the names the history code uses.
QString UserDataFolder() { return userfolders::DataFolder() + QLatin1Char('/'); }

QString HistoryDatabasePath() { return userfolders::HistoryDatabaseFile(); }

QString NumberedTemplateFolder() { return userfolders::NumberedFolder() + QLatin1Char('/'); }
