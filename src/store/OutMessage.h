#pragma once

#include <QString>
#include <QStringList>

// The numbered message table: line n of the file (code page 932) is message n, its text
// being everything after the line's first colon.
class TOutMessage {
public:
    // Shown for any number the table cannot answer.
    static QString DefaultText();

    // False and an empty table when the file does not exist.
    bool LoadMessages(const QString& path);
    // Lines of already-decoded text, for tests and for tables built in memory.
    void SetLines(const QStringList& lines);
    QString GetMessage(int number) const;
    int Count() const { return static_cast<int>(mTexts.size()); }

private:
    QStringList mTexts;
};
