// sorvela-tool as the user starts it. The symbol commands run here, in a process that
// loads Qt Core and libpng and nothing else: loading the full tool's libraries (widgets,
// printing, fonts, the database) costs a do-nothing start over ten times the work of a
// QR symbol, nearly all of it in the dynamic loader before main. Every other command,
// and a barcode that shows its characters (which needs fonts), goes on in the full tool
// beside this one, started in this process's place with the same arguments.
#include "SymbolCommands.h"

#include <QString>
#include <QStringList>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

QStringList argumentsAfter(int argc, char** argv, int first) {
    QStringList args;
    for (int i = first; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    return args;
}

// The full tool: "sorvela-tool-full" in this executable's own folder (through any link
// to it, so an installed command finds the program folder).
std::string fullTool() {
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return "sorvela-tool-full";
    std::string path(self, static_cast<size_t>(n));
    return path.substr(0, path.rfind('/') + 1) + "sorvela-tool-full";
}

} // namespace

int main(int argc, char** argv) {
    bool help = false;
    for (int i = 2; i < argc; ++i)
        help = help || std::string(argv[i]) == "--help";
    // The full tool knows every command's usage.
    if (argc >= 2 && !help) {
        const std::string name = argv[1];
        if (name == "qr")
            return RunQrCommand(argumentsAfter(argc, argv, 2));
        if (name == "barcode") {
            const QStringList args = argumentsAfter(argc, argv, 2);
            if (!BarcodeWantsText(args))
                return RunBarcodeCommand(args, nullptr);
        }
    }
    const std::string full = fullTool();
    execv(full.c_str(), argv);
    std::fprintf(stderr, "sorvela-tool: cannot start %s: %s\n", full.c_str(), std::strerror(errno));
    return 127;
}
