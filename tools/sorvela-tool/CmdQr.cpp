#include "ToolCommand.h"

#include "codes/PriQRCode.h"
#include "io/Cp932.h"

#include <QImage>

#include <cstdio>

namespace {

int fail(const QString& reason) {
    std::fprintf(stderr, "sorvela-tool qr: %s\n", reason.toUtf8().constData());
    return 1;
}

int run(const QStringList& args) {
    QString data, out;
    bool haveData = false;
    int version = 0, moduleSize = 3;
    TErrorMode level = emM;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool hasValue = i + 1 < args.size();
        bool ok = true;
        if (a == QLatin1String("--data") && hasValue) {
            data = args[++i];
            haveData = true;
        } else if (a == QLatin1String("-o") && hasValue) {
            out = args[++i];
        } else if (a == QLatin1String("--version") && hasValue) {
            version = args[++i].toInt(&ok);
            if (!ok || version < 0 || version > 40)
                return fail(QStringLiteral("--version must be 0-40"));
        } else if (a == QLatin1String("--module") && hasValue) {
            moduleSize = args[++i].toInt(&ok);
            if (!ok || moduleSize < 1 || moduleSize > 100)
                return fail(QStringLiteral("--module must be 1-100 pixels"));
        } else if (a == QLatin1String("--level") && hasValue) {
            const int index = QStringLiteral("LMQH").indexOf(args[++i].toUpper());
            if (args[i].size() != 1 || index < 0)
                return fail(QStringLiteral("--level must be L, M, Q or H"));
            level = static_cast<TErrorMode>(index);
        } else {
            return fail(QStringLiteral("unexpected argument '%1'").arg(a));
        }
    }
    if (!haveData || out.isEmpty())
        return fail(QStringLiteral("--data and -o are required"));

    // The symbol carries code page 932; a character it cannot hold would silently become
    // '?', so refuse it instead.
    const QByteArray bytes = cp932::encode(data);
    if (cp932::decode(bytes) != data)
        return fail(QStringLiteral("the text has characters outside code page 932"));

    TPriQRCode qr;
    switch (qr.Encode(bytes, version, moduleSize, level)) {
    case TPriQRCode::qrEncoded:
        break;
    case TPriQRCode::qrEmpty:
        return fail(QStringLiteral("the text is empty"));
    case TPriQRCode::qrNoMode:
        return fail(QStringLiteral("no encoding mode fits the text"));
    case TPriQRCode::qrTooLong:
        return fail(QStringLiteral("the text does not fit version 40 at this level"));
    default:
        return fail(QStringLiteral("the text could not be encoded"));
    }
    const QImage image = qr.MakeBitmap();
    if (image.isNull())
        return fail(QStringLiteral("the symbol could not be drawn"));
    if (!image.save(out, "PNG"))
        return fail(QStringLiteral("cannot write %1").arg(out));
    static const char* const modes[] = {"numeric", "alphanumeric", "byte", "kanji"};
    std::printf("version %d level %c mode %s mask %d\n", qr.Version(), "LMQH"[qr.Level()], modes[qr.Mode()],
                qr.Mask());
    return 0;
}

// The symbol is modules only: nothing to start.
TToolStart start(const QStringList&) { return tsPlain; }

} // namespace

SORVELA_TOOL_COMMAND_STARTING(qr, "qr", "--data TEXT [--version 0-40] [--level L|M|Q|H] [--module PIXELS] -o OUT.png",
                              run, start);
