/*
 * Loads field definition files: each file is read whole under a size limit, decoded from code page
 * 932 and split into lines. TFieldUnit keeps Files and Names as parallel lists that only AddFile
 * extends, so index i refers to the same file in both. LoadFolder and LoadNamed only choose paths
 * and pass each one to AddFile.
 */
#include "merge/FieldUnit.h"

#include "merge/TextRoutines.h"
#include "io/Cp932.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Avoids a doubled slash: "a/" and "b.csv" give "a/b.csv", as do "a" and "b.csv".
QString joinPath(const QString& folder, const QString& name) {
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

} // namespace

QStringList SplitTextLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines.append(text.mid(start, i - start));
            // A CR followed by LF ends one line, not two: "a\r\nb\rc\n" splits into "a", "b" and
            // "c".
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            start = ++i;
        } else {
            ++i;
        }
    }
    // Text after the last line end becomes the final line; a trailing line end adds no empty line.
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

bool TFieldSon::LoadFromFile(const QString& path) {
    QByteArray bytes;
    if (!ReadWholeFile(path, bytes, limits::kFieldFileBytes))
        return false;
    Lines = SplitTextLines(cp932::decode(bytes));
    // A file holding only "\n" still loads with one empty line; only a file with no text is
    // refused.
    if (Lines.isEmpty())
        return false;
    Name = QFileInfo(path).fileName();
    return true;
}

void TFieldUnit::LoadFolder(const QString& folder) {
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return;
    const QStringList entries =
        dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : entries) {
        if (HasCsvExtension(name))
            AddFile(joinPath(folder, name));
    }
}

void TFieldUnit::LoadNamed(const QString& folder, const QStringList& names) {
    if (folder.isEmpty())
        return;
    for (const QString& name : names) {
        // A name stays one file inside the folder.
        if (HasCsvExtension(name) && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
            !FindFile(name))
            AddFile(joinPath(folder, name));
    }
}

bool TFieldUnit::AddFile(const QString& path) {
    auto son = std::make_unique<TFieldSon>();
    if (!son->LoadFromFile(path))
        return false;
    // Both lists grow together and only after a successful load, which keeps Names[i] matching
    // Files[i].
    Names.append(son->Name);
    Files.push_back(std::move(son));
    return true;
}

const TFieldSon* TFieldUnit::File(int index) const {
    if (index < 0 || index >= Count())
        return nullptr;
    return Files[static_cast<size_t>(index)].get();
}

const TFieldSon* TFieldUnit::FindFile(const QString& name) const {
    const qsizetype i = Names.indexOf(name);
    return i < 0 ? nullptr : Files[static_cast<size_t>(i)].get();
}
