#pragma once

#include "io/TempCleanup.h"

#include <QString>
#include <QTemporaryDir>

// A private folder in the user's spool folder (userfolders::SpoolFolder, below the cache
// folder) for one print's spooled pages or jobs. Its name
// carries the run's process id ("sorvela-print-PID-XXXXXX"), so that what a killed run left
// is swept by the next one; a SIGTERM or SIGINT removes it on the way out.
class TSpoolFolder {
public:
    // `kind`: "print" for page files, "job" for printer jobs. A folder that cannot be made
    // raises EPrinterError with the folder and the system's reason.
    explicit TSpoolFolder(const QString& kind);
    QString path() const { return mDir.path(); }
    QString filePath(const QString& name) const { return mDir.filePath(name); }

private:
    QString mWhy; // before mDir: the reason the spool folder could not be made
    QTemporaryDir mDir;
    io::TTempGuard mGuard;
};
