#pragma once

#include <QString>
#include <QStringList>

// The one-argument start command of a companion program: nine comma-separated fields.
// An empty field between two commas counts; an empty field after a last comma does not.
QStringList SplitStartArgument(const QString& argument);

// What a start command asks for, by its code.
namespace startcode {
constexpr char16_t kOpenEdit = u'0';         // open the named template for editing
constexpr char16_t kPrint = u'1';            // print it through the print dialog, then end
constexpr char16_t kNewNamed = u'2';         // a new template on a chosen paper, for the given name
constexpr char16_t kEditProfile = u'3';      // edit a printer profile, then end
constexpr char16_t kPrintQuietly = u'4';     // print it without the dialog, then end
constexpr char16_t kUserTemplate = u'6';     // open a template for input
constexpr char16_t kNewUserTemplate = u'7';  // open a template, or make one, for input
constexpr char16_t kPrintNumbered = u'8';    // print a template chosen by its number
constexpr char16_t kPreviewNumbered = u'9';  // show a template chosen by its number in the preview
} // namespace startcode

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
