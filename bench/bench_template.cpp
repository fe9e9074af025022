// Loading and saving a large template against the picture coding it cannot avoid.
// The benchmarks run in random interleaving; repetition i of each side against repetition
// i of its floor gives the ratios, judged in the table at the end (BenchKitGb.h).
//
// The document: 3 pages, 1,000 objects of every kind, 20 photographs of 2000 × 1500
// pixels kept as JPEG. The references, measured in the same run: decoding the same 20 JPEG
// blobs alone (for loading), and encoding the same 20 pictures and the 3 page thumbnails
// (for saving). Goals: load ≤ 1.25 × decode, save ≤ 1.25 × encode.
#include "BenchKitGb.h"

#include "canvas/PriPaint.h"
#include "imaging/JpegCodec.h"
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
    return report.Finish();
}
