#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// One field definition file: line i names field i (column i of a record row). The lines
// are only listed and chosen, never interpreted here.
class TFieldSon {
public:
    // Reads the whole file (code page 932; lines end at CR LF, LF or CR). True and `Name`
    // set when it has at least one line; false, never an exception, when it is empty or
    // cannot be read.
    bool LoadFromFile(const QString& path);

    QStringList Lines;
    QString Name; // file name with extension, no folder
};

// Every field definition file the program knows while it runs. `Files` owns the entries;
// `Names[i]` is the name of `Files[i]`. The same file may be added twice.
class TFieldUnit {
public:
    // Adds every file of `folder` whose extension is ".CSV" in any case, in name order;
    // sub-folders are skipped, bad files are skipped silently, a missing folder adds nothing.
    void LoadFolder(const QString& folder);
    // Adds the files of `folder` among `names` (each once, in that order) that are plain
    // file names ending in ".CSV" in any case; the rest of the folder is not read.
    void LoadNamed(const QString& folder, const QStringList& names);
    // Appends the file at `path` when it loads; false (and nothing added) otherwise. A file
    // larger than any field definition (limits::kFieldFileBytes) does not load.
    bool AddFile(const QString& path);

    int Count() const { return static_cast<int>(Files.size()); }
    // nullptr when `index` is out of range.
    const TFieldSon* File(int index) const;
    // The first entry named `name` exactly; nullptr when there is none.
    const TFieldSon* FindFile(const QString& name) const;

    std::vector<std::unique_ptr<TFieldSon>> Files;
    QStringList Names;
};

// Splits decoded text into lines at CR LF, LF or CR; a final line end does not start an
// empty line, so an empty text has no lines and "\r\n" has one empty line.
QStringList SplitTextLines(const QString& text);
