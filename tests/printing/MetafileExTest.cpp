#include "printing/MetafileEx.h"

#include "objects/text/FontMeasurer.h"
#include "objects/text/GlyphPainter.h"
#include "objects/text/TextLayout.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A label of 80 x 60 mm with a bit of everything a page holds: filled and outlined
// shapes, a thick line, a picture drawn without smoothing and 10 pt text.
constexpr double kPageMm[2] = {80.0, 60.0};

QSize pagePixels(int dpi) {
    return {qRound(kPageMm[0] / 25.4 * dpi), qRound(kPageMm[1] / 25.4 * dpi)};
}

QImage checker() {
    QImage img(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            img.setPixel(x, y, (x + y) % 2 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    return img;
}

// Everything is placed in millimetres so that the same page can be drawn at any
// resolution; font sizes are points, which the device turns into its own pixels.
void drawScene(QPainter& p, double dpi) {
    auto px = [dpi](double mm) { return mm / 25.4 * dpi; };
    p.fillRect(QRectF(px(5), px(5), px(30), px(12)), Qt::black);
    p.setPen(QPen(Qt::black, px(0.5)));
    p.drawLine(QPointF(px(5), px(22)), QPointF(px(35), px(22)));
    p.setBrush(QColor(0, 0, 0));
    p.drawEllipse(QRectF(px(40), px(5), px(10), px(10)));
    p.drawImage(QRectF(px(55), px(5), px(16), px(16)), checker());
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPointSize(10);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(QPointF(px(5), px(40)), QStringLiteral("Sorvela 印刷 0123"));
}

QImage blankPage(int dpi) {
    QImage img(pagePixels(dpi), QImage::Format_RGB32);
    img.setDotsPerMeterX(qRound(dpi / 0.0254));
    img.setDotsPerMeterY(qRound(dpi / 0.0254));
    img.fill(Qt::white);
    return img;
}

QImage drawnDirectly(int dpi) {
    QImage img = blankPage(dpi);
    QPainter p(&img);
    drawScene(p, dpi);
    return img;
}

void record(TMetafileEx& page, int dpi) {
    page.SetDevice(pagePixels(dpi), QPoint(dpi, dpi));
    QPainter p(&page);
    drawScene(p, dpi);
}

QImage replayed(const TMetafileEx& page, int dpi) {
    QImage img = blankPage(dpi);
    QPainter p(&img);
    page.Draw(p, QRectF(QPointF(0, 0), QSizeF(img.size())));
    return img;
}

// Dark pixels of one band of the page, as the box they fill.
QRect inkBox(const QImage& img, double fromMm, double toMm) {
    const double dpi = img.dotsPerMeterY() * 0.0254;
    const int y0 = qRound(fromMm / 25.4 * dpi), y1 = std::min(img.height(), qRound(toMm / 25.4 * dpi));
    int l = img.width(), t = y1, r = -1, b = -1;
    for (int y = y0; y < y1; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if (qGray(line[x]) < 128) {
                l = std::min(l, x);
                r = std::max(r, x);
                t = std::min(t, y);
                b = std::max(b, y);
            }
    }
    return r < 0 ? QRect() : QRect(QPoint(l, t), QPoint(r, b));
}

double differingShare(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return 1.0;
    qint64 differ = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb* la = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const QRgb* lb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            if (std::abs(qGray(la[x]) - qGray(lb[x])) > 96)
                ++differ;
    }
    return double(differ) / (qint64(a.width()) * a.height());
}

// The boxes of the shapes band and of the text band agree within `tolerance` pixels on
// every edge (the far edges of the text within `textShare` of its width too: glyphs
// scaled from another resolution are not hinted to whole pixels as direct text is), and
// hardly a pixel differs.
void expectSamePicture(const QImage& direct, const QImage& replay, int tolerance, double textShare,
                       const char* what) {
    SCOPED_TRACE(what);
    ASSERT_EQ(direct.size(), replay.size());
    const QRect shapesA = inkBox(direct, 0, 30), shapesB = inkBox(replay, 0, 30);
    ASSERT_FALSE(shapesA.isNull());
    EXPECT_NEAR(shapesA.left(), shapesB.left(), tolerance);
    EXPECT_NEAR(shapesA.top(), shapesB.top(), tolerance);
    EXPECT_NEAR(shapesA.right(), shapesB.right(), tolerance);
    EXPECT_NEAR(shapesA.bottom(), shapesB.bottom(), tolerance);
    const QRect textA = inkBox(direct, 30, 60), textB = inkBox(replay, 30, 60);
    ASSERT_FALSE(textA.isNull());
    const double far = std::max<double>(tolerance, textShare * textA.width());
    EXPECT_NEAR(textA.left(), textB.left(), tolerance);
    EXPECT_NEAR(textA.top(), textB.top(), tolerance);
    EXPECT_NEAR(textA.right(), textB.right(), far);
    EXPECT_NEAR(textA.bottom(), textB.bottom(), tolerance);
    EXPECT_LT(differingShare(direct, replay), textShare > 0 ? 0.02 : 0.005);
}

TEST(MetafileEx, RecordsInTheDevicesPixelsAndFontSizes) {
    TMetafileEx page(QSize(4958, 7017), QPoint(600, 600));
    EXPECT_EQ(page.width(), 4958);
    EXPECT_EQ(page.height(), 7017);
    EXPECT_EQ(page.logicalDpiY(), 600);
    EXPECT_TRUE(page.IsEmpty());
    QPainter p(&page);
    QFont f;
    f.setPointSize(10);
    p.setFont(f);
    // 10 pt at 600 dots per inch, as a printer would make it.
    EXPECT_NEAR(QFontInfo(p.font()).pixelSize(), 83, 1);
    p.end();
}

TEST(MetafileEx, ReplayGivesThePictureDrawnDirectlyAtEveryResolution) {
    TMetafileEx page;
    record(page, 600);
    ASSERT_FALSE(page.IsEmpty());
    expectSamePicture(drawnDirectly(600), replayed(page, 600), 1, 0.0, "600 dpi image");
    // The 600 dpi recording shrunk to the screen: the text keeps its 10 points.
    expectSamePicture(drawnDirectly(96), replayed(page, 96), 1, 0.025, "96 dpi image");
    // A page recorded at the screen's resolution blown up for a printer.
    TMetafileEx screen;
    record(screen, 96);
    const QImage big = replayed(screen, 600);
    const QRect text = inkBox(big, 30, 60), direct = inkBox(drawnDirectly(600), 30, 60);
    EXPECT_NEAR(text.height(), direct.height(), direct.height() / 10);
}

TEST(MetafileEx, NaturalSizeFollowsTheTargetsResolution) {
    TMetafileEx page;
    record(page, 600);
    QImage img = blankPage(96);
    QPainter p(&img);
    page.Draw(p, QPointF(0, 0));
    p.end();
    expectSamePicture(drawnDirectly(96), img, 1, 0.025, "natural size at 96 dpi");
}

QImage rasterisedPdf(const QString& pdf, int dpi) {
    const QString stem = pdf + QStringLiteral("-r");
    QProcess::execute(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                       pdf, stem});
    QImage img(stem + QStringLiteral(".png"));
    img = img.convertToFormat(QImage::Format_RGB32);
    img.setDotsPerMeterX(qRound(dpi / 0.0254));
    img.setDotsPerMeterY(qRound(dpi / 0.0254));
    return img;
}

// Prints one page of the label size at 600 dpi with `paint` on it.
template <typename F>
QString writePdf(const QString& path, F paint) {
    QPdfWriter writer(path);
    writer.setResolution(600);
    writer.setPageSize(QPageSize(QSizeF(kPageMm[0], kPageMm[1]), QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p(&writer);
    paint(p);
    return path;
}

TEST(MetafileEx, ReplayOnAPdfPageMatchesDrawingOnIt) {
    QTemporaryDir dir;
    TMetafileEx page;
    record(page, 600);
    const QString direct = writePdf(dir.filePath(QStringLiteral("direct.pdf")), [](QPainter& p) { drawScene(p, 600); });
    const QString replay = writePdf(dir.filePath(QStringLiteral("replay.pdf")),
                                    [&page](QPainter& p) { page.Draw(p, QPointF(0, 0)); });
    const QImage a = rasterisedPdf(direct, 300), b = rasterisedPdf(replay, 300);
    ASSERT_FALSE(a.isNull());
    ASSERT_FALSE(b.isNull());
    expectSamePicture(a, b, 1, 0.0, "pdf");
    // And the PDF shows what a 300 dpi image shows, but for the text's hinting (the
    // rasteriser may round the page up by a pixel).
    const QImage image = drawnDirectly(300);
    expectSamePicture(image, b.copy(QRect(QPoint(0, 0), image.size())), 2, 0.025, "pdf against image");
}

TEST(MetafileEx, ThinLinesStayVisibleWhenThePageIsShownSmaller) {
    TMetafileEx page(QSize(200, 200), QPoint(96, 96));
    {
        QPainter p(&page);
        p.setPen(QPen(Qt::black, 1));
        p.drawRect(QRect(21, 21, 150, 150));
    }
    for (double shown : {170.0, 100.0, 57.0}) {
        QImage img(200, 200, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        page.Draw(p, QRectF(0, 0, shown, shown));
        p.end();
        // Every side of the frame leaves a line of ink.
        const int near = int(21 * shown / 200), far = int(171 * shown / 200);
        int left = 0, top = 0, right = 0, bottom = 0;
        for (int i = near + 2; i < far - 2; ++i) {
            left += qGray(img.pixel(near, i)) < 128 || qGray(img.pixel(near + 1, i)) < 128;
            top += qGray(img.pixel(i, near)) < 128 || qGray(img.pixel(i, near + 1)) < 128;
            right += qGray(img.pixel(far, i)) < 128 || qGray(img.pixel(far - 1, i)) < 128;
            bottom += qGray(img.pixel(i, far)) < 128 || qGray(img.pixel(i, far - 1)) < 128;
        }
        const int length = far - near - 4;
        EXPECT_EQ(left, length) << shown;
        EXPECT_EQ(top, length) << shown;
        EXPECT_EQ(right, length) << shown;
        EXPECT_EQ(bottom, length) << shown;
    }
}

TEST(MetafileEx, DrawsWholeWhateverTheClipAndGivesTheClipBack) {
    TMetafileEx page;
    record(page, 96);
    QImage img = blankPage(96);
    QPainter p(&img);
    const QRegion clip(QRect(0, 0, 10, 10));
    p.setClipRegion(clip);
    page.Draw(p, QRectF(QPointF(0, 0), QSizeF(img.size())));
    EXPECT_TRUE(p.hasClipping());
    EXPECT_EQ(p.clipRegion(), clip);
    p.fillRect(img.rect(), Qt::white); // clipped: only the corner is cleared again
    p.end();
    EXPECT_FALSE(inkBox(img, 30, 60).isNull()) << "text beyond the clip was drawn";
    EXPECT_EQ(img.pixel(5, 5), qRgb(255, 255, 255));
}

// Japanese set as a label sets it, a line across and a column down, through the glyph
// painter: glyph runs, not text.
void drawLabelText(QPainter& p) {
    const QString face = QStringLiteral("ＭＳ ゴシック");
    const struct {
        TFontAngle angle;
        TRect box;
    } parts[] = {{faSide, {10, 10, 300, 60}}, {faLong, {240, 70, 300, 196}}};
    for (const auto& part : parts) {
        TTextSettings s;
        s.FontAngle = part.angle;
        TFontMeasurer measurer(96);
        TTextLayout layout(s, measurer);
        layout.SelectFont(face, false, false, 12, bmLayout);
        const QStringList lines = layout.BreakLines(QStringLiteral("宛名ラベル「印刷」0123"),
                                                    part.angle == faSide ? part.box.width() : part.box.height());
        std::vector<TBltPos> glyphs;
        layout.LayoutGlyphs(part.box, lines, glyphs);
        for (TBltPos& g : glyphs) {
            g.DrawX = g.X;
            g.DrawY = g.Y;
        }
        TGlyphStyle style;
        style.FaceName = TTextLayout::FaceForAngle(face, part.angle);
        style.FontAngle = part.angle;
        TGlyphTarget target;
        target.Clip = {0, 0, 320, 200};
        TGlyphPainter::Draw(p, glyphs, style, 12, target);
    }
}

// Every kind of step a page can hold, so that a page file must carry each of them.
void drawEverything(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing, true);
    QLinearGradient g(0, 0, 100, 0);
    g.setColorAt(0, Qt::red);
    g.setColorAt(1, Qt::blue);
    p.fillRect(QRect(0, 0, 100, 20), g);
    p.setBrush(QBrush(checker()));
    p.drawRect(QRectF(0, 25, 40.5, 20));
    QPen dashed(Qt::darkGreen, 3, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    dashed.setDashPattern({4, 2, 1, 2});
    p.setPen(dashed);
    p.drawLine(0, 50, 120, 50);
    p.drawLine(QLineF(0, 55.5, 120, 60));
    p.setPen(QPen(Qt::black, 0));
    p.drawPoints(QPolygon({QPoint(1, 70), QPoint(3, 70)}));
    p.drawPolygon(QPolygonF({QPointF(10, 65), QPointF(30, 65), QPointF(20, 80)}), Qt::WindingFill);
    p.drawPolyline(QPolygon({QPoint(40, 65), QPoint(60, 80), QPoint(80, 65)}));
    p.save();
    QPainterPath clip;
    clip.addEllipse(QRectF(90, 60, 40, 30));
    p.setClipPath(clip);
    p.translate(100, 70);
    p.rotate(30);
    p.setBrush(QBrush(Qt::magenta, Qt::Dense4Pattern));
    p.drawEllipse(QRect(-10, -10, 40, 20));
    p.restore();
    p.setClipRect(QRect(0, 85, 60, 30));
    p.drawPixmap(QRect(0, 85, 30, 30), QPixmap::fromImage(checker()));
    p.drawTiledPixmap(QRect(30, 85, 40, 30), QPixmap::fromImage(checker()));
    p.setClipping(false);
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPointSize(12);
    f.setUnderline(true);
    p.setFont(f);
    p.setOpacity(0.7);
    p.drawText(QPointF(5, 130), QStringLiteral("下線 text"));
    p.setOpacity(1.0);
    p.scale(0.4, 0.4);
    drawLabelText(p);
}

TEST(MetafileEx, PageFilesGiveBackTheSamePage) {
    TMetafileEx page(QSize(160, 140), QPoint(96, 96));
    {
        QPainter p(&page);
        drawEverything(p);
    }
    const QImage before = replayed(page, 96);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("PTemp0.TMP"));
    ASSERT_TRUE(page.SaveToFile(path));
    TMetafileEx back;
    ASSERT_TRUE(back.LoadFromFile(path));
    EXPECT_EQ(back.Size(), page.Size());
    EXPECT_EQ(back.DeviceInch(), page.DeviceInch());
    EXPECT_EQ(back.CommandCount(), page.CommandCount());
    EXPECT_EQ(replayed(back, 96), before);
    // A second save writes the same bytes.
    EXPECT_EQ(back.SaveToBytes(), page.SaveToBytes());
}

TEST(MetafileEx, DamagedPageFilesAreRefusedAndChangeNothing) {
    TMetafileEx page(QSize(160, 140), QPoint(96, 96));
    {
        QPainter p(&page);
        drawEverything(p);
    }
    const QByteArray good = page.SaveToBytes();
    TMetafileEx target(QSize(7, 7), QPoint(300, 300));
    // Cut short anywhere.
    for (qsizetype n = 0; n < good.size(); n += std::max<qsizetype>(1, good.size() / 400))
        ASSERT_FALSE(target.LoadFromBytes(good.left(n))) << n;
    // Counts that claim more than the file holds: the step count, and a list inside.
    QByteArray huge = good;
    huge[24] = char(0xFF);
    huge[25] = char(0xFF);
    huge[26] = char(0xFF);
    huge[27] = char(0x7F);
    EXPECT_FALSE(target.LoadFromBytes(huge));
    QByteArray junk = good;
    junk.append('\0');
    EXPECT_FALSE(target.LoadFromBytes(junk));
    QByteArray other = good;
    other[0] = 'X';
    EXPECT_FALSE(target.LoadFromBytes(other));
    EXPECT_EQ(target.Size(), QSize(7, 7));
    EXPECT_EQ(target.DeviceInch(), QPoint(300, 300));
    EXPECT_TRUE(target.IsEmpty());
    EXPECT_FALSE(target.LoadFromFile(QStringLiteral("/nonexistent/PTemp0.TMP")));
}

// A page shown in a rectangle with no width or no height (a preview squeezed to nothing)
// draws nothing of its text and leaves the target as it was; a page stretched beyond any
// glyph cache does the same rather than overrun it.
TEST(MetafileEx, TextFlattenedToNothingOrStretchedBeyondAnyPageIsLeftOut) {
    TMetafileEx page(QSize(320, 200), QPoint(96, 96));
    {
        QPainter p(&page);
        drawLabelText(p);
        p.setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック")));
        p.drawText(QPointF(5, 150), QStringLiteral("文字"));
    }
    const QRectF rects[] = {{0, 0, 0, 50}, {0, 0, 50, 0}, {0, 0, 0, 0}, {0, 0, 60, 1e-9}};
    for (const QRectF& r : rects) {
        QImage target(64, 64, QImage::Format_RGB32);
        target.fill(Qt::white);
        {
            QPainter p(&target);
            page.Draw(p, r);
        }
        EXPECT_EQ(target.pixel(10, 10), qRgb(255, 255, 255));
    }
    QImage target(64, 64, QImage::Format_RGB32);
    target.fill(Qt::white);
    QPainter p(&target);
    p.setTransform(QTransform(0.15, 3.9e12, 0, 1e-300, 1e-7, 0, 0, 0, 1));
    page.Draw(p, QPointF(0, 0));
}

// A page a few centimetres wide and tens of metres tall drawn into a square squeezes its
// text a thousand times flatter than wide: Qt's glyph cache crashed on such glyphs. The text
// is left out there, and the same page in its own proportions still shows it.
TEST(MetafileEx, TextOfAPageDrawnOutOfItsProportionsIsLeftOut) {
    TMetafileEx page(QSize(160, 261772), QPoint(96, 96));
    {
        QPainter p(&page);
        QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
        f.setPixelSize(4096);
        p.setFont(f);
        p.drawText(QPointF(5, 4200), QStringLiteral("下線"));
        f.setPixelSize(100);
        p.setFont(f);
        p.drawText(QPointF(5, 4400), QStringLiteral("下線"));
    }
    TMetafileEx back;
    ASSERT_TRUE(back.LoadFromBytes(page.SaveToBytes()));
    auto draw = [&back](QSize size, const QRectF& into) {
        QImage target(size, QImage::Format_RGB32);
        target.fill(Qt::white);
        QPainter p(&target);
        back.Draw(p, into);
        return target;
    };
    const QImage squeezed = draw(QSize(48, 48), QRectF(0, 0, 48, 48));
    EXPECT_EQ(squeezed.convertToFormat(QImage::Format_RGB32), draw(QSize(48, 48), QRectF()));
    // In proportion: 1600 x 2,617,720 shown at a hundredth.
    const QImage kept = draw(QSize(16, 100), QRectF(0, 0, 1.6, 2617.72));
    bool ink = false;
    for (int y = 0; y < kept.height(); ++y)
        for (int x = 0; x < kept.width(); ++x)
            ink = ink || qGray(kept.pixel(x, y)) < 250;
    EXPECT_TRUE(ink);
}

// Writes the seeds of the page-file fuzz target (run by hand with
// --gtest_also_run_disabled_tests and SORVELA_FUZZ_SEEDS naming the folder).
TEST(MetafileEx, DISABLED_WriteFuzzSeeds) {
    const QString out = qEnvironmentVariable("SORVELA_FUZZ_SEEDS");
    ASSERT_FALSE(out.isEmpty());
    QDir().mkpath(out);
    auto write = [&](const char* name, const TMetafileEx& page) {
        QFile f(out + QStringLiteral("/") + QString::fromLatin1(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(page.SaveToBytes());
    };
    TMetafileEx everything(QSize(160, 140), QPoint(96, 96));
    {
        QPainter p(&everything);
        drawEverything(p);
    }
    write("every-step.page", everything);
    TMetafileEx label(QSize(320, 200), QPoint(600, 600));
    {
        QPainter p(&label);
        drawLabelText(p);
    }
    write("label-glyphs.page", label);
    write("empty.page", TMetafileEx(QSize(10, 10), QPoint(300, 300)));
}

// A label's glyphs are kept as glyph runs: through a page file they replay as drawn, and
// on a PDF page they are text in an embedded font, not outlines (a merge of thousands of
// labels would otherwise spend its time compressing paths).
TEST(MetafileEx, LabelTextStaysGlyphsThroughPageFilesAndIsTextInAPdf) {
    const QSize size(320, 200);
    QImage direct(size, QImage::Format_RGB32);
    direct.fill(Qt::white);
    {
        QPainter p(&direct);
        drawLabelText(p);
    }
    TMetafileEx page(size, QPoint(96, 96));
    {
        QPainter p(&page);
        drawLabelText(p);
    }
    TMetafileEx back;
    ASSERT_TRUE(back.LoadFromBytes(page.SaveToBytes()));
    QImage replay(size, QImage::Format_RGB32);
    replay.fill(Qt::white);
    {
        QPainter p(&replay);
        back.Draw(p, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    ASSERT_FALSE(inkBox(direct.convertToFormat(QImage::Format_RGB32), 0, 60).isNull());
    EXPECT_EQ(replay, direct);

    QTemporaryDir dir;
    const QString pdf =
        writePdf(dir.filePath(QStringLiteral("text.pdf")), [&back](QPainter& p) { back.Draw(p, QPointF(0, 0)); });
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(60000));
    EXPECT_TRUE(QString::fromUtf8(text.readAllStandardOutput()).contains(QStringLiteral("宛名ラベル「印刷」0123")));
}

TEST(MetafileEx, ANewRecordingReplacesTheOldOneAndSharedCopiesKeepTheirs) {
    TMetafileEx page(QSize(50, 50), QPoint(96, 96));
    {
        QPainter p(&page);
        p.fillRect(QRect(0, 0, 50, 50), Qt::black);
    }
    TMetafileEx copy;
    copy.Assign(page);
    {
        QPainter p(&page);
        p.fillRect(QRect(0, 0, 10, 10), Qt::black);
    }
    QImage a(50, 50, QImage::Format_RGB32), b(50, 50, QImage::Format_RGB32);
    a.fill(Qt::white);
    b.fill(Qt::white);
    {
        QPainter pa(&a), pb(&b);
        page.Draw(pa, QRectF(0, 0, 50, 50));
        copy.Draw(pb, QRectF(0, 0, 50, 50));
    }
    EXPECT_EQ(a.pixel(30, 30), qRgb(255, 255, 255));
    EXPECT_EQ(b.pixel(30, 30), qRgb(0, 0, 0));
    page.Clear();
    EXPECT_TRUE(page.IsEmpty());
    EXPECT_EQ(page.Size(), QSize(50, 50));
}

} // namespace
