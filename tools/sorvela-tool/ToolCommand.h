#pragma once

#include <QStringList>

// What a sub-command needs started before it runs: nothing beyond the process (pictures
// in memory, files), the fonts and a display connection for drawing text, or the widget
// application that the canvas and everything built on it need.
enum TToolStart { tsPlain, tsFonts, tsWidgets };

// A sub-command of sorvela-tool. `run` gets the arguments after the command name and
// returns the exit status; it writes results to standard output and reasons for
// failure to standard error. `start`, when given, tells from the same arguments what must
// be started; without it the widget application is.
struct TToolCommand {
    const char* name;
    const char* usage;
    int (*run)(const QStringList& args);
    TToolStart (*start)(const QStringList& args) = nullptr;
};

bool RegisterToolCommand(const TToolCommand& command);

#define SORVELA_TOOL_COMMAND(ident, name, usage, fn) \
    static const bool ident##_registered = RegisterToolCommand(TToolCommand{name, usage, fn})

#define SORVELA_TOOL_COMMAND_STARTING(ident, name, usage, fn, startFn) \
    static const bool ident##_registered = RegisterToolCommand(TToolCommand{name, usage, fn, startFn})
