#pragma once

#include <QString>
#include <QStringList>

// The one-argument start command of a companion program: nine comma-separated fields.
// An empty field between two commas counts; an empty field after a last comma does not.
QStringList SplitStartArgument(const QString& argument);

struct TStartCommand {
    QChar Code;          // '0'..'9'
    QString Number;      // field 1: print type or input variant
    QString Folder;      // field 2: a folder below the program folder
    QString Template;    // field 3: a full path or a name inside Folder
    QString RecordFile1; // fields 4, 5
    QString RecordFile2;
    QString FieldFile1;  // fields 6, 7
    QString FieldFile2;
    QString Profile;     // field 8: printer profile name

    // False unless the argument has exactly nine fields and a one-character code.
    bool Parse(const QString& argument);
    // Field 1 as a print type: 0-5, anything else 0.
    int PrintType() const;
    // Field 1 as an input variant for code 6 (1-5) or 7 (1-2), anything else 0.
    int Variant() const;
};
