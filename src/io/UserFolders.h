#pragma once

#include <QString>

// The folders of the user's own account, where everything the program writes goes; the
// program folder (objects/ProgramFolder) is only ever read, so an installed copy works for
// every account from a folder none of them may write.
//
// Each root follows the XDG base directory variables (XDG_CONFIG_HOME, XDG_DATA_HOME,
// XDG_STATE_HOME, XDG_CACHE_HOME) through QStandardPaths, with their usual defaults below
// HOME; tests and trials move them with those variables and nothing else. The documents
// folder may be moved with SORVELA_DOCUMENTS. Paths come without a trailing '/'; nothing is
// made until asked (MakePrivateFolder).
namespace userfolders {

// ~/.config/sorvela: settings.ini and the printer profiles the user edits.
QString ConfigFolder();
// ~/.local/share/sorvela: numbered templates and the history database.
QString DataFolder();
// ~/.local/state/sorvela: what must survive the process but is no document of the user's
// (recovery copies of unsaved work).
QString StateFolder();
// ~/.cache/sorvela: what may be thrown away at any time.
QString CacheFolder();
// The user's documents folder: templates saved by name and their catalogue pictures live
// below it, where the user sees them.
QString DocumentsFolder();

QString SettingsFile();         // ConfigFolder()/settings.ini
QString PrinterProfileFolder(); // ConfigFolder()/printprofile
QString HistoryDatabaseFile();  // DataFolder()/history.db
QString NumberedFolder();       // DataFolder()/userdata, one sub-folder per series letter
QString RecoveryFolder();       // StateFolder()/recovery
// Page files of a print and scan hand-offs, which can hold a merge's addresses:
// CacheFolder()/temp. Made on demand and private to the user.
QString SpoolFolder();

// Makes `folder` and any missing parents, each new one readable by the user alone (0700).
// False when it is not a folder afterwards; `why` then names the folder and the system's
// reason.
bool MakePrivateFolder(const QString& folder, QString* why = nullptr);

} // namespace userfolders
