#include "ToolCommand.h"

#include "codes/PriBarcode.h"

#include <QImage>

#include <cstdio>

namespace {

// Kinds by number, as a field's barcode text gives them, or by name.
int parseKind(const QString& text) {
    static const char* const names[] = {"ean8", "ean13", "itf", "nw7"};
    bool ok = false;
    const int number = text.toInt(&ok);
    if (ok)
        return number >= 0 && number <= 3 ? number : -1;
    for (int i = 0; i < 4; ++i)
        if (text.compare(QLatin1String(names[i]), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int fail(const char* reason) {
    std::fprintf(stderr, "sorvela-tool barcode: %s\n", reason);
    return 1;
}

int run(const QStringList& args) {
    QString kindText, data, out;
    bool check = false, text = false, haveData = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == QLatin1String("--kind") && hasValue)
            kindText = args[++i];
        else if (a == QLatin1String("--data") && hasValue) {
            data = args[++i];
            haveData = true;
        } else if (a == QLatin1String("-o") && hasValue)
            out = args[++i];
        else if (a == QLatin1String("--check"))
            check = true;
        else if (a == QLatin1String("--text"))
            text = true;
        else
            return fail(qPrintable(QStringLiteral("unexpected argument '%1'").arg(a)));
    }
    if (kindText.isEmpty() || !haveData || out.isEmpty())
        return fail("--kind, --data and -o are required");
    const int kind = parseKind(kindText);
    if (kind < 0)
        return fail("--kind must be 0-3 or ean8, ean13, itf, nw7");

    TPriBarcode barcode;
    barcode.SetData(data);
    barcode.SetKind(static_cast<std::uint8_t>(kind));
    barcode.SetCheckDigit(check);
    barcode.SetShowText(text);
    // The resolution a field prints its barcode at.
    barcode.SetDpi(300);
    QString shown;
    std::string modules;
    if (!barcode.MakeModules(shown, modules))
        return fail("the data does not fit this kind of barcode");
    const QImage image = barcode.MakeBitmap();
    if (image.isNull())
        return fail("the barcode could not be drawn");
    if (!image.save(out, "PNG"))
        return fail(qPrintable(QStringLiteral("cannot write %1").arg(out)));
    std::printf("%s\n", shown.toUtf8().constData());
    return 0;
}

// Fonts only when the characters are drawn.
TToolStart start(const QStringList& args) { return args.contains(QLatin1String("--text")) ? tsFonts : tsPlain; }

} // namespace

SORVELA_TOOL_COMMAND_STARTING(barcode, "barcode",
                              "--kind 0-3|ean8|ean13|itf|nw7 --data D [--check] [--text] -o OUT.png", run, start);
