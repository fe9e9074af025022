#pragma once

#include <QByteArray>
#include <QString>

// Replaces a file with new contents so that the old file survives any failure byte for
// byte: the bytes go to a temporary file in the same folder, are written out unbuffered
// and synced, and only then renamed over the target. A full disk, a missing folder or a
// read-only target is reported with the system's own reason, never as success.
namespace io {

struct TWriteResult {
    bool Ok = true;
    QString Error; // the system's reason, e.g. "No space left on device"; empty when Ok
    explicit operator bool() const { return Ok; }
};

// A symbolic link at `path` is followed, so the file it points to is the one replaced.
// The new file keeps the old one's permission bits; a new file gets the usual ones.
TWriteResult WriteFileAtomically(const QString& path, const QByteArray& bytes);

} // namespace io
