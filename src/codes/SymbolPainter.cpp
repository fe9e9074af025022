#include "codes/SymbolPainter.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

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

// The characters under a barcode, drawn once and kept as one-bit masks: a field draws its
// barcode anew for every label, and painting text costs far more than the bars. A mask is
// what the text painter makes of the character at a whole-pixel pen position (no
// antialiasing, so the same pixels wherever the pen stands), placed from the pen position
// on the baseline.
struct TGlyphMask {
    int Left = 0; // from the pen position
    int Top = 0;  // from the baseline
    int Width = 0;
    int Height = 0;
    std::vector<uchar> Bits; // rows of (Width + 7) / 8 bytes, most significant bit first
};

const QString& textFace() {
    static const QString face = QStringLiteral("ＭＳ ゴシック");
    return face;
}

QFont textFont(int pixelSize) {
    QFont font(textFace());
    font.setPixelSize(pixelSize);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

std::mutex& glyphLock() {
    static std::mutex lock;
    return lock;
}

std::map<std::pair<char16_t, int>, TGlyphMask>& glyphMasks() {
    static std::map<std::pair<char16_t, int>, TGlyphMask> masks;
    return masks;
}

std::map<int, int>& glyphAscents() {
    static std::map<int, int> ascents;
    return ascents;
}

int glyphAscent(int pixelSize) {
    std::lock_guard<std::mutex> hold(glyphLock());
    auto it = glyphAscents().find(pixelSize);
    if (it == glyphAscents().end())
        it = glyphAscents().emplace(pixelSize, QFontMetrics(textFont(pixelSize)).ascent()).first;
    return it->second;
}

TGlyphMask drawMask(QChar ch, int pixelSize) {
    TGlyphMask mask;
    // Room for any overhang on every side of the pen position.
    const int pad = 2 * pixelSize;
    QImage canvas(4 * pixelSize + 8, 4 * pixelSize + 8, QImage::Format_RGB32);
    if (canvas.isNull())
        return mask;
    canvas.fill(Qt::white);
    int baseline = 0;
    {
        QPainter painter(&canvas);
        if (!painter.isActive())
            return mask;
        painter.setFont(textFont(pixelSize));
        painter.setPen(Qt::black);
        baseline = pad + painter.fontMetrics().ascent();
        painter.drawText(pad, baseline, QString(ch));
    }
    int x0 = canvas.width(), y0 = canvas.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < canvas.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
        for (int x = 0; x < canvas.width(); ++x)
            if (qGray(row[x]) < 128) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    }
    if (x1 < 0)
        return mask; // a character with no ink
    mask.Left = x0 - pad;
    mask.Top = y0 - baseline;
    mask.Width = x1 - x0 + 1;
    mask.Height = y1 - y0 + 1;
    const int stride = (mask.Width + 7) / 8;
    mask.Bits.assign(static_cast<size_t>(stride) * static_cast<size_t>(mask.Height), 0);
    for (int y = 0; y < mask.Height; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(canvas.constScanLine(y0 + y));
        uchar* out = mask.Bits.data() + static_cast<size_t>(y) * static_cast<size_t>(stride);
        for (int x = 0; x < mask.Width; ++x)
            if (qGray(row[x0 + x]) < 128)
                out[x >> 3] |= static_cast<uchar>(0x80 >> (x & 7));
    }
    return mask;
}

// Puts the character's dark pixels into the one-bit picture with its pen position at
// (penX, baseline), inside `clip` only, as drawing into that strip would.
void stamp(QImage& image, const QRect& clip, int penX, int baseline, QChar ch, int pixelSize) {
    std::lock_guard<std::mutex> hold(glyphLock());
    auto key = std::make_pair(ch.unicode(), pixelSize);
    auto it = glyphMasks().find(key);
    if (it == glyphMasks().end())
        it = glyphMasks().emplace(key, drawMask(ch, pixelSize)).first;
    const TGlyphMask& mask = it->second;
    const int stride = (mask.Width + 7) / 8;
    for (int y = 0; y < mask.Height; ++y) {
        const int ty = baseline + mask.Top + y;
        if (ty < clip.top() || ty > clip.bottom())
            continue;
        const uchar* src = mask.Bits.data() + static_cast<size_t>(y) * static_cast<size_t>(stride);
        uchar* dst = image.scanLine(ty);
        for (int x = 0; x < mask.Width; ++x) {
            const int tx = penX + mask.Left + x;
            if (tx >= clip.left() && tx <= clip.right() && (src[x >> 3] & (0x80 >> (x & 7))))
                dst[tx >> 3] |= static_cast<uchar>(0x80 >> (tx & 7));
        }
    }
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

    const int points = ean || text.size() > 9 ? 20 : static_cast<int>(text.size()) + 10;
    // A size in points becomes whole pixels at the resolution the picture assumes.
    const int pixelSize = std::max(1, (points * image.logicalDpiY() + 36) / 72);
    const QRect strip(0, textTop, static_cast<int>(width), static_cast<int>(height) - textTop);
    const int baseline = textTop + glyphAscent(pixelSize);
    if (ean) {
        qsizetype next = 0;
        for (std::int64_t i = 0; i < m && next < text.size(); ++i) {
            const char k = modules[static_cast<size_t>(i)];
            if (k == '3' || k == '4')
                stamp(image, strip, static_cast<int>(qx + (i + 1) * c), baseline, text[next++], pixelSize);
        }
    } else {
        const std::int64_t s = m / text.size();
        qsizetype next = 0;
        for (std::int64_t i = 1; i <= m && next < text.size(); ++i)
            if (s > 0 && i % s == 5)
                stamp(image, strip, static_cast<int>(qx + i * c), baseline, text[next++].toUpper(), pixelSize);
    }
    return image;
}
