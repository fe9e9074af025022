// Loading and saving a large template against the picture coding it cannot avoid.
// The benchmarks run in random interleaving; repetition i of each side against repetition
// i of its floor gives the ratios, judged in the table at the end (BenchKitGb.h).
//
// The document: 3 pages, 1,000 objects of every kind, 20 photographs of 2000 × 1500
// pixels kept as JPEG. The references, measured in the same run: decoding the same 20 JPEG
// blobs alone (for loading), and encoding the same 20 pictures and the 3 page thumbnails
// (for saving). Goals: load ≤ 1.25 × decode, save ≤ 1.25 × encode.
//
// Beside it the small template most labels are: one page, one such photograph and 50
// objects (Japanese labels, vertical ones among them, shapes, lines, a QR code), where the
// objects' own reading and writing cannot hide behind twenty pictures. Its two sides run
// in alternating batches (BenchKit.h) against the same floors: decoding its one JPEG blob,
// and encoding its photograph and its page thumbnail. Same goals. Before timing, the
// saved file must load back with every object and the photograph, and saving what was
// loaded must give the same bytes again.
#include "BenchKitGb.h"

#include "canvas/PriPaint.h"
#include "imaging/JpegCodec.h"
#include "io/PriStream.h"
#include "objects/PriCarendar.h"
#include "objects/PriEffectLabel.h"
#include "objects/PriField.h"
#include "objects/PriGroup.h"
#include "objects/PriImage.h"
#include "objects/PriLabel.h"
#include "objects/PriLine.h"
#include "objects/PriPortal.h"
#include "objects/PriQRImage.h"
#include "objects/PriShape.h"
#include "objects/PriTable.h"
#include "store/TemplateFormat.h"
#include "store/TemplateReader.h"
#include "store/TemplateWriter.h"

#include <QApplication>
#include <QPainter>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <malloc.h>
#include <map>
#include <random>
#include <string>

namespace {

constexpr int kPages = 3;
constexpr int kObjects = 1000;
constexpr int kPhotos = 20;

// A photograph-like picture: smooth shapes with fine noise, so it compresses like a photo.
QImage photo(int seed) {
    QImage img(2000, 1500, QImage::Format_RGB32);
    std::mt19937 rng(static_cast<unsigned>(seed));
    std::uniform_int_distribution<int> noise(-12, 12);
    const double fx = 0.002 + seed * 0.0003, fy = 0.003 + seed * 0.0002;
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const double v = std::sin(x * fx + seed) * std::cos(y * fy) * 0.5 + 0.5;
            const int r = static_cast<int>(255 * v) + noise(rng);
            const int g = static_cast<int>(180 * (1 - v) + 40) + noise(rng);
            const int b = (x ^ y) % 64 + 100 + noise(rng);
            line[x] = qRgb(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
        }
    }
    return img;
}

std::unique_ptr<TPriBase> smallObject(int i) {
    auto place = [i](TPriBase& o) {
        o.MmLeft = (i * 37) % 1000;
        o.MmTop = (i * 53) % 700;
        o.MmWidth = 150 + i % 200;
        o.MmHeight = 80 + i % 120;
    };
    std::unique_ptr<TPriBase> o;
    switch (i % 10) {
    case 0: {
        auto l = std::make_unique<TPriLabel>();
        l->FontName = QStringLiteral("ＭＳ Ｐゴシック");
        l->SameFSize = 10 + i % 8;
        l->SetDataString(QStringLiteral("ラベル %1 の本文\r\n二行目").arg(i));
        o = std::move(l);
        break;
    }
    case 1: {
        auto f = std::make_unique<TPriField>();
        f->SetCategoryName(QStringLiteral("項目%1").arg(i));
        f->DirectString = QStringLiteral("値 %1").arg(i);
        o = std::move(f);
        break;
    }
    case 2: {
        auto e = std::make_unique<TPriEffectLabel>();
        e->SetDataString(QStringLiteral("斜め %1").arg(i));
        e->BltAngle = (i * 100) % 3600;
        o = std::move(e);
        break;
    }
    case 3: {
        auto s = std::make_unique<TPriShape>();
        s->Shape = static_cast<TBltShape>(1 + i % 4);
        o = std::move(s);
        break;
    }
    case 4: {
        auto l = std::make_unique<TPriLine>();
        l->EndPoint = QPoint(i % 90, i % 70);
        o = std::move(l);
        break;
    }
    case 5: {
        auto t = std::make_unique<TPriTable>();
        t->SetLineCounts(3, 4);
        o = std::move(t);
        break;
    }
    case 6: {
        auto p = std::make_unique<TPriPortal>();
        p->Rows = 5;
        p->Dataname = QStringLiteral("明細");
        o = std::move(p);
        break;
    }
    case 7: {
        auto c = std::make_unique<TPriCarendar>();
        c->Year = 2024;
        c->Month = 1 + i % 12;
        o = std::move(c);
        break;
    }
    case 8: {
        auto q = std::make_unique<TPriQRImage>();
        q->Data = QStringLiteral("https://example.jp/%1").arg(i);
        o = std::move(q);
        break;
    }
    default: {
        auto g = std::make_unique<TPriGroup>();
        g->AddMember(smallObject(i + 1));
        g->AddMember(smallObject(i + 3));
        o = std::move(g);
        break;
    }
    }
    place(*o);
    return o;
}

struct Fixture {
    TPriPaper paper;
    std::vector<std::unique_ptr<TPriData>> pages;
    std::vector<QImage> photos;
    std::vector<QByteArray> blobs;      // the photos as the file keeps them
    std::vector<QImage> thumbnails;     // page-size bitmaps, as the writer draws them
    QTemporaryDir dir;
    QString path;
};

Fixture& fixture() {
    static Fixture f = [] {
        Fixture f;
        f.paper.setValues({0, 0, 1, 1, 2100, 2970, 0, 0, 0, 0, 0, 0, 1, 1, 1200, 800});
        for (int p = 0; p < kPages; ++p)
            f.pages.push_back(std::make_unique<TPriData>());
        int made = 0;
        for (int i = 0; made < kObjects; ++i) {
            TPriData& page = *f.pages[static_cast<size_t>(i % kPages)];
            if (i < kPhotos) {
                auto image = std::make_unique<TPriImage>();
                image->ImageType = imJpg;
                image->BaseBmp = image->BltBmp = photo(i);
                image->MmWidth = 400;
                image->MmHeight = 300;
                f.photos.push_back(image->BaseBmp);
                QByteArray blob;
                TJpegCodec::EncodeAppend(image->BaseBmp, blob);
                f.blobs.push_back(blob);
                page.Append(std::move(image));
                ++made;
            } else {
                auto o = smallObject(i);
                made += o->ObjectNum() == OBJECT_GROUP ? 3 : 1;
                page.Append(std::move(o));
            }
        }
        const QPoint size = TPriPaint::PageSizeFor(f.paper, 96);
        for (int p = 0; p < kPages; ++p) {
            QImage t(size.x(), size.y(), QImage::Format_RGB32);
            t.fill(Qt::white);
            f.thumbnails.push_back(t);
        }
        f.path = f.dir.filePath(QStringLiteral("bench.tda"));
        TTemplateWriter writer(f.paper, f.pages);
        writer.PageSize = size;
        writer.Save(f.path);
        // One load before anything is measured, so that every measurement finds the
        // allocator in the same state (the first 12 MB pictures are fresh pages from the
        // system, later ones are reused).
        TTemplateDocument warm;
        TTemplateReader::ReadFile(f.path, 0, warm);
        return f;
    }();
    return f;
}

// Peak resident memory, reset before each measured phase so each reports its own.
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }
double statusMB(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0)
            return std::stod(line.substr(std::string(key).size())) / 1024.0;
    return 0;
}

void reportMemory(benchmark::State& state, double before) {
    state.counters["rss_before_MB"] = before;
    state.counters["peak_MB"] = statusMB("VmHWM:");
}

void BM_DecodeBlobsAlone(benchmark::State& state) {
    Fixture& f = fixture();
    const double before = statusMB("VmRSS:");
    resetPeak();
    for (auto _ : state) {
        std::vector<QImage> decoded;
        for (const QByteArray& b : f.blobs)
            decoded.push_back(TJpegCodec::Decode(b));
        benchmark::DoNotOptimize(decoded);
    }
    reportMemory(state, before);
}

void BM_LoadTemplate(benchmark::State& state) {
    Fixture& f = fixture();
    const double before = statusMB("VmRSS:");
    resetPeak();
    for (auto _ : state) {
        TTemplateDocument doc;
        const TTemplateResult r = TTemplateReader::ReadFile(f.path, 0, doc);
        if (!r.Ok)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(doc);
    }
    state.counters["file_MB"] = QFileInfo(f.path).size() / 1048576.0;
    reportMemory(state, before);
}

void BM_EncodePicturesAndThumbnails(benchmark::State& state) {
    Fixture& f = fixture();
    const double before = statusMB("VmRSS:");
    resetPeak();
    for (auto _ : state) {
        QByteArray out;
        for (const QImage& p : f.photos)
            TJpegCodec::EncodeAppend(p, out);
        for (const QImage& t : f.thumbnails)
            TJpegCodec::EncodeAppend(t, out);
        benchmark::DoNotOptimize(out);
    }
    reportMemory(state, before);
}

void BM_SaveTemplate(benchmark::State& state) {
    Fixture& f = fixture();
    const double before = statusMB("VmRSS:");
    resetPeak();
    const QString out = f.dir.filePath(QStringLiteral("saved.tda"));
    for (auto _ : state) {
        TTemplateWriter writer(f.paper, f.pages);
        writer.PageSize = TPriPaint::PageSizeFor(f.paper, 96);
        if (!writer.Save(out).Ok)
            state.SkipWithError("save failed");
    }
    reportMemory(state, before);
}

// The save without the file: what remains of BM_SaveTemplate is the write, the flush to
// disk and the rename that keep an existing file safe.
void BM_BuildTemplateInMemory(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        TTemplateWriter writer(f.paper, f.pages);
        writer.PageSize = TPriPaint::PageSizeFor(f.paper, 96);
        QByteArray image;
        if (!writer.Build(image).Ok)
            state.SkipWithError("build failed");
        benchmark::DoNotOptimize(image);
    }
}

// The part of a save that is the objects drawing themselves into the page thumbnails
// (DrawToBitmap of every printed object), without any encoding.
void BM_DrawThumbnails(benchmark::State& state) {
    Fixture& f = fixture();
    const QPoint size = TPriPaint::PageSizeFor(f.paper, 96);
    for (auto _ : state) {
        for (const auto& page : f.pages) {
            QImage bitmap(size.x(), size.y(), QImage::Format_RGB32);
            bitmap.fill(Qt::white);
            QPainter painter(&bitmap);
            for (TPriBase* o : TTemplateWriter::SaveList(*page)) {
                if (!o->PrintCheck)
                    continue;
                QRect r;
                o->CalcPrintRect(true, QPoint(96, 96), 0, 0, r);
                o->DrawToBitmap(painter, r, QPoint(bitmap.width(), bitmap.height()), size);
            }
            benchmark::DoNotOptimize(bitmap);
        }
    }
}

// The small template: one page, one photograph, 50 objects.
struct SmallFixture {
    TPriPaper paper;
    std::vector<std::unique_ptr<TPriData>> pages;
    QImage photo;
    QByteArray blob;  // the photograph as the file keeps it
    QImage thumbnail; // a page-size bitmap, as the writer draws it
    QByteArray file;  // the saved template
    QString path;
};

constexpr int kSmallObjects = 50;

SmallFixture& smallFixture() {
    static SmallFixture f = [] {
        SmallFixture f;
        f.paper.setValues({0, 0, 1, 1, 2100, 2970, 0, 0, 0, 0, 0, 0, 1, 1, 1200, 800});
        f.pages.push_back(std::make_unique<TPriData>());
        TPriData& page = *f.pages.front();
        auto image = std::make_unique<TPriImage>();
        image->ImageType = imJpg;
        image->BaseBmp = image->BltBmp = photo(7);
        image->MmWidth = 600;
        image->MmHeight = 450;
        f.photo = image->BaseBmp;
        TJpegCodec::EncodeAppend(f.photo, f.blob);
        page.Append(std::move(image));
        static const char16_t* const words[] = {u"ご来場ありがとうございます", u"令和六年　春の演奏会",
                                                u"第二部　合唱「ふるさと」", u"お問い合わせ：事務局（平日のみ）",
                                                u"会場　市民文化ホール大ホール"};
        for (int i = 0; i < kSmallObjects; ++i) {
            std::unique_ptr<TPriBase> o;
            if (i == 0) {
                auto q = std::make_unique<TPriQRImage>();
                q->Data = QStringLiteral("https://example.jp/concert/2024/spring?seat=A-12");
                o = std::move(q);
            } else if (i % 2 == 1) { // 25 labels, every fifth one vertical
                auto l = std::make_unique<TPriLabel>();
                l->FontName = QStringLiteral("ＭＳ Ｐゴシック");
                l->SameFSize = 9 + i % 10;
                if (i % 10 == 5)
                    l->FontAngle = faLong;
                l->SetDataString(QString::fromUtf16(words[i % 5]) + QStringLiteral("\r\n%1 番").arg(i));
                o = std::move(l);
            } else if (i % 4 == 0) { // 12 shapes
                auto sh = std::make_unique<TPriShape>();
                sh->Shape = static_cast<TBltShape>(1 + i % 4);
                o = std::move(sh);
            } else { // 12 lines
                auto l = std::make_unique<TPriLine>();
                l->EndPoint = QPoint(i % 90, i % 70);
                o = std::move(l);
            }
            o->MmLeft = (i * 37) % 1500;
            o->MmTop = (i * 53) % 2500;
            o->MmWidth = 150 + i * 7 % 300;
            o->MmHeight = 80 + i * 11 % 200;
            page.Append(std::move(o));
        }
        const QPoint size = TPriPaint::PageSizeFor(f.paper, 96);
        f.thumbnail = QImage(size.x(), size.y(), QImage::Format_RGB32);
        f.thumbnail.fill(Qt::white);
        f.path = fixture().dir.filePath(QStringLiteral("small.tda"));
        TTemplateWriter writer(f.paper, f.pages);
        writer.PageSize = size;
        writer.Build(f.file);
        TTemplateWriter::WriteFile(f.path, f.file);
        return f;
    }();
    return f;
}

// What a fast wrong answer would get wrong: the file loads back with every object writing
// the same record it was saved from and the photograph's pixels as its JPEG decodes, and a
// save writes the file its in-memory image is. (Saving what was loaded cannot give the
// same bytes: the photograph is encoded again from decoded pixels.)
std::string checkSmallTemplate() {
    SmallFixture& f = smallFixture();
    TTemplateDocument doc;
    if (!TTemplateReader::ReadFile(f.path, 0, doc).Ok)
        return "the small template does not load";
    if (doc.Pages.size() != 1 || doc.Pages.front()->Count() != kSmallObjects + 1)
        return "the small template loads with another number of objects";
    const auto* image = dynamic_cast<const TPriImage*>(doc.Pages.front()->At(0));
    if (image == nullptr || image->BaseBmp.convertToFormat(QImage::Format_RGB32)
                                != TJpegCodec::Decode(f.blob).convertToFormat(QImage::Format_RGB32))
        return "the small template's photograph did not come back";
    for (int i = 1; i <= kSmallObjects; ++i) {
        QByteArray was, is;
        TStreamWriter a(was), b(is);
        f.pages.front()->At(i)->SaveToStream(a, tda::kVersion);
        doc.Pages.front()->At(i)->SaveToStream(b, tda::kVersion);
        if (was != is)
            return "object " + std::to_string(i) + " of the small template does not come back as it was";
    }
    const QString out = fixture().dir.filePath(QStringLiteral("small-check.tda"));
    TTemplateWriter writer(f.paper, f.pages);
    writer.PageSize = TPriPaint::PageSizeFor(f.paper, 96);
    QFile saved(out);
    if (!writer.Save(out).Ok || !saved.open(QIODevice::ReadOnly) || saved.readAll() != f.file)
        return "saving the small template writes other bytes than it builds";
    return {};
}

void addSmallTemplate(benchkit::TReport& report) {
    SmallFixture& f = smallFixture();
    benchkit::TOptions options;
    options.BatchSeconds = 0.1;
    const QString out = fixture().dir.filePath(QStringLiteral("small-saved.tda"));
    report.Add(benchkit::Compare(
        "small template (1 photo, 50 objects) load / decode", 1.25,
        [&] {
            TTemplateDocument doc;
            TTemplateReader::ReadFile(f.path, 0, doc);
            benchmark::DoNotOptimize(doc);
        },
        [&] { benchmark::DoNotOptimize(TJpegCodec::Decode(f.blob)); }, checkSmallTemplate, options));
    report.Add(benchkit::Compare(
        "small template (1 photo, 50 objects) save / encode", 1.25,
        [&] {
            TTemplateWriter writer(f.paper, f.pages);
            writer.PageSize = TPriPaint::PageSizeFor(f.paper, 96);
            benchmark::DoNotOptimize(writer.Save(out).Ok);
        },
        [&] {
            QByteArray bytes;
            TJpegCodec::EncodeAppend(f.photo, bytes);
            TJpegCodec::EncodeAppend(f.thumbnail, bytes);
            benchmark::DoNotOptimize(bytes);
        },
        checkSmallTemplate, options));
    // The same without the file, to show what the safe write (write, flush to disk, rename)
    // adds to the objects' own work.
    report.Add(benchkit::Compare(
        "small template save in memory / encode", NAN,
        [&] {
            TTemplateWriter writer(f.paper, f.pages);
            writer.PageSize = TPriPaint::PageSizeFor(f.paper, 96);
            QByteArray image;
            benchmark::DoNotOptimize(writer.Build(image).Ok);
            benchmark::DoNotOptimize(image);
        },
        [&] {
            QByteArray bytes;
            TJpegCodec::EncodeAppend(f.photo, bytes);
            TJpegCodec::EncodeAppend(f.thumbnail, bytes);
            benchmark::DoNotOptimize(bytes);
        },
        {}, options));
}

// Medians of several repetitions: the machine is shared, so single runs wander.
#define TEMPLATE_BENCH(fn) \
    BENCHMARK(fn)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5)
TEMPLATE_BENCH(BM_DecodeBlobsAlone);
TEMPLATE_BENCH(BM_LoadTemplate);
TEMPLATE_BENCH(BM_EncodePicturesAndThumbnails);
TEMPLATE_BENCH(BM_SaveTemplate);
TEMPLATE_BENCH(BM_BuildTemplateInMemory);
TEMPLATE_BENCH(BM_DrawThumbnails);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Pictures of 12 MB come and go in every measurement. Keep them on the heap and keep
    // freed memory in the process, so that no measurement pays for fresh pages from the
    // system that another one was spared.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
    QApplication app(argc, argv);
    std::vector<char*> args = benchkit::InterleavedArguments(argc, argv, 5);
    int count = static_cast<int>(args.size()) - 1;
    benchmark::Initialize(&count, args.data());
    fixture();
    benchkit::TRepetitionReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("peak resident memory of the process: %.0f MB\n", statusMB("VmHWM:"));
    benchkit::TReport report("bench_template");
    report.Add(reporter.Figure("template load / decode pictures alone", 1.25, "BM_LoadTemplate", "BM_DecodeBlobsAlone"));
    report.Add(reporter.Figure("template save / encode pictures and thumbnails", 1.25, "BM_SaveTemplate",
                               "BM_EncodePicturesAndThumbnails"));
    report.Add(reporter.Figure("template save in memory / encode alone", NAN, "BM_BuildTemplateInMemory",
                               "BM_EncodePicturesAndThumbnails"));
    addSmallTemplate(report);
    return report.Finish();
}
