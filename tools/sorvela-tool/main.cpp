#include "ToolCommand.h"

#include "objects/FontAliases.h"

#include <QApplication>
#include <QGuiApplication>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

std::vector<TToolCommand>& commands() {
    static std::vector<TToolCommand> list;
    return list;
}

// On a mistake the usage is the error (standard error, status 2); asked for, it is the
// answer (standard output, status 0).
int usage(bool asked = false) {
    FILE* out = asked ? stdout : stderr;
    std::fputs("usage: sorvela-tool COMMAND [ARGS]\n       sorvela-tool COMMAND --help\n", out);
    for (const TToolCommand& c : commands())
        std::fprintf(out, "  %s %s\n", c.name, c.usage);
    return asked ? 0 : 2;
}

bool isHelp(const QString& a) { return a == QLatin1String("--help") || a == QLatin1String("-h"); }

} // namespace

bool RegisterToolCommand(const TToolCommand& command) {
    commands().push_back(command);
    return true;
}

int main(int argc, char** argv) {
    // Arguments as the application object would give them, read before deciding whether
    // one is needed at all.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    if (args.isEmpty())
        return usage();
    if (isHelp(args.front()))
        return usage(true);
    const QString name = args.takeFirst();
    const TToolCommand* command = nullptr;
    for (const TToolCommand& c : commands())
        if (name == QLatin1String(c.name))
            command = &c;
    if (!command) {
        std::fprintf(stderr, "sorvela-tool: unknown command '%s'\n", name.toUtf8().constData());
        return usage();
    }
    // Only the long form: "-h" may be a symbol's data.
    if (args.contains(QLatin1String("--help"))) {
        std::printf("usage: sorvela-tool %s %s\n", command->name, command->usage);
        return 0;
    }

    // A command starts only what its work needs: a symbol written as a picture needs no
    // application and no fonts, and starting them would cost the command most of its time.
    const TToolStart start = command->start ? command->start(args) : tsWidgets;
    std::unique_ptr<QCoreApplication> app;
    if (start == tsPlain) {
        // Pictures are written by the image classes' own writers; looking through the
        // plug-in folders for others would only cost time.
        QCoreApplication::setLibraryPaths({});
    } else {
        // The tool draws and measures text like the program does, without a display.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        if (qEnvironmentVariableIsEmpty("SORVELA_SCREEN_DPI"))
            qputenv("SORVELA_SCREEN_DPI", "96");
        InstallFontAliases();
        if (start == tsFonts)
            app = std::make_unique<QGuiApplication>(argc, argv);
        else
            app = std::make_unique<QApplication>(argc, argv);
        // Without the options Qt takes for itself, as before.
        args = QCoreApplication::arguments().mid(2);
    }
    return command->run(args);
}
