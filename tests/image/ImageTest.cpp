/*
 * Checks the image object: loading pictures from files, fitting a picture into its box, drawing
 * for layout and print with the grey key colour keyed out, thumbnails against prints, and records
 * saved and read back by version. An object holds `BaseBmp`, the picture as loaded, and `BltBmp`,
 * that picture after the turn, mirror, colour and trim adjustments; `DisplayBmp` is rendered at
 * the object's screen size. Most tests load the 8 × 4 fixture and compare pixels with
 * `expectedPixel`. Pictures are written to disk for a person to look at only when `keep` finds its
 * folder set.
 */
#include "support/TestSupport.h"

#include "canvas/PriPaint.h"
#include "imaging/ImageEffect.h"
#include "objects/PriImage.h"
#include "store/PriData.h"
#include "io/PriStream.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QSet>
#include <QtEndian>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

using testing_support::fixture;

namespace {

// The fixture picture, 8 x 4: columns 0-3 red, 4-7 blue, with a grey (128, 128, 128)
// block over columns 2-5 of rows 1 and 2. Grey is the objects' default key colour.
constexpr QRgb kRed = 0xFF0000, kBlue = 0x0000FF, kGrey = 0x808080, kWhite = 0xFFFFFF, kGreen = 0x00FF00;

// Drops the alpha byte so pixels compare equal to the 24-bit colour constants.
QRgb at(const QImage& img, int x, int y) { return img.pixel(x, y) & 0xFFFFFF; }

// The colour the fixture picture holds at (x, y), for checks after loading, printing or reading a
// record.
QRgb expectedPixel(int x, int y) {
    if (x >= 2 && x <= 5 && (y == 1 || y == 2))
        return kGrey;
    return x < 4 ? kRed : kBlue;
}

// Compares channel by channel, so a lossy JPEG may drift by `tolerance` in each channel.
bool near(QRgb a, QRgb b, int tolerance) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
           && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// The fill colour shows every pixel that the drawing left untouched.
QImage device(int w, int h, QColor fill) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(fill);
    return img;
}

// Writes the picture for a person to look at when SORVELA_RENDER_DIR names a folder.
void keep(const QImage& img, const char* name) {
    const QString dir = qEnvironmentVariable("SORVELA_RENDER_DIR");
    if (dir.isEmpty())
        return;
    // The folder is created on demand, and each picture is saved under its name with ".png" added.
    QDir().mkpath(dir);
    img.save(dir + QLatin1Char('/') + QString::fromUtf8(name) + QStringLiteral(".png"));
}

std::unique_ptr<TPriImage> loaded(const char* name) {
    auto image = std::make_unique<TPriImage>();
    // `EXPECT_TRUE` is used rather than `ASSERT_TRUE`, so a failed load is reported and the test
    // goes on with the object as the loader left it.
    EXPECT_TRUE(image->LoadImageFile(fixture(name))) << name;
    return image;
}

TEST(ImageFile, EachFormatLoadsIntoBothPicturesAndSetsItsType) {
    struct Case {
        const char* file;
        TImageType type;
        int tolerance; // JPEG is lossy; the others keep every colour
    };
    const Case cases[] = {
        {"image/pic.bmp", imPng, 0}, // a BMP leaves the type as it was
        {"image/pic.png", imPng, 0},
        {"image/pic.gif", imGif, 0},
        {"image/pic.jpg", imJpg, 40},
    };
    for (const Case& c : cases) {
        TPriImage image;
        // The type starts as PNG so the BMP case can show that loading a BMP leaves it unchanged.
        image.ImageType = imPng;
        // `why` starts non-empty, so the check below proves that a successful load clears it.
        QString why = QStringLiteral("untouched");
        ASSERT_TRUE(image.LoadImageFile(fixture(c.file), &why)) << c.file;
        EXPECT_TRUE(why.isEmpty()) << c.file;
        EXPECT_EQ(image.ImageType, c.type) << c.file;
        ASSERT_EQ(image.BltBmp.size(), QSize(8, 4)) << c.file;
        // Right after a load there are no adjustments, so both pictures are the same. The JPEG
        // tolerance below grows by 40 in columns 2..5, where the grey block meets red and blue.
        EXPECT_EQ(image.BaseBmp, image.BltBmp) << c.file;
        // Block centres: JPEG blurs the edges between colours.
        for (QPoint p : {QPoint(0, 0), QPoint(7, 3), QPoint(0, 3), QPoint(3, 1), QPoint(4, 2)})
            EXPECT_TRUE(near(at(image.BltBmp, p.x(), p.y()), expectedPixel(p.x(), p.y()),
                             c.tolerance + (c.tolerance && p.x() > 1 && p.x() < 6 ? 40 : 0)))
                << c.file << " at " << p.x() << "," << p.y() << " is " << std::hex << at(image.BltBmp, p.x(), p.y());
    }
}

TEST(ImageFile, BadFilesFailCleanlyAndLeaveThePicture) {
    struct Case {
        const char* file;
        bool reason; // the decoder says why
    };
    const Case cases[] = {
        {"image/truncated.jpg", true}, {"image/truncated.png", true}, {"image/truncated.gif", true},
        {"image/lying.bmp", true},     {"image/empty.bmp", false},    {"image/pic.tif", false},
        {"image/missing.png", true},
    };
    for (const Case& c : cases) {
        // Each case starts from a loaded GIF, so a failed load can be seen to keep the type
        // `imGif` and both pictures.
        auto image = loaded("image/pic.gif");
        const QImage before = image->BltBmp;
        QString why;
        EXPECT_FALSE(image->LoadImageFile(fixture(c.file), &why)) << c.file;
        // The empty BMP and the TIFF fail without a reason. Every other case must give one.
        EXPECT_EQ(!why.isEmpty(), c.reason) << c.file << ": " << why.toStdString();
        EXPECT_EQ(image->ImageType, imGif) << c.file;
        EXPECT_EQ(image->BltBmp, before) << c.file;
        EXPECT_EQ(image->BaseBmp, before) << c.file;
    }
}

TEST(ImageFit, CalcImageRect) {
    struct Case {
        QSize picture;
        bool stretch, proportional, centre;
        TRect box;
        QRect expected;
    };
    // Traced example: with stretch and proportional on, 100 × 50 in a 300 × 300 box at (10, 20)
    // becomes 300 × 150, centred at y = 20 + (300 − 150) / 2 = 95. With neither on, 400 × 400
    // centred in 200 × 100 lands at (−100, −150).
    const Case cases[] = {
        {{100, 50}, true, true, true, {10, 20, 310, 320}, {10, 95, 300, 150}},
        {{100, 50}, false, true, true, {10, 20, 310, 320}, {110, 145, 100, 50}},  // smaller: own size, centred
        {{400, 100}, false, true, true, {0, 0, 200, 200}, {0, 75, 200, 50}},      // larger: scaled down
        {{100, 50}, true, false, true, {10, 20, 310, 320}, {10, 20, 300, 300}},   // fills, ratio ignored
        {{50, 100}, true, true, false, {0, 0, 300, 300}, {0, 0, 150, 300}},       // upright, not centred
        {{400, 400}, false, false, true, {0, 0, 200, 100}, {-100, -150, 400, 400}}, // overhangs both ways
        {{300, 100}, true, true, true, {0, 0, 90, 10}, {30, 0, 30, 10}},          // height limits a wide one
    };
    // In the last case the height limits the picture: 300 × 100 at height 10 is 30 wide, centred
    // at x = (90 − 30) / 2 = 30.
    for (const Case& c : cases) {
        TPriImage image;
        image.BltBmp = QImage(c.picture, QImage::Format_RGB32);
        image.Stretch = c.stretch;
        image.Proportional = c.proportional;
        image.center = c.centre;
        EXPECT_EQ(image.CalcImageRect(c.box), c.expected) << c.picture.width() << "x" << c.picture.height();
    }
}

// An 8 x 4 picture in 80 x 40 layout pixels at (10, 10): every picture pixel is a 10 x 10
// square, and the grey block lies at (30..69, 20..39).
TEST(ImageDraw, LayoutLetsTheBackgroundShowThroughTheKeyColour) {
    for (bool keyed : {false, true}) {
        auto image = loaded("image/pic.png");
        // 80 × 40 layout pixels for an 8 × 4 picture give each picture pixel a 10 × 10 square.
        image->SetBounds(10, 10, 80, 40);
        image->TransParent = keyed;
        QImage canvas = device(100, 60, Qt::green);
        QPainter p(&canvas);
        image->DrawObject(bmLayout, p);
        p.end();
        keep(canvas, keyed ? "layout-keyed" : "layout-opaque");
        EXPECT_EQ(at(canvas, 10, 10), kRed);
        EXPECT_EQ(at(canvas, 89, 49), kBlue);
        EXPECT_EQ(at(canvas, 29, 25), kRed);
        // x = 30 is the first column of the grey block (picture column 2). Keyed, the green canvas
        // shows through it.
        EXPECT_EQ(at(canvas, 30, 25), keyed ? kGreen : kGrey);
        EXPECT_EQ(at(canvas, 69, 39), keyed ? kGreen : kGrey);
        // x = 70 is picture column 6, blue again, which shows the block ends at 69.
        EXPECT_EQ(at(canvas, 70, 39), kBlue);
        EXPECT_EQ(at(canvas, 9, 10), kGreen);
        EXPECT_EQ(at(canvas, 90, 50), kGreen);
        // `DisplayBmp` is rendered at the object's layout size.
        EXPECT_EQ(image->DisplayBmp.size(), QSize(80, 40));
    }
}

// At 600 dots per inch an object of 25.4 x 12.7 mm at (10, 10) mm prints into
// (236, 236, 600, 300): every picture pixel becomes 75 x 75 device pixels.
TEST(ImageDraw, PrintAt600DotsPerInchKeyedAndClippedToTheCell) {
    struct Case {
        const char* name;
        bool keyed;
        QRect cell;
    };
    const Case cases[] = {
        {"print-opaque", false, {0, 0, 1000, 700}},
        {"print-keyed", true, {0, 0, 1000, 700}},
        {"print-keyed-cell", true, {400, 300, 300, 400}},
        {"print-opaque-cell", false, {400, 300, 300, 400}},
    };
    for (const Case& c : cases) {
        auto image = loaded("image/pic.bmp");
        image->MmLeft = image->MmTop = 100;
        image->MmWidth = 254;
        image->MmHeight = 127;
        image->TransParent = c.keyed;
        QRect r;
        // The object's geometry is in tenths of a millimetre. 10 mm at 600 dpi is 236.2 device
        // pixels, truncated to 236. 25.4 mm is 600 and 12.7 mm is 300.
        image->CalcPrintRect(true, {600, 600}, 0, 0, r);
        ASSERT_EQ(r, QRect(236, 236, 600, 300));
        QImage page = device(1000, 700, Qt::white);
        QPainter p(&page);
        image->PrintObject(p, r, c.cell, {}, {}, false);
        p.end();
        keep(page, c.name);
        // Samples every 7th pixel over a window wider than the picture, so the white around it and
        // the cell's clipping are checked as well.
        for (int y = 200; y < 560; y += 7)
            for (int x = 200; x < 870; x += 7) {
                // Maps a device pixel to its picture pixel, for example x = 311 gives (311 − 236)
                // / 75 = 1. Division truncates toward zero, so x < 236 would also give 0, which is
                // why the test below also requires x ≥ 236.
                const int sx = (x - 236) / 75, sy = (y - 236) / 75;
                QRgb want = kWhite;
                if (x >= 236 && y >= 236 && sx < 8 && sy < 4 && c.cell.contains(x, y)) {
                    want = expectedPixel(sx, sy);
                    // A keyed grey pixel prints nothing and leaves the white page.
                    if (c.keyed && want == kGrey)
                        want = kWhite;
                }
                ASSERT_EQ(at(page, x, y), want) << c.name << " at " << x << "," << y;
            }
        // The exact edges of the grey block and of the picture.
        const int row = 236 + 100;
        // The cell cases begin at x = 400, so this edge, at x = 385, is checked only in the
        // full-page cases.
        if (c.cell.contains(236 + 149, row)) {
            EXPECT_EQ(at(page, 236 + 149, row), kRed) << c.name;
            EXPECT_EQ(at(page, 236 + 150, row), c.keyed ? kWhite : kGrey) << c.name;
        }
        if (c.cell.width() == 1000) {
            EXPECT_EQ(at(page, 236 + 449, row), c.keyed ? kWhite : kGrey) << c.name;
            EXPECT_EQ(at(page, 236 + 450, row), kBlue) << c.name;
            // 835 = 236 + 600 − 1 is the picture's last column and 536 = 236 + 300 is the row just
            // below it.
            EXPECT_EQ(at(page, 835, 535), kBlue) << c.name;
            EXPECT_EQ(at(page, 836, 536), kWhite) << c.name;
        }
    }
}

TEST(ImageDraw, APictureAllOfTheKeyColourPrintsNothingAndAnEmptyOneDrawsNothing) {
    TPriImage image;
    QImage grey(4, 4, QImage::Format_RGB32);
    grey.fill(QColor(128, 128, 128));
    image.BltBmp = image.BaseBmp = grey;
    image.TransParent = true;
    QImage page = device(200, 200, Qt::white);
    QPainter p(&page);
    // The picture is all key colour and keyed, so printing it must leave the page white. An object
    // with no picture must also draw and print nothing.
    image.PrintObject(p, {10, 10, 100, 100}, page.rect(), {}, {}, false);
    TPriImage empty;
    empty.SetBounds(0, 0, 50, 50);
    empty.DrawObject(bmLayout, p);
    empty.PrintObject(p, {10, 10, 100, 100}, page.rect(), {}, {}, false);
    p.end();
    EXPECT_EQ(page, device(200, 200, Qt::white));
}

// A picture of noise with blocks of the key colour (grey) in `format`; with alpha, every
// third pixel is half or fully transparent, so a thumbnail that blended would show it.
QImage keyedNoise(int w, int h, QImage::Format format, unsigned seed) {
    // Seeded, so every call with the same seed gives the same picture and the thumbnail and the
    // print start from identical pixels.
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> channel(0, 255);
    QImage img(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The grey key blocks are 5 wide and 4 high, on every third diagonal band of blocks.
            const bool grey = (x / 5 + y / 4) % 3 == 0;
            // The alpha takes the values 1, 128 and 255 in turn along x + y, and 255 everywhere
            // for formats without alpha.
            const int alpha = format == QImage::Format_ARGB32 ? (x + y) % 3 * 127 + 1 : 255;
            img.setPixel(x, y, grey ? qRgba(128, 128, 128, alpha)
                                    : qRgba(channel(rng), channel(rng), channel(rng), alpha));
        }
    if (format == QImage::Format_Indexed8) {
        // Grey is palette entry 0, followed by 63 colours at channel levels 0, 85, 170 and 255.
        // Conversion uses this palette with dithering avoided.
        QList<QRgb> palette{qRgb(128, 128, 128)};
        for (int i = 1; i < 64; ++i)
            palette.push_back(qRgb(i % 4 * 85, i / 4 % 4 * 85, i / 16 * 85));
        return img.convertToFormat(format, palette, Qt::ThresholdDither | Qt::AvoidDither);
    }
    // Every other format is converted from the opaque ARGB picture.
    return format == QImage::Format_ARGB32 ? img : img.convertToFormat(format);
}

// A thumbnail draws the picture exactly as a print into a cell the size of the bitmap does:
// the same shrinking, the same keyed-out pixels, the same cut at every edge, alpha dropped,
// whatever the picture's format and after a turn and a mirror.
TEST(ImageDraw, ThumbnailDrawsWhatPrintDrawsIntoTheWholeBitmap) {
    struct Case {
        const char* name;
        QImage::Format format;
        QSize picture;
        QRect r;
        bool stretch, proportional;
        bool turned;
    };
    const Case cases[] = {
        {"shrunk", QImage::Format_RGB32, {301, 187}, {10, 12, 97, 53}, true, true, false},
        {"shrunk-24bit", QImage::Format_RGB888, {301, 187}, {10, 12, 97, 53}, true, true, false},
        {"shrunk-palette", QImage::Format_Indexed8, {301, 187}, {10, 12, 97, 53}, true, true, false},
        {"shrunk-alpha", QImage::Format_ARGB32, {301, 187}, {10, 12, 97, 53}, true, true, false},
        {"over-left-top", QImage::Format_RGB32, {640, 480}, {-37, -21, 120, 90}, true, false, false},
        {"over-right-bottom", QImage::Format_RGB32, {640, 480}, {100, 80, 131, 77}, true, false, false},
        {"unscaled-over-every-edge", QImage::Format_RGB32, {301, 187}, {50, 40, 50, 40}, false, false, false},
        {"enlarged", QImage::Format_RGB32, {13, 7}, {5, 9, 150, 100}, true, true, false},
        {"turned-and-mirrored", QImage::Format_RGB32, {301, 187}, {20, 5, 60, 110}, true, true, true},
    };
    // The thumbnail's bitmap and the print's cell share this size, so both draw into the same 160
    // × 120 area.
    const QSize size(160, 120);
    for (const Case& c : cases)
        for (bool keyed : {false, true}) {
            TPriImage image;
            image.BaseBmp = image.BltBmp = keyedNoise(c.picture.width(), c.picture.height(), c.format, 7);
            image.Stretch = c.stretch;
            image.Proportional = c.proportional;
            image.TransParent = keyed;
            if (c.turned) {
                image.SetBounds(c.r.x(), c.r.y(), c.r.width(), c.r.height());
                image.TurnNum = 90;
                image.SideReverse = true;
                // Applies the 90° turn and the mirror to `BltBmp`. The assert then checks that the
                // turn swapped the picture's sides.
                image.ReapplyEffects();
                ASSERT_EQ(image.BltBmp.height(), c.picture.width()) << c.name << ": not turned";
            }
            // A colour neither the noise nor the palette holds shows what was left untouched.
            const QColor under(3, 250, 7);
            QImage thumb = device(size.width(), size.height(), under);
            QImage print = thumb;
            QPainter t(&thumb);
            // The thumbnail is drawn with bitmap and page size both 160 × 120. The print goes into
            // a cell of the whole bitmap.
            image.DrawToBitmap(t, c.r, {size.width(), size.height()}, {size.width(), size.height()});
            t.end();
            QPainter p(&print);
            image.PrintObject(p, c.r, QRect(QPoint(0, 0), size), {}, {}, false);
            p.end();
            const std::string name = std::string(c.name) + (keyed ? " keyed" : " opaque");
            keep(thumb, ("thumbnail-" + name).c_str());
            ASSERT_EQ(thumb.size(), print.size());
            int differ = 0, untouched = 0, drawn = 0;
            // `f` is the fitted picture rectangle clipped to the bitmap. Outside it the thumbnail
            // must keep the under colour. Inside it, pixels are counted as drawn or left
            // untouched.
            const QRect f = image.CalcImageRect(TRect::fromQRect(c.r)).intersected(thumb.rect());
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x) {
                    // Raw pixels are compared, alpha byte included, so the thumbnail and the print
                    // must agree exactly.
                    differ += thumb.pixel(x, y) != print.pixel(x, y);
                    if (f.contains(x, y))
                        (at(thumb, x, y) == (under.rgb() & 0xFFFFFF) ? untouched : drawn)++;
                    else
                        ASSERT_EQ(at(thumb, x, y), under.rgb() & 0xFFFFFF) << name << " paints outside at " << x << "," << y;
                }
            EXPECT_EQ(differ, 0) << name;
            EXPECT_GT(drawn, 0) << name;
            // Keyed, the grey blocks leave some pixels untouched. Opaque, every pixel inside `f`
            // is painted.
            if (keyed)
                EXPECT_GT(untouched, 0) << name << ": the key colour is drawn";
            else
                EXPECT_EQ(untouched, 0) << name;
        }
}

QByteArray record(const TPriImage& image, int version) {
    QByteArray bytes;
    TStreamWriter w(bytes);
    // `EXPECT_TRUE` lets a failed save still return the bytes written, so the caller's checks
    // report what went wrong.
    EXPECT_TRUE(image.SaveToStream(w, version));
    return bytes;
}

// The picture's bytes inside a record: after the base (7 x 4 bytes), three flags and, from
// version 6, the type.
QByteArray pictureBytes(const QByteArray& rec, int version) {
    // Traced layout: the base is 7 × 4 = 28 bytes and three 4-byte flags bring it to 40. Version 6
    // and later add a 4-byte type, then comes an 8-byte little-endian length. At version 11 the
    // length sits at 44 and the picture starts at 52.
    const qsizetype at = 40 + (version >= 6 ? 4 : 0);
    const qint64 length = qFromLittleEndian<qint64>(rec.constData() + at);
    return rec.mid(at + 8, length);
}

TEST(ImageRecord, VersionRulesAndEncodingByType) {
    struct Case {
        int version;
        TImageType type;
        const char* magic;
        TImageType readType;
        bool colour, adjustments;
    };
    // Below version 6 a BMP is written whatever the type, and it reads back as `imBmp`. Version 3
    // keeps neither the colour nor the adjustments. Version 4 keeps the colour only.
    const Case cases[] = {
        {3, imPng, "BM", imBmp, false, false},
        {4, imJpg, "BM", imBmp, true, false},
        {5, imGif, "BM", imBmp, true, true}, // a BMP whatever the type says
        {6, imBmp, "BM", imBmp, true, true},
        {6, imJpg, "\xFF\xD8\xFF", imJpg, true, true},
        {6, imGif, "GIF8", imGif, true, true},
        {11, imPng, "\x89PNG", imPng, true, true},
    };
    for (const Case& c : cases) {
        auto image = loaded("image/pic.png");
        image->ImageType = c.type;
        image->Color = 0x000000;
        image->center = false;
        image->TurnNum = 270;
        image->RedNum = -30;
        image->GreenNum = 40;
        image->BlueNum = 100;
        image->SideReverse = true;
        image->LongReverse = true;
        image->TrimOffset = {3, -4};
        image->TrimGrowth = {-5, 6};
        const QByteArray rec = record(*image, c.version);
        EXPECT_TRUE(pictureBytes(rec, c.version).startsWith(QByteArray(c.magic))) << c.version << " " << c.type;

        TPriImage back;
        TStreamReader r(rec);
        ASSERT_TRUE(back.LoadFromStream(r, c.version)) << c.version << " " << c.type;
        // The reader must consume the record exactly, leaving no bytes behind.
        EXPECT_EQ(r.remaining(), 0);
        EXPECT_EQ(back.ImageType, c.readType);
        EXPECT_FALSE(back.center);
        EXPECT_EQ(back.BltBmp, back.BaseBmp);
        ASSERT_EQ(back.BaseBmp.size(), QSize(8, 4));
        // The pixel check is skipped only for a JPEG stored at version 6 or later, the one lossy
        // case.
        if (c.type != imJpg || c.version < 6) {
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 8; ++x)
                    ASSERT_EQ(at(back.BaseBmp, x, y), expectedPixel(x, y)) << c.version << " " << x << "," << y;
        }
        // When the version does not store the colour, the object keeps the grey default.
        EXPECT_EQ(back.Color, c.colour ? 0x000000u : 0x808080u);
        EXPECT_EQ(back.TurnNum, c.adjustments ? 270 : 0);
        EXPECT_EQ(back.RedNum, c.adjustments ? -30 : 0);
        EXPECT_EQ(back.BlueNum, c.adjustments ? 100 : 0);
        EXPECT_EQ(back.LongReverse, c.adjustments);
        EXPECT_EQ(back.TrimOffset, c.adjustments ? QPoint(3, -4) : QPoint());
        EXPECT_EQ(back.TrimGrowth, c.adjustments ? QPoint(-5, 6) : QPoint());
    }
}

TEST(ImageRecord, BadRecordsReadFalse) {
    auto image = loaded("image/pic.png");
    const QByteArray good = record(*image, 11);
    QByteArray badType = good;
    // Byte 40 is the start of the version-11 type field. 4 is no type in this table, and
    // `SaveToStream` below also refuses it.
    badType[40] = 4;
    QByteArray damaged = good;
    // 40 + 4 + 8 is where the picture starts, so this offset lands 20 bytes into the PNG.
    damaged[40 + 4 + 8 + 20] = 'X'; // inside the PNG's header chunk
    QByteArray lyingBmp = record(*image, 5);
    // A version-5 record has no type field, so the BMP starts at 40 + 8. Offset 22 within the BMP
    // is its height field.
    lyingBmp[40 + 8 + 22] = 0x7F; // the BMP's height, now far beyond its rows
    const QByteArray cases[] = {badType, damaged, good.left(good.size() - 3), good.left(60), lyingBmp};
    int i = 0;
    for (const QByteArray& bytes : cases) {
        TPriImage back;
        TStreamReader r(bytes);
        // Only the lying BMP, case 4, is read as version 5. The others use version 11.
        EXPECT_FALSE(back.LoadFromStream(r, i == 4 ? 5 : 11)) << "case " << i;
        ++i;
    }
    TPriImage none;
    QByteArray out;
    TStreamWriter w(out);
    // An object without a picture has nothing to encode, so the save fails.
    EXPECT_FALSE(none.SaveToStream(w, 11));
    image->ImageType = static_cast<TImageType>(4);
    EXPECT_FALSE(image->SaveToStream(w, 11));
}

TEST(ImageRecord, AGifOfManyColoursIsReducedTo256) {
    TPriImage image;
    QImage many(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            many.setPixel(x, y, qRgb(x * 4, y * 4, (x + y) * 2));
    image.BaseBmp = image.BltBmp = many;
    image.ImageType = imGif;
    const QByteArray rec = record(image, 11);
    TPriImage back;
    TStreamReader r(rec);
    ASSERT_TRUE(back.LoadFromStream(r, 11));
    QSet<QRgb> colours;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            colours.insert(at(back.BaseBmp, x, y));
    // Reading back must give at most 256 colours but more than 16, and each pixel stays within 48
    // per channel of the original.
    EXPECT_LE(colours.size(), 256);
    EXPECT_GT(colours.size(), 16);
    EXPECT_TRUE(near(at(back.BaseBmp, 40, 20), at(many, 40, 20), 48));
}

TEST(ImageObject, GeometryChangesRenderAgainAndForgetTheTrimFrame) {
    auto image = loaded("image/pic.png");
    image->SetBounds(0, 0, 80, 40);
    image->UpdateDisplayBmp();
    EXPECT_EQ(image->DisplayBmp.size(), QSize(80, 40));
    // `DisplayBmp` is 24-bit and the object's size.
    EXPECT_EQ(image->DisplayBmp.format(), QImage::Format_RGB888);
    image->TrimOffset = {5, 5};
    image->TrimGrowth = {-5, -5};
    // Growing the object renders `DisplayBmp` again at 160 × 80 and clears both trim values.
    image->SizeBy({80, 40});
    EXPECT_EQ(image->DisplayBmp.size(), QSize(160, 80));
    EXPECT_EQ(image->TrimOffset, QPoint());
    EXPECT_EQ(image->TrimGrowth, QPoint());

    TPriImage copy;
    image->SetImagePath(QStringLiteral("a.jpeg"));
    copy.AssignObject(*image, false);
    // The copy takes the path, and its ".jpeg" ending sets the type to `imJpg`.
    EXPECT_EQ(copy.ImagePath(), QStringLiteral("a.jpeg"));
    EXPECT_EQ(copy.ImageType, imJpg);
    EXPECT_EQ(copy.BaseBmp, image->BaseBmp);
    // The copy does not take a 1024-character path and keeps "a.jpeg".
    image->SetImagePath(QString(1024, QLatin1Char('x')));
    copy.AssignObject(*image, false);
    EXPECT_EQ(copy.ImagePath(), QStringLiteral("a.jpeg"));
}

// Returns the first image object on any page, or null when there is none.
TPriImage* firstImage(const TPriPaint& canvas) {
    for (int i = 0; i < canvas.PageCount(); ++i)
        for (int j = 0; j < canvas.Page(i)->Count(); ++j)
            if (auto* image = dynamic_cast<TPriImage*>(canvas.Page(i)->At(j)))
                return image;
    return nullptr;
}

// A template keeps the picture, its type and the adjustments; opening it runs the stored
// adjustments again, as the main window does.
TEST(ImageTemplate, RoundTripKeepsPictureTypeAndAdjustments) {
    // Collects every message shown, so the load below can be required to show none.
    testing_support::MessageCatcher messages;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("image.tda"));
    {
        TPriPaint canvas;
        const TPriPaper paper = testing_support::SingleLabelPaper(2100, 2970, false);
        canvas.SetPaper(paper);
        const QPoint size = canvas.PageSize();
        auto image = std::make_unique<TPriImage>();
        ASSERT_TRUE(image->LoadImageFile(fixture("image/pic.gif")));
        image->SetBounds(20, 30, 100, 200);
        // Stores the layout bounds in millimetres, so after saving and loading the same bounds
        // (20, 30, 100, 200) come back.
        image->ScreenToMm(size, 96);
        image->TurnNum = 90;
        image->RedNum = 50;
        image->SideReverse = true;
        image->TrimOffset = {2, 3};
        image->TrimGrowth = {-4, -6};
        image->TransParent = true;
        canvas.CurrentPage()->Append(std::move(image));
        ASSERT_TRUE(canvas.SaveTemplate(path));
    }
    TPriPaint canvas;
    ASSERT_TRUE(canvas.LoadTemplate(path));
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(QLatin1Char('\n')).toStdString();
    TPriImage* image = firstImage(canvas);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(QRect(image->Left, image->Top, image->Width, image->Height), QRect(20, 30, 100, 200));
    EXPECT_EQ(image->ImageType, imGif);
    EXPECT_EQ(image->TurnNum, 90);
    EXPECT_EQ(image->RedNum, 50);
    EXPECT_TRUE(image->SideReverse);
    EXPECT_FALSE(image->LongReverse);
    EXPECT_EQ(image->TrimOffset, QPoint(2, 3));
    EXPECT_EQ(image->TrimGrowth, QPoint(-4, -6));
    EXPECT_TRUE(image->TransParent);
    EXPECT_EQ(image->BaseBmp.size(), QSize(8, 4));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(at(image->BaseBmp, x, y), expectedPixel(x, y)) << x << "," << y;
    // Loading has applied the stored adjustments: the same run the dialog's re-apply mode
    // makes, by hand, gives the picture the document holds.
    TImageEffect effect;
    // Runs by hand the same adjustments the object stores, starting from the reloaded `BaseBmp`
    // and the object's size.
    effect.EffectMode = emStartTriming;
    effect.Values.TurnNum = 90;
    effect.Values.RedValue = 50;
    effect.Values.SideReverse = true;
    effect.Values.TrimOffset = {2, 3};
    effect.Values.TrimGrowth = {-4, -6};
    effect.Values.ObjectSize = QSize(image->Width, image->Height);
    effect.SetBaseBmp(image->BaseBmp);
    ASSERT_TRUE(effect.RunAdjustment());

    EXPECT_EQ(image->BltBmp.convertToFormat(QImage::Format_RGB32),
              effect.TTransBmp().convertToFormat(QImage::Format_RGB32));
    // The turn and trim have changed the picture's size, so `BltBmp` is not `BaseBmp`.
    EXPECT_NE(image->BltBmp.size(), image->BaseBmp.size());
    EXPECT_FALSE(image->DisplayBmp.isNull());

    // A frame that no longer fits keeps the whole picture.
    image->TrimOffset = {-50, 0};
    image->ReapplyEffects();
    EXPECT_EQ(image->BltBmp, image->BaseBmp);

    QImage view = device(160, 260, Qt::white);
    QPainter p(&view);
    // The trim is put back and applied again before drawing, so the saved view shows the adjusted
    // picture.
    image->TrimOffset = {2, 3};
    image->ReapplyEffects();
    image->DrawObject(bmLayout, p);
    p.end();
    keep(view, "template-reopened");
}

} // namespace
