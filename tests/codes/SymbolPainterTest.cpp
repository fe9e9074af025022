// The barcode painter stamps its characters from masks drawn once; what it makes must be
// exactly what painting every character into the picture would make.
#include "codes/PriBarcode.h"
#include "codes/SymbolPainter.h"

#include <QFont>
#include <QPainter>

#include <gtest/gtest.h>

#include <string>

namespace {

// The characters painted straight under the bars, as a painter draws them: into a grey
// strip below the bars (painting cannot target a one-bit picture), then merged.
QImage paintedDirectly(const std::string& modules, const QString& text, int dpi, bool ean) {
    QImage image = PaintBarcode(modules, text, dpi, false, ean);
    const int m = static_cast<int>(modules.size());
    const int c = dpi * 3 / 254, qx = dpi * 20 / 254, qy = dpi * 40 / 254;
    const int textTop = qy + c * m * 228 / 373;
    QImage strip(image.width(), image.height() - textTop, QImage::Format_RGB32);
    strip.fill(Qt::white);
    {
        QPainter painter(&strip);
        const int points = ean || text.size() > 9 ? 20 : static_cast<int>(text.size()) + 10;
        QFont font(QStringLiteral("ＭＳ ゴシック"));
        font.setPixelSize(std::max(1, (points * strip.logicalDpiY() + 36) / 72));
        font.setStyleStrategy(QFont::NoAntialias);
        painter.setFont(font);
        painter.setPen(Qt::black);
        const int baseline = painter.fontMetrics().ascent();
        qsizetype next = 0;
        for (int i = 0; i < m && next < text.size(); ++i) {
            if (ean && (modules[static_cast<size_t>(i)] == '3' || modules[static_cast<size_t>(i)] == '4'))
                painter.drawText(qx + (i + 1) * c, baseline, QString(text[next++]));
            const qsizetype spread = m / text.size();
            if (!ean && spread > 0 && (i + 1) % spread == 5)
                painter.drawText(qx + (i + 1) * c, baseline, QString(text[next++].toUpper()));
        }
    }
    for (int y = 0; y < strip.height(); ++y)
        for (int x = 0; x < strip.width(); ++x)
            if (qGray(strip.pixel(x, y)) < 128)
                image.setPixel(x, textTop + y, 1);
    return image;
}

struct StampCase {
    const char* name;
    int kind;
    const char* data;
    int dpi;
};

class BarcodeCharacters : public ::testing::TestWithParam<StampCase> {};

TEST_P(BarcodeCharacters, StampedAsPainted) {
    const StampCase& c = GetParam();
    TPriBarcode b;
    b.SetData(QString::fromLatin1(c.data));
    b.SetKind(static_cast<std::uint8_t>(c.kind));
    b.SetDpi(c.dpi);
    QString text;
    std::string modules;
    ASSERT_TRUE(b.MakeModules(text, modules));
    const bool ean = c.kind == TPriBarcode::bkEan8 || c.kind == TPriBarcode::bkEan13;
    // Twice: the first call draws the masks, the second only stamps them.
    for (int round = 0; round < 2; ++round) {
        const QImage stamped = PaintBarcode(modules, text, c.dpi, true, ean);
        const QImage painted = paintedDirectly(modules, text, c.dpi, ean);
        ASSERT_EQ(stamped.size(), painted.size());
        int differ = 0;
        for (int y = 0; y < stamped.height(); ++y)
            for (int x = 0; x < stamped.width(); ++x)
                differ += stamped.pixelIndex(x, y) != painted.pixelIndex(x, y);
        EXPECT_EQ(differ, 0) << "round " << round;
    }
}

// Every character the kinds can show, the sizes the text length selects (NW-7 and ITF text
// of up to nine characters is drawn at its length + 10 points), and resolutions whose
// margins cut into the characters.
INSTANTIATE_TEST_SUITE_P(
    Cases, BarcodeCharacters,
    ::testing::Values(StampCase{"ean13", TPriBarcode::bkEan13, "4901234567894", 300},
                      StampCase{"ean8", TPriBarcode::bkEan8, "96385074", 300},
                      StampCase{"itf_short", TPriBarcode::bkItf, "1234", 300},
                      StampCase{"itf_long", TPriBarcode::bkItf, "00123456789012", 300},
                      StampCase{"nw7_all", TPriBarcode::bkNw7, "D0123456789-$:/.+C", 300},
                      StampCase{"nw7_short", TPriBarcode::bkNw7, "A12B", 300},
                      StampCase{"ean13_low_dpi", TPriBarcode::bkEan13, "4512345678906", 96},
                      StampCase{"nw7_high_dpi", TPriBarcode::bkNw7, "A40156B", 600}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
