// The template catalogue without its widgets: which files get a card, where the pictures
// come from and when the cache is written, used and refreshed.
#include "TemplateFixtures.h"

#include "imaging/JpegCodec.h"
#include "store/TemplateData.h"
#include "store/TemplateWriter.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace fixtures;

namespace {

QByteArray flatJpeg(QColor c, int w = 120, int h = 80) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return TJpegCodec::Encode(img);
}

// A version-11 template of one empty page whose block starts with `marker` and, when it
// is 1, carries `jpeg` as its thumbnail.
QByteArray templateWith(const QByteArray& jpeg, int marker = 1) {
    RecordBytes block;
    block.i32(marker);
    if (marker == 1)
        block.i32(1200).i32(800).blob(jpeg);
    block.i32(0).str(QString()).str(QString()).i32(0).i32(0);
    RecordBytes file = header(11);
    file.i32(1).i64(block.data.size()).raw(block.data).i32(tda::kEndMarker);
    return file.data;
}

void write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Which of red, green or blue a picture mostly is ('?' for none or null).
char hue(const QImage& img) {
    if (img.isNull())
        return '?';
    const QColor c = img.pixelColor(img.width() / 2, img.height() / 2);
    if (c.red() > 200 && c.green() < 60 && c.blue() < 60)
        return 'r';
    if (c.green() > 200 && c.red() < 60 && c.blue() < 60)
        return 'g';
    if (c.blue() > 200 && c.red() < 60 && c.green() < 60)
        return 'b';
    return '?';
}

void age(const QString& path, int seconds) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(seconds), QFileDevice::FileModificationTime));
}

struct Folder {
    QTemporaryDir dir;
    QString templates = dir.filePath(QStringLiteral("Template/Disc"));
    QString thumbs = dir.filePath(QStringLiteral("Thumbnail/Disc"));
    Folder() { QDir().mkpath(templates); }
    QString file(const QString& name) const { return QDir(templates).filePath(name); }
    QString cache(const QString& name) const { return catalogue::CachePath(thumbs, name); }

    QStringList scan(QList<TTemplateData>* cards = nullptr) const {
        TTemplateScan s;
        EXPECT_TRUE(s.Start(templates, thumbs));
        QStringList names;
        while (!s.AtEnd())
            if (auto card = s.Next()) {
                names << card->Name;
                if (cards)
                    cards->append(*card);
            }
        return names;
    }
};

TEST(Catalogue, FoldersByCategory) {
    using catalogue::FoldersFor;
    const QString exe = QStringLiteral("/opt/sorvela/"), docs = QStringLiteral("/home/u/Documents");
    EXPECT_EQ(FoldersFor(14, exe, docs).Templates, docs + QStringLiteral("/Sorvela/UserData"));
    EXPECT_EQ(FoldersFor(14, exe, docs).Thumbnails, docs + QStringLiteral("/Sorvela/Thumbnail/UserData"));
    EXPECT_EQ(FoldersFor(18, exe, docs).Templates, QStringLiteral("/opt/sorvela/Template/Disc"));
    EXPECT_EQ(FoldersFor(18, exe, docs).Thumbnails, docs + QStringLiteral("/Sorvela/Thumbnail/Disc"));
    for (int other : {22, 0, 99}) {
        EXPECT_EQ(FoldersFor(other, exe, docs).Templates, QStringLiteral("/opt/sorvela/Template/Cover"));
        EXPECT_EQ(FoldersFor(other, exe, docs).Thumbnails, docs + QStringLiteral("/Sorvela/Thumbnail/Cover"));
    }
    EXPECT_EQ(catalogue::CachePath(QStringLiteral("/t"), QStringLiteral("a.b")), QStringLiteral("/t/a.b.jpg"));
}

// Good, damaged, empty and foreign files side by side: only the templates get cards, and
// nothing stops the scan.
TEST(Catalogue, ListsTemplatesAndPassesOverEverythingElse) {
    Folder f;
    const QByteArray good = templateWith(flatJpeg(Qt::red));
    write(f.file(QStringLiteral("good.tda")), good);
    write(f.file(QStringLiteral("CAPS.TDA")), good);
    write(f.file(QStringLiteral("no picture.tda")), templateWith({}, 0));
    write(f.file(QStringLiteral("empty.tda")), {});
    write(f.file(QStringLiteral("foreign.tda")), QByteArray("%PDF-1.4\n") + QByteArray(200, 'x'));
    write(f.file(QStringLiteral("header only.tda")), header(11).data);
    write(f.file(QStringLiteral("cut.tda")), good.left(good.size() / 2));
    write(f.file(QStringLiteral("version 0.tda")), templateWith(flatJpeg(Qt::red)).replace(4, 1, "\0"));
    write(f.file(QStringLiteral("bad paper.tda")), templateWith(flatJpeg(Qt::red)).replace(12 + 8, 1, "\x07"));
    write(f.file(QStringLiteral("old v10.tda")), header(10).data + QByteArray(64, '\0'));
    write(f.file(QStringLiteral("good.tda.bak")), good);
    write(f.file(QStringLiteral("picture.jpg")), flatJpeg(Qt::red));
    // A page block that claims more bytes than the file holds, and a thumbnail that runs
    // past its block: refused before anything is reserved for them.
    QByteArray huge = good;
    huge.replace(12 + 64 + 4, 8, QByteArray("\xff\xff\xff\xff\xff\xff\xff\x7f", 8));
    write(f.file(QStringLiteral("huge block.tda")), huge);
    QByteArray longBlob = good;
    longBlob.replace(12 + 64 + 4 + 8 + 12, 8, QByteArray("\x00\x00\x00\x00\x01\x00\x00\x00", 8));
    write(f.file(QStringLiteral("long blob.tda")), longBlob);
    QDir().mkpath(f.file(QStringLiteral("folder.tda")));
    ASSERT_EQ(mkfifo(f.file(QStringLiteral("pipe.tda")).toLocal8Bit().constData(), 0600), 0);

    QList<TTemplateData> cards;
    EXPECT_EQ(f.scan(&cards), (QStringList{QStringLiteral("CAPS"), QStringLiteral("good"), QStringLiteral("no picture")}));
    EXPECT_EQ(hue(cards[0].ThumbnailImage), 'r');
    EXPECT_TRUE(cards[2].ThumbnailImage.isNull()) << "a page without a thumbnail shows an empty picture";
    EXPECT_EQ(cards[1].Path, f.file(QStringLiteral("good.tda")));
}

// A page picture is read only up to the size any page picture has: a sparse file whose
// picture claims a gigabyte it holds (as holes) is refused before a byte of it is read.
TEST(Catalogue, AThumbnailClaimingMoreThanAnyPagePictureIsNotRead) {
    QTemporaryDir dir;
    const qint64 claimed = qint64(1) << 30;
    RecordBytes block;
    block.i32(1).i32(1200).i32(800).i64(claimed);
    RecordBytes file = header(11);
    file.i32(1).i64(block.data.size() + claimed + 64).raw(block.data);
    const QString path = dir.filePath(QStringLiteral("sparse.tda"));
    write(path, file.data);
    ASSERT_TRUE(QFile::resize(path, file.data.size() + claimed + 64));
    QByteArray jpeg("kept");
    EXPECT_FALSE(TTemplateData::ReadFirstThumbnail(path, jpeg));
    EXPECT_TRUE(jpeg.isEmpty());
}

TEST(Catalogue, MissingFolderAndEmptyFolder) {
    Folder f;
    TTemplateScan s;
    EXPECT_FALSE(s.Start(f.dir.filePath(QStringLiteral("gone")), f.thumbs));
    EXPECT_TRUE(s.AtEnd());
    EXPECT_TRUE(f.scan().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(f.thumbs)) << "nothing to cache, nothing made";
}

TEST(Catalogue, CacheIsWrittenReusedAndRefreshedWhenTheTemplateIsNewer) {
    Folder f;
    const QString path = f.file(QStringLiteral("ラベル.tda"));
    write(path, templateWith(flatJpeg(Qt::red)));
    age(path, -100);

    TTemplateData card;
    ASSERT_TRUE(card.ReadTemplateCard(path, f.thumbs));
    EXPECT_EQ(card.Source, TTemplateData::TSource::Template);
    const QString cache = f.cache(QStringLiteral("ラベル"));
    ASSERT_TRUE(QFileInfo(cache).isFile());
    QFile c(cache);
    ASSERT_TRUE(c.open(QIODevice::ReadOnly));
    EXPECT_EQ(c.readAll(), flatJpeg(Qt::red)) << "the cache holds the template's own JPEG";
    c.close();

    // A cache newer than the template is used as it stands, without the template's picture.
    write(cache, flatJpeg(Qt::green));
    ASSERT_TRUE(card.ReadTemplateCard(path, f.thumbs));
    EXPECT_EQ(card.Source, TTemplateData::TSource::Cache);
    EXPECT_EQ(hue(card.ThumbnailImage), 'g');

    // The template changed after the picture was taken: its own picture, cached again.
    write(path, templateWith(flatJpeg(Qt::blue)));
    age(cache, -50);
    ASSERT_TRUE(card.ReadTemplateCard(path, f.thumbs));
    EXPECT_EQ(card.Source, TTemplateData::TSource::Template);
    EXPECT_EQ(hue(card.ThumbnailImage), 'b');
    ASSERT_TRUE(card.ReadTemplateCard(path, f.thumbs));
    EXPECT_EQ(card.Source, TTemplateData::TSource::Cache);
    EXPECT_EQ(hue(card.ThumbnailImage), 'b');

    // A damaged cache picture is replaced from the template.
    write(cache, QByteArray("not a jpeg"));
    ASSERT_TRUE(card.ReadTemplateCard(path, f.thumbs));
    EXPECT_EQ(card.Source, TTemplateData::TSource::Template);
    EXPECT_EQ(hue(card.ThumbnailImage), 'b');

    // A cached picture does not make a damaged template listable.
    write(path, QByteArray("damaged"));
    EXPECT_FALSE(card.ReadTemplateCard(path, f.thumbs));
}

TEST(Catalogue, OldSinglePageTemplatesNeedTheirCache) {
    Folder f;
    const QString path = f.file(QStringLiteral("old.tda"));
    write(path, header(10).data + QByteArray(64, '\0'));
    TTemplateData card;
    EXPECT_FALSE(card.ReadTemplateCard(path, f.thumbs));
    QDir().mkpath(f.thumbs);
    write(f.cache(QStringLiteral("old")), flatJpeg(Qt::green));
    age(f.cache(QStringLiteral("old")), -100); // even an older picture is the only one there is
    ASSERT_TRUE(card.ReadTemplateCard(path, f.thumbs));
    EXPECT_EQ(hue(card.ThumbnailImage), 'g');
}

// The thumbnails the writer makes are the ones the cards show, fitted into the card's
// picture without being enlarged.
TEST(Catalogue, ThumbnailsOfTheWriterFitTheCard) {
    Folder f;
    struct Case {
        int w, h;      // page, 0.1 mm
        QSize shown;   // the card's picture
    };
    // 96 dpi: 1200 x 800 is 453 x 302 pixels; 100 x 50 is 37 x 18, left as it is.
    const Case cases[] = {{1200, 800, QSize(255, 170)}, {800, 2000, QSize(68, 170)}, {100, 50, QSize(37, 18)},
                          {3000, 600, QSize(280, 56)}};
    for (const Case& c : cases) {
        TPriPaper paper = testing_support::SingleLabelPaper(c.w, c.h);
        std::vector<std::unique_ptr<TPriData>> pages;
        pages.push_back(std::make_unique<TPriData>());
        TTemplateWriter writer(paper, pages);
        writer.PageSize = QPoint(int(c.w / 254.0 * 96), int(c.h / 254.0 * 96));
        const QString path = f.file(QStringLiteral("%1x%2.tda").arg(c.w).arg(c.h));
        ASSERT_TRUE(writer.Save(path).Ok);
        TTemplateData card;
        ASSERT_TRUE(card.ReadTemplateCard(path, f.thumbs));
        EXPECT_EQ(card.ThumbnailImage.size(), c.shown) << c.w << "x" << c.h;
        // On a screen at 200 % the same logical size, with up to twice the pixels.
        TTemplateData sharp;
        ASSERT_TRUE(sharp.ReadTemplateCard(path, f.thumbs, 2));
        EXPECT_EQ(sharp.ThumbnailImage.deviceIndependentSize().toSize(), c.shown) << c.w << "x" << c.h;
        EXPECT_GE(sharp.ThumbnailImage.width(), c.shown.width());
        QByteArray stored;
        ASSERT_TRUE(TTemplateData::ReadFirstThumbnail(path, stored));
        EXPECT_EQ(stored, writer.LastThumbnail());
    }
}

// Cards come in the order a file manager shows the names, numbers by their value.
TEST(Catalogue, CardsAreInNameOrder) {
    Folder f;
    for (const char* name : {"10.tda", "2.tda", "b.tda", "1.tda", "a.tda"})
        write(f.file(QString::fromUtf8(name)), templateWith({}, 0));
    EXPECT_EQ(f.scan(), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("10"), QStringLiteral("a"),
                                      QStringLiteral("b")}));
}

} // namespace
