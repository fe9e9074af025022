/*
 * Starts the program: font aliases go in before the QApplication exists, then the application
 * name, crash reporting with the build's version text, and Japanese for Qt's own dialogs and the
 * default locale. A TSingleInstance guard is offered the one file argument; when HandToRunning
 * returns true the process ends with 0 and shows no window. Otherwise the guard listens, the main
 * form is built from the arguments, its activated signal goes to HandOver, and the event loop
 * runs.
 */
#include "app/MainUnit.h"
#include "app/SingleInstance.h"
#include "canvas/UserMessages.h"
#include "io/CrashReport.h"
#include "objects/FontAliases.h"

#include <QApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char** argv) {
    InstallFontAliases();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sorvela"));
    QApplication::setApplicationDisplayName(QStringLiteral("Sorvela"));
    io::InstallCrashReport(QStringLiteral(SORVELA_VERSION_TEXT));
    // The program speaks Japanese whatever the system's language: Qt's own dialogs (the
    // picture file dialog, the buttons of questions) must too.
    QTranslator qtJapanese;
    if (qtJapanese.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtJapanese);
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));

    QStringList arguments = QApplication::arguments();
    // QApplication::arguments() begins with the program itself, which is dropped here.
    arguments.removeFirst();

    TSingleInstance guard;
    // A file is handed on only when it is the sole argument and exists as a file, and then as an
    // absolute path; anything else hands an empty string.
    const bool oneFile = arguments.size() == 1 && QFileInfo(arguments.first()).isFile();
    const QString handed = oneFile ? QFileInfo(arguments.first()).absoluteFilePath() : QString();
    if (guard.HandToRunning(handed)) {
        if (oneFile)
            ui::ShowMessage(nullptr, arguments.first());
        return 0;
    }
    guard.Listen();

    TPrintMainForm window;
    // A form that fails to start returns its own status as the exit code, before it is connected
    // or shown.
    if (!window.FormCreate(arguments))
        return window.StartStatus();
    QObject::connect(&guard, &TSingleInstance::activated, &window, &TPrintMainForm::HandOver);
    window.show();
    return app.exec();
}
