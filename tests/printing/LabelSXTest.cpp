#include "printing/LabelSX.h"

#include <QImage>

#include <gtest/gtest.h>

// The label of the progress windows, drawn and looked at: where its ink lands for each
// placement and turn.

namespace {

// The box around the dark pixels of the label as drawn on white.
QRect ink(TLabelSX& l) {
    l.SetTransparent(false);
    QPalette pal = l.palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    l.setPalette(pal);
    const QImage img = l.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // For a person to look at, when SORVELA_RENDER_DIR names a folder.
    if (const QString keep = qEnvironmentVariable("SORVELA_RENDER_DIR"); !keep.isEmpty())
        img.save(QStringLiteral("%1/labelsx-%2.png").arg(keep, l.Caption().left(3).replace(QStringLiteral("\r\n"), QString())));
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 128)
                box |= QRect(x, y, 1, 1);
    return box;
}

TLabelSX* make(QWidget& host, const QString& caption, QSize size, int pixelSize = 16) {
    auto* l = new TLabelSX(&host);
    QFont f(QStringLiteral("IPAGothic"));
    f.setPixelSize(pixelSize);
    l->setFont(f);
    l->resize(size);
    l->SetCaption(caption);
    return l;
}

TEST(LabelSX, AnglesKeepOnlyQuarterTurns) {
    TLabelSX l;
    const std::pair<int, int> cases[] = {{45, 0},     {90, 900},   {900, 900}, {180, 1800}, {1800, 1800},
                                         {270, 2700}, {2700, 2700}, {3600, 0}, {-900, 0}};
    for (auto [in, kept] : cases) {
        l.SetBltAngle(in);
        EXPECT_EQ(l.BltAngle(), kept) << in;
    }
}

TEST(LabelSX, PlacementsOfAHorizontalCaption) {
    QWidget host;
    // The progress window's line: one centred line.
    TLabelSX* c = make(host, QStringLiteral("ページを作成中"), {214, 20});
    c->SetSidePos(psCenter);
    c->SetLongPos(tlCenter);
    EXPECT_EQ(c->BreakLines(214).size(), 1);
    const QRect centred = ink(*c);
    ASSERT_FALSE(centred.isEmpty());
    EXPECT_NEAR(centred.left(), 214 - 1 - centred.right(), 3);

    TLabelSX* r = make(host, QStringLiteral("右"), {100, 40});
    r->SetSidePos(psRight);
    r->SetLongPos(tlBottom);
    const QRect right = ink(*r);
    EXPECT_GE(right.right(), 95);
    EXPECT_GE(right.bottom(), 30);

    // 均等: the characters spread from edge to edge.
    TLabelSX* k = make(host, QStringLiteral("均等割"), {200, 20});
    k->SetSidePos(psKintou);
    const QRect spread = ink(*k);
    EXPECT_LE(spread.left(), 3);
    EXPECT_GE(spread.right(), 196);

    // Upside down: the ink of a top-left line lands at the bottom right.
    TLabelSX* u = make(host, QStringLiteral("上"), {100, 40});
    u->SetBltAngle(1800);
    const QRect turned = ink(*u);
    EXPECT_GE(turned.right(), 90);
    EXPECT_GE(turned.bottom(), 30);

    // Lines break at the width and at CR LF.
    TLabelSX* b = make(host, QStringLiteral("一二三四五\r\n六"), {40, 80});
    EXPECT_EQ(b->BreakLines(40), (QStringList{QStringLiteral("一二"), QStringLiteral("三四"), QStringLiteral("五"),
                                              QStringLiteral("六")}));
}

TEST(LabelSX, VerticalCaptionRunsDownFromTheRightEdge) {
    QWidget host;
    TLabelSX* v = make(host, QStringLiteral("縦書き"), {60, 120});
    v->SetBltAngle(2700);
    const QRect column = ink(*v);
    ASSERT_FALSE(column.isEmpty());
    EXPECT_GT(column.height(), 2 * column.width()) << "one column of three characters";
    EXPECT_GE(column.right(), 50) << "the first column stands at the right edge";
    EXPECT_LE(column.top(), 4);

    // Two columns, centred across, the characters spread down the whole height.
    TLabelSX* w = make(host, QStringLiteral("一二\r\n三四"), {100, 120});
    w->SetBltAngle(900);
    w->SetLongPos(tlCenter);
    w->SetSidePos(psKintou);
    const QRect both = ink(*w);
    EXPECT_NEAR(both.left(), 100 - 1 - both.right(), 4);
    EXPECT_GE(both.height(), 100);
}

TEST(LabelSX, AutoSizeMakesAPlainLabelAsLargeAsItsText) {
    QWidget host;
    TLabelSX* a = make(host, QString(), {10, 10});
    a->SetAutoSize(true);
    a->SetSidePos(psRight);
    a->SetBltAngle(900);
    a->SetCaption(QStringLiteral("自動\r\n寸法です"));
    EXPECT_EQ(a->height(), 2 * QFontMetrics(a->font()).height());
    EXPECT_EQ(a->width(), QFontMetrics(a->font()).horizontalAdvance(QStringLiteral("寸法です")));
    const QRect plain = ink(*a);
    EXPECT_LE(plain.left(), 2) << "neither placed nor turned";
    EXPECT_GT(plain.width(), plain.height());
}

} // namespace
