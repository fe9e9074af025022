/*
 * Takes the program's folder from SORVELA_HOME, or else the executable's folder, and makes it end
 * with '/'.
 */
#include "objects/ProgramFolder.h"

#include <QCoreApplication>

QString ProgramFolder() {
    QString folder = qEnvironmentVariable("SORVELA_HOME");
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}
