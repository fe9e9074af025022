#pragma once

#include <QByteArray>
#include <QString>

// The one place where text crosses between QString and the legacy Japanese code page
// (Windows code page 932, a superset of Shift-JIS with the NEC and IBM extensions).
// Every file, record, clipboard block and companion call goes through here.
namespace cp932 {

// Characters the code page cannot hold become '?', as the legacy converter did,
// so a round trip never grows or shifts the byte stream.
QByteArray encode(const QString& text);

// Bytes that do not form a valid character decode to U+FFFD one byte at a time;
// decoding never fails and never reads past `size`.
QString decode(const char* data, qsizetype size);
inline QString decode(const QByteArray& bytes) { return decode(bytes.constData(), bytes.size()); }

// Copies `text` as a zero-terminated code-page string into a caller buffer of `capacity`
// bytes, cutting at a character boundary so a double-byte character is never split.
void copyToBuffer(const QString& text, char* buffer, int capacity);

// Reads a zero-terminated code-page string from a buffer of at most `capacity` bytes.
QString fromBuffer(const char* buffer, int capacity);

} // namespace cp932
