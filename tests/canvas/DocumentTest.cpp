// The document without a widget: whoever loads or saves a template — the window, the tools
// — gets the same objects, the same pictures and the same thumbnails.
#include "document/PriDocument.h"
#include "canvas/PriPaint.h"
#include "objects/PriGroup.h"
#include "objects/PriImage.h"
#include "objects/PriLabel.h"
#include "store/TemplateReader.h"
#include "support/TestSupport.h"
#include "support/ToolRun.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

int runTool(const QStringList& args, QString* err = nullptr) {
    const testing_support::ToolRun run = testing_support::RunTool(args);
    if (err)
        *err = run.err;
    return run.status;
}

// A picture 40 x 20: red on the left, blue on the right.
QImage halves() {
    QImage img(40, 20, QImage::Format_RGB32);
    img.fill(Qt::blue);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            img.setPixel(x, y, qRgb(255, 0, 0));
    return img;
}

std::unique_ptr<TPriImage> turnedPicture(int left, int top) {
    auto image = std::make_unique<TPriImage>();
    // As tall as the turned picture, so the turn keeps all of it.
    image->SetBounds(left, top, 60, 120);
    image->BaseBmp = halves();
    image->BltBmp = image->BaseBmp;
    image->ImageType = imBmp;
    image->TurnNum = 90;
    return image;
}

std::unique_ptr<TPriLabel> label(const QString& text, int left, int top) {
    auto l = std::make_unique<TPriLabel>();
    l->SetBounds(left, top, 300, 80);
    l->FontName = QStringLiteral("ＭＳ Ｐゴシック");
    l->SameFSize = 28;
    l->Color = clr::clWhite;
    l->SetDataString(text);
    return l;
}

// An A5 page as the window makes one: a turned picture, the same inside a group, and two
// text labels, each placed through the canvas.
QString writeWithWindow(const QString& path) {
    TPriPaint canvas;
    canvas.SetPaper(testing_support::SingleLabelPaper(1480, 2100));
    const QPoint size = canvas.PageSize();
    canvas.LayoutView({0, 0}, {size.x(), size.y()});
    TPriData& page = *canvas.CurrentPage();
    auto group = std::make_unique<TPriGroup>();
    group->AddMember(turnedPicture(200, 40));
    group->SetBounds(200, 40, 60, 120);
    std::vector<std::unique_ptr<TPriBase>> objects;
    objects.push_back(turnedPicture(40, 40));
    objects.push_back(std::move(group));
    objects.push_back(label(QStringLiteral("宛名ラベル"), 40, 300));
    objects.push_back(label(QStringLiteral("株式会社ソルベラ"), 40, 420));
    for (auto& o : objects) {
        o->BackImage = &canvas.DisplayBitmap();
        if (auto* g = dynamic_cast<TPriGroup*>(o.get()))
            g->ForEachMember([&](TPriBase* m) { m->BackImage = &canvas.DisplayBitmap(); });
        o->ScreenToMm(size, 96);
        o->MmToScreen(size, 96);
        TPriGroup::ForEachDeep(std::vector<TPriBase*>{o.get()}, TPriGroup::TWalk::All, [](TPriBase* m) {
            if (auto* image = dynamic_cast<TPriImage*>(m))
                image->ReapplyEffects();
        });
        page.Append(std::move(o));
    }
    page.NumberObjects();
    testing_support::MessageCatcher quiet;
    return canvas.SaveTemplate(path) ? path : QString();
}

QImage thumbnailOf(const QString& path, int page = 0) {
    TTemplateDocument doc;
    if (!TTemplateReader::ReadFile(path, 0, doc).Ok || page >= static_cast<int>(doc.PageInfo.size()))
        return {};
    const TPageFileInfo& info = doc.PageInfo[static_cast<size_t>(page)];
    QFile f(path);
    if (!info.HasThumbnail || !f.open(QIODevice::ReadOnly) || !f.seek(info.ThumbnailOffset))
        return {};
    return QImage::fromData(f.read(info.ThumbnailSize), "JPEG").convertToFormat(QImage::Format_RGB32);
}

// Share of pixels that differ by more than `tolerance` in some channel.
double differing(const QImage& a, const QImage& b, int tolerance) {
    if (a.size() != b.size() || a.isNull())
        return 1.0;
    qint64 n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > tolerance || std::abs(qGreen(p) - qGreen(q)) > tolerance
                || std::abs(qBlue(p) - qBlue(q)) > tolerance)
                ++n;
        }
    return double(n) / (double(a.width()) * a.height());
}

// Dark pixels where the labels stand (below the pictures).
int textPixels(const QImage& img) {
    int n = 0;
    for (int y = 280; y < std::min(img.height(), 520); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 96)
                ++n;
    return n;
}

// What a load must leave for drawing, whoever loads: every picture turned as stored, top
// level or in a group, and text laid out.
TEST(Document, ALoadedDocumentIsReadyToDraw) {
    QTemporaryDir dir;
    const QString tda = writeWithWindow(dir.filePath(QStringLiteral("a5.tda")));
    ASSERT_FALSE(tda.isEmpty());
    TPriDocument doc;
    ASSERT_TRUE(doc.LoadTemplate(tda).Ok);
    EXPECT_EQ(doc.PageSize(), QPoint(559, 793));
    int pictures = 0, labels = 0;
    doc.CurrentPage()->ForEachObject([&](TPriBase* o) {
        EXPECT_EQ(o->BackImage, doc.Surface());
        if (const auto* image = dynamic_cast<const TPriImage*>(o)) {
            ++pictures;
            EXPECT_EQ(image->BltBmp.size(), QSize(20, 40)) << "the stored quarter turn";
            EXPECT_EQ(image->Height, 120);
        }
        if (const auto* l = dynamic_cast<const TPriLabel*>(o)) {
            ++labels;
            EXPECT_FALSE(l->BltStrings.isEmpty());
        }
    });
    EXPECT_EQ(pictures, 2);
    EXPECT_EQ(labels, 2);
}

// The tool draws a page with no canvas at all; it must show what the window shows.
TEST(Document, TheRenderToolDrawsWhatTheCanvasDraws) {
    QTemporaryDir dir;
    const QString tda = writeWithWindow(dir.filePath(QStringLiteral("a5.tda")));
    ASSERT_FALSE(tda.isEmpty());
    const QString out = dir.filePath(QStringLiteral("tool.png"));
    QString err;
    ASSERT_EQ(runTool({QStringLiteral("render"), tda, QStringLiteral("-o"), out}, &err), 0) << err.toStdString();

    TPriPaint canvas;
    testing_support::MessageCatcher quiet;
    ASSERT_TRUE(canvas.LoadTemplate(tda));
    canvas.SelectPrinterPaper(canvas.PrintPaper.SheetWidth, canvas.PrintPaper.SheetHeight, true);
    canvas.LayoutView({0, 0}, {800, 800});
    canvas.SetViewRect(0, 0, canvas.width(), canvas.height());
    canvas.Redraw(false, true);
    const QImage window = canvas.DisplayBitmap().convertToFormat(QImage::Format_RGB32);
    const QImage tool = QImage(out).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(tool.size(), window.size());
    EXPECT_LT(differing(tool, window, 8), 0.001);
    // The picture stands on end: red above blue at its centre column.
    const QRect r(40, 40, 60, 120);
    EXPECT_EQ(tool.pixel(r.center().x(), r.top() + 20), qRgb(255, 0, 0));
    EXPECT_EQ(tool.pixel(r.center().x(), r.bottom() - 20), qRgb(0, 0, 255));
}

// A page of text saved by the tool gets the thumbnail the window gives it, not a white one.
TEST(Document, EveryWriterDrawsTheThumbnailTheWindowDraws) {
    QTemporaryDir dir;
    const QString tda = writeWithWindow(dir.filePath(QStringLiteral("a5.tda")));
    ASSERT_FALSE(tda.isEmpty());
    const QImage window = thumbnailOf(tda);
    ASSERT_FALSE(window.isNull());
    ASSERT_GT(textPixels(window), 200) << "the labels show in the window's thumbnail";

    const QString resaved = dir.filePath(QStringLiteral("resaved.tda"));
    QString err;
    ASSERT_EQ(runTool({QStringLiteral("resave"), tda, resaved}, &err), 0) << err.toStdString();
    const QImage tool = thumbnailOf(resaved);
    EXPECT_LT(differing(tool, window, 24), 0.002);

    // A document put together by a script, never laid out by anyone, saves the same.
    TPriDocument scripted;
    scripted.SetPaper(testing_support::SingleLabelPaper(1480, 2100));
    TPriDocument loaded;
    ASSERT_TRUE(loaded.LoadTemplate(tda).Ok);
    for (const auto& o : loaded.CurrentPage()->Objects) {
        if (dynamic_cast<const TPriLabel*>(o.get())) {
            auto l = std::make_unique<TPriLabel>();
            l->AssignObject(*o, false);
            l->BackImage = nullptr;
            l->Left = l->Top = l->Width = l->Height = 0;
            scripted.CurrentPage()->Append(std::move(l));
        }
    }
    const QString script = dir.filePath(QStringLiteral("script.tda"));
    ASSERT_TRUE(scripted.SaveTemplate(script, TRect{}).Ok);
    const QImage fromScript = thumbnailOf(script);
    EXPECT_GT(textPixels(fromScript), 200);
}

} // namespace
