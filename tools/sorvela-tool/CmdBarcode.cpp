#include "ToolCommand.h"

#include "SymbolCommands.h"
#include "codes/PriBarcode.h"

#include <QImage>

#include <cstdio>

namespace {

// The picture with its characters, drawn in the program's barcode font.
int drawWithText(const TPriBarcode& barcode, const QString& out) {
    const QImage image = barcode.MakeBitmap();
    if (image.isNull()) {
        std::fputs("sorvela-tool barcode: the barcode could not be drawn\n", stderr);
        return 1;
    }
    if (!image.save(out, "PNG")) {
        std::fprintf(stderr, "sorvela-tool barcode: cannot write %s\n", out.toUtf8().constData());
        return 1;
    }
    return 0;
}

int run(const QStringList& args) { return RunBarcodeCommand(args, drawWithText); }

// Fonts only when the characters are drawn.
TToolStart start(const QStringList& args) { return BarcodeWantsText(args) ? tsFonts : tsPlain; }

} // namespace

SORVELA_TOOL_COMMAND_STARTING(barcode, "barcode", kBarcodeUsage, run, start);
