#include "codes/SymbolPainter.h"

#include <QFont>
#include <QPainter>

#include <algorithm>
#include <cstring>

namespace {

// Beyond this a symbol is no longer something to print; refusing it keeps a runaway text
// from asking for gigabytes.
constexpr std::int64_t kMaxSide = 32767;
constexpr std::int64_t kMaxPixels = std::int64_t(1) << 28;

bool drawable(std::int64_t w, std::int64_t h) {
    return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && w * h <= kMaxPixels;
}

QImage monoImage(int w, int h) {
    QImage image(w, h, QImage::Format_Mono);
    if (image.isNull())
        return image;
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    image.fill(0);
    return image;
}

// Sets pixels [x0, x1) of a Format_Mono scan line (most significant bit first) to index 1.
void setSpan(uchar* line, int x0, int x1) {
    for (int x = x0; x < x1;) {
        if ((x & 7) == 0 && x + 8 <= x1) {
            const int bytes = (x1 - x) / 8;
            std::memset(line + x / 8, 0xFF, static_cast<size_t>(bytes));
            x += bytes * 8;
        } else {
            line[x >> 3] |= static_cast<uchar>(0x80 >> (x & 7));
            ++x;
        }
    }
}

// Bars are the same on every line they cover, so one line is made and copied down.
void fillLines(QImage& image, const QByteArray& line, int y0, int y1) {
    for (int y = y0; y < y1; ++y)
        std::memcpy(image.scanLine(y), line.constData(), static_cast<size_t>(line.size()));
}

} // namespace

QImage PaintModuleMatrix(const std::vector<std::uint8_t>& matrix, int n, int moduleSize, int quiet) {
    if (n <= 0 || moduleSize <= 0 || quiet < 0 || matrix.size() != static_cast<size_t>(n) * static_cast<size_t>(n))
        return QImage();
    const std::int64_t side = (std::int64_t(n) + 2 * quiet) * moduleSize;
    if (!drawable(side, side))
        return QImage();
    QImage image = monoImage(static_cast<int>(side), static_cast<int>(side));
    if (image.isNull())
        return image;
    QByteArray line(image.bytesPerLine(), '\0');
    for (int r = 0; r < n; ++r) {
        line.fill('\0');
        uchar* bits = reinterpret_cast<uchar*>(line.data());
        const std::uint8_t* row = matrix.data() + static_cast<size_t>(r) * static_cast<size_t>(n);
        for (int c = 0; c < n; ++c)
            if (row[c] == 0)
                setSpan(bits, (quiet + c) * moduleSize, (quiet + c + 1) * moduleSize);
        fillLines(image, line, (quiet + r) * moduleSize, (quiet + r + 1) * moduleSize);
    }
    return image;
}

QImage PaintBarcode(const std::string& modules, const QString& text, int dpi, bool showText, bool ean) {
    const std::int64_t m = static_cast<std::int64_t>(modules.size());
    if (dpi <= 0 || m == 0)
        return QImage();
    // 0.3 mm, 2 mm and 4 mm at the resolution, cut to whole pixels, worked in exact
    // integers (tenths of a millimetre against 254 per inch) so no rounding creeps in.
    const std::int64_t d = dpi;
    const std::int64_t c = d * 3 / 254;
    const std::int64_t qx = d * 20 / 254;
    const std::int64_t qy = d * 40 / 254;
    const std::int64_t h = c * m * 228 / 373;
    const std::int64_t width = 2 * qx + c * m;
    const std::int64_t height = 2 * qy + h;
    if (c <= 0 || !drawable(width, height))
        return QImage();
    QImage image = monoImage(static_cast<int>(width), static_cast<int>(height));
    if (image.isNull())
        return image;

    QByteArray bars(image.bytesPerLine(), '\0');
    QByteArray guards(image.bytesPerLine(), '\0');
    for (std::int64_t i = 0; i < m; ++i) {
        const char k = modules[static_cast<size_t>(i)];
        const int x0 = static_cast<int>(qx + i * c), x1 = static_cast<int>(qx + (i + 1) * c);
        if (k == '1' || k == '4' || (ean && k == '2'))
            setSpan(reinterpret_cast<uchar*>(bars.data()), x0, x1);
        if (ean && k == '2')
            setSpan(reinterpret_cast<uchar*>(guards.data()), x0, x1);
    }
    fillLines(image, bars, static_cast<int>(qy), static_cast<int>(qy + h));
    if (ean)
        fillLines(image, guards, static_cast<int>(qy + h), static_cast<int>(qy + h + qy / 2));

    const int textTop = static_cast<int>(qy + h);
    if (!showText || text.isEmpty() || textTop >= height)
        return image;

    // The characters go on a small grey strip below the bars and are then merged into
    // the picture: painting cannot target a one-bit image. No antialiasing, so the strip
    // holds only black and white.
    QImage strip(static_cast<int>(width), static_cast<int>(height) - textTop, QImage::Format_RGB32);
    if (strip.isNull())
        return QImage();
    strip.fill(Qt::white);
    {
        QPainter painter(&strip);
        if (!painter.isActive())
            return QImage();
        const int points = ean || text.size() > 9 ? 20 : static_cast<int>(text.size()) + 10;
        QFont font(QStringLiteral("ＭＳ ゴシック"));
        // A size in points becomes whole pixels at the resolution the picture assumes.
        font.setPixelSize(std::max(1, (points * strip.logicalDpiY() + 36) / 72));
        font.setStyleStrategy(QFont::NoAntialias);
        painter.setFont(font);
        painter.setPen(Qt::black);
        const int baseline = painter.fontMetrics().ascent();
        qsizetype next = 0;
        if (ean) {
            for (std::int64_t i = 0; i < m && next < text.size(); ++i) {
                const char k = modules[static_cast<size_t>(i)];
                if (k == '3' || k == '4')
                    painter.drawText(static_cast<int>(qx + (i + 1) * c), baseline, QString(text[next++]));
            }
        } else {
            const std::int64_t s = m / text.size();
            for (std::int64_t i = 1; i <= m && next < text.size(); ++i)
                if (s > 0 && i % s == 5)
                    painter.drawText(static_cast<int>(qx + i * c), baseline, QString(text[next++].toUpper()));
        }
    }
    for (int y = 0; y < strip.height(); ++y) {
        const QRgb* src = reinterpret_cast<const QRgb*>(strip.constScanLine(y));
        uchar* dst = image.scanLine(textTop + y);
        for (int x = 0; x < strip.width(); ++x)
            if (qGray(src[x]) < 128)
                dst[x >> 3] |= static_cast<uchar>(0x80 >> (x & 7));
    }
    return image;
}
