#pragma once

#include <QStringList>

// A sub-command of sorvela-tool. `run` gets the arguments after the command name and
// returns the exit status; it writes results to standard output and reasons for
// failure to standard error.
struct TToolCommand {
    const char* name;
    const char* usage;
    int (*run)(const QStringList& args);
};

bool RegisterToolCommand(const TToolCommand& command);

#define SORVELA_TOOL_COMMAND(ident, name, usage, fn) \
    static const bool ident##_registered = RegisterToolCommand(TToolCommand{name, usage, fn})
