/*
 * Parses the qr and barcode command arguments, encodes the symbol, draws it into a one-bit raster
 * and saves that raster as a PNG, then prints a one-line summary on standard output. Each command
 * walks its arguments once and stops at the first bad or unknown one with a message on standard
 * error and status 1, then checks the required options before encoding. The QR path turns the text
 * into code page 932 bytes, lets TPriQRCode build the matrix, sizes the picture with
 * ModuleMatrixSide and fills it with RasterModuleMatrix. The barcode path builds modules with
 * TPriBarcode and either hands the picture to the caller's withText callback or draws bars sized
 * by BarcodeGeometryFor. TRasterBuffer owns the bytes a TMonoRaster points into, and writeMonoPng
 * deletes the output file when any step fails.
 */
#include "SymbolCommands.h"

#include "codes/PriBarcode.h"
#include "codes/PriQRCode.h"
#include "codes/SymbolRaster.h"
#include "io/Cp932.h"

#include <QFile>

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

// The ranges and level letters shown here are the ones RunQrCommand checks, so a change to either
// check belongs here too.
const char* const kQrUsage = "--data TEXT [--version 0-40] [--level L|M|Q|H] [--module PIXELS] -o OUT.png";
const char* const kBarcodeUsage = "--kind 0-3|ean8|ean13|itf|nw7 --data D [--check] [--text] -o OUT.png";

namespace {

// A one-bit picture as a PNG file of two palette entries, white and black, as the image
// classes write one: index 1, a set bit of the raster, is black; the resolution says
// 100 dots per inch, what a picture made without a screen carries.
bool writeMonoPng(const TMonoRaster& raster, const QString& path) {
    // QFile::encodeName turns the path into the local file-name encoding, so paths with non-ASCII
    // characters reach fopen as the file system expects.
    std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!file)
        return false;
    // No error callbacks are given, so libpng reports an error by jumping back to the setjmp
    // below.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    // setjmp returns 0 on the first pass; if libpng fails later it jumps back here with a non-zero
    // value, the block is skipped and ok stays false.
    if (png && info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        // With bit depth 1 and a palette, each row holds 8 pixels per byte, leftmost pixel in the
        // high bit. The rows go to png_write_row as they are, so every raster row must already be
        // packed that way.
        png_set_IHDR(png, info, static_cast<png_uint_32>(raster.Width), static_cast<png_uint_32>(raster.Height), 1,
                     PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
        png_color palette[2] = {{255, 255, 255}, {0, 0, 0}};
        png_set_PLTE(png, info, palette, 2);
        // 3937 dots per metre is 3937 / 39.37 = 100 dots per inch.
        png_set_pHYs(png, info, 3937, 3937, PNG_RESOLUTION_METER);
        png_write_info(png, info);
        for (int y = 0; y < raster.Height; ++y)
            png_write_row(png, raster.Row(y));
        png_write_end(png, info);
        ok = true;
    }
    // Passing null for a struct that was never created lets this one call clean up after every
    // point of failure.
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    // fclose comes first in the expression, so the file is closed even when writing already
    // failed; a failed close also counts as failure.
    ok = std::fclose(file) == 0 && ok;
    // A partly written picture is removed, so a failed run leaves no broken PNG at the output
    // path.
    if (!ok)
        std::remove(QFile::encodeName(path).constData());
    return ok;
}

// Rows for a picture of w x h pixels, all light.
struct TRasterBuffer {
    // Bytes owns the storage; Raster points into Bytes.data(), so a copy of this struct would
    // still point at the original's bytes and the buffer is used only where it was made.
    std::vector<std::uint8_t> Bytes;
    TMonoRaster Raster;

    // The vector is zero-filled, and a clear bit is palette index 0, which is white, so every
    // pixel starts light.
    TRasterBuffer(int w, int h) : Bytes(static_cast<size_t>(MonoStride(w) * h)) {
        Raster = TMonoRaster{w, h, MonoStride(w), Bytes.data()};
    }
};

// Returns status 1 so that callers can write return qrFail(...).
int qrFail(const QString& reason) {
    std::fprintf(stderr, "sorvela-tool qr: %s\n", reason.toUtf8().constData());
    return 1;
}

// Callers may pass constData() of a temporary QByteArray, because that temporary lives until the
// call has finished.
int barcodeFail(const char* reason) {
    std::fprintf(stderr, "sorvela-tool barcode: %s\n", reason);
    return 1;
}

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

} // namespace

int RunQrCommand(const QStringList& args) {
    QString data, out;
    bool haveData = false;
    // Without options the command uses version 0, 3-pixel modules and level M.
    int version = 0, moduleSize = 3;
    TErrorMode level = emM;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // An option that needs a value but comes last fails its check and falls through to the
        // unexpected-argument message, so a trailing "--data" is reported as unexpected.
        const bool hasValue = i + 1 < args.size();
        bool ok = true;
        // When an option is repeated, the last one wins. haveData is kept apart from data, so an
        // empty --data "" passes here and is left to the encoder's empty check.
        if (a == QLatin1String("--data") && hasValue) {
            data = args[++i];
            haveData = true;
        } else if (a == QLatin1String("-o") && hasValue) {
            out = args[++i];
        } else if (a == QLatin1String("--version") && hasValue) {
            version = args[++i].toInt(&ok);
            if (!ok || version < 0 || version > 40)
                return qrFail(QStringLiteral("--version must be 0-40"));
        } else if (a == QLatin1String("--module") && hasValue) {
            moduleSize = args[++i].toInt(&ok);
            if (!ok || moduleSize < 1 || moduleSize > 100)
                return qrFail(QStringLiteral("--module must be 1-100 pixels"));
        } else if (a == QLatin1String("--level") && hasValue) {
            // The whole value is upper-cased and looked up in "LMQH". The size check also rejects
            // "LM", which indexOf would find at 0, and an empty value, which indexOf also reports
            // at 0.
            const int index = QStringLiteral("LMQH").indexOf(args[++i].toUpper());
            if (args[i].size() != 1 || index < 0)
                return qrFail(QStringLiteral("--level must be L, M, Q or H"));
            // The cast needs TErrorMode to count L, M, Q, H from 0, the same order in which the
            // summary reads the level back through "LMQH".
            level = static_cast<TErrorMode>(index);
        } else {
            return qrFail(QStringLiteral("unexpected argument '%1'").arg(a));
        }
    }
    if (!haveData || out.isEmpty())
        return qrFail(QStringLiteral("--data and -o are required"));

    // The symbol carries code page 932; a character it cannot hold would silently become
    // '?', so refuse it instead.
    const QByteArray bytes = cp932::encode(data);
    // The whole strings are compared, so a single character with no mapping fails the command.
    if (cp932::decode(bytes) != data)
        return qrFail(QStringLiteral("the text has characters outside code page 932"));

    TPriQRCode qr;
    // Only qrEncoded goes on; each known failure gets its own message, and any other status gets a
    // general one.
    switch (qr.Encode(bytes, version, moduleSize, level)) {
    case TPriQRCode::qrEncoded:
        break;
    case TPriQRCode::qrEmpty:
        return qrFail(QStringLiteral("the text is empty"));
    case TPriQRCode::qrNoMode:
        return qrFail(QStringLiteral("no encoding mode fits the text"));
    case TPriQRCode::qrTooLong:
        return qrFail(QStringLiteral("the text does not fit version 40 at this level"));
    default:
        return qrFail(QStringLiteral("the text could not be encoded"));
    }
    int side = 0;
    // The same margin argument, 4, must go to both ModuleMatrixSide and RasterModuleMatrix, or the
    // raster would be sized for a different picture than the one drawn.
    if (!ModuleMatrixSide(qr.Matrix(), qr.Size(), qr.ModuleSize(), 4, side))
        return qrFail(QStringLiteral("the symbol could not be drawn"));
    TRasterBuffer picture(side, side);
    RasterModuleMatrix(qr.Matrix(), qr.Size(), qr.ModuleSize(), 4, picture.Raster);
    if (!writeMonoPng(picture.Raster, out))
        return qrFail(QStringLiteral("cannot write %1").arg(out));
    // The summary is printed only after the PNG is written. Mode() and Level() index these tables
    // directly.
    static const char* const modes[] = {"numeric", "alphanumeric", "byte", "kanji"};
    std::printf("version %d level %c mode %s mask %d\n", qr.Version(), "LMQH"[qr.Level()], modes[qr.Mode()],
                qr.Mask());
    return 0;
}

// This matches "--text" anywhere in the list, including as the value of --data or -o.
bool BarcodeWantsText(const QStringList& args) { return args.contains(QLatin1String("--text")); }

int RunBarcodeCommand(const QStringList& args, TBarcodeWithText withText) {
    QString kindText, data, out;
    bool check = false, text = false, haveData = false;
    // --check and --text are flags that take no value; every other accepted option needs one.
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
            return barcodeFail(QStringLiteral("unexpected argument '%1'").arg(a).toUtf8().constData());
    }
    // An empty --kind value counts as missing, the same as no --kind at all.
    if (kindText.isEmpty() || !haveData || out.isEmpty())
        return barcodeFail("--kind, --data and -o are required");
    const int kind = parseKind(kindText);
    if (kind < 0)
        return barcodeFail("--kind must be 0-3 or ean8, ean13, itf, nw7");

    TPriBarcode barcode;
    barcode.SetData(data);
    barcode.SetKind(static_cast<std::uint8_t>(kind));
    barcode.SetCheckDigit(check);
    barcode.SetShowText(text);
    // The resolution a field prints its barcode at.
    barcode.SetDpi(300);
    QString shown;
    std::string modules;
    // MakeModules fills shown with the text printed at the end and modules with the bar pattern;
    // the length of modules is used below as the module count.
    if (!barcode.MakeModules(shown, modules))
        return barcodeFail("the data does not fit this kind of barcode");
    if (text) {
        // The small start passes no callback, but it only runs this command when BarcodeWantsText
        // is false.
        if (!withText)
            return barcodeFail("the barcode could not be drawn");
        const int status = withText(barcode, out);
        // A non-zero status from the callback is returned unchanged, and the shown text is then
        // not printed.
        if (status != 0)
            return status;
    } else {
        // The geometry comes from the module count and the 300 dpi set above; when it is not
        // Valid, nothing is drawn.
        const TBarcodeGeometry g = BarcodeGeometryFor(static_cast<std::int64_t>(modules.size()), barcode.Dpi());
        if (!g.Valid)
            return barcodeFail("the barcode could not be drawn");
        TRasterBuffer picture(static_cast<int>(g.Width), static_cast<int>(g.Height));
        // The flag is true only for EAN-8 and EAN-13, compared against TPriBarcode's kind
        // constants.
        RasterBarcodeBars(modules, g, kind == TPriBarcode::bkEan8 || kind == TPriBarcode::bkEan13, picture.Raster);
        if (!writeMonoPng(picture.Raster, out))
            return barcodeFail(QStringLiteral("cannot write %1").arg(out).toUtf8().constData());
    }
    // Both drawing paths end here, so a successful run always prints the characters the barcode
    // encodes.
    std::printf("%s\n", shown.toUtf8().constData());
    return 0;
}
