#include "ToolCommand.h"

#include "objects/FontAliases.h"

#include <QApplication>

#include <cstdio>
#include <vector>

namespace {

std::vector<TToolCommand>& commands() {
    static std::vector<TToolCommand> list;
    return list;
}

int usage() {
    std::fputs("usage: sorvela-tool COMMAND [ARGS]\n", stderr);
    for (const TToolCommand& c : commands())
        std::fprintf(stderr, "  %s %s\n", c.name, c.usage);
    return 2;
}

} // namespace

bool RegisterToolCommand(const TToolCommand& command) {
    commands().push_back(command);
    return true;
}

int main(int argc, char** argv) {
    // The tool draws and measures text like the program does, without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("SORVELA_SCREEN_DPI"))
        qputenv("SORVELA_SCREEN_DPI", "96");
    InstallFontAliases();
    QApplication app(argc, argv);
    QStringList args = QApplication::arguments();
    args.removeFirst();
    if (args.isEmpty())
        return usage();
    const QString name = args.takeFirst();
    for (const TToolCommand& c : commands())
        if (name == QLatin1String(c.name))
            return c.run(args);
    std::fprintf(stderr, "sorvela-tool: unknown command '%s'\n", name.toUtf8().constData());
    return usage();
}
