/*
 * Splits a companion program's start argument on commas and maps its nine fields onto
 * TStartCommand, whose readers turn the number field into a value, with 0 for anything out of
 * range.
 */
#include "app/StartCommand.h"

QStringList SplitStartArgument(const QString& argument) {
    QStringList fields = argument.split(QLatin1Char(','));
    // A trailing comma ends the list rather than opening an empty last field.
    if (fields.size() > 1 && fields.last().isEmpty())
        fields.removeLast();
    // An empty argument splits into one empty field, which the rule above keeps, so it is cleared
    // here.
    if (argument.isEmpty())
        fields.clear();
    return fields;
}

bool TStartCommand::Parse(const QString& argument) {
    const QStringList f = SplitStartArgument(argument);
    if (f.size() != 9)
        return false;
    // A code field that is not exactly one character leaves Code null.
    Code = f[0].size() == 1 ? f[0].at(0) : QChar();
    Number = f[1];
    Folder = f[2];
    Template = f[3];
    RecordFile1 = f[4];
    RecordFile2 = f[5];
    FieldFile1 = f[6];
    FieldFile2 = f[7];
    Profile = f[8];
    return true;
}

int TStartCommand::PrintType() const {
    bool ok = false;
    const int n = Number.toInt(&ok);
    // "3" gives 3; "12", "-1" or "x" give 0.
    return ok && n >= 0 && n <= 5 ? n : 0;
}

int TStartCommand::Variant() const {
    bool ok = false;
    const int n = Number.toInt(&ok);
    if (!ok)
        return 0;
    if (Code == QLatin1Char('6'))
        return n >= 1 && n <= 5 ? n : 0;
    if (Code == QLatin1Char('7'))
        return n >= 1 && n <= 2 ? n : 0;
    return 0;
}
