#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The mark that a template is open for editing, as office suites leave it: a file
// ".~lock.NAME#" beside the template holding one line "user,host,time,process id". Another
// copy of the program (this account's or another's, on this machine or over a shared
// folder) finds it and can say who edits the file. A mark whose process is gone from this
// machine is stale and ignored; one from another machine is taken as live.
class TEditLock {
public:
    struct THolder {
        QString User;
        QString Host;
        QDateTime Since;
        qint64 Pid = 0;
    };

    TEditLock() = default;
    ~TEditLock() { Release(); }
    TEditLock(const TEditLock&) = delete;
    TEditLock& operator=(const TEditLock&) = delete;

    static QString LockPath(const QString& file);
    // Who edits `file` now, other than this process; nothing when nobody does or the mark
    // is stale or unreadable.
    static std::optional<THolder> OtherHolder(const QString& file);

    // Marks `file` as edited by this process, letting go of any file marked before. A
    // folder that cannot be written (a shipped template) takes no mark, and that is no
    // error: such a file is never saved in place either.
    void Hold(const QString& file);
    // Removes the mark when it is still this process's (someone who opened the file
    // anyway may have put theirs in its place).
    void Release();
    QString File() const { return mFile; }

private:
    QString mFile;
};
