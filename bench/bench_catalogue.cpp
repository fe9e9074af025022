// The template catalogue of the choice screen over a folder of 500 templates, in the real
// window: the time until the first card is on screen and until the last, with the
// thumbnail cache present (warm) and without it (cold), against the floor of reading and
// decoding the 500 cached JPEGs alone (the same decoding to the card's size, nothing
// else). Goals: the first card within 100 ms, cold or warm; the warm catalogue whole
// within 1.5 times the floor.
#include "BenchKit.h"

#include "app/ImageEx.h"
#include "app/MainUnit.h"
#include "app/TemplateCard.h"
#include "document/PriDocument.h"
#include "objects/PriField.h"
#include "objects/PriLabel.h"
#include "objects/PriShape.h"
#include "store/TemplateData.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTemporaryDir>

#include <cstdio>
#include <malloc.h>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kTemplates = 500;
constexpr int kRounds = 9;
constexpr double kFirstCardBudgetMs = 100;

std::unique_ptr<TPriLabel> label(const QString& text, int top, int size) {
    auto l = std::make_unique<TPriLabel>();
    l->MmLeft = 150;
    l->MmTop = top;
    l->MmWidth = 900;
    l->MmHeight = size * 6;
    l->FontName = QStringLiteral("ＭＳ Ｐゴシック");
    l->SameFSize = size;
    l->SetDataString(text);
    return l;
}

// A 12 cm disc label with a ring, a title, fields and text: a thumbnail of 453 x 453.
bool writeDiscTemplate(const QString& path) {
    TPriDocument doc;
    TPriPaper p;
    p.Portrait = 1;
    p.Columns = p.Rows = 1;
    p.SheetWidth = p.LabelWidth = 1200;
    p.SheetHeight = p.LabelHeight = 1200;
    doc.SetPaper(p);
    TPriData* page = doc.CurrentPage();
    auto ring = std::make_unique<TPriShape>();
    ring->MmLeft = ring->MmTop = 20;
    ring->MmWidth = ring->MmHeight = 1160;
    ring->Shape = static_cast<TBltShape>(3);
    page->Append(std::move(ring));
    page->Append(label(QStringLiteral("秋の音楽会 2026"), 300, 24));
    page->Append(label(QStringLiteral("市民ホール 大ホール"), 500, 14));
    auto f = std::make_unique<TPriField>();
    f->MmLeft = 200;
    f->MmTop = 700;
    f->MmWidth = 800;
    f->MmHeight = 100;
    f->SameFSize = 12;
    f->FontName = QStringLiteral("ＭＳ Ｐゴシック");
    f->CategoryNum = 0;
    f->SetCategoryName(QStringLiteral("タイトル"));
    page->Append(std::move(f));
    page->Append(label(QStringLiteral("第一部 弦楽四重奏 / 第二部 合唱"), 850, 10));
    return doc.SaveTemplate(path, TRect{}).Ok;
}

void click(QWidget* w) {
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    }
}

// Wall time to the first card (what the user waits for), processor time of the window's
// thread for the whole catalogue and the floor (the work itself, steadier on a shared
// machine where other programs take turns on the processors).
struct TTimes {
    double firstMs = 0, lastMs = 0;
};

// Chooses the category again as its button does, lets the window run until the last card
// is read, and notes when the first and the last card are painted on screen.
TTimes buildCatalogue(TPrintMainForm& window, QScrollArea* box) {
    TTimes t;
    const double t0 = benchkit::WallSeconds();
    const double c0 = benchkit::ThreadSeconds();
    window.BuildCatalogue();
    bool first = false;
    while (window.CatalogueFilling()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (!first && !window.Catalogue().empty()) {
            box->viewport()->repaint();
            t.firstMs = (benchkit::WallSeconds() - t0) * 1e3;
            first = true;
        }
    }
    box->viewport()->repaint();
    t.lastMs = (benchkit::ThreadSeconds() - c0) * 1e3;
    if (!first)
        t.firstMs = (benchkit::WallSeconds() - t0) * 1e3;
    return t;
}

// The floor: every cached picture read and decoded to the card's size, kept as the
// catalogue keeps them.
double readCacheAlone(const QStringList& files, std::vector<QImage>& out) {
    const double t0 = benchkit::ThreadSeconds();
    out.clear();
    for (const QString& path : files) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        out.push_back(TTemplateData::DecodeThumbnail(f.readAll()));
    }
    return (benchkit::ThreadSeconds() - t0) * 1e3;
}

// The catalogue's reading alone: the folder scanned and every card's data read, no controls.
double readCardsAlone(const QString& folder, const QString& thumbs) {
    const double t0 = benchkit::ThreadSeconds();
    TTemplateScan scan;
    scan.Start(folder, thumbs);
    std::vector<std::unique_ptr<TTemplateData>> cards;
    while (!scan.AtEnd())
        if (auto c = scan.Next())
            cards.push_back(std::move(c));
    return (benchkit::ThreadSeconds() - t0) * 1e3;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("SORVELA_SCREEN_DPI", "96");
    // Pictures come and go in every round: keep freed memory in the process, so that no
    // side pays for fresh pages from the system that the other was spared.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
    QTemporaryDir home, docs;
    qputenv("SORVELA_HOME", home.path().toLocal8Bit());
    qputenv("SORVELA_DOCUMENTS", docs.path().toLocal8Bit());
    QApplication app(argc, argv);
    benchkit::TReport report("bench_catalogue");

    QDir().mkpath(home.filePath(QStringLiteral("settings")));
    for (const char* f : {"settings/stImage.ims", "settings/outmessage.txt"})
        QFile::copy(QStringLiteral(SORVELA_EXE_DIR "/") + QString::fromLatin1(f), home.filePath(QString::fromLatin1(f)));
    const QString disc = home.filePath(QStringLiteral("Template/Disc"));
    QDir().mkpath(disc);
    const QString model = home.filePath(QStringLiteral("model.tda"));
    if (!writeDiscTemplate(model)) {
        std::fprintf(stderr, "bench_catalogue: cannot write the model template\n");
        return 1;
    }
    for (int i = 0; i < kTemplates; ++i)
        QFile::copy(model, QDir(disc).filePath(QStringLiteral("ディスク %1.tda").arg(i + 1, 3, 10, QLatin1Char('0'))));

    TPrintMainForm window;
    if (!window.FormCreate({})) {
        std::fprintf(stderr, "bench_catalogue: the window did not start\n");
        return 1;
    }
    window.show();
    auto* box = window.findChild<QScrollArea*>(QStringLiteral("ScrollBox_Choice"));
    auto* discButton = window.findChild<TImage_Ex*>(QStringLiteral("Image_ChoiceDisc"));
    click(discButton);
    window.FinishCatalogue();
    const QString thumbs = docs.filePath(QStringLiteral("Sorvela/Thumbnail/Disc"));
    QStringList cacheFiles;
    for (const QString& name : QDir(thumbs).entryList({QStringLiteral("*.jpg")}, QDir::Files))
        cacheFiles << QDir(thumbs).filePath(name);

    // Outputs first: every template a card with its picture, the pictures those of the cache.
    std::vector<QImage> floorImages;
    readCacheAlone(cacheFiles, floorImages);
    std::string wrong;
    if (window.Catalogue().empty() || !window.Catalogue().front()->Placed() ||
        window.Catalogue().front()->ThumbnailView->Picture() != floorImages.front())
        wrong = "the first card does not show its picture";
    if (window.Catalogue().size() != size_t(kTemplates) || cacheFiles.size() != kTemplates)
        wrong = "cards " + std::to_string(window.Catalogue().size()) + ", cached pictures " +
                std::to_string(cacheFiles.size()) + ", expected " + std::to_string(kTemplates);
    for (const auto& card : window.Catalogue())
        if (wrong.empty() && (card->Data().ThumbnailImage.isNull() || card->Data().ThumbnailImage != floorImages.front()))
            wrong = "card " + card->Data().Name.toStdString() + " does not show the cached picture";

    auto clearCache = [&] {
        for (const QString& f : QDir(thumbs).entryList({QStringLiteral("*.jpg")}, QDir::Files))
            QFile::remove(QDir(thumbs).filePath(f));
    };
    std::vector<double> warmFirst, warmLast, coldFirst, coldLast, floor;
    std::vector<double> rWarmFirst, rWarmLast, rColdFirst, rColdLast, dataOnly, rDataOnly;
    for (int r = 0; r < kRounds; ++r) {
        // Both orders in turn, so neither side always runs after the other.
        double fl = 0;
        TTimes warm, cold;
        if (r % 2 == 0) {
            fl = readCacheAlone(cacheFiles, floorImages);
            warm = buildCatalogue(window, box);
        } else {
            warm = buildCatalogue(window, box);
            fl = readCacheAlone(cacheFiles, floorImages);
        }
        const double data = readCardsAlone(disc, thumbs);
        dataOnly.push_back(data);
        rDataOnly.push_back(data / fl);
        clearCache();
        cold = buildCatalogue(window, box);
        if (window.Catalogue().size() != size_t(kTemplates) && wrong.empty())
            wrong = "a cold catalogue has " + std::to_string(window.Catalogue().size()) + " cards";
        if (QDir(thumbs).entryList({QStringLiteral("*.jpg")}, QDir::Files).size() != kTemplates && wrong.empty())
            wrong = "a cold catalogue did not cache every picture";
        floor.push_back(fl);
        warmFirst.push_back(warm.firstMs);
        warmLast.push_back(warm.lastMs);
        coldFirst.push_back(cold.firstMs);
        coldLast.push_back(cold.lastMs);
        rWarmFirst.push_back(warm.firstMs / kFirstCardBudgetMs);
        rColdFirst.push_back(cold.firstMs / kFirstCardBudgetMs);
        rWarmLast.push_back(warm.lastMs / fl);
        rColdLast.push_back(cold.lastMs / fl);
    }
    const std::vector<double> budget(size_t(kRounds), kFirstCardBudgetMs);
    auto add = [&](benchkit::TFigure f) {
        if (!wrong.empty())
            f.Wrong = wrong;
        report.Add(std::move(f));
    };
    add(benchkit::FromRatios("first card, cold / 100 ms", 1.0, rColdFirst, coldFirst, budget, "ms"));
    add(benchkit::FromRatios("first card, warm / 100 ms", 1.0, rWarmFirst, warmFirst, budget, "ms"));
    add(benchkit::FromRatios("500 cards, warm / read 500 cached JPEGs", 1.5, rWarmLast, warmLast, floor, "ms"));
    add(benchkit::FromRatios("500 cards, cold / read 500 cached JPEGs", NAN, rColdLast, coldLast, floor, "ms"));
    add(benchkit::FromRatios("500 cards' data, no controls / read 500 JPEGs", NAN, rDataOnly, dataOnly, floor, "ms"));
    return report.Finish();
}
