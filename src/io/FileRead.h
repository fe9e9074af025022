#pragma once

#include "io/Limits.h"

#include <QByteArray>
#include <QString>

// Reads a whole file that some outside party named: a template handed over by another
// process, a record file a template refers to. Only regular files are read (a link to
// /dev/zero or a named pipe would grow without end or block the reader for ever), and only
// up to a size the caller accepts.
namespace io {

struct TReadResult {
    enum Kind { rkOk, rkMissing, rkNotRegular, rkTooLarge, rkFailed };
    Kind Result = rkOk;
    QString Error; // why, with the system's reason where there is one; empty when rkOk
    bool Ok() const { return Result == rkOk; }
};

// The most any file is read whole; each kind of file has its own, smaller number in
// io/Limits.h, which a reader passes as `maxBytes`.
inline constexpr qint64 kMaxReadBytes = limits::kTemplateBytes;

// `bytes` holds the whole file when the result is rkOk and is empty otherwise. The error
// names the path and the reason (the system's, or "not a regular file", or the sizes).
TReadResult ReadRegularFile(const QString& path, QByteArray& bytes, qint64 maxBytes = kMaxReadBytes);

} // namespace io
