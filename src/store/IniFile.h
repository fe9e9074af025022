#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// A Windows-style INI file in code page 932: [Section] lines and Key=Value lines, compared
// without regard to ASCII case. Writing changes only the keys it is given, so keys this
// program no longer writes keep their older values, as with the system's own routines.
// Lines that are neither (comments, damage) are kept as they are.
class TIniFile {
public:
    // False when the file does not exist, cannot be read, is not a regular file or is larger
    // than any settings file (limits::kSettingsBytes); the contents are then empty.
    bool Load(const QString& path);
    // Writes the whole file, replacing it only once the new text is complete.
    bool Save(const QString& path) const;

    bool HasSection(const QString& section) const;
    // `fallback` when the key is missing.
    QString ReadString(const QString& section, const QString& key, const QString& fallback) const;
    // `fallback` when the key is missing or its value is not a whole decimal number.
    int ReadInteger(const QString& section, const QString& key, int fallback) const;
    bool ReadBool(const QString& section, const QString& key, bool fallback) const;
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value);

private:
    struct Line {
        QString Text;    // the line as read, for anything that is not a key
        QString Key;     // empty for section headers and other lines
        QString Value;
        QString Section; // the section a key belongs to; for headers, its own name
        bool Header = false;
    };
    const Line* Find(const QString& section, const QString& key) const;
    std::vector<Line> mLines;
};
