#pragma once

#include "document/PriDocument.h"

#include <QDateTime>
#include <QString>

#include <vector>

// A recovery copy of the document a window has open, in the user's state folder
// (userfolders::RecoveryFolder): the template as "PID.tda" and what the copy is of as
// "PID.info" (the original file, the time), named after the process that writes them. A
// run that ends cleanly removes its own; the copies of a run that is gone (killed, crashed,
// logged out) are what the next start offers back. The user's own file is never written.
class TRecoveryFile {
public:
    struct TLeftover {
        QString File;         // the recovery template
        QString OriginalPath; // the template it is a copy of; empty for a new document
        QDateTime Saved;      // when the copy was written
    };

    TRecoveryFile();
    // Writes the copy (through io::WriteFileAtomically, so an older copy stays whole until
    // the new one is complete). False with the reason in `why`.
    bool Write(TPriDocument& doc, const TRect& margins, const QString& originalPath, QString* why = nullptr);
    // Removes this run's copy: the document was saved, or the window closed cleanly.
    void Discard();
    bool Exists() const;
    QString Path() const { return mTemplate; }

    // The copies of runs that have ended, newest first. A copy whose note or template is
    // missing or unreadable is not listed.
    static std::vector<TLeftover> Leftovers();
    static void Remove(const TLeftover& leftover);

private:
    QString mTemplate;
    QString mInfo;
};
