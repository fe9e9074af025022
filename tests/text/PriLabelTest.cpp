/*
 * Checks how a TPriLabel is laid out and drawn on a 400 × 300 page at 96 dpi. MmToScreen turns the
 * box into pixels and fills BltStrings with one glyph record per character. Moving, a new
 * resolution and character spacing lay the label out again. Screen drawing, printing, the
 * thumbnail, a PDF and a recorded picture all draw from the same glyph list. The fixture builds
 * each label from a box in tenths of a millimetre and points it at a display image; ink() finds
 * the dark pixels so pictures at different resolutions can be compared.
 */
#include "objects/PriField.h"
#include "objects/PriLabel.h"
#include "objects/text/FontFace.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

namespace {

QString u8(const char* s) { return QString::fromUtf8(s); }

// Writes a PNG only when SORVELA_RENDER_DIR is set, so ordinary runs leave no files behind.
void keep(const QImage& image, const char* name) {
    const QString dir = qEnvironmentVariable("SORVELA_RENDER_DIR");
    if (!dir.isEmpty())
        image.save(dir + QLatin1Char('/') + QString::fromUtf8(name) + QStringLiteral(".png"));
}

// Bounding box of every pixel with grey below 128, or an empty rectangle when there is none. A
// default QRect is null, so the first dark pixel starts the box and each later one widens it.
QRect ink(const QImage& image) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                box |= QRect(x, y, 1, 1);
    return box;
}

// The dpi is stored in dots per metre: 96 / 0.0254 ≈ 3779.5, rounded to 3780.
QImage blank(int w, int h, int dpi = 96) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    return image;
}

// A page of 400 × 300 layout pixels at 96 dpi with one label on it, laid out as the
// canvas lays out what it loads.
class LabelOnPage : public ::testing::Test {
protected:
    static constexpr int kInch = 96;
    const QPoint mPage{400, 300};
    QImage mDisplay = blank(400, 300);

    // The box is copied unchanged into the Mm fields. BackImage is set before MmToScreen because
    // without it no lines are laid out. With laidOut false the label stays as constructed, with
    // NotLaidOut still set.
    std::unique_ptr<TPriLabel> label(const char* text, QRect mm, bool laidOut = true) {
        auto l = std::make_unique<TPriLabel>();
        l->FontName = u8("ＭＳ ゴシック");
        l->SameFSize = 12;
        l->MmLeft = mm.x();
        l->MmTop = mm.y();
        l->MmWidth = mm.width();
        l->MmHeight = mm.height();
        l->SetDataString(u8(text));
        l->BackImage = &mDisplay;
        if (laidOut)
            l->MmToScreen(mPage, kInch);
        return l;
    }
};

TEST_F(LabelOnPage, LoadingLaysOutOneGlyphPerCharacterInsideTheBox) {
    auto l = label("「吾輩は猫である。」名前はまだ無い。\r\nABC", {100, 100, 500, 400});
    EXPECT_FALSE(l->NotLaidOut);
    ASSERT_GE(l->BltStrings.size(), 2);
    qsizetype chars = 0;
    for (const QString& line : l->BltStrings)
        chars += line.size();
    ASSERT_EQ(static_cast<qsizetype>(l->Glyphs.size()), chars);
    // After a plain layout the draw position equals the layout position. Every glyph starts within
    // the box's width and not above its top.
    for (const TBltPos& g : l->Glyphs) {
        ASSERT_FALSE(g.Text.isNull());
        EXPECT_EQ(g.DrawX, g.X);
        EXPECT_EQ(g.DrawY, g.Y);
        EXPECT_GE(g.X, l->Left);
        EXPECT_LT(g.X, l->Left + l->Width);
        EXPECT_GE(g.Y, l->Top);
    }
    EXPECT_EQ(l->BltStrings.back(), u8("ABC"));
}

TEST_F(LabelOnPage, WithoutADisplayBitmapThereAreNoLinesAndOnlyTheBackgroundDraws) {
    auto l = label("あいう", {0, 0, 500, 200}, false);
    l->BackImage = nullptr;
    l->MmToScreen(mPage, kInch);
    EXPECT_TRUE(l->BltStrings.isEmpty());
    l->TransParent = false;
    l->Color = 0x0000FF; // red
    QImage image = blank(400, 300);
    {
        QPainter p(&image);
        l->DrawObject(bmLayout, p);
    }
    // The opaque background fills the box with Color, whose low byte is red here.
    EXPECT_EQ(image.pixel(l->Left + 5, l->Top + 5), qRgb(255, 0, 0));
    // Pure red has grey (255 × 11) / 32 = 87, so the background itself counts as ink. Any ink
    // passes only if its top-left pixel is lighter than 50, which black text at that corner would
    // fail.
    EXPECT_TRUE(ink(image).isEmpty() || qGray(image.pixel(ink(image).topLeft())) > 50);
}

TEST_F(LabelOnPage, AnEmptyTextDrawsNothingWhenTransparent) {
    auto l = label("", {0, 0, 500, 200});
    EXPECT_TRUE(l->BltStrings.isEmpty());
    QImage image = blank(400, 300);
    {
        QPainter p(&image);
        l->DrawObject(bmLayout, p);
    }
    EXPECT_TRUE(ink(image).isEmpty());
}

TEST_F(LabelOnPage, MovingRelaysOutOnlyALabelThatWasLaidOut) {
    auto l = label("あいう", {0, 0, 500, 200});
    // Changing Left and converting back shifts a laid-out label's glyphs by the same 20 pixels.
    const int x0 = l->Glyphs[0].X;
    l->Left += 20;
    l->ScreenToMm(mPage, kInch);
    EXPECT_EQ(l->Glyphs[0].X, x0 + 20);

    auto fresh = label("あいう", {0, 0, 500, 200}, false);
    ASSERT_TRUE(fresh->NotLaidOut);
    fresh->Left = 20;
    fresh->ScreenToMm(mPage, kInch);
    EXPECT_TRUE(fresh->NotLaidOut);
    ASSERT_EQ(fresh->Glyphs.size(), 1u); // still the one empty record it was made with
    EXPECT_TRUE(fresh->Glyphs[0].Text.isNull());
}

TEST_F(LabelOnPage, ANewResolutionLaysOutAgain) {
    // 254 box units come out as exactly one inch: 96 px at 96 dpi and 120 px at 120 dpi, so the Mm
    // fields count tenths of a millimetre.
    auto l = label("あいう", {254, 254, 500, 200});
    EXPECT_EQ(l->Glyphs[0].X, 96);
    l->MmToScreen(mPage, 120);
    EXPECT_EQ(l->Glyphs[0].X, 120);
    // The pitch grows past the 96-dpi pixel size, so the font was chosen again for the new
    // resolution.
    EXPECT_GT(l->Glyphs[1].X - l->Glyphs[0].X, TFontFace::PixelSize(12, 96));
}

TEST_F(LabelOnPage, PrintSpaceFollowsTheWritingDirection) {
    auto l = label("あいう", {0, 0, 500, 200});
    l->CharSpace = 1;
    l->CalcCharSpace(kInch);
    // CharSpacePixels(96, 1) truncates 3.78 to 3.
    EXPECT_EQ(l->ScreenSpace, 3);
    QRect r;
    l->CalcPrintRect(true, QPoint(600, 300), 0, 0, r);
    EXPECT_EQ(l->PrintSpace, 18); // 600 / 96 × 3, truncated
    l->FontAngle = faLong;
    l->CalcAreaRect(QPoint(100, 100), mPage, TRect{}, QPoint(600, 300), r);
    // In vertical writing the spacing runs down the page, so the vertical resolution is used: 300
    // / 96 × 3 = 9.375, truncated to 9.
    EXPECT_EQ(l->PrintSpace, 9);
}

TEST_F(LabelOnPage, CharacterSpaceWidensTheLayoutButNotUnderKintou) {
    auto l = label("あいう", {0, 0, 1000, 200});
    const int pitch = l->Glyphs[1].X - l->Glyphs[0].X;
    l->CharSpace = 2;
    l->RelayoutText(kInch);
    // CharSpace 2 is 7.56 pixels at 96 dpi, truncated to 7 and added to every advance.
    EXPECT_EQ(l->Glyphs[1].X - l->Glyphs[0].X, pitch + 7);
    l->LongPos = tlKintou;
    l->RelayoutText(kInch);
    // Under tlKintou the character extra is dropped and the pitch returns to the plain one.
    EXPECT_EQ(l->Glyphs[1].X - l->Glyphs[0].X, pitch);
}

TEST_F(LabelOnPage, CopiesCarryTheGlyphsEvenForGeometryOnly) {
    auto a = label("あいう", {0, 0, 500, 200});
    TPriLabel b;
    // true asks for a geometry-only copy: the glyphs are copied but the text is not.
    b.AssignObject(*a, true);
    EXPECT_EQ(b.Glyphs, a->Glyphs);
    EXPECT_TRUE(b.DataString().isEmpty());
}

TEST_F(LabelOnPage, TheEditorSpeaksLfTheLabelKeepsCrLf) {
    auto l = label("", {0, 0, 500, 300});
    // LF, CR LF and a lone CR each become one CR LF in the stored text, and EditorText turns them
    // back into LF. The field does the same for DirectString.
    l->SetEditorText(u8("ab\ncd\r\nef\rgh"));
    EXPECT_EQ(l->DataString(), u8("ab\r\ncd\r\nef\r\ngh"));
    EXPECT_EQ(l->EditorText(), u8("ab\ncd\nef\ngh"));
    l->RelayoutText(kInch);
    EXPECT_EQ(l->BltStrings, (QStringList{u8("ab"), u8("cd"), u8("ef"), u8("gh")}));

    TPriField field;
    field.BackImage = &mDisplay;
    field.SetEditorText(u8("x\ny"));
    EXPECT_EQ(field.DirectString, u8("x\r\ny"));
}

TEST_F(LabelOnPage, FitToTextTakesTheLineHeightAndTheWidestLine) {
    auto l = label("あいう\r\nあ", {0, 0, 1000, 1000});
    l->FitToText();
    const int px = TFontFace::PixelSize(12, kInch); // 16: full-width characters are one em wide
    const auto face = TFontFace::ForFont(u8("ＭＳ ゴシック"), false, false);
    EXPECT_EQ(l->Height, 2 * face->CellHeight(px));
    // Height is one cell per line. Width is the widest line, three one-em characters, plus two
    // advances of '*' at the same pixel size.
    EXPECT_EQ(l->Width, 3 * px + 2 * face->Scaled(face->Glyph(U'*').HAdvance, px));
}

// Screen, printer and thumbnail draw the same glyph list: the ink of a label printed
// at twice the resolution covers twice the screen's box, and the thumbnail (a picture
// of the page at layout size) is the screen's drawing.
TEST_F(LabelOnPage, ScreenPrintAndThumbnailAgree) {
    auto l = label("縦と横「かな」、ABC。\r\n二行目", {200, 200, 600, 300});
    QImage screen = blank(400, 300);
    {
        QPainter p(&screen);
        l->DrawObject(bmLayout, p);
    }
    QImage print = blank(800, 600, 192);
    {
        QPainter p(&print);
        QRect r;
        l->CalcPrintRect(true, QPoint(192, 192), 0, 0, r);
        l->PrintObject(p, r, QRect(0, 0, 800, 600), TRect{}, QPoint(0, 0), true);
    }
    QImage thumb = blank(400, 300);
    {
        QPainter p(&thumb);
        QRect r;
        l->CalcPrintRect(true, QPoint(kInch, kInch), 0, 0, r);
        l->DrawToBitmap(p, r, QPoint(400, 300), mPage);
    }
    keep(screen, "label_screen");
    keep(print, "label_print_192dpi");
    const QRect s = ink(screen), pr = ink(print);
    ASSERT_FALSE(s.isEmpty());
    // The print runs at 192 dpi, twice the screen's, so each ink edge must lie near twice the
    // screen's. The far edges get more slack for rasterising the larger glyphs.
    EXPECT_NEAR(pr.left(), 2 * s.left(), 3);
    EXPECT_NEAR(pr.top(), 2 * s.top(), 3);
    EXPECT_NEAR(pr.right(), 2 * s.right(), 5);
    EXPECT_NEAR(pr.bottom(), 2 * s.bottom(), 5);
    // The thumbnail is drawn at layout size and 96 dpi, so it must match the screen image pixel
    // for pixel.
    EXPECT_EQ(thumb, screen);
}

TEST_F(LabelOnPage, PrintingClipsToTheCell) {
    auto l = label("あいうえおかきくけこ", {0, 0, 1000, 200});
    QImage print = blank(400, 300);
    QPainter p(&print);
    QRect r;
    l->CalcPrintRect(true, QPoint(kInch, kInch), 0, 0, r);
    // The clip ends a quarter of the box's width into it, well inside the ten-character line.
    const int half = l->Left + l->Width / 4;
    l->PrintObject(p, r, QRect(0, 0, half, 300), TRect{}, QPoint(0, 0), true);
    p.end();
    const QRect box = ink(print);
    ASSERT_FALSE(box.isEmpty());
    EXPECT_LT(box.right(), half);
}

TEST_F(LabelOnPage, VerticalLabelOnScreen) {
    auto l = label("縦書き「かぎ括弧」、長音ー。\r\nABC 2024年（令和）…", {50, 50, 500, 700});
    l->FontAngle = faLong;
    l->BltAngle = 2700;
    l->SidePos = psRight;
    l->KinsokuCheck = true;
    l->RelayoutText(kInch);
    ASSERT_EQ(l->BltStrings.size(), 2); // broken by the box's height
    QImage screen = blank(400, 300);
    {
        QPainter p(&screen);
        l->DrawObject(bmLayout, p);
    }
    keep(screen, "label_vertical");
    const QRect box = ink(screen);
    ASSERT_FALSE(box.isEmpty());
    EXPECT_GE(box.left(), l->Left - 1);
    EXPECT_LE(box.right(), l->Left + l->Width);
    EXPECT_GT(box.height(), 3 * box.width()); // two columns, not lines
}

} // namespace

namespace {

// Each row sets the label properties of the matching names: side and along alignment, font angle
// and turn, the SmallCheck, KinsokuCheck and LongKanaCheck flags, face and size.
struct GalleryCase {
    const char* text;
    QRect mm;
    TSidePos side;
    TLongPos along;
    TFontAngle angle;
    int bltAngle;
    bool small, kinsoku, longKana;
    const char* face;
    int size;
};

// Labels of every kind side by side on one page; each draws inside its own box.
TEST_F(LabelOnPage, GalleryDrawsEveryLabelInsideItsBox) {
    const GalleryCase cases[] = {
        {"均等割付のテキスト\r\n二行目", {20, 20, 450, 200}, psKintou, tlKintou, faSide, 0, false, false, false,
         "ＭＳ ゴシック", 12},
        {"両端揃え、短い行\r\nとても長い行は均等に広がる", {20, 240, 450, 160}, psRyoutan, tlTop, faSide, 0, false, false,
         false, "ＭＳ 明朝", 12},
        {"商品名(税込)価格", {20, 420, 450, 100}, psCenter, tlCenter, faSide, 0, true, false, false, "ＭＳ Ｐゴシック", 14},
        {"禁則処理「かぎ括弧」の行頭と行末。ちゃんと処理されていますか？", {20, 540, 400, 220}, psLeft, tlTop, faSide, 0,
         false, true, false, "ＭＳ Ｐゴシック", 12},
        {"令和6年12月24日（火）ー", {520, 20, 120, 720}, psCenter, tlTop, faLong, 2700, false, true, true, "ＭＳ 明朝", 14},
        {"縦書き(小さい)文字\r\nABCと１２３", {680, 20, 200, 720}, psRight, tlKintou, faLong, 2700, true, true, false,
         "ＭＳ Ｐゴシック", 14},
        {"プロポーショナル「縦」ー…", {900, 20, 120, 720}, psRight, tlTop, faLong, 2700, false, false, false,
         "ＭＳ Ｐ明朝", 14},
    };
    QImage page = blank(400, 300);
    // Two copies are drawn. page is kept for a person with the boxes outlined; outside is drawn
    // without outlines and then has its boxes blanked for the check.
    QImage outside = blank(400, 300);
    std::vector<std::unique_ptr<TPriLabel>> labels;
    for (const GalleryCase& c : cases) {
        // Created without layout so every property is set before the single MmToScreen.
        auto l = label(c.text, c.mm, false);
        l->SidePos = c.side;
        l->LongPos = c.along;
        l->FontAngle = c.angle;
        l->BltAngle = c.bltAngle;
        l->SmallCheck = c.small;
        l->KinsokuCheck = c.kinsoku;
        l->LongKanaCheck = c.longKana;
        l->FontName = u8(c.face);
        l->SameFSize = c.size;
        l->MmToScreen(mPage, kInch);
        labels.push_back(std::move(l));
    }
    {
        QPainter p(&page);
        for (auto& l : labels)
            l->DrawObject(bmLayout, p);
        p.setPen(QColor(160, 200, 255));
        for (auto& l : labels)
            p.drawRect(l->Left - 1, l->Top - 1, l->Width + 1, l->Height + 1);
    }
    keep(page, "label_gallery");
    {
        QPainter p(&outside);
        for (auto& l : labels)
            l->DrawObject(bmLayout, p);
        // Blank out every box: what is left was drawn outside the boxes.
        for (auto& l : labels)
            p.fillRect(l->Left, l->Top, l->Width, l->Height, Qt::white);
    }
    EXPECT_TRUE(ink(outside).isEmpty()) << ink(outside).x() << "," << ink(outside).y();
}

} // namespace

#include <QFile>
#include <QPdfWriter>
#include <QPicture>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// A printed page keeps the fonts of horizontal and vertical labels embedded, so the
// PDF shows the same glyphs on any machine.
TEST_F(LabelOnPage, PrintedPdfEmbedsTheFonts) {
    const QString pdffonts = QStandardPaths::findExecutable(QStringLiteral("pdffonts"));
    if (pdffonts.isEmpty())
        GTEST_SKIP() << "pdffonts (poppler-utils) is not installed";
    auto across = label("横書き「テスト」ABC", {100, 100, 800, 200});
    auto down = label("縦書き「テスト」ー。", {100, 300, 200, 700});
    down->FontName = u8("ＭＳ 明朝");
    down->FontAngle = faLong;
    down->BltAngle = 2700;
    down->RelayoutText(kInch);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("labels.pdf"));
    {
        QPdfWriter pdf(path);
        pdf.setResolution(600);
        pdf.setPageSize(QPageSize(QPageSize::A5));
        QPainter p(&pdf);
        for (TPriLabel* l : {across.get(), down.get()}) {
            QRect r;
            // CalcPrintRect gets the PDF's 600 dpi in both directions, so positions and spacing
            // are scaled for it.
            l->CalcPrintRect(true, QPoint(600, 600), 0, 0, r);
            l->PrintObject(p, r, QRect(0, 0, 2500, 1875), TRect{}, QPoint(0, 0), false);
        }
    }
    QProcess fonts;
    fonts.start(pdffonts, {path});
    ASSERT_TRUE(fonts.waitForFinished(30000));
    const QString listing = QString::fromUtf8(fonts.readAllStandardOutput());
    const QStringList rows = listing.split(u'\n', Qt::SkipEmptyParts).mid(2); // after the two header lines
    EXPECT_GE(rows.size(), 2) << listing.toStdString();
    for (const QString& row : rows) {
        EXPECT_TRUE(row.contains(QLatin1String("IPA"))) << row.toStdString();
        EXPECT_TRUE(row.contains(QLatin1String(" yes "))) << row.toStdString(); // embedded
    }
    const QString dirKeep = qEnvironmentVariable("SORVELA_RENDER_DIR");
    if (!dirKeep.isEmpty()) {
        QFile::remove(dirKeep + QStringLiteral("/labels.pdf"));
        QFile::copy(path, dirKeep + QStringLiteral("/labels.pdf"));
    }
}

} // namespace

namespace {

// Print pages are recorded as pictures and replayed on the printer, preview and files;
// the glyphs must survive the recording.
TEST_F(LabelOnPage, RecordedPagePictureReplaysTheGlyphs) {
    auto across = label("横書き「テスト」ABC", {100, 100, 800, 200});
    auto down = label("縦書き「テスト」ー。", {100, 300, 200, 700});
    down->FontAngle = faLong;
    down->BltAngle = 2700;
    down->RelayoutText(kInch);
    QImage direct = blank(400, 300);
    QPicture picture;
    // The same two labels are printed once straight into an image and once into a QPicture, which
    // is then replayed onto a blank image.
    for (QPaintDevice* device : {static_cast<QPaintDevice*>(&direct), static_cast<QPaintDevice*>(&picture)}) {
        QPainter p(device);
        for (TPriLabel* l : {across.get(), down.get()}) {
            QRect r;
            l->CalcPrintRect(true, QPoint(kInch, kInch), 0, 0, r);
            l->PrintObject(p, r, QRect(0, 0, 400, 300), TRect{}, QPoint(0, 0), false);
        }
    }
    QImage replayed = blank(400, 300);
    {
        QPainter p(&replayed);
        p.drawPicture(0, 0, picture);
    }
    keep(replayed, "label_picture_replay");
    const QRect a = ink(direct), b = ink(replayed);
    ASSERT_FALSE(a.isEmpty());
    // The replay may differ from the direct drawing by one pixel at each edge.
    EXPECT_NEAR(a.left(), b.left(), 1);
    EXPECT_NEAR(a.top(), b.top(), 1);
    EXPECT_NEAR(a.right(), b.right(), 1);
    EXPECT_NEAR(a.bottom(), b.bottom(), 1);
}

} // namespace
