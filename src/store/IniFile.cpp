/*
 * Reads and writes INI settings as a list of lines kept in file order, so Save writes back each
 * comment, blank line and unknown key where it was. Load tags each line as a section header, a key
 * of the current section or plain text. Find, the readers and WriteString match section and key
 * names without regard to case. Save joins the lines with CR LF and encodes them back to code page
 * 932.
 */
#include "store/IniFile.h"

#include "io/Cp932.h"
#include "io/FileRead.h"
#include "io/SafeWrite.h"

namespace {

// Qt's case-insensitive compare, so "Font" and "FONT" name the same key.
bool same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

} // namespace

bool TIniFile::Load(const QString& path) {
    mLines.clear();
    // A pipe or a device in the settings' place must not hold the window at its start.
    QByteArray bytes;
    // A failed read leaves mLines empty from the clear above.
    if (!io::ReadRegularFile(path, bytes, limits::kSettingsBytes).Ok())
        return false;
    const QString text = cp932::decode(bytes);
    QString section;
    // Split on LF only; the CR of a CR LF line end is stripped below, so both line ends work.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString raw = lines[i];
        if (raw.endsWith(QLatin1Char('\r')))
            raw.chop(1);
        // "a\r\nb\r\n" splits into "a", "b" and "", and only that last empty piece is dropped;
        // empty lines in the middle are kept.
        if (i == lines.size() - 1 && raw.isEmpty())
            break; // the line end after the last line
        Line line;
        line.Text = raw;
        const QString trimmed = raw.trimmed();
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            // Whitespace inside the brackets is dropped: "[ Print ]" starts section "Print".
            section = trimmed.mid(1, trimmed.size() - 2).trimmed();
            line.Header = true;
            line.Section = section;
        } else if (const qsizetype eq = raw.indexOf(QLatin1Char('='));
                   eq > 0 && !trimmed.startsWith(QLatin1Char(';')) && !section.isEmpty()) {
            // A key needs an '=' after the first character, a line not starting with ';' and a
            // section already seen; anything else stays plain text. "Top = 10" gives key "Top" and
            // value "10".
            line.Key = raw.left(eq).trimmed();
            line.Value = raw.mid(eq + 1).trimmed();
            line.Section = section;
        }
        mLines.push_back(std::move(line));
    }
    return true;
}

bool TIniFile::Save(const QString& path) const {
    QString text;
    for (const Line& l : mLines) {
        // Key lines are rebuilt from Key and Value, so " Top = 10" is saved as "Top=10".
        text += l.Key.isEmpty() ? l.Text : l.Key + QLatin1Char('=') + l.Value;
        text += QLatin1String("\r\n");
    }
    return io::WriteFileAtomically(path, cp932::encode(text)).Ok;
}

// With duplicate keys the first one wins, for reading and for WriteString.
const TIniFile::Line* TIniFile::Find(const QString& section, const QString& key) const {
    for (const Line& l : mLines)
        if (!l.Key.isEmpty() && same(l.Section, section) && same(l.Key, key))
            return &l;
    return nullptr;
}

bool TIniFile::HasSection(const QString& section) const {
    for (const Line& l : mLines)
        if (l.Header && same(l.Section, section))
            return true;
    return false;
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& fallback) const {
    const Line* l = Find(section, key);
    return l ? l->Value : fallback;
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int fallback) const {
    const Line* l = Find(section, key);
    if (!l)
        return fallback;
    bool ok = false;
    // Decimal only: "0x10" or "abc" gives the fallback.
    const int v = l->Value.toInt(&ok, 10);
    return ok ? v : fallback;
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool fallback) const {
    // Any non-zero integer reads as true; text such as "yes" is no number and gives the fallback.
    return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    // Line breaks would end the value early and make the rest a line of its own.
    QString clean = value;
    // "a\r\nb" is stored as "a  b".
    clean.replace(QLatin1Char('\r'), QLatin1Char(' '));
    clean.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // An existing key keeps its place in the file and only its value changes.
    for (Line& l : mLines)
        if (!l.Key.isEmpty() && same(l.Section, section) && same(l.Key, key)) {
            l.Value = clean;
            return;
        }
    Line line;
    line.Key = key;
    line.Value = clean;
    line.Section = section;
    // After the section's last key, or a new section at the end.
    for (qsizetype i = static_cast<qsizetype>(mLines.size()) - 1; i >= 0; --i) {
        const Line& l = mLines[static_cast<size_t>(i)];
        if (same(l.Section, section) && (l.Header || !l.Key.isEmpty())) {
            mLines.insert(mLines.begin() + i + 1, std::move(line));
            return;
        }
    }
    // An unknown section is added at the end with its header, then the key.
    Line header;
    header.Text = QLatin1Char('[') + section + QLatin1Char(']');
    header.Section = section;
    header.Header = true;
    mLines.push_back(std::move(header));
    mLines.push_back(std::move(line));
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}
