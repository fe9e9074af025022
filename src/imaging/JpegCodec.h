#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// JPEG pictures through libjpeg-turbo: page thumbnails, page backgrounds and JPEG pictures
// kept in templates.
class TJpegCodec {
public:
    // The library's own default quality; used wherever a picture is written "with the
    // default settings".
    static constexpr int kDefaultQuality = 75;

    // Decodes a whole JPEG held in memory (not copied). Colour pictures come back as
    // Format_RGB32, grey ones as Format_Grayscale8, CMYK ones converted to Format_RGB32.
    // Returns a null image, with the reason in `error` when given, for data the library
    // refuses, data or a scan that ends before the picture does, a header that claims more
    // pixels than MaxPixelsFor(size) allows or than its scan data can carry (so a damaged
    // length never reserves memory the data cannot fill), and a picture larger than what is
    // left of the document's picture allowance (TPictureBudget), which it takes from.
    static QImage Decode(const char* data, qsizetype size, QString* error = nullptr);
    static QImage Decode(const QByteArray& data, QString* error = nullptr) {
        return Decode(data.constData(), data.size(), error);
    }
    // As Decode, for a picture to be shown fitted into `box`: a picture larger than the box
    // comes back reduced by the decoder's own n/8 scaling to the smallest size that still
    // covers that fit (never below it), which costs a fraction of a whole decode and takes
    // only the reduced copy's pixels from the allowance. An invalid box decodes the whole
    // picture.
    static QImage DecodeForBox(const char* data, qsizetype size, QSize box, QString* error = nullptr);

    // Appends a JFIF JPEG of `image` to `out`. Grey pictures (Format_Grayscale8) stay grey,
    // everything else is written as RGB with 4:2:0 chroma, as the library sets it by
    // default. False, with `out` as it was, for a null picture, a side beyond 65500 pixels
    // or an encoder error.
    static bool EncodeAppend(const QImage& image, QByteArray& out, int quality = kDefaultQuality);
    static QByteArray Encode(const QImage& image, int quality = kDefaultQuality);

    // The most pixels a compressed picture of `bytes` bytes may claim: 4096 per byte plus a
    // megapixel. Pictures as encoders write them stay far below it (about 250 per byte for
    // a flat JPEG, 1400 for a flat GIF); only a forged size reaches it.
    static qint64 MaxPixelsFor(qsizetype bytes) { return 4096LL * bytes + 1024LL * 1024; }
};
