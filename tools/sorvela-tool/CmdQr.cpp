#include "ToolCommand.h"

#include "SymbolCommands.h"

namespace {

// The symbol is modules only: nothing to start.
TToolStart start(const QStringList&) { return tsPlain; }

} // namespace

SORVELA_TOOL_COMMAND_STARTING(qr, "qr", kQrUsage, RunQrCommand, start);
