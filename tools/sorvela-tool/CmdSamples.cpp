// sorvela-tool samples FOLDER [DISC_FOLDER COVER_FOLDER]: writes the sample merge
// templates, one per print type, over the shipped field definition and record files, and
// the disc labels and case covers the wizard offers. The build runs it to fill
// Template/Sample, Template/Disc and Template/Cover; the objects are laid out first, so
// every thumbnail shows the page.
#include "ToolCommand.h"

#include "objects/PriColor.h"
#include "objects/PriField.h"
#include "objects/PriImage.h"
#include "objects/PriLabel.h"
#include "objects/PriPortal.h"
#include "store/PriData.h"
#include "store/PriPaper.h"
#include "store/TemplateWriter.h"

#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>

#include <cmath>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kInch = 96;

QString u8(const char* s) { return QString::fromUtf8(s); }

// An A4 sheet of 2 × 5 labels of 91 × 55 mm, or the A4 sheet as one label.
TPriPaper tenUp() {
    TPriPaper p;
    p.Portrait = 1;
    p.SheetWidth = 2100;
    p.SheetHeight = 2970;
    p.Columns = 2;
    p.Rows = 5;
    p.LabelWidth = 910;
    p.LabelHeight = 550;
    p.OffsetX = 140;
    p.OffsetY = 110;
    return p;
}

TPriPaper wholeA4() {
    TPriPaper p;
    p.Portrait = 1;
    p.SheetWidth = p.LabelWidth = 2100;
    p.SheetHeight = p.LabelHeight = 2970;
    p.Columns = p.Rows = 1;
    return p;
}

struct TSample {
    TPriPaper Paper;
    QPoint PageSize;
    QImage Display;
    std::vector<std::unique_ptr<TPriData>> Pages;

    TSample(const TPriPaper& paper, int printType, const char* file1, const char* file2) : Paper(paper) {
        PageSize = {static_cast<int>(paper.PageWidth() / 254.0 * kInch),
                    static_cast<int>(paper.PageHeight() / 254.0 * kInch)};
        Display = QImage(PageSize.x(), PageSize.y(), QImage::Format_RGB32);
        auto page = std::make_unique<TPriData>();
        page->PrintType = printType;
        page->RecordFile1 = u8(file1);
        page->RecordFile2 = u8(file2);
        Pages.push_back(std::move(page));
    }

    template <typename T>
    T* place(std::unique_ptr<T> o, QRect mm) {
        o->MmLeft = mm.x();
        o->MmTop = mm.y();
        o->MmWidth = mm.width();
        o->MmHeight = mm.height();
        o->BackImage = &Display;
        T* raw = o.get();
        raw->ListNum = Pages.front()->Count();
        Pages.front()->Append(std::move(o));
        raw->MmToScreen(PageSize, kInch);
        return raw;
    }

    void text(QRect mm, const char* value, int size, TSidePos side = psLeft) {
        auto l = std::make_unique<TPriLabel>();
        l->FontName = u8("ＭＳ ゴシック");
        l->SameFSize = size;
        l->SidePos = side;
        l->SetDataString(u8(value));
        place(std::move(l), mm);
    }

    TPriField* field(QRect mm, const char* file, int column, const char* name, const char* typed, int size,
                     TFieldState state = fsText, TSidePos side = psLeft) {
        auto f = std::make_unique<TPriField>();
        f->FontName = u8("ＭＳ 明朝");
        f->SameFSize = size;
        f->SidePos = side;
        f->Color = clr::clWhite;
        f->FileName = u8(file);
        f->CategoryNum = column;
        f->SetCategoryName(u8(name));
        f->DirectString = u8(typed);
        f->FieldState = state;
        return place(std::move(f), mm);
    }

    TPriPortal* portal(QRect mm, int rows, const char* file) {
        auto p = std::make_unique<TPriPortal>();
        p->Rows = rows;
        p->Dataname = u8(file);
        p->Pen = TPriPen{clr::clBlack, psSolid, 1};
        p->SetSamePSize(1);
        p->Brush = TPriBrush{clr::clWhite, bsClear};
        return place(std::move(p), mm);
    }

    bool save(const QString& path) {
        TTemplateWriter writer(Paper, Pages);
        writer.PageSize = PageSize;
        writer.ScreenInch = kInch;
        const TTemplateResult r = writer.Save(path);
        if (!r.Ok)
            std::fprintf(stderr, "samples: %s: %s\n", path.toUtf8().constData(), r.Describe().toUtf8().constData());
        return r.Ok;
    }
};

// An address label: postcode, address over two lines, name and honorific.
void addressLabel(TSample& s) {
    s.text({60, 50, 60, 50}, "〒", 11);
    s.field({120, 50, 300, 50}, "住所録.csv", 1, "郵便番号", "100-0005", 11);
    s.field({60, 110, 800, 160}, "住所録.csv", 2, "住所", "東京都千代田区丸の内１丁目\r\n丸の内ビルディング５階", 10);
    s.field({60, 300, 620, 110}, "住所録.csv", 3, "氏名", "山田　太郎", 18, fsText, psCenter);
    s.field({700, 300, 150, 110}, "住所録.csv", 4, "敬称", "様", 18);
    s.field({560, 470, 320, 50}, "住所録.csv", 5, "現在レコード数", "1", 7, fsText, psRight);
}

// A product label: name, price as an amount in yen, JAN barcode and QR code.
void productLabel(TSample& s) {
    s.field({50, 40, 810, 70}, "商品.csv", 1, "商品名", "有機栽培　緑茶　１００ｇ", 12);
    TPriField* price = s.field({50, 120, 400, 80}, "商品.csv", 2, "価格", "1080", 16);
    price->FieldPStyle.FirstAddCheck = price->FieldPStyle.ThreeDevideCheck = true;
    price->FieldPStyle.FirstAddStr = u8("¥");
    price->FieldPStyle.LastAddCheck = true;
    price->FieldPStyle.LastAddStr = u8("（税込）");
    s.field({50, 230, 500, 290}, "商品.csv", 3, "JANコード", "4900012345006 1 0 1", 9, fsBarcode);
    s.field({620, 230, 260, 260}, "商品.csv", 4, "QRコード", "https://example.jp/#^3#^1#^4", 9, fsQRcode);
    s.field({580, 120, 300, 80}, "商品.csv", 5, "産地", "産地：静岡県", 8, fsText, psRight);
}

bool writeSamples(const QString& folder) {
    if (!QDir().mkpath(folder))
        return false;
    bool ok = true;
    auto out = [&folder](const char* name) { return QDir(folder).filePath(u8(name)); };
    {
        TSample s(tenUp(), 0, "", "");
        productLabel(s);
        ok &= s.save(out("商品ラベル_通常印刷.tda"));
    }
    {
        // An invoice per order: the order lines in a portal of 5 rows, as many pages as
        // they need, totals of the page and of the order, and the page count.
        TSample s(wholeA4(), 1, "受注.csv", "受注明細.csv");
        s.text({150, 120, 1800, 150}, "納　品　書", 24, psCenter);
        s.field({150, 350, 1000, 90}, "受注.csv", 1, "得意先名", "株式会社　さくら食品", 14);
        s.text({1150, 350, 150, 90}, "御中", 14);
        s.field({1400, 350, 550, 70}, "受注.csv", 0, "受注番号", "O-1001", 10, fsText, psRight);
        s.field({1400, 430, 550, 70}, "受注.csv", 2, "受注日", "2024/04/01", 10, fsText, psRight);
        s.text({150, 600, 800, 70}, "品名", 10);
        s.text({950, 600, 300, 70}, "数量", 10, psRight);
        s.text({1250, 600, 300, 70}, "単価", 10, psRight);
        s.text({1550, 600, 400, 70}, "金額", 10, psRight);
        s.portal({150, 680, 1800, 500}, 5, "受注明細.csv");
        s.field({170, 695, 770, 70}, "受注明細.csv", 1, "品名", "緑茶　１００ｇ", 10);
        s.field({950, 695, 300, 70}, "受注明細.csv", 2, "数量", "1", 10, fsText, psRight);
        TPriField* unit = s.field({1250, 695, 300, 70}, "受注明細.csv", 3, "単価", "1080", 10, fsText, psRight);
        unit->FieldPStyle.ThreeDevideCheck = true;
        TPriField* amount = s.field({1550, 695, 380, 70}, "受注明細.csv", 4, "金額", "1080", 10, fsText, psRight);
        amount->FieldPStyle.ThreeDevideCheck = true;
        s.text({1100, 1250, 400, 80}, "小計（このページ）", 10, psRight);
        TPriField* pageTotal =
            s.field({1550, 1250, 380, 80}, "受注明細.csv", 4, "金額", "0", 10, fsRengeTotal, psRight);
        pageTotal->FieldPStyle.ThreeDevideCheck = true;
        s.text({1100, 1350, 400, 80}, "合計", 12, psRight);
        TPriField* total = s.field({1550, 1350, 380, 80}, "受注明細.csv", 4, "金額", "0", 12, fsTotal, psRight);
        total->FieldPStyle.ThreeDevideCheck = total->FieldPStyle.FirstAddCheck = true;
        total->FieldPStyle.FirstAddStr = u8("¥");
        total->FieldPStyle.PageBltStyle = pbLast;
        s.field({1150, 2750, 350, 70}, "受注.csv", 4, "現在レコード数", "1", 9, fsText, psRight);
        s.text({1500, 2750, 100, 70}, "／", 9, psCenter);
        s.field({1600, 2750, 350, 70}, "受注.csv", 5, "対象レコード数", "1", 9);
        ok &= s.save(out("納品書_グループ印刷.tda"));
    }
    for (const auto& [type, name] : {std::pair{2, "宛名ラベル_レコード印刷.tda"}, std::pair{3, "宛名ラベル_連続印刷.tda"},
                                     std::pair{5, "宛名ラベル_レコード印刷2.tda"}}) {
        TSample s(tenUp(), type, "住所録.csv", "");
        addressLabel(s);
        ok &= s.save(out(name));
    }
    {
        TSample s(tenUp(), 3, "商品.txt", "");
        productLabel(s);
        ok &= s.save(out("商品ラベル_連続印刷.tda"));
    }
    {
        // One card per order with its first three lines and the order's total.
        TSample s(tenUp(), 4, "受注.csv", "受注明細.csv");
        s.field({40, 30, 600, 70}, "受注.csv", 1, "得意先名", "株式会社　さくら食品", 11);
        s.field({650, 30, 220, 60}, "受注.csv", 0, "受注番号", "O-1001", 8, fsText, psRight);
        s.portal({40, 120, 830, 300}, 3, "受注明細.csv");
        s.field({60, 130, 500, 80}, "受注明細.csv", 1, "品名", "緑茶　１００ｇ", 9);
        TPriField* amount = s.field({580, 130, 270, 80}, "受注明細.csv", 4, "金額", "1080", 9, fsText, psRight);
        amount->FieldPStyle.ThreeDevideCheck = true;
        s.text({300, 440, 260, 70}, "合計", 10, psRight);
        TPriField* total = s.field({580, 440, 270, 70}, "受注明細.csv", 4, "金額", "0", 10, fsTotal, psRight);
        total->FieldPStyle.ThreeDevideCheck = total->FieldPStyle.FirstAddCheck = true;
        total->FieldPStyle.FirstAddStr = u8("¥");
        ok &= s.save(out("受注カード_グループ連続印刷.tda"));
    }
    return ok;
}

// ---------------------------------------------------------------------------------------
// Disc labels and case covers. Every one carries a field for each of the wizard's six
// input boxes, by CategoryNum: 0 title, 1 subtitle, 2 date, 3 memo 1, 4 memo 2, 5 author.
// A spine repeats the title, written vertically. The artwork is one picture under the
// text, drawn here at 200 dpi so that it prints clean; outside a round label and inside
// its hub hole it is paper white, which prints nothing.

enum TBox { kTitle = 0, kSubTitle = 1, kDate = 2, kMemo1 = 3, kMemo2 = 4, kAuthor = 5 };

constexpr double kArtDpi = 200.0;

// A single label is printed over the whole printable area of its sheet, so a design that
// must come out at its true size either lies on a sheet of equal labels (two case inserts
// on A4, to cut out) or is a sheet of its own size (the printer's custom paper, as for a
// disc tray or a DVD jacket sheet).
TPriPaper ownSheet(int width, int height) {
    TPriPaper p;
    p.Portrait = 1;
    p.SheetWidth = p.LabelWidth = width;
    p.SheetHeight = p.LabelHeight = height;
    p.Columns = p.Rows = 1;
    return p;
}

// Equal labels centred on a portrait A4 sheet.
TPriPaper labelSheet(int columns, int rows, int width, int height, int gapX, int gapY) {
    TPriPaper p;
    p.Portrait = 1;
    p.SheetWidth = 2100;
    p.SheetHeight = 2970;
    p.Columns = columns;
    p.Rows = rows;
    p.LabelWidth = width;
    p.LabelHeight = height;
    p.GapX = gapX;
    p.GapY = gapY;
    p.OffsetX = (2100 - columns * width - (columns - 1) * gapX) / 2;
    p.OffsetY = (2970 - rows * height - (rows - 1) * gapY) / 2;
    return p;
}

TColor rgb(int r, int g, int b) { return fromQColor(QColor(r, g, b)); }

struct TStyle {
    const char* Font = "ＭＳ Ｐゴシック";
    int Size = 10;
    TColor Color = 0x000000;
    TSidePos Side = psCenter;
    bool Bold = false;
    bool Vertical = false;
    TLongPos Long = tlCenter;
};

// The design's picture: a painter over the page at kArtDpi, in 0.1 mm coordinates.
class TArt {
public:
    explicit TArt(int width, int height)
        : Image(qRound(width / 254.0 * kArtDpi), qRound(height / 254.0 * kArtDpi), QImage::Format_RGB32) {
        Image.fill(Qt::white);
        P.begin(&Image);
        P.setRenderHint(QPainter::Antialiasing);
        P.scale(Image.width() / double(width), Image.height() / double(height));
    }
    QImage Finish() {
        P.end();
        return Image;
    }
    // A round label: everything drawn so far is kept inside the ring between the outer
    // edge and the hub hole; outside is white again, with a hairline at both edges for
    // cutting by hand.
    void DiscMask(QPointF c, double outer, double hole) {
        QPainterPath keep;
        keep.addRect(QRectF(-10, -10, 1e5, 1e5));
        QPainterPath ring;
        ring.addEllipse(c, outer, outer);
        ring.addEllipse(c, hole, hole);
        P.setPen(Qt::NoPen);
        P.setBrush(Qt::white);
        P.drawPath(keep.subtracted(ring));
        P.setBrush(Qt::NoBrush);
        P.setPen(QPen(QColor(0xB8, 0xB8, 0xB8), 2));
        P.drawEllipse(c, outer, outer);
        P.drawEllipse(c, hole, hole);
    }
    // A fold line between panels: a fine dashed grey line across the whole height.
    void Fold(double x, double height) {
        QPen pen(QColor(0x9A, 0x9A, 0x9A), 2, Qt::DashLine);
        P.setPen(pen);
        P.drawLine(QPointF(x, 0), QPointF(x, height));
    }
    QImage Image;
    QPainter P;
};

void bokeh(QPainter& p, QRectF area, int count, QColor colour, double minR, double maxR, quint32 seed) {
    QRandomGenerator rng(seed);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        const double r = minR + rng.generateDouble() * (maxR - minR);
        const QPointF c(area.left() + rng.generateDouble() * area.width(), area.top() + rng.generateDouble() * area.height());
        QColor fill = colour;
        fill.setAlphaF(0.10 + 0.25 * rng.generateDouble());
        p.setBrush(fill);
        p.drawEllipse(c, r, r);
    }
}

struct TDesign : TSample {
    TDesign(const TPriPaper& paper) : TSample(paper, 0, "", "") {}

    void art(const QImage& picture) {
        auto image = std::make_unique<TPriImage>();
        image->BaseBmp = image->BltBmp = picture;
        image->ImageType = imJpg;
        image->Stretch = true;
        image->Proportional = false;
        image->LockCheck = true; // the artwork stays put while the text is moved about
        place(std::move(image), QRect(0, 0, Paper.PageWidth(), Paper.PageHeight()));
    }

    void label(QRect mm, const char* text, const TStyle& st) {
        auto l = std::make_unique<TPriLabel>();
        style(*l, st);
        l->SetDataString(u8(text));
        place(std::move(l), mm);
    }

    // A field one of the six input boxes fills; `sample` is what it shows until then.
    void input(QRect mm, TBox box, const char* sample, const TStyle& st) {
        auto f = std::make_unique<TPriField>();
        style(*f, st);
        f->CategoryNum = box;
        f->SetCategoryName(u8(sample));
        f->DirectString = u8(sample);
        f->FieldState = fsText;
        place(std::move(f), mm);
    }

private:
    static void style(TPriLabel& l, const TStyle& st) {
        l.FontName = u8(st.Font);
        l.SameFSize = st.Size;
        l.FontColor = st.Color;
        l.FontStyle = st.Bold ? fsBold : 0;
        l.SidePos = st.Side;
        l.LongPos = st.Long;
        l.FontAngle = st.Vertical ? faLong : faSide;
        l.TransParent = true;
        l.KinsokuCheck = true;
    }
};

const char* const kMincho = "ＭＳ Ｐ明朝";
const char* const kMinchoFixed = "ＭＳ 明朝"; // even columns for upright spine titles
const char* const kGothic = "ＭＳ ゴシック";
const char* const kPGothic = "ＭＳ Ｐゴシック";

// The six fields of a round label of diameter `outer` (0.1 mm) around its hub hole:
// title and subtitle above the hole, the date beside it, memos and author below.
void discFields(TDesign& d, int outer, int hole, TColor ink, TColor accent, const char* title, const char* subtitle,
                const char* date, const char* memo1, const char* memo2, const char* author, const char* font,
                TColor side) {
    const int c = outer / 2;
    const int s = outer; // proportions are taken from the 117 mm label
    auto at = [s](int v) { return v * s / 1170; };
    d.input({c - at(370), at(140), at(740), at(150)}, kTitle, title, {font, 20 * s / 1170, ink, psCenter, true});
    d.input({c - at(330), at(300), at(660), at(80)}, kSubTitle, subtitle, {font, 11 * s / 1170, accent});
    // Beside the hole the picture is at its lightest: the side texts take their own ink.
    d.input({c - hole / 2 - at(330), c - at(35), at(300), at(70)}, kDate, date,
            {kPGothic, 10 * s / 1170, side, psRight, true});
    d.input({c + hole / 2 + at(40), c - at(35), at(300), at(70)}, kMemo1, memo1,
            {kPGothic, 10 * s / 1170, side, psLeft, true});
    d.input({c - at(320), c + hole / 2 + at(60), at(640), at(70)}, kMemo2, memo2, {kPGothic, 10 * s / 1170, ink, psCenter, true});
    d.input({c - at(260), c + hole / 2 + at(150), at(520), at(80)}, kAuthor, author,
            {font, 11 * s / 1170, accent, psCenter, true});
}

// 12 cm CD/DVD label, two on an A4 sheet: 117 mm outer, 41 mm hub hole. Summer sea.
bool discA4Two(const QString& path) {
    const int outer = 1170, hole = 410;
    TDesign d(labelSheet(1, 2, outer, outer, 0, 200));
    TArt a(outer, outer);
    const QPointF c(outer / 2.0, outer / 2.0);
    QLinearGradient sky(0, 0, 0, outer);
    sky.setColorAt(0.0, QColor(0x1E, 0x6F, 0xC8));
    sky.setColorAt(0.55, QColor(0x7F, 0xC8, 0xF0));
    sky.setColorAt(0.56, QColor(0x2A, 0x9D, 0xC4));
    sky.setColorAt(1.0, QColor(0x0B, 0x4F, 0x86));
    a.P.fillRect(QRectF(0, 0, outer, outer), sky);
    // The sun low over the sea, and its glitter.
    QRadialGradient sun(QPointF(930, 640), 170);
    sun.setColorAt(0, QColor(255, 250, 220, 255));
    sun.setColorAt(0.3, QColor(255, 230, 150, 200));
    sun.setColorAt(1, QColor(255, 230, 150, 0));
    a.P.setPen(Qt::NoPen);
    a.P.setBrush(sun);
    a.P.drawEllipse(QPointF(930, 640), 170, 170);
    QRandomGenerator rng(7);
    a.P.setBrush(QColor(255, 255, 255, 110));
    for (int i = 0; i < 60; ++i) {
        const double y = 660 + rng.generateDouble() * 200, x = 650 + rng.generateDouble() * 500;
        a.P.drawRoundedRect(QRectF(x, y, 20 + rng.generateDouble() * 50, 4), 2, 2);
    }
    // Waves along the shore.
    for (int k = 0; k < 3; ++k) {
        QPainterPath wave;
        const double y0 = 800 + k * 110;
        wave.moveTo(0, y0);
        for (int x = 0; x <= outer; x += 10)
            wave.lineTo(x, y0 + 22 * std::sin((x + k * 90) / 75.0));
        wave.lineTo(outer, outer);
        wave.lineTo(0, outer);
        wave.closeSubpath();
        a.P.setBrush(QColor(0x06, 0x3A, 0x6B, 45 + 20 * k));
        a.P.drawPath(wave);
    }
    bokeh(a.P, QRectF(0, 0, outer, 500), 25, Qt::white, 10, 40, 3);
    a.DiscMask(c, outer / 2.0 - 1, hole / 2.0);
    d.art(a.Finish());
    discFields(d, outer, hole, rgb(255, 255, 255), rgb(255, 244, 200), "夏の思い出", "家族旅行・石垣島", "2024.8",
               "DISC 1", "写真・動画", "山田 太郎", kMincho, rgb(0x0B, 0x3A, 0x6E));
    return d.save(path);
}

// A printable disc (ink-jet printable face) of 12 cm: printed from 118 mm down to a 22 mm
// hub, on the printer's disc tray. Piano recital, navy and gold.
bool printableDisc(const QString& path) {
    const int side = 1200, outer = 1180, hole = 220;
    TDesign d(ownSheet(side, side));
    TArt a(side, side);
    const QPointF c(side / 2.0, side / 2.0);
    QRadialGradient night(c, outer / 2.0);
    night.setColorAt(0.0, QColor(0x33, 0x3F, 0x7A));
    night.setColorAt(1.0, QColor(0x0E, 0x14, 0x33));
    a.P.setPen(Qt::NoPen);
    a.P.setBrush(night);
    a.P.drawEllipse(c, outer / 2.0, outer / 2.0);
    // Gold rings like grooves, and scattered notes of light.
    for (int i = 0; i < 6; ++i) {
        QColor gold(0xE8, 0xC5, 0x6A);
        gold.setAlpha(200 - i * 25);
        a.P.setPen(QPen(gold, i == 0 ? 6 : 2));
        a.P.setBrush(Qt::NoBrush);
        const double r = outer / 2.0 - 25 - i * 14;
        a.P.drawEllipse(c, r, r);
    }
    bokeh(a.P, QRectF(100, 100, 1000, 1000), 40, QColor(0xFF, 0xE2, 0x9A), 6, 22, 11);
    // Keys of a piano across the lower half.
    const double keysTop = 760, keysBottom = 900;
    for (int k = 0; k < 22; ++k) {
        const double x = 230 + k * 34;
        a.P.setPen(QPen(QColor(0x0E, 0x14, 0x33), 2));
        a.P.setBrush(QColor(0xF6, 0xF1, 0xE4));
        a.P.drawRect(QRectF(x, keysTop, 34, keysBottom - keysTop));
    }
    for (int k = 0; k < 21; ++k) {
        if (k % 7 == 2 || k % 7 == 6)
            continue;
        a.P.setPen(Qt::NoPen);
        a.P.setBrush(QColor(0x10, 0x10, 0x18));
        a.P.drawRect(QRectF(230 + k * 34 + 23, keysTop, 22, 85));
    }
    a.DiscMask(c, outer / 2.0, hole / 2.0);
    d.art(a.Finish());
    const int o = (side - outer) / 2;
    const TColor gold = rgb(0xF2, 0xD4, 0x86), white = rgb(255, 255, 255);
    d.input({o + 220, o + 150, 740, 150}, kTitle, "ピアノ発表会", {kMincho, 22, gold, psCenter, true});
    d.input({o + 250, o + 310, 680, 80}, kSubTitle, "第１２回　さくら音楽教室", {kMincho, 11, white});
    d.input({o + 140, o + 520, 290, 70}, kDate, "2024年3月20日", {kPGothic, 9, white, psRight});
    d.input({o + 750, o + 520, 290, 70}, kMemo1, "市民ホール", {kPGothic, 9, white, psLeft});
    d.input({o + 290, o + 930, 600, 70}, kMemo2, "演奏曲目は裏面をご覧ください", {kPGothic, 8, white});
    d.input({o + 340, o + 1010, 500, 70}, kAuthor, "録音：佐藤 花子", {kMincho, 9, gold});
    return d.save(path);
}

// 8 cm disc labels, six on an A4 sheet: 78 mm outer, 22 mm hub hole. Fresh green.
bool disc8cm(const QString& path) {
    const int outer = 780, hole = 220;
    TDesign d(labelSheet(2, 3, outer, outer, 200, 150));
    TArt a(outer, outer);
    const QPointF c(outer / 2.0, outer / 2.0);
    QLinearGradient g(0, 0, outer, outer);
    g.setColorAt(0, QColor(0xC8, 0xF0, 0x9A));
    g.setColorAt(1, QColor(0x2E, 0x9E, 0x5B));
    a.P.fillRect(QRectF(0, 0, outer, outer), g);
    // Leaves fanned round the hub.
    for (int i = 0; i < 12; ++i) {
        a.P.save();
        a.P.translate(c);
        a.P.rotate(i * 30);
        QPainterPath leaf;
        leaf.moveTo(0, -150);
        leaf.quadTo(60, -260, 0, -380);
        leaf.quadTo(-60, -260, 0, -150);
        a.P.setPen(Qt::NoPen);
        a.P.setBrush(QColor(255, 255, 255, i % 2 ? 55 : 35));
        a.P.drawPath(leaf);
        a.P.restore();
    }
    a.DiscMask(c, outer / 2.0 - 1, hole / 2.0);
    d.art(a.Finish());
    const TColor ink = rgb(0x14, 0x4D, 0x2A), deep = rgb(0x0B, 0x33, 0x1B);
    d.input({150, 95, 480, 105}, kTitle, "はじめての木工", {kPGothic, 15, deep, psCenter, true});
    d.input({160, 210, 460, 60}, kSubTitle, "作業の記録", {kPGothic, 8, ink});
    d.input({40, 355, 230, 60}, kDate, "2024.5.3", {kPGothic, 7, deep, psRight});
    d.input({510, 355, 230, 60}, kMemo1, "Vol.1", {kPGothic, 7, deep, psLeft});
    d.input({180, 520, 420, 55}, kMemo2, "本棚を作る", {kPGothic, 7, deep});
    d.input({220, 585, 340, 55}, kAuthor, "鈴木 一郎", {kPGothic, 7, ink});
    return d.save(path);
}

// The painting of a wide cover, shared by the case covers: a sunset over hills, the
// panel borders as fold lines.
QImage sunsetArt(int width, int height, const std::vector<int>& folds, quint32 seed) {
    TArt a(width, height);
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0.0, QColor(0x2B, 0x1E, 0x5C));
    sky.setColorAt(0.45, QColor(0xC9, 0x4B, 0x6A));
    sky.setColorAt(0.75, QColor(0xF7, 0xA4, 0x5B));
    sky.setColorAt(1.0, QColor(0xFD, 0xE3, 0xA7));
    a.P.fillRect(QRectF(0, 0, width, height), sky);
    bokeh(a.P, QRectF(0, 0, width, height * 0.5), width / 40, Qt::white, 3, 10, seed);
    QRandomGenerator rng(seed);
    for (int layer = 0; layer < 3; ++layer) {
        QPainterPath hills;
        const double base = height * (0.70 + 0.09 * layer);
        hills.moveTo(0, height);
        const double phase = rng.generateDouble() * 6;
        for (int x = 0; x <= width; x += 20)
            hills.lineTo(x, base - height * 0.06 * std::sin(x / (width / (3.0 + layer)) * 3.14159 + phase));
        hills.lineTo(width, height);
        hills.closeSubpath();
        a.P.setPen(Qt::NoPen);
        a.P.setBrush(QColor(0x3A - layer * 12, 0x1C, 0x4E - layer * 10, 170 + layer * 40));
        a.P.drawPath(hills);
    }
    for (int x : folds)
        a.Fold(x, height);
    return a.Finish();
}

// A square jewel-case front (120 × 120 mm) or its 121 mm booklet variant, two on A4.
bool caseFront(const QString& path, int width) {
    const int height = 1200;
    TDesign d(labelSheet(1, 2, width, height, 0, 200));
    TArt a(width, height);
    QLinearGradient g(0, 0, width, height);
    g.setColorAt(0, QColor(0xFF, 0xF4, 0xE6));
    g.setColorAt(1, QColor(0xF9, 0xCF, 0xC2));
    a.P.fillRect(QRectF(0, 0, width, height), g);
    // Circles rising from the lower right, like bubbles of sound.
    const QColor tones[] = {QColor(0xE8, 0x6A, 0x5C), QColor(0xF2, 0xA1, 0x4B), QColor(0x6C, 0x9A, 0xD8)};
    QRandomGenerator rng(width);
    a.P.setPen(Qt::NoPen);
    for (int i = 0; i < 28; ++i) {
        QColor t = tones[i % 3];
        t.setAlpha(60 + rng.bounded(120));
        a.P.setBrush(t);
        const double r = 20 + rng.generateDouble() * 140;
        a.P.drawEllipse(QPointF(width * (0.35 + 0.65 * rng.generateDouble()), height * (0.45 + 0.55 * rng.generateDouble())),
                        r, r);
    }
    a.P.setBrush(QColor(0x3B, 0x2A, 0x4A));
    a.P.drawRect(QRectF(90, 420, 6, 260));
    d.art(a.Finish());
    const TColor ink = rgb(0x3B, 0x2A, 0x4A), accent = rgb(0xC0, 0x3E, 0x4E);
    d.input({120, 400, width - 240, 170}, kTitle, "はじまりの歌", {kMincho, 30, ink, psLeft, true});
    d.input({120, 580, width - 240, 90}, kSubTitle, "Acoustic Session", {kMincho, 14, accent, psLeft});
    d.input({90, 90, 500, 70}, kDate, "2024年 春", {kPGothic, 10, ink, psLeft});
    d.input({width - 590, 90, 500, 70}, kMemo1, "LIVE RECORDING", {kPGothic, 9, ink, psRight});
    d.input({90, height - 240, 600, 70}, kMemo2, "全１２曲収録", {kPGothic, 10, ink, psLeft});
    d.input({90, height - 160, 600, 80}, kAuthor, "ひだまりトリオ", {kMincho, 13, ink, psLeft, true});
    return d.save(path);
}

// The back inlay of a jewel case, two on A4: 151 × 118 mm, the tray card of 138 mm between two 6.5 mm
// spines that carry the title upright.
bool caseBack(const QString& path) {
    const int width = 1510, height = 1180, spine = 65;
    TDesign d(labelSheet(1, 2, width, height, 0, 200));
    TArt a(width, height);
    a.P.fillRect(QRectF(0, 0, width, height), QColor(0xFF, 0xF8, 0xEE));
    QLinearGradient band(0, 0, 0, height);
    band.setColorAt(0, QColor(0xE8, 0x6A, 0x5C));
    band.setColorAt(1, QColor(0x6C, 0x4A, 0x8A));
    a.P.fillRect(QRectF(0, 0, spine, height), band);
    a.P.fillRect(QRectF(width - spine, 0, spine, height), band);
    a.P.setPen(Qt::NoPen);
    QRandomGenerator rng(5);
    for (int i = 0; i < 16; ++i) {
        QColor t = i % 2 ? QColor(0xF2, 0xA1, 0x4B, 70) : QColor(0x6C, 0x9A, 0xD8, 60);
        a.P.setBrush(t);
        const double r = 20 + rng.generateDouble() * 90;
        a.P.drawEllipse(QPointF(spine + 900 + rng.generateDouble() * 500, 700 + rng.generateDouble() * 450), r, r);
    }
    // A ruled panel for the track list.
    a.P.setBrush(QColor(255, 255, 255, 200));
    a.P.drawRoundedRect(QRectF(spine + 80, 230, 840, 760), 20, 20);
    a.P.setPen(QPen(QColor(0xE8, 0x6A, 0x5C), 3));
    a.P.drawLine(QPointF(spine + 110, 305), QPointF(spine + 890, 305));
    a.Fold(spine, height);
    a.Fold(width - spine, height);
    d.art(a.Finish());
    const TColor ink = rgb(0x3B, 0x2A, 0x4A), white = rgb(255, 255, 255);
    // The spines: title upright in both, read from the top as on a shelf; a title of
    // twenty characters fits its column.
    d.input({5, 40, spine - 10, 870}, kTitle, "はじまりの歌", {kMinchoFixed, 11, white, psLeft, true, true, tlTop});
    d.input({width - spine + 5, 40, spine - 10, 870}, kTitle, "はじまりの歌",
            {kMinchoFixed, 11, white, psLeft, true, true, tlTop});
    d.input({5, 925, spine - 10, 240}, kAuthor, "ひだまりトリオ", {kGothic, 8, white, psLeft, false, true, tlBottom});
    d.input({width - spine + 5, 925, spine - 10, 240}, kAuthor, "ひだまりトリオ",
            {kGothic, 8, white, psLeft, false, true, tlBottom});
    d.input({spine + 80, 70, 900, 110}, kSubTitle, "Acoustic Session", {kMincho, 16, ink, psLeft, true});
    d.label({spine + 110, 235, 780, 65}, "収録曲", {kPGothic, 10, rgb(0xC0, 0x3E, 0x4E), psLeft, true});
    d.input({spine + 110, 310, 780, 360}, kMemo1,
            "１．はじまりの歌\r\n２．春の坂道\r\n３．ひだまり\r\n４．風のたより\r\n５．夕暮れワルツ",
            {kPGothic, 11, ink, psLeft, false, false, tlTop});
    d.input({spine + 110, 680, 780, 300}, kMemo2, "６．雨あがり\r\n７．ふたりの窓\r\n８．さよならの前に",
            {kPGothic, 11, ink, psLeft, false, false, tlTop});
    d.input({spine + 1000, 1040, 380, 70}, kDate, "2024年4月", {kPGothic, 9, ink, psRight});
    return d.save(path);
}

// A DVD case cover wrapped round the case: back, spine, front. The tall case is
// 273 × 183 mm with a 14 mm spine; the slim one 7 mm narrower with a 7 mm spine.
bool dvdCover(const QString& path, int width, int spine, const char* title, const char* subtitle, const char* date,
              const char* memo1, const char* memo2, const char* author, quint32 seed) {
    const int height = 1830, panel = (width - spine) / 2;
    TDesign d(ownSheet(width, height));
    d.art(sunsetArt(width, height, {panel, panel + spine}, seed));
    const TColor white = rgb(255, 255, 255), cream = rgb(0xFF, 0xEE, 0xC8);
    const int front = panel + spine;
    // Front: title high, subtitle, author low.
    d.input({front + 80, 240, panel - 160, 280}, kTitle, title, {kMincho, 54, white, psCenter, true});
    d.input({front + 80, 540, panel - 160, 120}, kSubTitle, subtitle, {kMincho, 18, cream, psCenter, true});
    d.input({front + 80, 1600, panel - 160, 120}, kAuthor, author, {kMincho, 16, white, psCenter, true});
    // Spine: the title upright, the date at its foot; a title of twenty characters fits.
    const bool tall = spine >= 100; // a slim spine has room for the title only
    d.input({panel + 5, 100, spine - 10, tall ? 1130 : 1630}, kTitle, title,
            {kMinchoFixed, tall ? 15 : 16, white, psLeft, true, true, tlTop});
    if (tall)
        d.input({panel + 5, 1260, spine - 10, 540}, kDate, date, {kGothic, 11, cream, psLeft, false, true, tlBottom});
    // Back: the memo lines as the contents, the date.
    d.label({120, 240, panel - 240, 110}, "内容", {kPGothic, 16, cream, psLeft, true});
    d.input({120, 380, panel - 240, 560}, kMemo1, memo1, {kPGothic, 15, white, psLeft, false, false, tlTop});
    d.input({120, 960, panel - 240, 160}, kMemo2, memo2, {kPGothic, 14, cream, psLeft, true, false, tlTop});
    d.input({120, 1600, panel - 240, 120}, kDate, date, {kPGothic, 14, cream, psLeft, true});
    return d.save(path);
}

bool writeDiscs(const QString& folder) {
    if (!QDir().mkpath(folder))
        return false;
    auto out = [&folder](const char* name) { return QDir(folder).filePath(u8(name)); };
    bool ok = discA4Two(out("CD・DVDラベル_12cm_A4二面.tda"));
    ok &= printableDisc(out("プリンタブルディスク_12cm.tda"));
    ok &= disc8cm(out("CDラベル_8cm_A4六面.tda"));
    return ok;
}

bool writeCovers(const QString& folder) {
    if (!QDir().mkpath(folder))
        return false;
    auto out = [&folder](const char* name) { return QDir(folder).filePath(u8(name)); };
    bool ok = caseFront(out("CDケース_表紙_120x120.tda"), 1200);
    ok &= caseFront(out("CDケース_ブックレット表紙_121x120.tda"), 1210);
    ok &= caseBack(out("CDケース_裏表紙_151x118.tda"));
    ok &= dvdCover(out("DVDトールケース_273x183.tda"), 2730, 140, "運動会", "かけっこ・玉入れ・ダンス",
                   "2024年10月12日", "１．開会式\r\n２．かけっこ\r\n３．玉入れ\r\n４．親子ダンス\r\n５．リレー",
                   "ひまわり幼稚園", "撮影：パパ", 21);
    ok &= dvdCover(out("DVDスリムケース_266x183.tda"), 2660, 70, "卒業記念", "思い出のアルバム", "2025年3月",
                   "１．入学式\r\n２．遠足\r\n３．文化祭\r\n４．卒業式", "３年２組のみんなへ", "担任　田中", 33);
    return ok;
}

int runSamples(const QStringList& args) {
    if (args.size() != 1 && args.size() != 3) {
        std::fputs("usage: sorvela-tool samples FOLDER [DISC_FOLDER COVER_FOLDER]\n", stderr);
        return 2;
    }
    bool ok = writeSamples(args.front());
    if (args.size() == 3) {
        ok &= writeDiscs(args[1]);
        ok &= writeCovers(args[2]);
    }
    return ok ? 0 : 1;
}

} // namespace

SORVELA_TOOL_COMMAND(samples, "samples", "FOLDER [DISC_FOLDER COVER_FOLDER]  (writes the shipped templates)", runSamples);
