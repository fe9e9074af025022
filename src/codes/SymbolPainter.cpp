#include "codes/SymbolPainter.h"

#include "codes/PriBarcode.h"
#include "codes/PriQRCode.h"
#include "codes/SymbolRaster.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

namespace {

QImage monoImage(int w, int h) {
    QImage image(w, h, QImage::Format_Mono);
    if (image.isNull())
        return image;
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    image.fill(0);
    return image;
}

// The picture's pixels as the raster routines see them: index 1 is black.
TMonoRaster rasterOf(QImage& image) {
    return TMonoRaster{image.width(), image.height(), image.bytesPerLine(), image.bits()};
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
    int side = 0;
    if (!ModuleMatrixSide(matrix, n, moduleSize, quiet, side))
        return QImage();
    QImage image = monoImage(side, side);
    if (image.isNull())
        return image;
    RasterModuleMatrix(matrix, n, moduleSize, quiet, rasterOf(image));
    return image;
}

QImage PaintBarcode(const std::string& modules, const QString& text, int dpi, bool showText, bool ean) {
    const std::int64_t m = static_cast<std::int64_t>(modules.size());
    const TBarcodeGeometry g = BarcodeGeometryFor(m, dpi);
    if (!g.Valid)
        return QImage();
    QImage image = monoImage(static_cast<int>(g.Width), static_cast<int>(g.Height));
    if (image.isNull())
        return image;
    RasterBarcodeBars(modules, g, ean, rasterOf(image));
    const std::int64_t c = g.Module, qx = g.MarginX, width = g.Width, height = g.Height;

    const int textTop = static_cast<int>(g.TextTop());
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

QImage TPriQRCode::MakeBitmap() const {
    if (mMatrix.empty())
        return QImage();
    return PaintModuleMatrix(mMatrix, Size(), mModuleSize, 4);
}

QImage TPriBarcode::MakeBitmap() const {
    try {
        QString text;
        std::string modules;
        if (!MakeModules(text, modules))
            return QImage();
        return PaintBarcode(modules, text, mDpi, mShowText, mKind == bkEan8 || mKind == bkEan13);
    } catch (...) {
        return QImage();
    }
}
