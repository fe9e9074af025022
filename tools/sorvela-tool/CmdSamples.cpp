// sorvela-tool samples FOLDER: writes the sample merge templates, one per print type, over
// the shipped field definition and record files. The build runs it to fill
// Template/Sample; the objects are laid out first, so every thumbnail shows the page.
#include "ToolCommand.h"

#include "objects/PriField.h"
#include "objects/PriLabel.h"
#include "objects/PriPortal.h"
#include "store/PriData.h"
#include "store/PriPaper.h"
#include "store/TemplateWriter.h"

#include <QDir>
#include <QImage>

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

int runSamples(const QStringList& args) {
    if (args.size() != 1) {
        std::fputs("usage: sorvela-tool samples FOLDER\n", stderr);
        return 2;
    }
    return writeSamples(args.front()) ? 0 : 1;
}

} // namespace

SORVELA_TOOL_COMMAND(samples, "samples", "FOLDER  (writes the sample merge templates)", runSamples);
