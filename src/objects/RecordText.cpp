#include "objects/RecordText.h"

#include "io/Cp932.h"
#include "io/PriStream.h"

QString ReadRecordText(TStreamReader& stream, QByteArray& kept) {
    QByteArray bytes = stream.readStr32Bytes();
    QString text = cp932::decode(bytes);
    // Most texts survive the round trip; only the ones that do not need their bytes kept.
    if (cp932::encode(text) != bytes)
        kept = std::move(bytes);
    else
        kept.clear();
    return text;
}

void WriteRecordText(TStreamWriter& stream, const QString& text, const QByteArray& kept) {
    if (!kept.isEmpty() && cp932::decode(kept) == text)
        stream.writeStr32Bytes(kept);
    else
        stream.writeStr32(text);
}

qsizetype RecordTextBytes(const QString& text, const QByteArray& kept) {
    if (!kept.isEmpty() && cp932::decode(kept) == text)
        return kept.size();
    return cp932::encode(text).size();
}
