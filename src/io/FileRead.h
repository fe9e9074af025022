#pragma once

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

// The largest template, record or picture file the program reads whole.
inline constexpr qint64 kMaxReadBytes = qint64(1) << 30;

TReadResult ReadRegularFile(const QString& path, QByteArray& bytes, qint64 maxBytes = kMaxReadBytes);

} // namespace io
