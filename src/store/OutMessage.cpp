#include "store/OutMessage.h"

#include "io/Cp932.h"
#include "io/FileRead.h"

QString TOutMessage::DefaultText() { return QStringLiteral("エラーが発生しました"); }

bool TOutMessage::LoadMessages(const QString& path) {
    mTexts.clear();
    QByteArray bytes;
    if (!io::ReadRegularFile(path, bytes, limits::kMessageTableBytes).Ok())
        return false;
    QString all = cp932::decode(bytes);
    // Lines end in CR LF; a lone CR or LF from a hand-edited file ends a line too.
    all.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = all.split(QLatin1Char('\n'));
    // A final CR LF ends the last line rather than starting an empty one.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    SetLines(lines);
    return true;
}

void TOutMessage::SetLines(const QStringList& lines) {
    mTexts.clear();
    mTexts.reserve(lines.size());
    for (const QString& line : lines) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon < 0 || colon + 1 >= line.size())
            mTexts.append(DefaultText());
        else
            mTexts.append(line.mid(colon + 1));
    }
}

QString TOutMessage::GetMessage(int number) const {
    if (number < 0 || number >= mTexts.size())
        return DefaultText();
    return mTexts.at(number);
}
