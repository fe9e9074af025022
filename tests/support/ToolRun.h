#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

// Runs one of the built programs beside the program under test, as a child process.
namespace testing_support {

struct ToolRun {
    int status = -1;      // its exit code; -1 when it crashed or did not end in time
    QByteArray out;       // standard output
    QString err;          // standard error
    QStringList messages; // the message boxes it showed, "show: TEXT" or "ask: TEXT"
};

struct ToolOptions {
    QString program = QStringLiteral("sorvela-tool"); // in the program folder
    QMap<QString, QString> env;                        // put over the test's environment
    int timeoutMs = 120000;
    // A child's message boxes go to a log of its own run. Unless the test expects some,
    // any message it shows fails the running test, as one shown in the test itself does.
    bool expectMessages = false;
};

ToolRun RunTool(const QStringList& args, const ToolOptions& options = {});

} // namespace testing_support
