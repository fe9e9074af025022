#pragma once

#include <QString>

// Temporary files and folders that must not outlive the run that made them: half-written
// outputs and spooled pages, which can hold a merge's addresses.
//
// While registered, a temporary is removed when SIGTERM, SIGINT or SIGHUP ends the process
// (the signal then ends it as it would have); this is installed only where nothing else
// handles those signals. What a crash or SIGKILL leaves is swept by the next run: names
// carry the process id of their run, and a leftover whose run has ended, or that nobody has
// touched for a day, goes.
namespace io {

enum class TTempKind { File, Folder };

// Returns a slot to hand back to Forget(), or -1 when every slot is taken (the temporary is
// then only swept by a later run). Folders are emptied one level deep and removed.
int RememberTemporary(const QByteArray& localPath, TTempKind kind);
void ForgetTemporary(int slot);

// Ties a registration to a scope.
class TTempGuard {
public:
    TTempGuard() = default;
    TTempGuard(const QString& path, TTempKind kind);
    ~TTempGuard();
    TTempGuard(const TTempGuard&) = delete;
    TTempGuard& operator=(const TTempGuard&) = delete;
    void Reset(const QString& path, TTempKind kind);

private:
    int mSlot = -1;
};

// A file or folder name of this run's: `prefix` + pid + `suffix`.
QString RunName(const QString& prefix, const QString& suffix);

// Removes the leftovers in `folder` of the user's own runs that ended: entries matching
// `pattern`, a regular expression whose first capture is the process id.
void SweepLeftovers(const QString& folder, const QString& pattern);

// Whether the process that named a temporary is gone (not merely another account's).
bool ProcessIsGone(qint64 pid);

} // namespace io
