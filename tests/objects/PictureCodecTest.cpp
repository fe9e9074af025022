// The picture encodings kept in templates: what survives a round trip, and how damaged or
// forged pictures are refused.
#include "imaging/GifCodec.h"
#include "imaging/JpegCodec.h"
#include "imaging/PictureBudget.h"
#include "objects/PriImage.h"
#include "store/TemplateReader.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QSet>
#include <QtEndian>

#include <gtest/gtest.h>

#include <sys/resource.h>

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

// A flat picture compresses best; the scan bound must still let every honest encoding of
// one through: grey, colour with 4:2:0 chroma, and progressive.
TEST(JpegCodec, HonestFlatPicturesOfManyPixelsDecode) {
    QImage grey(2048, 2048, QImage::Format_Grayscale8);
    grey.fill(200);
    QImage colour(2048, 2048, QImage::Format_RGB32);
    colour.fill(qRgb(30, 90, 200));
    QByteArray progressive;
    {
        QBuffer buffer(&progressive);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setProgressiveScanWrite(true);
        ASSERT_TRUE(writer.write(colour));
    }
    ASSERT_EQ(progressive.mid(progressive.indexOf("\xFF\xC2"), 2), QByteArray("\xFF\xC2")); // SOF2
    for (const QByteArray& jpeg : {TJpegCodec::Encode(grey), TJpegCodec::Encode(colour), progressive}) {
        QString why;
        const QImage back = TJpegCodec::Decode(jpeg, &why);
        EXPECT_EQ(back.size(), QSize(2048, 2048)) << why.toStdString() << " from " << jpeg.size() << " bytes";
    }
}

// A comment segment of 64 KB made the old per-byte rule let a forged size through; only the
// scan data counts now. A scan that breaks off at a marker is damage, not grey pixels.
TEST(JpegCodec, RefusesSizesItsScanCannotCarryAndScansThatBreakOff) {
    QImage small(64, 64, QImage::Format_RGB32);
    small.fill(qRgb(10, 20, 30));
    QByteArray jpeg = TJpegCodec::Encode(small);
    const QByteArray comment = QByteArray("\xFF\xFE\xFF\xFF", 4) + QByteArray(65533, '\0');
    jpeg.insert(2, comment);
    const qsizetype sof = jpeg.indexOf("\xFF\xC0");
    ASSERT_GT(sof, 0);
    const uchar side[2] = {0x10, 0x00}; // 4096
    std::memcpy(jpeg.data() + sof + 5, side, 2);
    std::memcpy(jpeg.data() + sof + 7, side, 2);
    ASSERT_LE(4096LL * 4096, TJpegCodec::MaxPixelsFor(jpeg.size()));
    QString why;
    EXPECT_TRUE(TJpegCodec::Decode(jpeg, &why).isNull());
    EXPECT_TRUE(why.contains(QStringLiteral("scan data"))) << why.toStdString();

    const QByteArray whole = TJpegCodec::Encode(gradient(256, 256));
    const qsizetype sos = whole.indexOf("\xFF\xDA");
    ASSERT_GT(sos, 0);
    const QByteArray brokenOff = whole.left(sos + (whole.size() - sos) / 2) + QByteArray("\xFF\xD9", 2);
    EXPECT_TRUE(TJpegCodec::Decode(brokenOff, &why).isNull());
    EXPECT_FALSE(why.isEmpty());
}

// The reproducer: a template whose JPEG claims 16,384 x 16,384 pixels behind a 64 KB
// comment and ends its scan after a few bytes. It is refused with message 31, and reading
// it reserves no pixel memory worth measuring.
TEST(JpegCodec, TheTemplateWithAForgedJpegIsRefusedWithoutFillingMemory) {
    QFile f(testing_support::fixture("image/jpeg-claims-16384x16384.tda"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    TTemplateDocument doc;
    const TTemplateResult r = TTemplateReader::ReadBytes(bytes, 0, doc);
    getrusage(RUSAGE_SELF, &after);
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Messages, std::vector<int>{31});
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024) << "KiB";
}

// Restores the program's picture limit when a test has changed it.
struct LimitGuard {
    explicit LimitGuard(qint64 pixels) { TPictureBudget::SetDocumentLimit(pixels); }
    ~LimitGuard() { TPictureBudget::SetDocumentLimit(0); }
};

// Every decoder takes its picture from the allowance: inside one scope two pictures of
// 6,400 pixels do not fit a limit of 10,000, the second refused with the limit as reason;
// outside a scope each is weighed alone.
TEST(PictureCodecs, EveryTypeTakesFromTheOneAllowance) {
    const LimitGuard limit(10'000);
    EXPECT_EQ(TPictureBudget::DocumentLimit(), 10'000);
    const QImage picture = fewColours().scaled(80, 80);
    for (TImageType type : {imBmp, imJpg, imGif, imPng}) {
        QByteArray bytes;
        ASSERT_TRUE(TPriImage::EncodePicture(type, picture, bytes)) << int(type);
        {
            const TPictureBudget::Scope document;
            EXPECT_FALSE(TPriImage::DecodePicture(type, bytes).isNull()) << int(type);
            EXPECT_EQ(document.Used(), 6400);
            QString why;
            EXPECT_TRUE(TPriImage::DecodePicture(type, bytes, &why).isNull()) << int(type);
            EXPECT_TRUE(why.contains(QStringLiteral("limit"))) << why.toStdString();
            EXPECT_EQ(document.Used(), 6400);
        }
        EXPECT_FALSE(TPriImage::DecodePicture(type, bytes).isNull()) << int(type);
        EXPECT_FALSE(TPriImage::DecodePicture(type, bytes).isNull()) << int(type);
        {
            const TPictureBudget::Scope withPictures(5'000); // a document already holding some
            EXPECT_TRUE(TPriImage::DecodePicture(type, bytes).isNull()) << int(type);
        }
    }
    TPictureBudget::SetDocumentLimit(0);
    EXPECT_EQ(TPictureBudget::DocumentLimit(), TPictureBudget::kDefaultDocumentPixels);
}

} // namespace
