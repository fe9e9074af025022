// Writing templates: the exact bytes, round trips, and saves that fail without harm;
// and the canvas putting the reader and writer to use.
#include "TemplateFixtures.h"

#include "canvas/PriPaint.h"
#include "imaging/JpegCodec.h"
#include "objects/PriCarendar.h"
#include "objects/PriEffectLabel.h"
#include "objects/PriField.h"
#include "objects/PriGroup.h"
#include "objects/PriImage.h"
#include "objects/PriLabel.h"
#include "objects/PriLine.h"
#include "objects/PriPortal.h"
#include "objects/PriQRImage.h"
#include "objects/PriShape.h"
#include "objects/PriTable.h"
#include "store/OutMessage.h"
#include "store/TemplateReader.h"
#include "store/TemplateWriter.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace fixtures;

namespace {

// Built from the same 16 values that header() writes, so written and fixture files share one
// paper.
TPriPaper paper() {
    TPriPaper p;
    p.setValues(labelPaper());
    return p;
}

// Lengths are in 0.1 mm, so the default left of 100 is 10 mm.
std::unique_ptr<TPriBase> label(const QString& text, int left = 100) {
    auto l = std::make_unique<TPriLabel>();
    l->MmLeft = left;
    l->MmTop = 50;
    l->MmWidth = 400;
    l->MmHeight = 100;
    l->FontName = QStringLiteral("ＭＳ Ｐゴシック");
    l->SameFSize = 12;
    l->SetDataString(text);
    return l;
}

// Members are moved into the group with AddMember, so the vector passed in is left holding null
// pointers.
std::unique_ptr<TPriBase> group(std::vector<std::unique_ptr<TPriBase>> members) {
    auto g = std::make_unique<TPriGroup>();
    g->MmWidth = 800;
    g->MmHeight = 600;
    for (auto& m : members)
        g->AddMember(std::move(m));
    return g;
}

// Three pages: an empty first page, a page with every kind (groups two deep, an object
// deleted for undo), and a page with a shape.
std::vector<std::unique_ptr<TPriData>> document() {
    std::vector<std::unique_ptr<TPriData>> pages;
    pages.push_back(std::make_unique<TPriData>());
    auto page = std::make_unique<TPriData>();
    page->PrintType = 2;
    page->RecordFile1 = QStringLiteral("住所録.csv");
    page->Append(label(QStringLiteral("表題")));
    auto deleted = label(QStringLiteral("消した"));
    // Marked as deleted for undo; the writer leaves it out, so page 1 is written with 9 top-level
    // objects, not 10.
    deleted->UndoCheck = true;
    page->Append(std::move(deleted));
    auto effect = std::make_unique<TPriEffectLabel>();
    effect->dWidth = 0.29;
    effect->SetDataString(QStringLiteral("斜め"));
    page->Append(std::move(effect));
    auto field = std::make_unique<TPriField>();
    field->SetCategoryName(QStringLiteral("氏名"));
    field->DirectString = QStringLiteral("山田");
    page->Append(std::move(field));
    auto image = std::make_unique<TPriImage>();
    image->ImageType = imPng;
    // Both bitmaps hold the same picture, and PNG keeps it losslessly, which the byte-for-byte
    // round trip relies on.
    image->BaseBmp = image->BltBmp = picture(12, 9);
    page->Append(std::move(image));
    auto shape = std::make_unique<TPriShape>();
    shape->Shape = Ellipse;
    auto line = std::make_unique<TPriLine>();
    line->StartPoint = QPoint(9, 9);
    std::vector<std::unique_ptr<TPriBase>> inner;
    inner.push_back(std::move(shape));
    inner.push_back(std::move(line));
    std::vector<std::unique_ptr<TPriBase>> outer;
    outer.push_back(label(QStringLiteral("組"), 300));
    outer.push_back(group(std::move(inner)));
    page->Append(group(std::move(outer)));
    auto table = std::make_unique<TPriTable>();
    table->SetLineCounts(1, 2);
    page->Append(std::move(table));
    auto portal = std::make_unique<TPriPortal>();
    portal->Rows = 4;
    portal->Dataname = QStringLiteral("明細");
    page->Append(std::move(portal));
    auto calendar = std::make_unique<TPriCarendar>();
    calendar->Year = 2024;
    calendar->Month = 9;
    page->Append(std::move(calendar));
    auto qr = std::make_unique<TPriQRImage>();
    qr->Data = QStringLiteral("QR");
    page->Append(std::move(qr));
    pages.push_back(std::move(page));
    // Page 2 holds one shape, so an image appended to it by the failure tests is object 1.
    auto last = std::make_unique<TPriData>();
    last->Append(std::make_unique<TPriShape>());
    pages.push_back(std::move(last));
    return pages;
}

// PageSizeFor at 96 dots per inch gives 453 × 302 pixels for 120 × 80 mm (453.5 and 302.4,
// truncated). Failures are reported, but the bytes are still returned.
QByteArray build(const TPriPaper& p, const std::vector<std::unique_ptr<TPriData>>& pages, int contentKind = 0) {
    TTemplateWriter writer(p, pages);
    writer.ContentKind = contentKind;
    writer.PageSize = TPriPaint::PageSizeFor(p, 96);
    QByteArray image;
    const TTemplateResult r = writer.Build(image);
    EXPECT_TRUE(r.Ok) << r.Describe().toStdString();
    return image;
}

TEST(TemplateWriter, BeginsWithMagicVersionAndContentKind) {
    const QByteArray bytes = build(paper(), document());
    // Magic, then version 11 as 0x0B, then content kind 0, each a little-endian 32-bit int; the
    // last four bytes are the end marker.
    EXPECT_EQ(bytes.left(12), QByteArray("\xD1\xFF\x00\x00\x0B\x00\x00\x00\x00\x00\x00\x00", 12));
    EXPECT_EQ(bytes.right(4), QByteArray("\xD3\xFF\x00\x00", 4));
}

// Write, read, write: every page, object and field comes back, so the second file is the
// first byte for byte (the pictures here are kept losslessly, and the thumbnails are drawn
// again from the same objects).
TEST(TemplateWriter, ReadingAndWritingAgainGivesTheSameBytes) {
    const QByteArray first = build(paper(), document());
    TTemplateDocument doc;
    ASSERT_TRUE(TTemplateReader::ReadBytes(first, 0, doc).Ok);
    ASSERT_EQ(doc.Pages.size(), 3u);
    EXPECT_EQ(doc.Pages[0]->Count(), 0);
    EXPECT_EQ(doc.Pages[1]->Count(), 9); // the deleted label is not written
    // Index 4 is the outer group because the deleted label was not written, which shifts the later
    // objects down by one.
    const auto& outer = dynamic_cast<const TPriGroup&>(*doc.Pages[1]->At(4));
    ASSERT_EQ(outer.GroupList().size(), 2u);
    EXPECT_EQ(dynamic_cast<const TPriGroup&>(*outer.GroupList()[1]).GroupList().size(), 2u);
    // Writing the document just read must reproduce the first file exactly, thumbnails included.
    EXPECT_EQ(build(doc.Paper, doc.Pages), first);
}

TEST(TemplateWriter, GroupIsFollowedByItsMembersDepthFirst) {
    auto pages = document();
    std::vector<int> kinds;
    // SaveList flattens the page with each group followed by its members depth-first, omits the
    // deleted label, and yields 13 entries.
    for (const TPriBase* o : TTemplateWriter::SaveList(*pages[1]))
        kinds.push_back(o->ObjectNum());
    EXPECT_EQ(kinds, (std::vector<int>{OBJECT_LABEL, OBJECT_EFFECTLABEL, OBJECT_FIELD, OBJECT_IMAGE, OBJECT_GROUP,
                                       OBJECT_LABEL, OBJECT_GROUP, OBJECT_SHAPE, OBJECT_LINE, OBJECT_TABLE,
                                       OBJECT_PORTAL, OBJECT_CARENDAR, OBJECT_QR}));
}

TEST(TemplateWriter, ContentKindWritesOnlyItsKinds) {
    // With ckText only labels, fields and calendars are written. The effect label, image, table,
    // portal and QR code are dropped, and the group is replaced by its label member at top level.
    const QByteArray text = build(paper(), document(), tda::ckText);
    TTemplateDocument doc;
    ASSERT_TRUE(TTemplateReader::ReadBytes(text, tda::ckText, doc).Ok);
    std::vector<int> kinds;
    for (const auto& o : doc.Pages[1]->Objects)
        kinds.push_back(o->ObjectNum());
    // The group is not written, its label member is.
    EXPECT_EQ(kinds, (std::vector<int>{OBJECT_LABEL, OBJECT_FIELD, OBJECT_LABEL, OBJECT_CARENDAR}));
}

TEST(TemplateWriter, BackgroundStaysOnItsPageAndThumbnailsAreJpegs) {
    auto pages = document();
    pages[1]->Background = picture(60, 40);
    pages[1]->ShowBackground = 0;
    const QByteArray bytes = build(paper(), pages);
    TTemplateDocument doc;
    ASSERT_TRUE(TTemplateReader::ReadBytes(bytes, 0, doc).Ok);
    EXPECT_TRUE(doc.Pages[0]->Background.isNull());
    EXPECT_EQ(doc.Pages[1]->Background.size(), QSize(60, 40));
    EXPECT_EQ(doc.Pages[1]->ShowBackground, 0);
    // The background is stored as JPEG, so green is compared with a tolerance of 12 instead of
    // exactly; at (30, 20) the source green is 100.
    EXPECT_NEAR(qGreen(doc.Pages[1]->Background.pixel(30, 20)), qGreen(picture(60, 40).pixel(30, 20)), 12);
    EXPECT_TRUE(doc.Pages[2]->Background.isNull());
    for (const TPageFileInfo& info : doc.PageInfo) {
        ASSERT_TRUE(info.HasThumbnail);
        EXPECT_EQ(info.ThumbnailWidth, 1200);
        EXPECT_EQ(info.ThumbnailHeight, 800);
        // Each thumbnail is decoded in place from the file bytes at its recorded offset and size.
        // The stored 1200 × 800 is the paper's page size, not the picture's.
        const QImage thumb = TJpegCodec::Decode(bytes.constData() + info.ThumbnailOffset, info.ThumbnailSize);
        // 120 mm × 80 mm at 96 dots per inch.
        EXPECT_EQ(thumb.size(), QSize(453, 302));
    }
}

TEST(TemplateWriter, ThumbnailShowsTheBackground) {
    TPriData page;
    page.Background = QImage(10, 10, QImage::Format_RGB32);
    page.Background.fill(qRgb(0, 0, 255));
    QByteArray jpeg;
    // A 40 × 30 thumbnail of an otherwise empty page filled by a blue background; (20, 15) is its
    // centre.
    ASSERT_TRUE(TTemplateWriter::MakeThumbnail(page, {}, QPoint(40, 30), TRect{}, 96, jpeg));
    const QImage thumb = TJpegCodec::Decode(jpeg);
    EXPECT_GT(qBlue(thumb.pixel(20, 15)), 200);
    EXPECT_LT(qRed(thumb.pixel(20, 15)), 40);
    page.ShowBackground = 0;
    ASSERT_TRUE(TTemplateWriter::MakeThumbnail(page, {}, QPoint(40, 30), TRect{}, 96, jpeg));
    // With ShowBackground 0 the background is not drawn, so the centre's red rises above 240.
    EXPECT_GT(qRed(TJpegCodec::Decode(jpeg).pixel(20, 15)), 240);
}

// --- saves that fail ---

TEST(TemplateWriter, ObjectThatCannotWriteItsRecordFailsTheWholeSave) {
    auto pages = document();
    // Build fails at the first object that cannot write its record, reporting message 32 at page
    // 2, object 1.
    pages[2]->Append(std::make_unique<TPriImage>()); // no picture to encode
    TTemplateWriter writer(paper(), pages);
    writer.PageSize = QPoint(100, 100);
    QByteArray image;
    const TTemplateResult r = writer.Build(image);
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Messages, std::vector<int>{32});
    EXPECT_EQ(r.Page, 2);
    EXPECT_EQ(r.Object, 1);
}

class CanvasFiles : public ::testing::Test {
protected:
    // Line i reads "i:message i" for 0 to 39, so message number n shows as "message n"; forty
    // lines cover numbers 29 to 32.
    void SetUp() override {
        QStringList lines;
        for (int i = 0; i < 40; ++i)
            lines << QStringLiteral("%1:message %1").arg(i);
        messages.SetLines(lines);
        canvas.OutMess = &messages;
        path = dir.filePath(QStringLiteral("a.tda"));
    }

    QByteArray fileBytes(const QString& p) const {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    void writeFile(const QString& p, const QByteArray& bytes) {
        QFile f(p);
        // ASSERT_ returns early from this void helper, so a file that cannot be opened stops the
        // write.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // Puts pages into the canvas as a load would.
    void setDocument(std::vector<std::unique_ptr<TPriData>> pages) {
        // Clears first so the new pages replace the old ones, then sets the paper after the pages.
        canvas.ClearDocument();
        for (auto& p : pages)
            canvas.AppendPage(std::move(p));
        canvas.SetPaper(paper());
    }

    // Declared before the canvas, so it is built earlier and destroyed later, keeping OutMess
    // valid for the canvas's whole life.
    TOutMessage messages;
    TPriPaint canvas;
    QTemporaryDir dir;
    QString path;
    testing_support::MessageCatcher caught;
};

TEST_F(CanvasFiles, SaveWritesTheFileAndRemembersItsPath) {
    setDocument(document());
    ASSERT_TRUE(canvas.SaveTemplate(path));
    EXPECT_TRUE(caught.shown.isEmpty());
    EXPECT_EQ(canvas.TempLatePath, path);
    // A JPEG starts with the bytes FF D8, so the remembered thumbnail is a JPEG.
    EXPECT_TRUE(canvas.Thumbnail.startsWith("\xFF\xD8"));
    EXPECT_TRUE(fileBytes(path).startsWith(QByteArray("\xD1\xFF\x00\x00\x0B\x00\x00\x00", 8)));
    // Only a.tda is left in the folder, so the save leaves no other file behind.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files) == QStringList{QStringLiteral("a.tda")});
}

TEST_F(CanvasFiles, FailedSavesLeaveTheOldFileAsItWas) {
    const QByteArray old("the previous template");
    writeFile(path, old);

    // An image with no picture fails the save with message 32, and the old file's bytes must
    // survive each failure below.
    auto pages = document();
    pages[2]->Append(std::make_unique<TPriImage>());
    setDocument(std::move(pages));
    EXPECT_FALSE(canvas.SaveTemplate(path));
    EXPECT_EQ(caught.shown, QStringList{QStringLiteral("message 32")});
    EXPECT_EQ(fileBytes(path), old);

    // A page of no size has no thumbnail.
    setDocument(document());
    // A page of zero size produces no thumbnail, so the save fails with its own text rather than a
    // numbered message.
    canvas.SetPageSize(0, 0);
    caught.shown.clear();
    EXPECT_FALSE(canvas.SaveTemplate(path));
    EXPECT_EQ(caught.shown, QStringList{QStringLiteral("サムネイル作成エラー")});
    EXPECT_EQ(fileBytes(path), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("a.tda")});

    // A folder that does not exist cannot take the file.
    setDocument(document());
    caught.shown.clear();
    EXPECT_FALSE(canvas.SaveTemplate(dir.filePath(QStringLiteral("missing/b.tda"))));
    EXPECT_EQ(caught.shown, QStringList{QStringLiteral("message 32")});
}

TEST_F(CanvasFiles, LoadReplacesTheWholeDocument) {
    writeFile(path, build(paper(), document()));
    ASSERT_TRUE(canvas.LoadTemplate(path));
    EXPECT_TRUE(caught.shown.isEmpty());
    EXPECT_EQ(canvas.PageCount(), 3);
    EXPECT_EQ(canvas.iPageNum(), 0);
    EXPECT_EQ(canvas.PrintPaper, paper());
    // Loading sets the page size from the paper: 453 × 302 at 96 dots per inch, as build()
    // computes.
    EXPECT_EQ(canvas.PageSize(), QPoint(453, 302));
    const TPriData* page = canvas.Page(1);
    ASSERT_EQ(page->Count(), 9);
    for (int i = 0; i < page->Count(); ++i) {
        // After the load, top-level objects are renumbered 0 to 8 and each one points at the
        // canvas's display bitmap.
        EXPECT_EQ(page->At(i)->ListNum, i);
        EXPECT_EQ(page->At(i)->BackImage, &canvas.DisplayBitmap());
    }
    // Layout pixels follow from 0.1 mm: 100 → 38 (37.8 rounded).
    EXPECT_EQ(page->At(0)->Left, 38);
    const auto& outer = dynamic_cast<const TPriGroup&>(*page->At(4));
    // The member's MmLeft of 300 is 30 mm, which is 113.4 pixels at 96 dots per inch, giving 113.
    EXPECT_EQ(outer.GroupList()[0]->Left, 113);
    EXPECT_EQ(outer.GroupList()[0]->BackImage, &canvas.DisplayBitmap());
}

TEST_F(CanvasFiles, FailedLoadShowsItsMessagesAndKeepsTheDocument) {
    struct Case {
        QByteArray bytes;
        QStringList shown;
    };
    // Each case is refused with the same messages the reader gives for a bad version, a wrong
    // content kind, or a missing end marker.
    const Case cases[] = {
        {header(0).data, {QStringLiteral("message 29"), QStringLiteral("message 31")}},
        {header(11, 1).data, {QStringLiteral("message 30"), QStringLiteral("message 31")}},
        {build(paper(), document()).chopped(4), {QStringLiteral("message 31")}},
    };
    setDocument(document());
    canvas.TempLatePath = QStringLiteral("kept.tda");
    const TPriBase* first = canvas.Page(1)->At(0);
    for (const Case& c : cases) {
        writeFile(path, c.bytes);
        caught.shown.clear();
        EXPECT_FALSE(canvas.LoadTemplate(path));
        EXPECT_EQ(caught.shown, c.shown);
        EXPECT_EQ(canvas.PageCount(), 3);
        // The same object pointer shows that the page was neither replaced nor rebuilt; the path
        // is also kept.
        EXPECT_EQ(canvas.Page(1)->At(0), first);
        EXPECT_EQ(canvas.TempLatePath, QStringLiteral("kept.tda"));
    }
    caught.shown.clear();
    // A file that does not exist shows only message 31.
    EXPECT_FALSE(canvas.LoadTemplate(dir.filePath(QStringLiteral("none.tda"))));
    EXPECT_EQ(caught.shown, QStringList{QStringLiteral("message 31")});
}

} // namespace
