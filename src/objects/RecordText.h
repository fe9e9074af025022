#pragma once

#include <QByteArray>
#include <QString>

class TStreamReader;
class TStreamWriter;

// Texts of object records (Str32) read into a QString and written back. Code page 932 has
// a few characters with two spellings (the NEC and IBM copies of the same kanji and
// symbols), and damaged bytes decode to U+FFFD; in both cases decoding and encoding again
// would change the bytes. `kept` holds the bytes as read whenever that would happen (and
// is left empty otherwise), and writing uses them for as long as the text still is what
// they decode to, so an unchanged text goes back to the file exactly as it came.
QString ReadRecordText(TStreamReader& stream, QByteArray& kept);
void WriteRecordText(TStreamWriter& stream, const QString& text, const QByteArray& kept);
// The text's length in the code page, for the copy limits of AssignObject.
qsizetype RecordTextBytes(const QString& text, const QByteArray& kept);
