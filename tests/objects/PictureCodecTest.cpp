// The picture encodings kept in templates: what survives a round trip, and how damaged or
// forged pictures are refused.
#include "imaging/GifCodec.h"
#include "imaging/JpegCodec.h"
#include "objects/PriImage.h"

#include <QPainter>
#include <QSet>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>

namespace {

QImage gradient(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb((x * 255) / w, (y * 255) / h, (x * y) % 256));
    return img;
}

QImage fewColours() {
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(qRgb(250, 250, 250));
    QPainter p(&img);
    p.fillRect(5, 5, 10, 10, QColor(255, 0, 0));
    p.fillRect(20, 10, 15, 15, QColor(0, 0, 200));
    return img;
}

TEST(GifCodec, KeepsAPictureOfFewColoursExactlyAndStably) {
    const QImage original = fewColours();
    const QByteArray first = TGifCodec::Encode(original);
    ASSERT_FALSE(first.isEmpty());
    EXPECT_TRUE(first.startsWith("GIF89a"));
    const QImage decoded = TGifCodec::Decode(first);
    EXPECT_EQ(decoded.convertToFormat(QImage::Format_RGB32), original);
    EXPECT_EQ(TGifCodec::Encode(decoded), first);
}

TEST(GifCodec, ReducesManyColoursToAPaletteThatThenStays) {
    const QImage original = gradient(64, 64);
    const QByteArray first = TGifCodec::Encode(original);
    ASSERT_FALSE(first.isEmpty());
    const QImage decoded = TGifCodec::Decode(first);
    ASSERT_EQ(decoded.size(), original.size());
    QSet<QRgb> colours;
    for (int y = 0; y < decoded.height(); ++y)
        for (int x = 0; x < decoded.width(); ++x)
            colours.insert(decoded.pixel(x, y));
    EXPECT_LE(colours.size(), 256);
    EXPECT_NEAR(qRed(decoded.pixel(32, 10)), qRed(original.pixel(32, 10)), 24);
    // A reduced picture decodes to at most 256 colours, which the next save keeps exactly.
    const QByteArray second = TGifCodec::Encode(decoded);
    EXPECT_EQ(TGifCodec::Encode(TGifCodec::Decode(second)), second);
}

TEST(GifCodec, KeepsTransparentPixels) {
    QImage img(8, 8, QImage::Format_ARGB32);
    img.fill(qRgba(0, 0, 0, 0));
    img.setPixel(2, 3, qRgba(10, 200, 30, 255));
    const QImage back = TGifCodec::Decode(TGifCodec::Encode(img));
    ASSERT_TRUE(back.hasAlphaChannel());
    EXPECT_EQ(qAlpha(back.pixel(0, 0)), 0);
    EXPECT_EQ(back.pixel(2, 3), qRgba(10, 200, 30, 255));
}

TEST(JpegCodec, GreyStaysGreyAndColourComesBackClose) {
    QImage grey(32, 16, QImage::Format_Grayscale8);
    grey.fill(77);
    EXPECT_EQ(TJpegCodec::Decode(TJpegCodec::Encode(grey)).format(), QImage::Format_Grayscale8);
    const QImage colour = gradient(48, 32);
    const QImage back = TJpegCodec::Decode(TJpegCodec::Encode(colour));
    ASSERT_EQ(back.format(), QImage::Format_RGB32);
    EXPECT_NEAR(qGreen(back.pixel(20, 20)), qGreen(colour.pixel(20, 20)), 10);
}

TEST(JpegCodec, AppendsBehindWhatIsAlreadyThere) {
    QByteArray out("head");
    ASSERT_TRUE(TJpegCodec::EncodeAppend(gradient(300, 200), out));
    EXPECT_TRUE(out.startsWith("head\xFF\xD8"));
    EXPECT_TRUE(out.endsWith("\xFF\xD9"));
    EXPECT_FALSE(TJpegCodec::Decode(out.mid(4)).isNull());
    QByteArray untouched("head");
    EXPECT_FALSE(TJpegCodec::EncodeAppend(QImage(), untouched));
    EXPECT_EQ(untouched, QByteArray("head"));
}

TEST(JpegCodec, RefusesAPictureThatEndsEarly) {
    const QByteArray whole = TJpegCodec::Encode(gradient(200, 200));
    QString why;
    EXPECT_TRUE(TJpegCodec::Decode(whole.left(whole.size() / 2), &why).isNull());
    EXPECT_FALSE(why.isEmpty());
}

// A few hundred bytes cannot describe a picture of 60000 × 60000 pixels: the size is refused
// before any pixel memory is reserved.
TEST(PictureCodecs, RefuseSizesTheDataCannotFill) {
    QByteArray jpeg = TJpegCodec::Encode(gradient(16, 16));
    const qsizetype sof = jpeg.indexOf("\xFF\xC0");
    ASSERT_GT(sof, 0);
    jpeg[sof + 5] = char(0xEA); // height 60000
    jpeg[sof + 6] = char(0x60);
    jpeg[sof + 7] = char(0xEA); // width 60000
    jpeg[sof + 8] = char(0x60);
    QString why;
    EXPECT_TRUE(TJpegCodec::Decode(jpeg, &why).isNull());
    EXPECT_TRUE(why.contains(QStringLiteral("cannot come from"))) << why.toStdString();

    QByteArray bmp;
    ASSERT_TRUE(TPriImage::EncodePicture(imBmp, gradient(4, 4), bmp));
    const qint32 big = 60000;
    std::memcpy(bmp.data() + 18, &big, 4);
    std::memcpy(bmp.data() + 22, &big, 4);
    EXPECT_TRUE(TPriImage::DecodePicture(imBmp, bmp).isNull());

    QByteArray png;
    ASSERT_TRUE(TPriImage::EncodePicture(imPng, gradient(16, 16), png));
    QByteArray wide = png;
    const qint32 bigEndian20000 = qToBigEndian<qint32>(20000);
    std::memcpy(wide.data() + 16, &bigEndian20000, 4); // IHDR width
    std::memcpy(wide.data() + 20, &bigEndian20000, 4); // IHDR height
    EXPECT_TRUE(TPriImage::DecodePicture(imPng, wide, &why).isNull());
    EXPECT_TRUE(why.contains(QStringLiteral("cannot come from"))) << why.toStdString();
    // A text chunk claiming a gigabyte inside a picture of a few hundred bytes.
    QByteArray text = png.left(33);
    text += QByteArray("\x40\x00\x00\x25tEXt", 8) + QByteArray(40, 'x');
    text += png.mid(33);
    EXPECT_TRUE(TPriImage::DecodePicture(imPng, text, &why).isNull());
    EXPECT_TRUE(why.contains(QStringLiteral("runs past"))) << why.toStdString();
    EXPECT_FALSE(TPriImage::DecodePicture(imPng, png).isNull());
}

TEST(PictureCodecs, EveryTypeRoundTripsThroughTheImageObject) {
    const QImage picture = fewColours();
    for (TImageType type : {imBmp, imJpg, imGif, imPng}) {
        QByteArray bytes;
        ASSERT_TRUE(TPriImage::EncodePicture(type, picture, bytes)) << int(type);
        const QImage back = TPriImage::DecodePicture(type, bytes);
        ASSERT_EQ(back.size(), picture.size()) << int(type);
        if (type != imJpg) {
            EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), picture) << int(type);
        }
    }
    QByteArray out;
    EXPECT_FALSE(TPriImage::EncodePicture(static_cast<TImageType>(4), picture, out));
    EXPECT_TRUE(out.isEmpty());
}

} // namespace
