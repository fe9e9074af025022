#include "objects/PriEffectLabel.h"
#include "objects/PriGroup.h"
#include "objects/text/FontMeasurer.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

// The turned label: its box and corners at any angle, the anchor that places it, its
// lines, drawing in every mode, the turn with the mouse, and the anchor following the
// bounds wherever they are moved.

namespace {

QString u8(const char* s) { return QString::fromUtf8(s); }

QImage blank(int w, int h, int dpi = 96) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    return image;
}

QRect ink(const QImage& image) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                box |= QRect(x, y, 1, 1);
    return box;
}

void keep(const QImage& image, const char* name) {
    const QString dir = qEnvironmentVariable("SORVELA_RENDER_DIR");
    if (!dir.isEmpty())
        image.save(dir + QLatin1Char('/') + QString::fromUtf8(name) + QStringLiteral(".png"));
}

class TurnedOnPage : public ::testing::Test {
protected:
    static constexpr int kInch = 96;
    const QPoint mPage{400, 300};
    QImage mDisplay = blank(400, 300);

    // Laid out as the canvas lays out what it loads: from 0.1 mm, anchor unplaced.
    std::unique_ptr<TPriEffectLabel> label(const char* text, QRect px, int angle = 0) {
        auto l = std::make_unique<TPriEffectLabel>();
        l->FontName = u8("ＭＳ ゴシック");
        l->SameFSize = 14;
        l->BltAngle = angle;
        l->BackImage = &mDisplay;
        l->SetBounds(px.x(), px.y(), px.width(), px.height());
        l->ScreenToMm(mPage, kInch);
        l->SetDataString(u8(text));
        l->RelayoutText(kInch);
        return l;
    }

    QImage draw(TPriEffectLabel& l, TBltMode mode = bmLayout) {
        QImage image = blank(mPage.x(), mPage.y());
        QPainter p(&image);
        l.DrawObject(mode, p);
        return image;
    }
};

} // namespace

TEST(EffectLabelCorners, FollowTheAngleAndLeaveTheAnchorInPlace) {
    struct Case {
        const char* name;
        int angle;
        std::array<QPoint, 4> corners;
        QRect bounds;
    };
    // A 100 × 20 box anchored at (200, 150); offsets are truncated toward zero.
    const Case cases[] = {
        {"0", 0, {QPoint(200, 150), {300, 150}, {200, 170}, {300, 170}}, {200, 150, 100, 20}},
        {"90", 900, {QPoint(200, 150), {200, 50}, {220, 150}, {220, 50}}, {200, 50, 20, 100}},
        {"180", 1800, {QPoint(200, 150), {100, 150}, {200, 130}, {100, 130}}, {100, 130, 100, 20}},
        {"270", 2700, {QPoint(200, 150), {200, 250}, {180, 150}, {180, 250}}, {180, 150, 20, 100}},
        // 86.60 - 50 / 10 + 17.32 / 96.60 - 32.68
        {"30", 300, {QPoint(200, 150), {286, 100}, {210, 167}, {296, 118}}, {200, 100, 96, 67}},
        // The box turns by whole degrees of (3600 - angle) / 10, truncated.
        {"29.9", 299, {QPoint(200, 150), {286, 100}, {210, 167}, {296, 118}}, {200, 100, 96, 67}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPriEffectLabel l;
        l.AnchorX = 200;
        l.AnchorY = 150;
        l.BoxWidth = 100;
        l.BoxHeight = 20;
        l.BltAngle = c.angle;
        l.ComputeCorners();
        EXPECT_EQ(l.Corners, c.corners);
        EXPECT_EQ(QRect(l.Left, l.Top, l.Width, l.Height), c.bounds);
        EXPECT_EQ(QPoint(l.AnchorX, l.AnchorY), QPoint(200, 150));
    }
}

TEST(EffectLabelText, EveryParagraphIsOneLineAndVerticalWritingAlwaysTakesTheAtFace) {
    TPriEffectLabel l;
    TFontMeasurer m(96);
    QStringList lines;
    l.BreakLines(u8("一行目はとても長い行ですが折り返しません\r\n\r\nabc\r\n"), 5, m, lines);
    EXPECT_EQ(lines, (QStringList{u8("一行目はとても長い行ですが折り返しません"), QString(), u8("abc")}));
    l.BreakLines(QString(), 100, m, lines);
    EXPECT_TRUE(lines.isEmpty());

    struct Case {
        const char* name;
        TFontAngle angle;
        const char* face;
    } const cases[] = {{"ＭＳ ゴシック", faLong, "@ＭＳ ゴシック"}, {"Arial", faLong, "@Arial"},
                       {"@ＭＳ 明朝", faLong, "@ＭＳ 明朝"}, {"@ＭＳ 明朝", faSide, "ＭＳ 明朝"},
                       {"Arial", faSide, "Arial"}};
    for (const Case& c : cases) {
        l.FontName = u8(c.name);
        l.FontAngle = c.angle;
        EXPECT_EQ(l.TurnedFace(), u8(c.face)) << c.name;
    }
}

TEST_F(TurnedOnPage, AFreshLabelCentresItsBoxInTheBoundsItWasGiven) {
    auto l = label("回転する文字\r\nABC", {100, 100, 200, 100});
    TFontMeasurer m(kInch);
    m.SetFace(u8("ＭＳ ゴシック"), false, false);
    m.SetSize(14);
    EXPECT_EQ(l->BltStrings.size(), 2);
    EXPECT_EQ(l->BoxWidth, m.TextWidth(u8("回転する文字")));
    EXPECT_EQ(l->BoxHeight, 2 * m.TextHeight(u"A"));
    EXPECT_EQ(l->AnchorX, 200 - l->BoxWidth / 2);
    EXPECT_EQ(l->AnchorY, 150 - l->BoxHeight / 2);
    EXPECT_EQ(QRect(l->Left, l->Top, l->Width, l->Height), QRect(l->AnchorX, l->AnchorY, l->BoxWidth, l->BoxHeight));
    // The stored values follow, and loading them gives the same label back.
    auto copy = std::make_unique<TPriEffectLabel>();
    copy->AssignObject(*l, false);
    copy->AnchorX = copy->AnchorY = TPriEffectLabel::kUnplaced;
    copy->MmToScreen(mPage, kInch);
    EXPECT_EQ(copy->Corners, l->Corners);
}

TEST_F(TurnedOnPage, InkFollowsTheTurnInEveryDrawingMode) {
    for (int angle : {0, 900, 1800, 2700, 300}) {
        SCOPED_TRACE(angle);
        auto l = label("回転ABC", {150, 100, 100, 100}, angle);
        const QRect bounds(l->Left, l->Top, l->Width, l->Height);
        const QRect screen = ink(draw(*l));
        ASSERT_FALSE(screen.isEmpty());
        // Glyphs stand inside their cells, a pixel either way for the turned edges.
        EXPECT_TRUE(bounds.adjusted(-2, -2, 2, 2).contains(screen)) << angle;
        // Upright text is wide, turned a quarter it is tall.
        if (angle == 900 || angle == 2700) {
            EXPECT_GT(screen.height(), 2 * screen.width());
        } else if (angle == 0 || angle == 1800) {
            EXPECT_GT(screen.width(), 2 * screen.height());
        }

        // The thumbnail (a picture of the page) and a print at four times the resolution
        // put the same ink at the same place.
        QImage thumb = blank(mPage.x(), mPage.y());
        {
            QPainter p(&thumb);
            QRect r;
            l->CalcPrintRect(true, QPoint(kInch, kInch), 0, 0, r);
            l->DrawToBitmap(p, r, mPage, mPage);
        }
        EXPECT_LE((ink(thumb).center() - screen.center()).manhattanLength(), 2);
        QImage print = blank(mPage.x() * 4, mPage.y() * 4, kInch * 4);
        {
            QPainter p(&print);
            QRect r;
            l->CalcAreaRect(QPoint(print.width(), print.height()), mPage, {}, QPoint(kInch * 4, kInch * 4), r);
            l->PrintObject(p, r, print.rect(), {}, QPoint(0, 0), true);
        }
        const QRect printed = ink(print);
        EXPECT_LE((printed.center() / 4 - screen.center()).manhattanLength(), 4);
        EXPECT_NEAR(printed.width() / 4.0, screen.width(), 4);
        EXPECT_NEAR(printed.height() / 4.0, screen.height(), 4);
        if (angle == 300)
            keep(draw(*l), "effect-30");
    }
}

TEST_F(TurnedOnPage, VerticalWritingLaysTheIdeographsOnTheirSide) {
    auto across = label("縦書き", {100, 100, 200, 100});
    auto down = label("縦書き", {100, 100, 200, 100}, 2700);
    down->FontAngle = faLong;
    down->RelayoutText(kInch);
    // Turned down the page, the "@" face reads top to bottom as a column: a narrow,
    // tall strip as long as the upright line is wide.
    const QRect column = ink(draw(*down));
    const QRect line = ink(draw(*across));
    EXPECT_GT(column.height(), 2 * column.width());
    EXPECT_NEAR(column.height(), line.width(), 4);
    keep(draw(*down), "effect-vertical");
}

TEST_F(TurnedOnPage, PrintingStaysInsideTheLabelCell) {
    // Centred on the page's right edge: half the line lies beyond the label.
    auto l = label("はみ出す長い文字列です", {370, 100, 60, 40});
    ASSERT_GT(l->Left + l->Width, mPage.x());
    QImage print = blank(mPage.x() + 200, mPage.y());
    const QRect cell(0, 0, mPage.x(), mPage.y());
    {
        QPainter p(&print);
        l->PrintObject(p, QRect(l->Left, l->Top, l->Width, l->Height), cell, {}, QPoint(0, 0), false);
    }
    ASSERT_FALSE(ink(print).isEmpty());
    EXPECT_LT(ink(print).right(), mPage.x());
    EXPECT_GT(ink(print).right(), mPage.x() - 20);
}

TEST_F(TurnedOnPage, TurningWithTheMouseFollowsThePointerAboutTheAnchor) {
    auto l = label("回転", {100, 100, 200, 100});
    l->SetForcusCheck(true);
    // The turning handle sits in the middle of the bounds and answers code 10.
    int handle = -1;
    const QPoint middle(l->Left + l->Width / 2, l->Top + l->Height / 2);
    ASSERT_TRUE(l->PtInHandle(middle, handle));
    EXPECT_EQ(handle, hnAngle);

    const QPoint anchor(l->AnchorX, l->AnchorY);
    // Grabbed right of the anchor and carried a quarter turn up: 90 degrees.
    l->TurnTo(anchor + QPoint(80, 0));
    l->TurnTo(anchor + QPoint(0, -80));
    EXPECT_EQ(l->TurnAngle, 900);
    EXPECT_EQ(l->BltAngle, 0); // nothing is applied before the release
    // The outline preview draws in view pixels at twice the size.
    QImage view = blank(800, 600);
    {
        QPainter p(&view);
        l->DrawTurnPreview(p, QPoint(800, 600), mPage);
    }
    const QRect outline = ink(view);
    ASSERT_FALSE(outline.isEmpty());
    EXPECT_GT(outline.height(), outline.width());
    EXPECT_NEAR(outline.left(), 2 * anchor.x(), 8);
    EXPECT_NEAR(outline.bottom(), 2 * anchor.y(), 8);
    EXPECT_EQ(QPoint(l->AnchorX, l->AnchorY), anchor);
    EXPECT_EQ(l->SameFSize, 14);

    l->ApplyTurn();
    l->Relayout(kInch, false);
    EXPECT_EQ(l->BltAngle, 900);
    EXPECT_FALSE(l->Turning);
    EXPECT_EQ(QRect(l->Left, l->Top, l->Width, l->Height),
              QRect(anchor.x(), anchor.y() - l->BoxWidth, l->BoxHeight, l->BoxWidth));

    // Past the x axis the angle comes round to 0 … 3599, never below.
    l->TurnTo(anchor + QPoint(0, -80)); // grabbed on the top edge's line
    l->TurnTo(anchor + QPoint(80, 10)); // a little below the x axis
    EXPECT_EQ(l->TurnAngle, 3530);
    // A press and release without a move changes nothing.
    l->Turning = false;
    l->ApplyTurn();
    EXPECT_EQ(l->BltAngle, 900);
}

TEST_F(TurnedOnPage, TheAnchorMovesWithTheBoundsAndOnlyAsFarAsThey) {
    auto l = label("移動", {100, 100, 100, 50}, 300);
    const QPoint anchor(l->AnchorX, l->AnchorY);
    const auto corners = l->Corners;
    l->MoveBy(QPoint(25, -10));
    l->ScreenToMm(mPage, kInch);
    EXPECT_EQ(QPoint(l->AnchorX, l->AnchorY), anchor + QPoint(25, -10));
    EXPECT_EQ(l->Corners[3], corners[3] + QPoint(25, -10));
    EXPECT_EQ(l->MmAnchorX, PixelToMm(anchor.x() + 25, kInch));
    EXPECT_EQ(l->MmAnchorY, PixelToMm(anchor.y() - 10, kInch));
    // Off the page the move is refused, and the anchor stays too.
    l->MoveBy(QPoint(-1000, 0));
    EXPECT_EQ(QPoint(l->AnchorX, l->AnchorY), anchor + QPoint(25, -10));

    // Reloaded from what it stores, it stands where it was moved.
    auto back = std::make_unique<TPriEffectLabel>();
    back->AssignObject(*l, false);
    back->MmToScreen(mPage, kInch);
    EXPECT_EQ(back->Corners, l->Corners);

    // The undo of a move copies geometry only: the anchor and angle are geometry.
    auto before = std::make_unique<TPriEffectLabel>();
    before->AssignObject(*l, true);
    l->MoveBy(QPoint(40, 40));
    l->BltAngle = 900;
    l->AssignObject(*before, true);
    EXPECT_EQ(QPoint(l->AnchorX, l->AnchorY), anchor + QPoint(25, -10));
    EXPECT_EQ(l->BltAngle, 300);
    EXPECT_EQ(l->Corners, back->Corners);
}

TEST_F(TurnedOnPage, AGroupCarriesAndScalesItsTurnedMember) {
    auto group = std::make_unique<TPriGroup>();
    auto member = label("グループ", {100, 100, 100, 60}, 900);
    TPriEffectLabel* turned = member.get();
    group->SetBounds(80, 20, 200, 200);
    group->AddMember(std::move(member));
    group->ScreenToMm(mPage, kInch);
    const QPoint anchor(turned->AnchorX, turned->AnchorY);
    const QPoint mmAnchor(turned->MmAnchorX, turned->MmAnchorY);
    const QPoint mmOrigin(turned->MmLeft, turned->MmTop);

    group->MoveBy(QPoint(30, 20));
    group->ScreenToMm(mPage, kInch);
    EXPECT_EQ(QPoint(turned->AnchorX, turned->AnchorY), anchor + QPoint(30, 20));
    // The stored anchor moved exactly as the stored bounds did.
    EXPECT_EQ(QPoint(turned->MmAnchorX, turned->MmAnchorY) - mmAnchor,
              QPoint(turned->MmLeft, turned->MmTop) - mmOrigin);
    EXPECT_NE(QPoint(turned->MmLeft, turned->MmTop), mmOrigin);

    // Widened to the right by half, the member's box keeps its size and its centre
    // goes where the scaled bounds put theirs.
    const int width = turned->Width;
    const double centre = turned->Left + turned->Width / 2.0;
    group->DragRect = {group->Left, group->Top, group->Left + 300, group->Top + group->Height};
    group->ApplyDrag(mPage, mPage);
    group->ScreenToMm(mPage, kInch);
    EXPECT_EQ(turned->Width, width);
    EXPECT_NEAR(turned->Left + turned->Width / 2.0, group->Left + (centre - group->Left) * 1.5, 1.0);
    EXPECT_EQ(turned->MmAnchorX, PixelToMm(turned->AnchorX, kInch));
}

TEST_F(TurnedOnPage, TheWidthRatioNarrowsTheLineAlongItsBaseline) {
    auto full = label("幅の比率", {100, 100, 200, 100}, 900);
    auto half = label("幅の比率", {100, 100, 200, 100}, 900);
    half->dWidth = 0.5;
    half->RelayoutText(kInch);
    EXPECT_EQ(half->BoxWidth, full->BoxWidth / 2);
    EXPECT_EQ(half->BoxHeight, full->BoxHeight);
    // Turned a quarter, the line runs up the page: half as tall, as thick as before.
    const QRect a = ink(draw(*full)), b = ink(draw(*half));
    EXPECT_NEAR(b.height(), a.height() / 2.0, 3);
    EXPECT_NEAR(b.width(), a.width(), 1);
    // A stored ratio of nothing draws the text as it is.
    half->dWidth = 0;
    half->RelayoutText(kInch);
    EXPECT_EQ(half->BoxWidth, full->BoxWidth);
}
