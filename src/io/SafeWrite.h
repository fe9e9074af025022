#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

// Replaces a file with new contents so that the old file survives any failure byte for
// byte: the bytes go to a temporary file in the same folder, are written out unbuffered
// and synced, and only then renamed over the target. A full disk, a missing folder or a
// target the user may not write is reported with the system's own reason, never as
// success.
namespace io {

struct TWriteResult {
    bool Ok = true;
    QString Error; // "path: the system's reason", e.g. "…/a.pdf: No space left on device"; empty when Ok
    explicit operator bool() const { return Ok; }
};

// One replacement in progress. Open() decides which file is replaced and makes the
// temporary beside it; Write() appends; Commit() puts the new contents in place. Whatever
// is not committed is removed when the object goes, and a SIGTERM or SIGINT on the way
// removes the temporary too (TempCleanup).
//
// Which file is replaced: a symbolic link at the path is followed as the kernel's
// protected-links rule would follow it — never a link in a world-writable sticky folder
// (/tmp) that belongs neither to the user nor to the folder's owner, since another account
// may have planted it there to send the write into one of the user's files. A file the
// user may not write (made read-only, or another's) is refused, as the shell refuses it.
// The new file keeps the old one's permission bits; a new file gets 0666 less the umask.
class TAtomicFile {
public:
    TAtomicFile() = default;
    ~TAtomicFile();
    TAtomicFile(const TAtomicFile&) = delete;
    TAtomicFile& operator=(const TAtomicFile&) = delete;

    TWriteResult Open(const QString& path);
    // False once any write has failed; the first failure's reason is kept for Commit.
    bool Write(const char* data, qint64 size);
    // Checks that everything written reached the disk (size, sync, close), then renames.
    TWriteResult Commit();
    // Drops the temporary; the target stays as it was.
    void Abandon();

    bool IsOpen() const { return mFd >= 0; }
    bool Failed() const { return mError != 0; }
    qint64 Written() const { return mWritten; }
    QString Target() const { return mTarget; }
    QString TemporaryPath() const;
    // The reason of the first failed write, with the target's path; empty before any.
    QString ErrorText() const;

private:
    int mFd = -1;
    int mError = 0;
    qint64 mWritten = 0;
    int mMode = 0;
    int mGuard = -1; // the slot that removes the temporary when a signal ends the process
    QString mTarget;
    QByteArray mTemporary;
};

TWriteResult WriteFileAtomically(const QString& path, const QByteArray& bytes);

// A TAtomicFile as a device, for writers that stream (Qt's PDF writer). Such writers do
// not look at what write() returns, so the device remembers the first failure for its
// owner, and keeps the last bytes written so the owner can check the file's end. Small
// writes are gathered into blocks; Flush() before looking at the file.
class TAtomicFileDevice : public QIODevice {
public:
    TAtomicFileDevice() = default;
    ~TAtomicFileDevice() override;

    TWriteResult Open(const QString& path);
    // Hands the gathered bytes to the file; false once any write has failed.
    bool Flush();
    TAtomicFile& File() { return mFile; }
    const TAtomicFile& File() const { return mFile; }
    // Up to the last 1 KB written.
    const QByteArray& Tail() const { return mTail; }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    TAtomicFile mFile;
    QByteArray mBlock;
    QByteArray mTail;
};

} // namespace io
