#include "imaging/BigBitmap.h"

#include "imaging/DIBUtils.h"
#include "imaging/PixelAccess.h"
#include "io/FileRead.h"

#include <QBuffer>
#include <QIODevice>
#include <QPainter>

#include <algorithm>
#include <cstring>
#include <new>

namespace {

[[noreturn]] void fail(const char* message) { throw EBigBitmapError(message); }

QImage makeBand(int width, int rows, int code) {
    QImage band;
    switch (code) {
    case bb1bit:
        band = QImage(width, rows, QImage::Format_Mono);
        break;
    case bb4bit:
        // Qt has no 4-bit format. An 8-bit image half as wide has exactly the row size of
        // a 4-bit one, so it carries the packed nibbles untouched.
        band = QImage((width + 1) / 2, rows, QImage::Format_Indexed8);
        break;
    case bb8bit:
        band = QImage(width, rows, QImage::Format_Indexed8);
        break;
    default:
        band = QImage(width, rows, QImage::Format_BGR888);
        break;
    }
    if (band.isNull())
        throw std::bad_alloc();
    return band;
}

// The pixel value that shows `color` best in a picture of `bits` with `palette`.
std::uint32_t pixelValue(int bits, const QList<QRgb>& palette, QRgb color) {
    if (bits == 24)
        return color & 0xFFFFFF;
    pixels::NearestColor nearest(palette, 1 << bits);
    return nearest(color);
}

void writeLE16(char* p, std::uint16_t v) { std::memcpy(p, &v, 2); }
void writeLE32(char* p, std::uint32_t v) { std::memcpy(p, &v, 4); }

} // namespace

// --- formats ---

TPixelFormat BBPixelFormatToPixelFormat(int code) {
    switch (code) {
    case bb1bit: return pf1bit;
    case bb4bit: return pf4bit;
    case bb8bit: return pf8bit;
    case bb24bit: return pf24bit;
    default: fail("BBPixelFormatToPixelFormat: Invalid Pixel Format");
    }
}

int PixelFormatToBBPixelFormat(TPixelFormat format) {
    switch (format) {
    case pf1bit: return bb1bit;
    case pf4bit: return bb4bit;
    case pf8bit: return bb8bit;
    case pf24bit: return bb24bit;
    default: fail("PixelFormatToBBPixelFormat: Invalid Pixel Format");
    }
}

TPixelFormat PixelFormatOf(const QImage& image) {
    switch (image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB: return pf1bit;
    case QImage::Format_Indexed8: return pf8bit;
    case QImage::Format_RGB555: return pf15bit;
    case QImage::Format_RGB16: return pf16bit;
    case QImage::Format_Invalid: return pfCustom;
    default: break;
    }
    switch (image.depth()) {
    case 24: return pf24bit;
    case 32: return pf32bit;
    default: return pfCustom;
    }
}

QList<QRgb> DefaultPalette(int code) {
    switch (code) {
    case bb1bit:
        return {qRgb(0, 0, 0), qRgb(255, 255, 255)};
    case bb4bit:
        return {qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
                qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
                qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
                qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
    case bb8bit: {
        // The twenty fixed colours of a palette display at both ends, a 6 x 6 x 6 cube and
        // a grey ramp between them: every colour the program names as a key (black, white,
        // grey, silver, the primaries) is present exactly.
        QList<QRgb> p = {qRgb(0, 0, 0),       qRgb(128, 0, 0),     qRgb(0, 128, 0),     qRgb(128, 128, 0),
                         qRgb(0, 0, 128),     qRgb(128, 0, 128),   qRgb(0, 128, 128),   qRgb(192, 192, 192),
                         qRgb(192, 220, 192), qRgb(166, 202, 240)};
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    p.append(qRgb(r * 51, g * 51, b * 51));
        for (int k = 1; k <= 20; ++k) {
            const int v = (k * 255 + 10) / 21;
            p.append(qRgb(v, v, v));
        }
        p += {qRgb(255, 251, 240), qRgb(160, 160, 164), qRgb(128, 128, 128), qRgb(255, 0, 0), qRgb(0, 255, 0),
              qRgb(255, 255, 0),   qRgb(0, 0, 255),     qRgb(255, 0, 255),   qRgb(0, 255, 255), qRgb(255, 255, 255)};
        return p;
    }
    default:
        return {};
    }
}

// --- TBigBitmap ---

TBigBitmap::TBigBitmap() : mPalette(DefaultPalette(bb8bit)), mCanvas(std::make_unique<TBigBitmapCanvas>(this)) {}

TBigBitmap::~TBigBitmap() = default;

TBigBitmap::TBigBitmap(TBigBitmap&& other)
    : mBands(std::move(other.mBands)), mWidth(other.mWidth), mHeight(other.mHeight), mFormat(other.mFormat),
      mRowSize(other.mRowSize), mBandHeight(other.mBandHeight), mPalette(other.mPalette),
      mCanvas(std::make_unique<TBigBitmapCanvas>(this)) {
    // The canvas belongs to its picture; the new owner starts with the same settings.
    mCanvas->Font = other.mCanvas->Font;
    mCanvas->Brush = other.mCanvas->Brush;
    mCanvas->Pen = other.mCanvas->Pen;
    mCanvas->mClip = other.mCanvas->mClip;
    mCanvas->mClipped = other.mCanvas->mClipped;
    other.mBands.clear();
    other.mWidth = other.mHeight = 0;
    other.mRowSize = 0;
    other.mBandHeight = 0;
}

TBigBitmap& TBigBitmap::operator=(TBigBitmap&& other) noexcept {
    if (this != &other) {
        mBands = std::move(other.mBands);
        mWidth = other.mWidth;
        mHeight = other.mHeight;
        mFormat = other.mFormat;
        mRowSize = other.mRowSize;
        mBandHeight = other.mBandHeight;
        mPalette = other.mPalette;
        other.mBands.clear();
        other.mWidth = other.mHeight = 0;
        other.mRowSize = 0;
        other.mBandHeight = 0;
    }
    return *this;
}

int TBigBitmap::GetPixelBits(int code) {
    switch (code) {
    case bb1bit: return 1;
    case bb4bit: return 4;
    case bb8bit: return 8;
    case bb24bit: return 24;
    default: fail("TBigBitmap.GetPixelBits: Invalid Pixel Format");
    }
}

void TBigBitmap::SetSize(int width, int height) { SetBitmaps(width, height, mFormat, true); }

void TBigBitmap::SetPixelFormat(int code) { SetBitmaps(mWidth, mHeight, code, true); }

void TBigBitmap::SetBitmaps(int width, int height, int code, bool fill) {
    if (width < 0)
        fail("TBigBitmap.SetBitmaps: Negative Width");
    if (height < 0)
        fail("TBigBitmap.SetBitmaps: Negative Height");
    const int bits = GetPixelBits(code);
    if (qint64(width) * bits + 31 > kMaxRowBits)
        fail("TBigBitmap.SetBitmaps: Too Big Width or Too Many Pixel Bits");

    // Build everything aside first, so a failed allocation leaves the picture as it was.
    const qint64 rowSize = DIBRowSize(width, bits);
    std::vector<QImage> bands;
    int bandHeight = 0;
    if (width > 0 && height > 0) {
        bandHeight = static_cast<int>(std::min<qint64>(height, kMaxBandBytes / rowSize));
        const int count = (height + bandHeight - 1) / bandHeight;
        bands.reserve(count);
        for (int i = 0; i < count; ++i)
            bands.push_back(makeBand(width, std::min(bandHeight, height - i * bandHeight), code));
    }
    QList<QRgb> palette = code == mFormat ? mPalette : DefaultPalette(code);

    mBands.swap(bands);
    mWidth = width;
    mHeight = height;
    mFormat = code;
    mRowSize = rowSize;
    mBandHeight = bandHeight;
    mPalette = std::move(palette);
    ApplyPalette();
    if (fill && !mBands.empty()) {
        const std::uint32_t value = pixelValue(bits, mPalette, mCanvas->Brush.color().rgb());
        std::vector<uchar> row(static_cast<size_t>(rowSize));
        pixels::fillSpan(row.data(), bits, 0, width, value);
        for (QImage& band : mBands)
            for (int y = 0; y < band.height(); ++y)
                std::memcpy(band.scanLine(y), row.data(), row.size());
    }
}

void TBigBitmap::ApplyPalette() {
    if (mFormat != bb1bit && mFormat != bb8bit)
        return;
    const int size = mFormat == bb1bit ? 2 : 256;
    QList<QRgb> table = mPalette.mid(0, size);
    while (table.size() < size)
        table.append(qRgb(0, 0, 0));
    for (QImage& band : mBands)
        band.setColorTable(table);
}

void TBigBitmap::SetPalette(const QList<QRgb>& palette) {
    mPalette = palette.mid(0, 256);
    for (QRgb& c : mPalette)
        c |= 0xFF000000;
    ApplyPalette();
}

QImage TBigBitmap::BandImage(int i) const {
    const QImage& band = mBands.at(static_cast<size_t>(i));
    if (mFormat != bb4bit)
        return band;
    QImage wide(mWidth, band.height(), QImage::Format_Indexed8);
    if (wide.isNull())
        throw std::bad_alloc();
    QList<QRgb> table = mPalette.mid(0, 16);
    while (table.size() < 16)
        table.append(qRgb(0, 0, 0));
    wide.setColorTable(table);
    for (int y = 0; y < band.height(); ++y) {
        const uchar* in = band.constScanLine(y);
        uchar* out = wide.scanLine(y);
        for (int x = 0; x < mWidth; ++x)
            out[x] = (x & 1) ? (in[x >> 1] & 0x0F) : (in[x >> 1] >> 4);
    }
    return wide;
}

uchar* TBigBitmap::GetScanline(int row) {
    if (mBands.empty())
        fail("TBigBitmap.GetScanline: No Bitomaps");
    if (row < 0 || row >= mHeight)
        fail("TBigBitmap.GetScanline: Index is out of Range");
    const int b = BandOf(row);
    return mBands[static_cast<size_t>(b)].scanLine(row - b * mBandHeight);
}

const uchar* TBigBitmap::GetScanline(int row) const {
    if (mBands.empty())
        fail("TBigBitmap.GetScanline: No Bitomaps");
    if (row < 0 || row >= mHeight)
        fail("TBigBitmap.GetScanline: Index is out of Range");
    const int b = BandOf(row);
    return mBands[static_cast<size_t>(b)].constScanLine(row - b * mBandHeight);
}

void TBigBitmap::ScanlineColors(int row, QRgb* out) const {
    pixels::readColors(GetScanline(row), PixelBits(), mPalette, 0, mWidth, out);
}

void TBigBitmap::Assign(const TBigBitmap& source) {
    if (&source == this)
        return;
    // Bands are shared until either side writes to them; writing detaches a private copy.
    mBands = source.mBands;
    mWidth = source.mWidth;
    mHeight = source.mHeight;
    mFormat = source.mFormat;
    mRowSize = source.mRowSize;
    mBandHeight = source.mBandHeight;
    mPalette = source.mPalette;
}

void TBigBitmap::Assign(const QImage& source) {
    if (source.isNull()) {
        SetBitmaps(0, 0, mFormat, false);
        return;
    }
    int code = bb24bit;
    QImage indexed;
    if (source.format() == QImage::Format_Mono || source.format() == QImage::Format_MonoLSB) {
        code = bb1bit;
        indexed = source.format() == QImage::Format_Mono ? source : source.convertToFormat(QImage::Format_Mono);
    } else if (source.format() == QImage::Format_Indexed8) {
        code = bb8bit;
        indexed = source;
    }
    const int bits = GetPixelBits(code);
    if (qint64(source.width()) * bits + 31 > kMaxRowBits)
        fail("TBigBitmap.LoadFromStream: Too Big Width or Too Many Pixel Bits");

    TBigBitmap fresh;
    fresh.SetBitmaps(source.width(), source.height(), code, false);
    const int width = source.width();
    if (code != bb24bit) {
        QList<QRgb> palette = indexed.colorTable();
        fresh.SetPalette(palette);
        for (int y = 0; y < fresh.mHeight; ++y)
            std::memcpy(fresh.GetScanline(y), indexed.constScanLine(y), static_cast<size_t>(fresh.mRowSize));
    } else if (source.format() == QImage::Format_BGR888 || source.format() == QImage::Format_RGB888) {
        const bool swap = source.format() == QImage::Format_RGB888;
        for (int y = 0; y < fresh.mHeight; ++y) {
            const uchar* in = source.constScanLine(y);
            uchar* out = fresh.GetScanline(y);
            if (!swap) {
                std::memcpy(out, in, static_cast<size_t>(width) * 3);
                out += qint64(width) * 3;
            } else {
                for (int x = 0; x < width; ++x, in += 3, out += 3) {
                    out[0] = in[2];
                    out[1] = in[1];
                    out[2] = in[0];
                }
            }
            std::memset(out, 0, static_cast<size_t>(fresh.mRowSize - qint64(width) * 3));
        }
    } else {
        // 32-bit pictures without premultiplied alpha are read in place; others are
        // converted a few rows at a time, so a large photograph never needs a second
        // full-size copy, and the small strips reuse the same memory instead of asking the
        // system for fresh pages each time.
        const bool direct = source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32;
        const QImage::Format via = source.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
        constexpr int kStrip = 16;
        QImage part;
        for (int y0 = 0; y0 < fresh.mHeight; y0 += kStrip) {
            const int rows = std::min(kStrip, fresh.mHeight - y0);
            if (!direct) {
                part = source.copy(0, y0, width, rows).convertToFormat(via);
                if (part.isNull())
                    throw std::bad_alloc();
            }
            for (int y = 0; y < rows; ++y) {
                const QRgb* in = reinterpret_cast<const QRgb*>(direct ? source.constScanLine(y0 + y)
                                                                      : part.constScanLine(y));
                uchar* out = fresh.GetScanline(y0 + y);
                for (int x = 0; x < width; ++x, out += 3) {
                    const QRgb v = in[x]; // once: the byte stores below may alias it
                    out[0] = static_cast<uchar>(v);
                    out[1] = static_cast<uchar>(v >> 8);
                    out[2] = static_cast<uchar>(v >> 16);
                }
                std::memset(out, 0, static_cast<size_t>(fresh.mRowSize - qint64(width) * 3));
            }
        }
    }
    // The picture is replaced only once the new one is complete; the canvas stays ours.
    *this = std::move(fresh);
}

void TBigBitmap::LoadFromStream(const QByteArray& bytes) {
    LoadFromStream(reinterpret_cast<const uchar*>(bytes.constData()), bytes.size());
}

void TBigBitmap::LoadFromStream(const uchar* data, qint64 size) {
    const TDIBInfo info = LoadDIBFromStream(data, size);
    if (info.CoreHeader && info.BitCount != 1 && info.BitCount != 4 && info.BitCount != 8 && info.BitCount != 24)
        fail("TBigBitmap.LoadFromStream: Invalid BitCount");
    if (info.Width < 0)
        fail("TBigBitmap.SetBitmaps: Negative Width");
    // The height of a top-down picture is stored negated; -2^31 has no positive twin.
    if (info.Height > INT_MAX)
        fail("TBigBitmap.SetBitmaps: Negative Height");
    const int outBits = info.OutBits();
    if (info.Width * outBits + 31 > kMaxRowBits)
        fail("TBigBitmap.LoadFromStream: Too Big Width or Too Many Pixel Bits");
    if ((info.BitCount == 16 || info.BitCount == 32) && !ValidDIBMasks(info))
        fail("TBigBitmap.LoadFromStream: Invalid Masks");
    const int code = outBits == 1 ? bb1bit : outBits == 4 ? bb4bit : outBits == 8 ? bb8bit : bb24bit;
    const int width = static_cast<int>(info.Width);
    const int height = static_cast<int>(info.Height);

    // The bands are made only when the decoder asks for its first row: by then it has
    // checked that the data can fill the picture.
    TBigBitmap fresh;
    bool made = false;
    const TDIBRowSink sink = [&](int row) -> uchar* {
        if (!made) {
            fresh.SetBitmaps(width, height, code, false);
            made = true;
        }
        return fresh.GetScanline(row);
    };
    if (info.Compression == dcRLE8)
        Convert8BitRLETo8BitRGB(info, sink);
    else if (info.Compression == dcRLE4)
        Convert4BitRLETo4BitRGB(info, sink);
    else
        ConvertDIBRows(info, sink);
    if (!made)
        fresh.SetBitmaps(width, height, code, false);
    fresh.SetPalette(outBits <= 8 ? info.Palette : QList<QRgb>());

    // The picture is replaced only once the new one is complete; the canvas stays ours.
    *this = std::move(fresh);
}

void TBigBitmap::LoadFromFile(const QString& path) {
    // Only a regular file of a picture's size: a pipe would hold the reader and a device
    // would never end.
    QByteArray bytes;
    if (!io::ReadRegularFile(path, bytes, limits::kPictureFileBytes).Ok())
        fail("TBigBitmap.LoadFromFile: Cannot Open File");
    LoadFromStream(bytes);
}

void TBigBitmap::SaveToStream(QIODevice& device) const {
    const int bits = PixelBits();
    const int colors = bits <= 8 ? 1 << bits : 0;
    const qint64 offBits = 14 + 40 + 4 * colors;
    const qint64 imageSize = mRowSize * mHeight;
    QByteArray head(static_cast<qsizetype>(offBits), '\0');
    char* h = head.data();
    h[0] = 'B';
    h[1] = 'M';
    writeLE32(h + 2, static_cast<std::uint32_t>(std::min<qint64>(offBits + imageSize, UINT32_MAX)));
    writeLE32(h + 10, static_cast<std::uint32_t>(offBits));
    writeLE32(h + 14, 40);
    writeLE32(h + 18, static_cast<std::uint32_t>(mWidth));
    writeLE32(h + 22, static_cast<std::uint32_t>(mHeight));
    writeLE16(h + 26, 1);
    writeLE16(h + 28, static_cast<std::uint16_t>(bits));
    writeLE32(h + 34, static_cast<std::uint32_t>(std::min<qint64>(imageSize, UINT32_MAX)));
    writeLE32(h + 38, 3780); // 96 dots per inch
    writeLE32(h + 42, 3780);
    for (int i = 0; i < colors; ++i) {
        const QRgb c = i < mPalette.size() ? mPalette[i] : qRgb(0, 0, 0);
        uchar* e = reinterpret_cast<uchar*>(h + 54 + 4 * i);
        e[0] = static_cast<uchar>(qBlue(c));
        e[1] = static_cast<uchar>(qGreen(c));
        e[2] = static_cast<uchar>(qRed(c));
    }
    if (device.write(head) != head.size())
        fail("TBigBitmap.SaveToStream: Write Error");
    for (int y = mHeight - 1; y >= 0 && !mBands.empty(); --y) {
        if (device.write(reinterpret_cast<const char*>(GetScanline(y)), mRowSize) != mRowSize)
            fail("TBigBitmap.SaveToStream: Write Error");
    }
}

QByteArray TBigBitmap::SaveToBytes() const {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    SaveToStream(buffer);
    return bytes;
}

namespace {

// The first of `rows` target rows whose centre lies below the top edge of source row `a` of
// a picture `height` rows tall. Target row y shows the source row whose span (top edge
// exclusive, bottom edge inclusive) holds its centre, ceil((2y + 1) x height / (2 x rows)) - 1,
// as one stretched draw of the whole picture shows it: a centre on the line between two
// rows takes the upper one.
qint64 firstTargetRow(qint64 a, qint64 height, qint64 rows) {
    const qint64 num = 2 * a * rows - height;
    return num < 0 ? 0 : num / (2 * height) + 1;
}

} // namespace

void TBigBitmap::Draw(QPainter& canvas, const QRect& dest) const {
    if (mBands.empty() || dest.width() <= 0 || dest.height() <= 0)
        return;
    const bool smooth = canvas.testRenderHint(QPainter::SmoothPixmapTransform);
    canvas.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Each band is stretched with the scale of the whole picture and placed where its rows
    // lie in it, so every target row samples the source row one draw of the whole picture
    // would, and the seams cannot repeat or drop a row (slices cut at whole target rows
    // would stretch every band a little differently). The band is lowered by a quarter of
    // the smallest step between a row centre and a source row's edge (1 / (4 x Height) of a
    // target row): a centre lying exactly on the line between two source rows then takes
    // the upper one however the division rounds, no other centre changes its row, and the
    // band's rectangle catches exactly its own target rows.
    const qint64 h = dest.height();
    const double scale = double(h) / double(mHeight);
    const double lower = 1.0 / (4.0 * double(mHeight));
    for (int i = 0; i < BandCount(); ++i) {
        const qint64 a = qint64(i) * mBandHeight;
        const qint64 n = mBands[static_cast<size_t>(i)].height();
        if (firstTargetRow(a + n, mHeight, h) <= firstTargetRow(a, mHeight, h))
            continue; // no target row's centre falls on this band
        const QRectF slice(dest.left(), dest.top() + double(a) * scale + lower, dest.width(), double(n) * scale);
        const QImage band = BandImage(i);
        canvas.drawImage(slice, band, QRectF(band.rect()));
    }
    canvas.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}

QImage TBigBitmap::ToImage() const {
    if (mBands.empty())
        return {};
    const QImage::Format format = mFormat == bb1bit   ? QImage::Format_Mono
                                  : mFormat == bb24bit ? QImage::Format_BGR888
                                                       : QImage::Format_Indexed8;
    QImage image(mWidth, mHeight, format);
    if (image.isNull())
        throw std::bad_alloc();
    for (int i = 0; i < BandCount(); ++i) {
        const QImage band = BandImage(i);
        if (i == 0 && format != QImage::Format_BGR888)
            image.setColorTable(band.colorTable());
        for (int y = 0; y < band.height(); ++y)
            std::memcpy(image.scanLine(i * mBandHeight + y), band.constScanLine(y),
                        static_cast<size_t>(image.bytesPerLine()));
    }
    return image;
}

TBigBitmap MakeBigBitmapLike(const TBigBitmap& source, int width, int height) {
    TBigBitmap result;
    result.mFormat = source.mFormat;
    result.mPalette = source.mPalette;
    result.SetBitmaps(width, height, source.mFormat, false);
    return result;
}

// --- TBigBitmapCanvas ---

namespace {

// The parts of `area` an operation may touch: the area itself, or its meeting with the
// clip region.
std::vector<QRect> partsOf(const QRect& area, bool clipped, const QRegion& clip) {
    if (!clipped)
        return {area};
    const QRegion inside = clip.intersected(area);
    return std::vector<QRect>(inside.begin(), inside.end());
}

QRgb over(QRgb top, QRgb under) {
    const int a = qAlpha(top);
    if (a == 255)
        return top;
    const auto mix = [a](int s, int d) { return (s * a + d * (255 - a) + 127) / 255; };
    return qRgb(mix(qRed(top), qRed(under)), mix(qGreen(top), qGreen(under)), mix(qBlue(top), qBlue(under)));
}

// Rows of an ordinary picture as unpremultiplied colours. Pictures already in that form are
// read in place; others are converted a strip at a time, never as a whole.
class ImageRows {
public:
    explicit ImageRows(const QImage& image) : mImage(image) {
        mDirect = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32;
    }
    const QRgb* row(int y) {
        if (mDirect)
            return reinterpret_cast<const QRgb*>(mImage.constScanLine(y));
        if (mStrip.isNull() || y < mStripTop || y >= mStripTop + mStrip.height()) {
            mStripTop = y - y % kStrip;
            mStrip = mImage.copy(0, mStripTop, mImage.width(), std::min(kStrip, mImage.height() - mStripTop))
                         .convertToFormat(QImage::Format_ARGB32);
            if (mStrip.isNull())
                throw std::bad_alloc();
        }
        return reinterpret_cast<const QRgb*>(mStrip.constScanLine(y - mStripTop));
    }

private:
    static constexpr int kStrip = 64;
    const QImage& mImage;
    bool mDirect = false;
    QImage mStrip;
    int mStripTop = 0;
};

// The source pixel under the centre of target pixel `t` (from the target's start) when `s`
// source pixels cover `n` target pixels: ceil((2t + 1) x s / (2n)) - 1, a centre on the
// line between two source pixels taking the first, as a painter's stretch does, so that
// what is stretched here (a transparent picture's mask) lies on what is drawn.
inline int nearestSource(qint64 t, qint64 s, qint64 n) { return static_cast<int>(((2 * t + 1) * s - 1) / (2 * n)); }

// Nearest-pixel stretch of a sw x sh source into r of the picture.
void stretchInto(TBigBitmap& target, const std::vector<QRect>& parts, const QRect& r, int sw, int sh,
                 bool alpha, const std::function<const QRgb*(int)>& sourceRow) {
    const int bits = target.PixelBits();
    std::unique_ptr<pixels::NearestColor> nearest;
    if (bits != 24)
        nearest = std::make_unique<pixels::NearestColor>(target.Palette(), 1 << bits);
    std::vector<QRgb> line, under;
    std::vector<int> sx;
    for (const QRect& s : parts) {
        const int n = s.width();
        line.resize(static_cast<size_t>(n));
        under.resize(static_cast<size_t>(n));
        sx.resize(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            sx[static_cast<size_t>(i)] = nearestSource(s.left() + i - r.left(), sw, r.width());
        for (int y = s.top(); y <= s.bottom(); ++y) {
            const QRgb* src = sourceRow(nearestSource(y - r.top(), sh, r.height()));
            for (int i = 0; i < n; ++i)
                line[static_cast<size_t>(i)] = src[sx[static_cast<size_t>(i)]];
            uchar* row = target.GetScanline(y);
            if (alpha) {
                pixels::readColors(row, bits, target.Palette(), s.left(), n, under.data());
                for (int i = 0; i < n; ++i)
                    line[static_cast<size_t>(i)] = over(line[static_cast<size_t>(i)], under[static_cast<size_t>(i)]);
            }
            pixels::writeColors(row, bits, s.left(), n, line.data(), nearest.get());
        }
    }
}

} // namespace

void TBigBitmapCanvas::SetClipRegion(const QRegion& region) {
    mClip = region;
    mClipped = true;
}

void TBigBitmapCanvas::ClearClipRegion() {
    mClip = QRegion();
    mClipped = false;
}

void TBigBitmapCanvas::FillRect(const QRect& r) {
    TBigBitmap& b = *mOwner;
    const QRect area = r.intersected(QRect(0, 0, b.Width(), b.Height()));
    if (b.Empty() || area.isEmpty())
        return;
    if (Brush.style() != Qt::SolidPattern) {
        Paint(area, [&](QPainter& p) { p.fillRect(r, Brush); });
        return;
    }
    const int bits = b.PixelBits();
    const std::uint32_t value = pixelValue(bits, b.Palette(), Brush.color().rgb());
    for (const QRect& s : partsOf(area, mClipped, mClip))
        for (int y = s.top(); y <= s.bottom(); ++y)
            pixels::fillSpan(b.GetScanline(y), bits, s.left(), s.right() + 1, value);
}

void TBigBitmapCanvas::StretchDraw(const QRect& r, const QImage& graphic) {
    TBigBitmap& b = *mOwner;
    const QRect area = r.intersected(QRect(0, 0, b.Width(), b.Height()));
    if (b.Empty() || area.isEmpty() || graphic.isNull() || r.width() <= 0 || r.height() <= 0)
        return;
    ImageRows rows(graphic);
    stretchInto(b, partsOf(area, mClipped, mClip), r, graphic.width(), graphic.height(), graphic.hasAlphaChannel(),
                [&](int sy) { return rows.row(sy); });
}

void TBigBitmapCanvas::StretchDraw(const QRect& r, const TBigBitmap& graphic) {
    TBigBitmap& b = *mOwner;
    const QRect area = r.intersected(QRect(0, 0, b.Width(), b.Height()));
    if (b.Empty() || area.isEmpty() || graphic.Empty() || r.width() <= 0 || r.height() <= 0)
        return;
    std::vector<QRgb> decoded(static_cast<size_t>(graphic.Width()));
    int decodedRow = -1;
    stretchInto(b, partsOf(area, mClipped, mClip), r, graphic.Width(), graphic.Height(), false, [&](int sy) {
        if (sy != decodedRow) {
            graphic.ScanlineColors(sy, decoded.data());
            decodedRow = sy;
        }
        return decoded.data();
    });
}

void TBigBitmapCanvas::Paint(const QRect& area, const std::function<void(QPainter&)>& draw) {
    TBigBitmap& b = *mOwner;
    QRect reach = area.intersected(QRect(0, 0, b.Width(), b.Height()));
    if (mClipped)
        reach &= mClip.boundingRect();
    if (b.Empty() || reach.isEmpty())
        return;
    const auto setUp = [this](QPainter& p) {
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        p.setPen(Pen);
        p.setBrush(Brush);
        p.setFont(Font);
        if (mClipped)
            p.setClipRegion(mClip);
    };
    const int bits = b.PixelBits();
    for (int i = b.BandOf(reach.top()); i <= b.BandOf(reach.bottom()); ++i) {
        QImage& band = b.mBands[static_cast<size_t>(i)];
        const int top = i * b.mBandHeight;
        if (bits == 24) {
            QPainter p(&band);
            p.translate(0, -top);
            setUp(p);
            draw(p);
            continue;
        }
        // A palette band cannot take a painter: paint a true-colour copy of the part in
        // reach and put back, as their nearest palette entries, only the pixels that changed.
        const QRect sub = reach.intersected(QRect(0, top, b.Width(), band.height()));
        QImage scratch(sub.size(), QImage::Format_RGB32);
        if (scratch.isNull())
            throw std::bad_alloc();
        for (int y = 0; y < sub.height(); ++y)
            pixels::readColors(b.GetScanline(sub.top() + y), bits, b.Palette(), sub.left(), sub.width(),
                               reinterpret_cast<QRgb*>(scratch.scanLine(y)));
        {
            QPainter p(&scratch);
            p.translate(-sub.left(), -sub.top());
            setUp(p);
            draw(p);
        }
        pixels::NearestColor nearest(b.Palette(), 1 << bits);
        std::vector<QRgb> before(static_cast<size_t>(sub.width()));
        for (int y = 0; y < sub.height(); ++y) {
            uchar* row = b.GetScanline(sub.top() + y);
            const QRgb* after = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
            pixels::readColors(row, bits, b.Palette(), sub.left(), sub.width(), before.data());
            for (int x = 0; x < sub.width(); ++x) {
                const QRgb c = after[x] | 0xFF000000;
                if (c != before[static_cast<size_t>(x)])
                    pixels::put(row, bits, sub.left() + x, nearest(c));
            }
        }
    }
}
