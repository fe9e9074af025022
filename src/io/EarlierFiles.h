#pragma once

#include <QString>
#include <QStringList>

// Earlier copies of the program wrote into the program folder (numbered templates in
// "userdata", printer profiles in "printprofile") and kept the settings below the documents
// folder. The first start of this copy moves them to the user's folders (UserFolders.h),
// once per account: a note in the state folder says it was done.
namespace userfolders {

struct TMoveReport {
    bool Ran = false;   // false when an earlier start had already moved them
    QStringList Moved;  // "FROM → TO", one a line of the message that says so
    QStringList Failed; // "PATH: reason"
    bool Any() const { return !Moved.isEmpty() || !Failed.isEmpty(); }
};

// Files that already exist in the user's folders win: the older ones are left where they
// are. A file that cannot be removed from a read-only program folder is copied, and the
// copy counts as moved. The history database is copied when the user has none, silently:
// it may be the one the program ships, which is no earlier copy's doing.
TMoveReport MoveEarlierFiles(const QString& programFolder, const QString& documentsFolder);

// The message that tells the user what moved and what could not (empty when nothing did).
QString MoveMessage(const TMoveReport& report);

} // namespace userfolders
