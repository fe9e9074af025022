// Symbol encoding against the outside encoders, in one run, on the same payloads:
// our QR encoder against libqrencode and our barcodes against zint. Each side goes from
// the text to its module pattern and no further (no picture):
//   QR ours:      a new TPriQRCode, Encode(Shift-JIS bytes, no minimum version, level)
//                 -> N x N module matrix (mode choice, data stream, Reed-Solomon,
//                 interleaving, placement, all eight masks scored, format information).
//   libqrencode:  QRcode_encodeString (its own mode analysis; kanji hint for the kanji
//                 text) or QRcode_encodeData (8-bit) for the raw 1,000 bytes, then
//                 QRcode_free -> N x N module bytes, same steps.
//   barcode ours: a new TPriBarcode with data, kind and check digit set, MakeModules
//                 -> shown text (with check character) and module string.
//   zint:         one zint_symbol reused, ZBarcode_Clear + ZBarcode_Encode with the
//                 check character asked for -> shown text and module rows.
// After the runs a table gives ours / theirs per payload.
#include "codes/PriBarcode.h"
#include "codes/PriQRCode.h"
#include "io/Cp932.h"

#include <benchmark/benchmark.h>
#include <qrencode.h>
#include <zint.h>

#include <QString>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

struct QrPayload {
    const char* name;
    QByteArray data; // code page 932
    TErrorMode level;
    bool rawBytes;   // libqrencode side encodes 8-bit data as is
    bool kanji;      // libqrencode side is hinted to kanji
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

void BM_QrOurs(benchmark::State& state, const QrPayload* p) {
    for (auto _ : state) {
        TPriQRCode qr;
        if (qr.Encode(p->data, 0, 3, p->level) != 0)
            state.SkipWithError("encode failed");
        benchmark::DoNotOptimize(qr.Matrix().data());
    }
}

void BM_QrLibqrencode(benchmark::State& state, const QrPayload* p) {
    for (auto _ : state) {
        QRcode* code = encodeWithQrencode(*p);
        if (!code)
            state.SkipWithError("encode failed");
        benchmark::DoNotOptimize(code->data);
        QRcode_free(code);
    }
}

struct BarcodePayload {
    const char* name;
    int kind;        // ours
    const char* data;
    int zintSymbology;
    int zintOption2; // 1: add the check character
};

const std::vector<BarcodePayload>& barcodePayloads() {
    static const std::vector<BarcodePayload> payloads = {
        {"ean13", TPriBarcode::bkEan13, "490123456789", BARCODE_EANX, 0},
        {"ean8", TPriBarcode::bkEan8, "4901234", BARCODE_EANX, 0},
        {"itf14", TPriBarcode::bkItf, "1234567890123", BARCODE_C25INTER, 1},
        {"nw7", TPriBarcode::bkNw7, "A40156123B", BARCODE_CODABAR, 1},
    };
    return payloads;
}

void BM_BarcodeOurs(benchmark::State& state, const BarcodePayload* p) {
    const QString data = QString::fromLatin1(p->data);
    QString text;
    std::string modules;
    for (auto _ : state) {
        TPriBarcode barcode;
        barcode.SetData(data);
        barcode.SetKind(static_cast<std::uint8_t>(p->kind));
        barcode.SetCheckDigit(true);
        if (!barcode.MakeModules(text, modules))
            state.SkipWithError("encode failed");
        benchmark::DoNotOptimize(modules.data());
    }
}

void BM_BarcodeZint(benchmark::State& state, const BarcodePayload* p) {
    zint_symbol* symbol = ZBarcode_Create();
    const auto* data = reinterpret_cast<const unsigned char*>(p->data);
    const int length = int(std::strlen(p->data));
    for (auto _ : state) {
        ZBarcode_Clear(symbol);
        symbol->symbology = p->zintSymbology;
        symbol->option_2 = p->zintOption2;
        if (ZBarcode_Encode(symbol, data, length) >= ZINT_ERROR)
            state.SkipWithError("encode failed");
        benchmark::DoNotOptimize(symbol->encoded_data);
    }
    ZBarcode_Delete(symbol);
}

// Keeps the time per iteration of every run for the ratio table.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred)
                times[r.benchmark_name()] = r.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

// What each side makes of the payloads, so the table compares like with like.
void printSymbols() {
    for (const QrPayload& p : qrPayloads()) {
        TPriQRCode qr;
        qr.Encode(p.data, 0, 3, p.level);
        QRcode* code = encodeWithQrencode(p);
        std::printf("QR %-9s %4d bytes  ours: version %2d mode %d   libqrencode: version %2d\n", p.name,
                    int(p.data.size()), qr.Version(), qr.Mode(), code ? code->version : 0);
        QRcode_free(code);
    }
    for (const BarcodePayload& p : barcodePayloads()) {
        TPriBarcode b;
        b.SetData(QString::fromLatin1(p.data));
        b.SetKind(static_cast<std::uint8_t>(p.kind));
        b.SetCheckDigit(true);
        QString text;
        std::string modules;
        b.MakeModules(text, modules);
        zint_symbol* symbol = ZBarcode_Create();
        symbol->symbology = p.zintSymbology;
        symbol->option_2 = p.zintOption2;
        ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(p.data), int(std::strlen(p.data)));
        std::printf("%-6s ours: %-15s %3zu modules   zint: %-15s %3d modules\n", p.name, qPrintable(text),
                    modules.size(), reinterpret_cast<const char*>(symbol->text), symbol->width);
        ZBarcode_Delete(symbol);
    }
}

} // namespace

int main(int argc, char** argv) {
    for (const QrPayload& p : qrPayloads()) {
        benchmark::RegisterBenchmark((std::string("qr/ours/") + p.name).c_str(), BM_QrOurs, &p);
        benchmark::RegisterBenchmark((std::string("qr/libqrencode/") + p.name).c_str(), BM_QrLibqrencode, &p);
    }
    for (const BarcodePayload& p : barcodePayloads()) {
        benchmark::RegisterBenchmark((std::string("barcode/ours/") + p.name).c_str(), BM_BarcodeOurs, &p);
        benchmark::RegisterBenchmark((std::string("barcode/zint/") + p.name).c_str(), BM_BarcodeZint, &p);
    }
    benchmark::Initialize(&argc, argv);
    printSymbols();
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // Processor time per symbol: the machine is shared, and wall time then measures the
    // neighbours as much as the encoders.
    std::printf("\n%-22s %12s %12s %8s  goal\n", "payload", "ours ns", "theirs ns", "ratio");
    auto row = [&](const std::string& kind, const std::string& other, const char* name) {
        const auto a = reporter.times.find(kind + "/ours/" + name);
        const auto b = reporter.times.find(kind + "/" + other + "/" + name);
        if (a == reporter.times.end() || b == reporter.times.end())
            return;
        std::printf("%-22s %12.0f %12.0f %8.3f  %s\n", (kind + "/" + name).c_str(), a->second, b->second,
                    a->second / b->second, a->second <= b->second ? "met" : "MISSED");
    };
    for (const QrPayload& p : qrPayloads())
        row("qr", "libqrencode", p.name);
    for (const BarcodePayload& p : barcodePayloads())
        row("barcode", "zint", p.name);
    return 0;
}
