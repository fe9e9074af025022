/*
 * Turns QImages into single-frame GIF bytes through giflib and reads GIF bytes back through Qt's
 * image reader. Encoding converts the picture to 32-bit RGB. It builds a palette with
 * indexExactly, or with quantize when there are more than 256 colours. It then hands palette and
 * index rows to writeGif, which streams giflib's output into the caller's byte array through
 * appendBytes. Decoding checks the screen size against the data length and against the document's
 * picture allowance before any pixel is read.
 */
#include "imaging/GifCodec.h"

#include "imaging/JpegCodec.h"
#include "imaging/PictureBudget.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>

#include <gif_lib.h>

#include <vector>

namespace {

// GIF stores each screen and image side in 16 bits, so 65535 is the largest side EncodeAppend
// accepts.
constexpr int kMaxSide = 65535;

// giflib's output callback: UserData holds the QByteArray given to EGifOpen, and returning n
// reports every byte as written.
int appendBytes(GifFileType* gif, const GifByteType* bytes, int n) {
    auto* out = static_cast<QByteArray*>(gif->UserData);
    out->append(reinterpret_cast<const char*>(bytes), n);
    return n;
}

// A palette of the picture's own colours and one index per pixel.
struct Indexed {
    std::vector<GifColorType> palette;
    std::vector<GifByteType> pixels;
    // Palette index of the transparent key, or -1 when no pixel is fully transparent.
    int transparent = -1;
};

// Exact palette when the picture has at most 256 colours (transparency counting as one);
// false when it has more.
bool indexExactly(const QImage& image, Indexed& result) {
    // Indices are stored row after row, w per row, which is the layout writeGif hands to
    // EGifPutLine one row at a time.
    const int w = image.width(), h = image.height();
    result.pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    QHash<QRgb, int> index;
    const bool alpha = image.hasAlphaChannel();
    // Transparent pixels all share one key whatever colour they carry.
    constexpr QRgb kTransparentKey = 0x00000000;
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        GifByteType* dst = result.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
        // The last colour and its index are cached so a run of equal pixels needs one hash lookup;
        // lastIndex starts at -1 so each row's first pixel is always looked up.
        QRgb last = 0;
        int lastIndex = -1;
        for (int x = 0; x < w; ++x) {
            QRgb c = line[x];
            // Opaque colours get a full alpha byte so pixels differing only in alpha share one
            // entry; without an alpha channel no pixel is treated as transparent.
            c = alpha && qAlpha(c) == 0 ? kTransparentKey : (c | 0xFF000000u);
            if (lastIndex < 0 || c != last) {
                auto it = index.constFind(c);
                if (it == index.constEnd()) {
                    // Refuses at the 257th distinct colour and leaves palette and pixels partly
                    // filled; quantize overwrites both with assign and resets transparent.
                    if (index.size() == 256)
                        return false;
                    // Indices follow first appearance, so a picture decoded from an exactly
                    // indexed GIF gets the same palette order back.
                    it = index.insert(c, static_cast<int>(index.size()));
                    if (c == kTransparentKey)
                        result.transparent = it.value();
                    result.palette.push_back(GifColorType{static_cast<GifByteType>(qRed(c)),
                                                          static_cast<GifByteType>(qGreen(c)),
                                                          static_cast<GifByteType>(qBlue(c))});
                }
                last = c;
                lastIndex = it.value();
            }
            dst[x] = static_cast<GifByteType>(lastIndex);
        }
    }
    return true;
}

// Reduces to at most 256 colours with GifQuantizeBuffer on separate red, green and blue planes;
// alpha is dropped, so the result has no transparent colour.
bool quantize(const QImage& image, Indexed& result) {
    const unsigned w = static_cast<unsigned>(image.width()), h = static_cast<unsigned>(image.height());
    const size_t n = static_cast<size_t>(w) * h;
    std::vector<GifByteType> r(n), g(n), b(n);
    for (unsigned y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(static_cast<int>(y)));
        for (unsigned x = 0; x < w; ++x) {
            const size_t i = static_cast<size_t>(y) * w + x;
            r[i] = static_cast<GifByteType>(qRed(line[x]));
            g[i] = static_cast<GifByteType>(qGreen(line[x]));
            b[i] = static_cast<GifByteType>(qBlue(line[x]));
        }
    }
    // size goes in as the wanted colour count and comes back as the count used; the palette is cut
    // to it but kept at one entry at least.
    int size = 256;
    result.palette.assign(256, GifColorType{0, 0, 0});
    result.pixels.assign(n, 0);
    result.transparent = -1;
    if (GifQuantizeBuffer(w, h, &size, r.data(), g.data(), b.data(), result.pixels.data(), result.palette.data())
        == GIF_ERROR)
        return false;
    result.palette.resize(static_cast<size_t>(std::max(size, 1)));
    return true;
}

bool writeGif(const QImage& image, const Indexed& indexed, QByteArray& out) {
    // A colour map has a power-of-two size of 2 to 256 entries.
    int mapSize = 2;
    while (mapSize < static_cast<int>(indexed.palette.size()))
        mapSize *= 2;
    std::vector<GifColorType> colours(static_cast<size_t>(mapSize), GifColorType{0, 0, 0});
    std::copy(indexed.palette.begin(), indexed.palette.end(), colours.begin());
    int error = 0;
    GifFileType* gif = EGifOpen(&out, appendBytes, &error);
    if (!gif)
        return false;
    bool ok = false;
    ColorMapObject* map = GifMakeMapObject(mapSize, colours.data());
    if (map) {
        // The graphics control extension that carries transparency is a GIF89a feature, so the
        // version is set before anything is written.
        EGifSetGifVersion(gif, true);
        // Colour resolution 8, background index 0 and the palette as global map; the image
        // descriptor below has no local map and is not interlaced.
        ok = EGifPutScreenDesc(gif, image.width(), image.height(), 8, 0, map) == GIF_OK;
        if (ok && indexed.transparent >= 0) {
            GraphicsControlBlock gcb{};
            gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
            gcb.UserInputFlag = false;
            gcb.DelayTime = 0;
            gcb.TransparentColor = indexed.transparent;
            GifByteType ext[4];
            EGifGCBToExtension(&gcb, ext);
            ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext) == GIF_OK;
        }
        ok = ok && EGifPutImageDesc(gif, 0, 0, image.width(), image.height(), false, nullptr) == GIF_OK;
        for (int y = 0; ok && y < image.height(); ++y)
            ok = EGifPutLine(gif,
                             const_cast<GifByteType*>(indexed.pixels.data())
                                 + static_cast<size_t>(y) * static_cast<size_t>(image.width()),
                             image.width())
                 == GIF_OK;
        GifFreeMapObject(map);
    }
    // Closing writes the trailer and ends the handle; a failure there fails the whole write even
    // if every line went out.
    if (EGifCloseFile(gif, &error) != GIF_OK)
        ok = false;
    return ok;
}

} // namespace

QImage TGifCodec::Decode(const char* data, qsizetype size, QString* error) {
    if (!data || size <= 0) {
        if (error)
            *error = QStringLiteral("empty GIF data");
        return {};
    }
    QByteArray bytes = QByteArray::fromRawData(data, size);
    // The buffer reads the caller's memory in place, so data must stay valid until Decode returns.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "GIF");
    // size() reads only the header, so both limits below are checked before any pixel is decoded.
    const QSize s = reader.size();
    // A screen claiming more pixels than TJpegCodec::MaxPixelsFor allows for this many bytes is
    // refused, so a small file cannot ask for a huge image.
    if (!s.isValid() || static_cast<qint64>(s.width()) * s.height() > TJpegCodec::MaxPixelsFor(size)) {
        if (error)
            *error = QStringLiteral("GIF screen of %1x%2 pixels cannot come from %3 bytes")
                         .arg(s.width())
                         .arg(s.height())
                         .arg(size);
        return {};
    }
    // Take debits the screen's pixel count from the document's allowance and fails when too little
    // is left.
    if (!TPictureBudget::Take(static_cast<qint64>(s.width()) * s.height())) {
        if (error)
            *error = QStringLiteral("GIF screen of %1x%2 pixels is more than the %3 pixels left of the document's limit")
                         .arg(s.width())
                         .arg(s.height())
                         .arg(TPictureBudget::Remaining());
        return {};
    }
    QImage image = reader.read();
    if (image.isNull()) {
        if (error)
            *error = reader.errorString();
        return {};
    }
    // Callers get only Format_RGB32 or Format_ARGB32, whatever format the reader produced.
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    return image;
}

bool TGifCodec::EncodeAppend(const QImage& image, QByteArray& out) {
    if (image.isNull() || image.width() > kMaxSide || image.height() > kMaxSide)
        return false;
    const QImage source = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                        : QImage::Format_RGB32);
    Indexed indexed;
    if (!indexExactly(source, indexed) && !quantize(source, indexed))
        return false;
    // writeGif appends straight into out through appendBytes, so a failed write is undone by
    // cutting out back to this size.
    const qsizetype start = out.size();
    if (!writeGif(source, indexed, out)) {
        out.resize(start);
        return false;
    }
    return true;
}

QByteArray TGifCodec::Encode(const QImage& image) {
    QByteArray out;
    if (!EncodeAppend(image, out))
        return {};
    return out;
}
