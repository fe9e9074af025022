#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// GIF pictures kept in templates: written through giflib, read through Qt's reader.
class TGifCodec {
public:
    // Decodes the first frame of a GIF held in memory (not copied) as Format_RGB32, or
    // Format_ARGB32 when the frame has a transparent colour. Null, with the reason in
    // `error`, for data the reader refuses, a screen larger than the data could describe or
    // than what is left of the document's picture allowance (TPictureBudget), which it
    // takes from.
    static QImage Decode(const char* data, qsizetype size, QString* error = nullptr);
    static QImage Decode(const QByteArray& data, QString* error = nullptr) {
        return Decode(data.constData(), data.size(), error);
    }

    // Appends a single-frame GIF89a of `image` to `out`. A picture of at most 256 colours
    // keeps them exactly, in the order they first appear (so writing a decoded GIF again
    // gives the same bytes); one of more colours is reduced to 256 by giflib's median cut.
    // Fully transparent pixels of an exactly kept picture become the transparent colour; a
    // reduced picture is written opaque. False, with `out` as it was,
    // for a null picture, a side beyond 65535 pixels or an encoder error.
    static bool EncodeAppend(const QImage& image, QByteArray& out);
    static QByteArray Encode(const QImage& image);
};
