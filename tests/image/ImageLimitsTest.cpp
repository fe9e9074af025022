// What an image object does with boxes and pictures at and beyond the sizes it is made for:
// fitting never overflows, a picture is refused where it is loaded when it could not be
// turned or printed, and the pictures of one template share one allowance of pixels.
#include "support/TestSupport.h"

#include "imaging/BigBitmap.h"
#include "imaging/BitmapUtils.h"
#include "imaging/ImageEffect.h"
#include "imaging/PictureBudget.h"
#include "objects/PriImage.h"
#include "store/PriData.h"
#include "store/TemplateReader.h"
#include "store/TemplateWriter.h"
#include "io/PriStream.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>
#include <random>

using testing_support::fixture;

namespace {

QByteArray readFixture(const char* name) {
    QFile f(fixture(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

std::unique_ptr<TPriImage> withPicture(int w, int h) {
    auto image = std::make_unique<TPriImage>();
    image->BltBmp = QImage(w, h, QImage::Format_RGB32);
    image->BltBmp.fill(Qt::red);
    return image;
}

// Stretch and Proportional on: the fitted picture lies inside the box, touches it on one
// axis, is centred, and keeps the picture's shape to within the one pixel truncation costs
// (a quotient that comes out a hair below a whole number loses that whole pixel).
TEST(ImageFit, ProportionalFitStaysInsideTheBoxAndKeepsItsShape) {
    std::mt19937 random(19);
    std::uniform_int_distribution<int> side(1, 20000), pictureSide(1, TPriImage::kMaxPictureSide);
    for (int i = 0; i < 20000; ++i) {
        const qint64 W = side(random), H = side(random);
        const qint64 pw = pictureSide(random), ph = pictureSide(random);
        TPriImage image;
        // Only the size is read; the pixels are never touched, so they cost no memory.
        image.BltBmp = QImage(static_cast<int>(pw), static_cast<int>(ph), QImage::Format_Mono);
        const int l = side(random) - 10000, t = side(random) - 10000;
        const QRect r = image.CalcImageRect({l, t, l + int(W), t + int(H)});
        const qint64 w = r.width(), h = r.height();
        ASSERT_TRUE(w <= W && h <= H && (w == W || h == H)) << W << "x" << H << " " << pw << "x" << ph;
        ASSERT_EQ(r.x(), l + (W - w) / 2);
        ASSERT_EQ(r.y(), t + (H - h) / 2);
        ASSERT_LE(std::abs(w * ph - h * pw), std::max(pw, ph)) << W << "x" << H << " " << pw << "x" << ph;
    }
}

// Boxes no editor makes (turned inside out, or as large as stored geometry can be) give a
// rectangle whose edges are still ints, and nothing is drawn for a box without area.
TEST(ImageFit, HostileBoxesGiveRectanglesWithoutOverflow) {
    const int huge = 37'795'276; // 100 m at 96 dpi
    const TRect boxes[] = {{0, 0, 600, -6'342'998}, {0, 0, -6'342'998, 600}, {-huge, -huge, huge, huge},
                           {huge, huge, -huge, -huge}, {0, 0, 0, 0},          {INT_MIN / 2, 0, INT_MAX / 2, 5}};
    const QSize pictures[] = {{21758, 1}, {1, 21758}, {600, 6}, {1, 1}};
    for (const TRect& box : boxes)
        for (const QSize& p : pictures)
            for (int mode = 0; mode < 8; ++mode) {
                const auto image = withPicture(p.width(), p.height());
                image->Stretch = mode & 1;
                image->Proportional = mode & 2;
                image->center = mode & 4;
                const QRect r = image->CalcImageRect(box);
                EXPECT_LE(std::abs(qint64(r.x()) + r.width()), qint64(INT_MAX));
                EXPECT_LE(std::abs(qint64(r.y()) + r.height()), qint64(INT_MAX));
                QImage canvas(8, 8, QImage::Format_RGB32);
                QPainter painter(&canvas);
                image->DrawToBitmap(painter, box.toQRect(), QPoint(8, 8), QPoint(8, 8));
            }
}

// The reproducer: an image object 1.6 km high (negative) holding a wide GIF. The reader
// brings the height into range and the writer draws the thumbnail without overflow.
TEST(ImageTemplate, DamagedGeometryReadsAndWritesAgain) {
    TTemplateDocument doc;
    const TTemplateResult r = TTemplateReader::ReadBytes(readFixture("image/image-height-overflow.tda"), 0, doc);
    ASSERT_TRUE(r.Ok) << r.Describe().toStdString();
    const TPriImage* image = nullptr;
    for (const auto& o : doc.Pages.at(0)->Objects)
        if (const auto* i = dynamic_cast<const TPriImage*>(o.get()))
            image = i;
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->MmHeight, -kMaxMmGeometry);
    TTemplateWriter writer(doc.Paper, doc.Pages);
    writer.PageSize = QPoint(320, 240);
    QByteArray bytes;
    const TTemplateResult w = writer.Build(bytes);
    ASSERT_TRUE(w.Ok) << w.Describe().toStdString();
    EXPECT_FALSE(writer.LastThumbnail().isEmpty());
}

// A picture is taken only when both its sides fit the widest 24-bit row of a large bitmap;
// every picture taken turns a quarter, takes a colour shift and still goes into the large
// bitmap printing uses.
TEST(ImagePicture, OnlyPicturesThatCanBeTurnedAndPrintedAreTaken) {
    struct Case {
        int w, h;
        QImage::Format format;
        bool taken;
    };
    const int max = TPriImage::kMaxPictureSide;
    const Case cases[] = {
        {max, 2, QImage::Format_RGB32, true},      {2, max, QImage::Format_RGB32, true},
        {max, 3, QImage::Format_Indexed8, true},   {max, 2, QImage::Format_Mono, true},
        {max + 1, 2, QImage::Format_RGB32, false}, {2, max + 1, QImage::Format_Indexed8, false},
        {5, 131074, QImage::Format_Indexed8, false}, {131074, 5, QImage::Format_Mono, false},
    };
    for (const Case& c : cases) {
        QImage picture(c.w, c.h, c.format);
        if (c.format == QImage::Format_Indexed8)
            picture.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
        picture.fill(1);
        QString why;
        ASSERT_EQ(TPriImage::PictureFits(picture, &why), c.taken) << c.w << "x" << c.h;
        if (!c.taken) {
            EXPECT_TRUE(why.contains(QStringLiteral("cannot be turned"))) << why.toStdString();
            continue;
        }
        for (int turn : {90, 180, 270}) {
            TEffectValues values;
            values.TurnNum = turn;
            values.RedValue = 10;
            const QImage turned = PreparePicture(picture, values, true);
            TBigBitmap print;
            EXPECT_NO_THROW(print.Assign(turned)) << c.w << "x" << c.h << " turned " << turn;
            EXPECT_EQ(QSize(print.Width(), print.Height()), turned.size());
        }
    }
}

// The 132-byte RLE4 picture of 5 x 131074 pixels reads as a bitmap, but an image object
// refuses it from a file and from a template record, so no stored turn is ever dropped.
TEST(ImagePicture, TheTallRle4PictureIsRefusedWhereItIsLoaded) {
    const QByteArray bmp = readFixture("imaging/rle4-5x131074.bmp");
    const QImage decoded = TPriImage::DecodePicture(imBmp, bmp);
    ASSERT_EQ(decoded.size(), QSize(5, 131074));

    TPriImage fromFile;
    QString why;
    EXPECT_FALSE(fromFile.LoadImageFile(fixture("imaging/rle4-5x131074.bmp"), &why));
    EXPECT_TRUE(why.contains(QStringLiteral("131074"))) << why.toStdString();
    EXPECT_TRUE(fromFile.BaseBmp.isNull());

    QByteArray record;
    TStreamWriter w(record);
    for (int v : {0, 0, 500, 500})
        w.writeInt32(v);
    for (int i = 0; i < 6; ++i)
        w.writeFlag32(true);
    w.writeEnum32(imBmp);
    w.writeInt64(bmp.size());
    record += bmp;
    TStreamWriter rest(record);
    rest.writeColor64(0x808080);
    rest.writeInt32(90);
    for (int i = 0; i < 9; ++i)
        rest.writeInt32(0);
    TPriImage fromRecord;
    TStreamReader r(record);
    EXPECT_FALSE(fromRecord.LoadFromStream(r, 11));
}

// Restores the program's picture limit when a test has changed it.
struct LimitGuard {
    explicit LimitGuard(qint64 pixels) { TPictureBudget::SetDocumentLimit(pixels); }
    ~LimitGuard() { TPictureBudget::SetDocumentLimit(0); }
};

// Two pictures of 80 x 80 pixels: a template holding both reads under a limit of 12,800
// pixels and is refused with message 31 under one of 12,799, each picture alone fitting.
TEST(ImageTemplate, AllPicturesOfATemplateShareOneLimit) {
    TPriPaper paper = testing_support::SingleLabelPaper(1000, 1000);
    std::vector<std::unique_ptr<TPriData>> pages;
    pages.push_back(std::make_unique<TPriData>());
    for (TImageType type : {imJpg, imPng}) {
        auto image = std::make_unique<TPriImage>();
        image->BaseBmp = image->BltBmp = QImage(80, 80, QImage::Format_RGB32);
        image->BaseBmp.fill(Qt::blue);
        image->BltBmp = image->BaseBmp;
        image->ImageType = type;
        image->MmWidth = image->MmHeight = 200;
        pages[0]->Append(std::move(image));
    }
    TTemplateWriter writer(paper, pages);
    writer.PageSize = QPoint(100, 100);
    QByteArray bytes;
    ASSERT_TRUE(writer.Build(bytes).Ok);
    {
        LimitGuard limit(12'800);
        TTemplateDocument doc;
        const TTemplateResult r = TTemplateReader::ReadBytes(bytes, 0, doc);
        EXPECT_TRUE(r.Ok) << r.Describe().toStdString();
    }
    {
        LimitGuard limit(12'799);
        TTemplateDocument doc;
        const TTemplateResult r = TTemplateReader::ReadBytes(bytes, 0, doc);
        EXPECT_FALSE(r.Ok);
        EXPECT_EQ(r.Messages, std::vector<int>{31});
        EXPECT_EQ(r.Object, 1);
        EXPECT_TRUE(doc.Pages.empty());
        // Outside a template each picture is held to the limit alone.
        QByteArray jpeg;
        ASSERT_TRUE(TPriImage::EncodePicture(imJpg, static_cast<TPriImage*>(pages[0]->At(0))->BaseBmp, jpeg));
        EXPECT_FALSE(TPriImage::DecodePicture(imJpg, jpeg).isNull());
        EXPECT_FALSE(TPriImage::DecodePicture(imJpg, jpeg).isNull());
    }
}

} // namespace
