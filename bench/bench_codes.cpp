// Symbols against the outside encoders, in one run, on the same payloads, each side's
// output checked by zbar before anything is timed.
//
//   QR, ours:           a new TPriQRCode, Encode(Shift-JIS bytes, no minimum version, level)
//                       -> N x N module matrix (mode choice, data stream, Reed-Solomon,
//                       interleaving, placement, all eight masks scored, format information).
//   QR, libqrencode:    QRcode_encodeString (kanji hint for the kanji text) or
//                       QRcode_encodeData (8-bit) for the raw 1,000 bytes, then QRcode_free.
//   barcode picture, ours:  a new TPriBarcode with data, kind, check digit, text shown, at
//                       300 dpi, MakeBitmap -> the picture a field prints (bars, guard bars,
//                       the human-readable characters).
//   barcode picture, zint:  one zint_symbol reused, ZBarcode_Clear, the same symbology,
//                       check character and text, modules of the same 3 pixels, bars of the
//                       same height, ZBarcode_Encode_and_Buffer -> its RGB picture.
//   barcode modules:    the module string alone against ZBarcode_Encode alone.
// Goals: every ratio ours / theirs at most 1.
#include "BenchKit.h"
#include "ZbarReader.h"

#include "codes/PriBarcode.h"
#include "codes/PriQRCode.h"
#include "io/Cp932.h"
#include "objects/FontAliases.h"

#include <benchmark/benchmark.h>
#include <qrencode.h>
#include <zint.h>

#include <QGuiApplication>
#include <QImage>
#include <QString>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct QrPayload {
    const char* name;
    QByteArray data; // code page 932
    TErrorMode level;
    bool rawBytes; // libqrencode side encodes 8-bit data as is
    bool kanji;    // libqrencode side is hinted to kanji
};

QByteArray kanji60() {
    const QString text = QString::fromUtf8("東京都千代田区丸之内一丁目印刷用紙検査表示製品番号価格税込送料無料配達予定日時");
    QString sixty;
    while (sixty.size() < 60)
        sixty += text;
    return cp932::encode(sixty.left(60));
}

QByteArray url100() {
    QByteArray url("https://www.example.co.jp/products/labels/disc-jacket/templates/index.html?category=cover&page=");
    while (url.size() < 100)
        url.append('x');
    return url.left(100);
}

QByteArray bytes1000() {
    QByteArray text("sorvela prints disc labels, jacket covers and label sheets from templates; ");
    QByteArray out;
    while (out.size() < 1000)
        out.append(text);
    return out.left(1000);
}

const std::vector<QrPayload>& qrPayloads() {
    static const std::vector<QrPayload> payloads = {
        {"digits40", QByteArray("1234567890123456789012345678901234567890"), emM, false, false},
        {"alnum17", QByteArray("HELLO WORLD 12345"), emM, false, false},
        {"url100", url100(), emM, false, false},
        {"kanji60", kanji60(), emM, false, true},
        {"bytes1000", bytes1000(), emM, true, false},
    };
    return payloads;
}

QRecLevel qrencodeLevel(TErrorMode level) {
    static const QRecLevel levels[] = {QR_ECLEVEL_L, QR_ECLEVEL_M, QR_ECLEVEL_Q, QR_ECLEVEL_H};
    return levels[level];
}

QRcode* encodeWithQrencode(const QrPayload& p) {
    if (p.rawBytes)
        return QRcode_encodeData(int(p.data.size()), reinterpret_cast<const unsigned char*>(p.data.constData()), 0,
                                 qrencodeLevel(p.level));
    return QRcode_encodeString(p.data.constData(), 0, qrencodeLevel(p.level), p.kanji ? QR_MODE_KANJI : QR_MODE_8, 1);
}

// Both symbols must carry the payload: ours read back by zbar, theirs at least made.
std::string checkQr(const QrPayload& p) {
    TPriQRCode qr;
    if (qr.Encode(p.data, 0, 3, p.level) != TPriQRCode::qrEncoded)
        return "ours did not encode";
    const std::vector<TDecodedSymbol> found = ZbarRead(qr.MakeBitmap(), TZbarLook::QR);
    if (found.size() != 1 || found[0].data != p.data)
        return "zbar does not read our symbol back";
    QRcode* code = encodeWithQrencode(p);
    if (!code)
        return "libqrencode did not encode";
    std::printf("QR %-9s %4d bytes  ours: version %2d   libqrencode: version %2d\n", p.name, int(p.data.size()),
                qr.Version(), code->version);
    QRcode_free(code);
    return {};
}

struct BarcodePayload {
    const char* name;
    int kind; // ours
    const char* data;
    const char* decoded; // what zbar must read from both pictures
    int zintSymbology;
    int zintOption2; // 1: add the check character
};

const std::vector<BarcodePayload>& barcodePayloads() {
    static const std::vector<BarcodePayload> payloads = {
        {"ean13", TPriBarcode::bkEan13, "490123456789", "4901234567894", BARCODE_EANX, 0},
        {"ean8", TPriBarcode::bkEan8, "4901234", "49012347", BARCODE_EANX, 0},
        {"itf14", TPriBarcode::bkItf, "1234567890123", "12345678901231", BARCODE_C25INTER, 1},
        {"nw7", TPriBarcode::bkNw7, "A40156123B", "A401561239B", BARCODE_CODABAR, 1},
    };
    return payloads;
}

TPriBarcode ourBarcode(const BarcodePayload& p) {
    TPriBarcode b;
    b.SetData(QString::fromLatin1(p.data));
    b.SetKind(static_cast<std::uint8_t>(p.kind));
    b.SetCheckDigit(true);
    b.SetShowText(true);
    b.SetDpi(300); // what a field prints at
    return b;
}

// The same symbol drawn by zint at our size: modules of 3 pixels (scale 1.5 gives 3 pixels
// a module in zint's raster output), bars as high as ours, our margins as white space.
void setUpZint(zint_symbol* s, const BarcodePayload& p, int modules) {
    ZBarcode_Clear(s);
    s->symbology = p.zintSymbology;
    s->option_2 = p.zintOption2;
    s->show_hrt = 1;
    s->scale = 1.5f;
    s->height = float(modules) * 228 / 373; // in modules, as ours: 228/373 of the symbol width
    s->whitespace_width = 8;                // 2 mm at 300 dpi is 23 pixels, about 8 modules
    s->whitespace_height = 16;              // 4 mm, 47 pixels
}

bool zintPicture(zint_symbol* s, const BarcodePayload& p, int modules) {
    setUpZint(s, p, modules);
    return ZBarcode_Encode_and_Buffer(s, reinterpret_cast<const unsigned char*>(p.data), int(std::strlen(p.data)),
                                      0) < ZINT_ERROR;
}

std::string checkBarcode(const BarcodePayload& p, zint_symbol* s) {
    const TPriBarcode b = ourBarcode(p);
    QString text;
    std::string modules;
    if (!b.MakeModules(text, modules))
        return "ours did not encode";
    const QImage ours = b.MakeBitmap();
    const std::vector<TDecodedSymbol> a = ZbarRead(ours, TZbarLook::Linear);
    if (a.size() != 1 || a[0].data != QByteArray(p.decoded))
        return "zbar does not read our picture back";
    if (!zintPicture(s, p, int(modules.size())))
        return std::string("zint did not encode: ") + s->errtxt;
    const QImage theirs(s->bitmap, s->bitmap_width, s->bitmap_height, 3 * s->bitmap_width, QImage::Format_RGB888);
    const std::vector<TDecodedSymbol> z = ZbarRead(theirs, TZbarLook::Linear);
    if (z.size() != 1 || z[0].data != QByteArray(p.decoded))
        return "zbar does not read zint's picture back";
    std::printf("%-6s ours: %-15s %4d x %-4d pixels (1 bit)   zint: %-15s %4d x %-4d pixels (24 bits)\n", p.name,
                qPrintable(text), ours.width(), ours.height(), reinterpret_cast<const char*>(s->text),
                s->bitmap_width, s->bitmap_height);
    // Same symbol at the same size: the picture areas may differ by margins and text
    // strip, not by a factor.
    const double area = double(ours.width()) * ours.height() / (double(s->bitmap_width) * s->bitmap_height);
    if (area < 0.6 || area > 1.6)
        return "the two pictures are not of the same size";
    return {};
}

} // namespace

int main(int argc, char** argv) {
    // The human-readable characters are drawn with the program's fonts.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    InstallFontAliases();
    QGuiApplication app(argc, argv);
    benchkit::TReport report("bench_codes");

    for (const QrPayload& p : qrPayloads()) {
        report.Add(benchkit::Compare(
            std::string("QR encode ") + p.name + " / libqrencode", 1.0,
            [&] {
                TPriQRCode qr;
                qr.Encode(p.data, 0, 3, p.level);
                benchmark::DoNotOptimize(qr.Matrix().data());
            },
            [&] {
                QRcode* code = encodeWithQrencode(p);
                benchmark::DoNotOptimize(code->data);
                QRcode_free(code);
            },
            [&] { return checkQr(p); }));
    }

    zint_symbol* symbol = ZBarcode_Create();
    for (const BarcodePayload& p : barcodePayloads()) {
        QString text;
        std::string modules;
        ourBarcode(p).MakeModules(text, modules);
        const int m = int(modules.size());
        report.Add(benchkit::Compare(
            std::string("barcode picture ") + p.name + " / zint Encode_and_Buffer", 1.0,
            [&] {
                const QImage image = ourBarcode(p).MakeBitmap();
                benchmark::DoNotOptimize(image.constBits());
            },
            [&] {
                zintPicture(symbol, p, m);
                benchmark::DoNotOptimize(symbol->bitmap);
            },
            [&] { return checkBarcode(p, symbol); }));
        const auto* data = reinterpret_cast<const unsigned char*>(p.data);
        const int length = int(std::strlen(p.data));
        report.Add(benchkit::Compare(
            std::string("barcode modules ") + p.name + " / zint Encode", 1.0,
            [&] {
                QString shown;
                std::string mods;
                ourBarcode(p).MakeModules(shown, mods);
                benchmark::DoNotOptimize(mods.data());
            },
            [&] {
                setUpZint(symbol, p, m);
                ZBarcode_Encode(symbol, data, length);
                benchmark::DoNotOptimize(symbol->encoded_data);
            }));
    }
    ZBarcode_Delete(symbol);
    return report.Finish();
}
