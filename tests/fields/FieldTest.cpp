/*
 * Pins down how TPriField formats, merges, draws and prints values. A table of cases and a random
 * property check cover TFieldPlusStyle::FormatValue. The FieldOnPage fixture places fields in Mm
 * units on a 400×300 screen at 96 dpi and checks what they show under merge values, display modes
 * and the layout frame. FieldPrint prints into a 300 dpi image and checks barcodes and QR codes by
 * reading them back with ZbarRead, and pictures by counting dark pixels. SymbolMissing is checked
 * alongside to flag values that could not be drawn.
 */
#include "ZbarReader.h"
#include "merge/MergeValues.h"
#include "objects/PriField.h"
#include "support/TestSupport.h"
#include "io/Cp932.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <random>

namespace {

QString u8(const char* s) { return QString::fromUtf8(s); }

QImage blank(int w, int h, int dpi = 96) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    // Dots per metre are dpi / 0.0254; 96 dpi gives 3779.5, rounded to 3780.
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    return image;
}

// Counts pixels with a grey level below 128. The loops use <= because QRect's right() and bottom()
// are inclusive.
int darkPixels(const QImage& image, const QRect& area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += qGray(image.pixel(x, y)) < 128;
    return n;
}

// ---- number formatting

struct FormatCase {
    const char* name;
    const char* text;
    int number, count;
    // Optional; nullptr keeps the default style, which returns the text unchanged.
    void (*setup)(TFieldPlusStyle&);
    const char* expected;
};

class FormatValue : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatValue, FormatsAsTheStyleSays) {
    const FormatCase& c = GetParam();
    TFieldPlusStyle style;
    if (c.setup)
        c.setup(style);
    EXPECT_EQ(style.FormatValue(u8(c.text), c.number, c.count), u8(c.expected));
}

// Fractions are cut, not rounded: 12.3456 → 12.34. Shorter fractions stay short unless
// DecimalZeroAddCheck pads them. Decimalcount 40 still yields nine zeros. With DecimalDeleteCheck,
// 1234.50 groups its integer part to 1,234 and then appends 50 without the point. pbFirst hides
// every page but the first and pbLast every page but the last, showing ***** or PageBltStr
// instead, but a count of one always shows.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatValue,
    ::testing::Values(
        FormatCase{"defaults_leave_the_text", "1234567", 1, 1, nullptr, "1234567"},
        FormatCase{"yen_grouped_suffix", "1234567", 1, 1,
                   [](TFieldPlusStyle& s) { s.FirstAddCheck = s.LastAddCheck = s.ThreeDevideCheck = true; },
                   "\\1,234,567-"},
        FormatCase{"two_decimals_added", "12", 1, 1,
                   [](TFieldPlusStyle& s) { s.DecimalCheck = true; s.Decimalcount = 2; }, "12.00"},
        FormatCase{"fraction_cut", "12.3456", 1, 1,
                   [](TFieldPlusStyle& s) { s.DecimalCheck = true; s.Decimalcount = 2; }, "12.34"},
        FormatCase{"short_fraction_kept", "12.3", 1, 1,
                   [](TFieldPlusStyle& s) { s.DecimalCheck = true; s.Decimalcount = 2; }, "12.3"},
        FormatCase{"short_fraction_padded", "12.3", 1, 1,
                   [](TFieldPlusStyle& s) { s.DecimalCheck = s.DecimalZeroAddCheck = true; s.Decimalcount = 2; },
                   "12.30"},
        FormatCase{"trailing_point_dropped", "12.", 1, 1,
                   [](TFieldPlusStyle& s) { s.DecimalCheck = true; s.Decimalcount = 2; }, "12"},
        FormatCase{"at_most_nine_zeros", "5", 1, 1,
                   [](TFieldPlusStyle& s) { s.DecimalCheck = true; s.Decimalcount = 40; }, "5.000000000"},
        FormatCase{"empty_gets_no_decimals", "", 1, 1,
                   [](TFieldPlusStyle& s) { s.DecimalCheck = true; s.Decimalcount = 2; }, ""},
        FormatCase{"minus_triangle_grouped", "-1234", 1, 1,
                   [](TFieldPlusStyle& s) { s.MinusCheck = s.ThreeDevideCheck = true; }, "▲1,234"},
        FormatCase{"grouping_keeps_fraction", "-1234567.891", 1, 1,
                   [](TFieldPlusStyle& s) { s.ThreeDevideCheck = true; }, "-1,234,567.891"},
        FormatCase{"three_digits_not_grouped", "-123", 1, 1,
                   [](TFieldPlusStyle& s) { s.ThreeDevideCheck = true; }, "-123"},
        FormatCase{"points_deleted", "1234.50", 1, 1,
                   [](TFieldPlusStyle& s) { s.DecimalDeleteCheck = s.ThreeDevideCheck = true; }, "1,23450"},
        FormatCase{"first_page_shows", "9", 1, 3, [](TFieldPlusStyle& s) { s.PageBltStyle = pbFirst; }, "9"},
        FormatCase{"first_style_hides_page_2", "9", 2, 3, [](TFieldPlusStyle& s) { s.PageBltStyle = pbFirst; },
                   "*****"},
        FormatCase{"first_style_one_page", "9", 2, 1, [](TFieldPlusStyle& s) { s.PageBltStyle = pbFirst; }, "9"},
        FormatCase{"last_style_hides_page_1", "9", 1, 3, [](TFieldPlusStyle& s) { s.PageBltStyle = pbLast; },
                   "*****"},
        FormatCase{"last_style_shows_last", "9", 3, 3, [](TFieldPlusStyle& s) { s.PageBltStyle = pbLast; }, "9"},
        FormatCase{"own_hidden_text", "9", 1, 2,
                   [](TFieldPlusStyle& s) { s.PageBltStyle = pbLast; s.PageBltStr = u8("以下次頁"); }, "以下次頁"}),
    [](const auto& info) { return std::string(info.param.name); });

// Grouped and decorated amounts read like the locale's own grouping of the same integer.
TEST(FormatValueProperty, GroupingMatchesTheCLocaleForRandomAmounts) {
    // A fixed seed makes the 2000 amounts the same on every run.
    std::mt19937_64 random(20240611);
    TFieldPlusStyle style;
    style.ThreeDevideCheck = style.MinusCheck = true;
    QLocale c = QLocale::c();
    // The C locale omits group separators by default; clearing the options turns grouping on so it
    // can serve as the reference.
    c.setNumberOptions(QLocale::DefaultNumberOptions);
    for (int i = 0; i < 2000; ++i) {
        // v starts below 10^16 and is divided by 10 (16 − digits) times. With digits 3 that is 13
        // divisions, leaving a value below 1000; digits 0 leaves 0.
        const int digits = static_cast<int>(random() % 16);
        qint64 v = static_cast<qint64>(random() % 10000000000000000ULL);
        for (int d = digits; d < 16; ++d)
            v /= 10;
        if (random() % 2)
            v = -v;
        QString expected = c.toString(v);
        // MinusCheck shows negatives with ▲ in place of the locale's leading minus sign.
        if (v < 0)
            expected.replace(0, 1, u8("▲"));
        ASSERT_EQ(style.FormatValue(QString::number(v), 1, 1), expected) << v;
    }
}

// ---- merged values, modes and glyphs

class FieldOnPage : public ::testing::Test {
protected:
    static constexpr int kInch = 96;
    const QPoint mPage{400, 300};
    QImage mDisplay = blank(400, 300);

    // Sets the field's Mm geometry, converts it to screen pixels for mPage at kInch, and has it
    // draw onto mDisplay. The fixture must therefore outlive the field.
    std::unique_ptr<TPriField> field(const char* name, QRect mm = {100, 100, 800, 200}) {
        auto f = std::make_unique<TPriField>();
        f->FontName = u8("ＭＳ ゴシック");
        f->SameFSize = 12;
        f->MmLeft = mm.x();
        f->MmTop = mm.y();
        f->MmWidth = mm.width();
        f->MmHeight = mm.height();
        f->BackImage = &mDisplay;
        f->SetCategoryName(u8(name));
        f->MmToScreen(mPage, kInch);
        return f;
    }
};

// The names 現在レコード数 and 対象レコード数 show the record number and count given to SetMergeValue (2 and 5).
// The style's prefix, grouping and page hiding do not change that, for each of the three states.
// The plain field shows ***** on record 2 under pbFirst, and \12,345 on record 1.
TEST_F(FieldOnPage, CountersShowNumberAndCountWhateverTheStyle) {
    for (TFieldState state : {fsText, fsTotal, fsRengeTotal}) {
        auto current = field("現在レコード数");
        auto target = field("対象レコード数");
        auto plain = field("金額");
        for (TPriField* f : {current.get(), target.get(), plain.get()}) {
            f->FieldState = state;
            f->FieldPStyle.FirstAddCheck = f->FieldPStyle.ThreeDevideCheck = true;
            f->FieldPStyle.PageBltStyle = pbFirst;
            f->SetMergeValue(u8("12345"), 2, 5);
        }
        EXPECT_EQ(current->DataString(), u8("2"));
        EXPECT_EQ(target->DataString(), u8("5"));
        EXPECT_EQ(plain->DataString(), u8("*****"));
        plain->SetMergeValue(u8("12345"), 1, 5);
        EXPECT_EQ(plain->DataString(), u8("\\12,345"));
    }
    // Pictures, barcodes and QR codes take the value as it stands.
    auto code = field("対象レコード数");
    code->FieldState = fsBarcode;
    code->FieldPStyle.ThreeDevideCheck = true;
    code->SetMergeValue(u8("4901234567894 1 0 1"), 2, 5);
    EXPECT_EQ(code->DataString(), u8("4901234567894 1 0 1"));
}

// A new field shows its category name. Browse shows DirectString. Text typed with SetEditorText
// stays on show in preview and is stored into DirectString when the field returns to layout.
TEST_F(FieldOnPage, ModesShowNameTypedTextAndKeepWhatWasTyped) {
    auto f = field("氏名");
    f->DirectString = u8("山田");
    EXPECT_EQ(f->DataString(), u8("氏名"));
    f->SetBltmode(bmBrowse);
    EXPECT_EQ(f->DataString(), u8("山田"));
    f->SetEditorText(u8("佐藤"));
    // Input mode to preview keeps the typed text on show.
    f->SetBltmode(bmPreview);
    EXPECT_EQ(f->DataString(), u8("佐藤"));
    f->SetBltmode(bmLayout);
    EXPECT_EQ(f->DataString(), u8("氏名"));
    EXPECT_EQ(f->DirectString, u8("佐藤"));
    EXPECT_EQ(f->Bltmode(), bmLayout);
    // A field that leaves the layout for a non-input mode shows DirectString.
    f->SetBltmode(bmPrint);
    EXPECT_EQ(f->DataString(), u8("佐藤"));
}

// The test expects the guard to restore the glyphs and lines when it leaves scope. ApplyMerge's
// third argument shifts only DrawY, by 40 here, leaving Y alone. A value whose last member is true
// makes the field show DirectString instead.
TEST_F(FieldOnPage, MergePrintLeavesTheGlyphsAsTheyWere) {
    auto f = field("氏名");
    const std::vector<TBltPos> before = f->Glyphs;
    const QStringList linesBefore = f->BltStrings;
    {
        std::vector<TPriBase*> objects{f.get()};
        TMergeGlyphGuard guard(objects);
        TMergeValue v{u8("山田太郎"), 1, 1, false};
        f->ApplyMerge(v, kInch);
        EXPECT_EQ(f->DataString(), u8("山田太郎"));
        const std::vector<TBltPos> merged = f->Glyphs;
        f->ApplyMerge(v, kInch, 40);
        ASSERT_EQ(f->Glyphs.size(), merged.size());
        for (size_t i = 0; i < merged.size(); ++i) {
            EXPECT_EQ(f->Glyphs[i].DrawY, merged[i].DrawY + 40);
            EXPECT_EQ(f->Glyphs[i].Y, merged[i].Y);
        }
        f->DirectString = u8("見本");
        f->ApplyMerge(TMergeValue{u8("x"), 1, 1, true}, kInch);
        EXPECT_EQ(f->DataString(), u8("見本"));
    }
    EXPECT_EQ(f->Glyphs, before);
    EXPECT_EQ(f->BltStrings, linesBefore);
    EXPECT_EQ(f->DataString(), u8("氏名"));
}

TEST_F(FieldOnPage, LayoutFrameShowsUnlessJetPrint) {
    auto f = field("");
    f->TransParent = false;
    f->Color = clr::clWhite;
    const QRect box(f->Left, f->Top, f->Width, f->Height);
    auto frameInk = [&](TBltMode mode, TFieldMode fieldMode) {
        f->FieldMode = fieldMode;
        QImage image = blank(400, 300);
        QPainter p(&image);
        f->FillBack(p, f->BoundsRect(), mode);
        p.end();
        return darkPixels(image, box);
    };
    // A one-pixel outline of a w×h box counts each corner once: 2·(w+h) − 4, so a 10×5 box gives
    // 26. Neither jet-print mode nor print mode draws a frame.
    EXPECT_EQ(frameInk(bmLayout, fmSubMode), 2 * (box.width() + box.height()) - 4);
    EXPECT_EQ(frameInk(bmLayout, fmJetPrint), 0);
    EXPECT_EQ(frameInk(bmPrint, fmSubMode), 0);
}

// ---- picture states in print

class FieldPrint : public FieldOnPage {
protected:
    QTemporaryDir mHome;
    // A private home, so relative values such as pictures/logo.png resolve inside this temporary
    // folder.
    testing_support::ScopedEnv mEnv{"SORVELA_HOME", mHome.path().toUtf8()};

    // Prints `value` as `state` into a 600 × 400 area of a 300 dpi page.
    QImage print(TPriField& f, TFieldState state, const QString& value) {
        f.FieldState = state;
        f.SetMergeValue(value, 1, 1);
        QImage page = blank(700, 500, 300);
        QPainter p(&page);
        f.PrintObject(p, QRect(50, 50, 600, 400), QRect(0, 0, 700, 500), TRect{}, QPoint(0, 0), false);
        return page;
    }
};

struct SymbolCase {
    const char* name;
    TFieldState state;
    const char* value;
    const char* zbarType; // nullptr: nothing may be drawn
    const char* decoded;
};

class FieldSymbols : public FieldPrint, public ::testing::WithParamInterface<SymbolCase> {};

// With no expected type the page must stay white and SymbolMissing must be true. Otherwise exactly
// one symbol must be read back. QR data is compared with the CP932 bytes of the expected text,
// linear data as Latin-1 text.
TEST_P(FieldSymbols, PrintWhatZbarReadsBackOrNothing) {
    const SymbolCase& c = GetParam();
    auto f = field("商品コード");
    const QImage page = print(*f, c.state, u8(c.value));
    if (!c.zbarType) {
        EXPECT_EQ(darkPixels(page, page.rect()), 0);
        EXPECT_TRUE(f->SymbolMissing());
        return;
    }
    EXPECT_FALSE(f->SymbolMissing());
    const auto symbols = ZbarRead(page, c.state == fsQRcode ? TZbarLook::QR : TZbarLook::Linear);
    ASSERT_EQ(symbols.size(), 1u);
    EXPECT_EQ(symbols[0].type, u8(c.zbarType));
    if (c.state == fsQRcode)
        EXPECT_EQ(symbols[0].data, cp932::encode(u8(c.decoded)));
    else
        EXPECT_EQ(QString::fromLatin1(symbols[0].data), u8(c.decoded));
}

// A barcode value is the code followed by exactly three space-separated numbers; three or five
// items draw nothing. Kind 1 gives EAN-13, 2 ITF and 3 NW-7, and an unknown kind such as 7 falls
// back to EAN-8. A second number of 1 appends the check digit, turning 12345 into 123457. A QR
// value is text followed by three #^-separated items. The first item outside 1..40 or a letter in
// the second draws nothing, and a vertical tab is encoded as CR.
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldSymbols,
    ::testing::Values(
        SymbolCase{"ean13_with_text", fsBarcode, "4901234567894 1 0 1", "EAN-13", "4901234567894"},
        SymbolCase{"ean13_check_added", fsBarcode, "490123456789 1 1 0", "EAN-13", "4901234567894"},
        SymbolCase{"ean8", fsBarcode, "49012347 0 0 1", "EAN-8", "49012347"},
        SymbolCase{"unknown_kind_is_ean8", fsBarcode, "49012347 7 0 1", "EAN-8", "49012347"},
        SymbolCase{"itf", fsBarcode, "12345 2 1 1", "I2/5", "123457"},
        SymbolCase{"nw7", fsBarcode, "A40156B 3 0 1", "Codabar", "A40156B"},
        SymbolCase{"three_items", fsBarcode, "4901234567894 1 0", nullptr, nullptr},
        SymbolCase{"five_items", fsBarcode, "4901234567894 1 0 1 1", nullptr, nullptr},
        SymbolCase{"wrong_check_digit", fsBarcode, "4901234567890 1 0 1", nullptr, nullptr},
        SymbolCase{"ean13_too_short", fsBarcode, "49012345 1 1 1", nullptr, nullptr},
        SymbolCase{"qr_japanese", fsQRcode, "東京都千代田区1-1#^2#^1#^4", "QR-Code", "東京都千代田区1-1"},
        SymbolCase{"qr_trailing_separator", fsQRcode, "ABC#^1#^0#^3#^", "QR-Code", "ABC"},
        SymbolCase{"qr_vertical_tab_is_cr", fsQRcode, "a\vb#^1#^2#^99", "QR-Code", "a\rb"},
        SymbolCase{"qr_three_items", fsQRcode, "ABC#^1#^0", nullptr, nullptr},
        SymbolCase{"qr_version_41", fsQRcode, "ABC#^41#^0#^3", nullptr, nullptr},
        SymbolCase{"qr_version_0", fsQRcode, "ABC#^0#^0#^3", nullptr, nullptr},
        SymbolCase{"qr_level_letter", fsQRcode, "ABC#^1#^H#^3", nullptr, nullptr},
        SymbolCase{"picture_missing", fsImage, "pictures/none.png", nullptr, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// A kind that does not parse as a number throws instead of silently drawing nothing.
TEST_F(FieldPrint, AKindThatIsNoNumberEndsTheRecording) {
    auto f = field("商品コード");
    EXPECT_THROW(print(*f, fsBarcode, u8("4901234567894 X 0 1")), EFieldValueError);
}

// An empty value draws nothing, and that is not reported as a missing symbol.
TEST_F(FieldPrint, EmptyValueAsksForNothing) {
    auto f = field("商品コード");
    for (TFieldState state : {fsBarcode, fsQRcode, fsImage}) {
        const QImage page = print(*f, state, QString());
        EXPECT_EQ(darkPixels(page, page.rect()), 0);
        EXPECT_FALSE(f->SymbolMissing()) << int(state);
    }
}

// A picture value names a file in the program folder, beside the record file, or by its
// own path: any regular picture the user can read, never a pipe, a device or a folder.
TEST_F(FieldPrint, PicturesComeFromTheProgramTheRecordFolderOrTheirOwnPath) {
    QDir home(mHome.path());
    ASSERT_TRUE(home.mkpath(QStringLiteral("pictures")));
    QImage black(20, 10, QImage::Format_RGB32);
    black.fill(Qt::black);
    ASSERT_TRUE(black.save(home.filePath(QStringLiteral("pictures/logo.png"))));
    QTemporaryDir records, pictures;
    ASSERT_TRUE(QDir(records.path()).mkpath(QStringLiteral("photos")));
    ASSERT_TRUE(black.save(QDir(records.path()).filePath(QStringLiteral("photos/0001.png"))));
    const QString own = QDir(pictures.path()).filePath(QStringLiteral("a.png"));
    ASSERT_TRUE(black.save(own));
    // A symbolic link inside the program's pictures folder, pointing at the user's own file.
    ASSERT_TRUE(QFile::link(own, home.filePath(QStringLiteral("pictures/link.png"))));
    const QString fifo = QDir(pictures.path()).filePath(QStringLiteral("pipe.png"));
    // A named pipe given a picture's name; reading it would wait for a writer, and the field must
    // not draw it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    const struct {
        QString value;
        bool drawn;
    } cases[] = {
        {QStringLiteral("pictures/logo.png"), true},
        {QStringLiteral("pictures\\logo.png"), true},
        {home.filePath(QStringLiteral("pictures/logo.png")), true},
        {QStringLiteral("photos/0001.png"), true},  // beside the record file
        {QStringLiteral("photos\\0001.png"), true},
        {own, true},                                 // the user's own path
        {QStringLiteral("pictures/link.png"), true}, // a link to one of the user's pictures
        {QStringLiteral("../../etc/passwd"), false}, // readable, but no picture
        {fifo, false},
        {QStringLiteral("/dev/zero"), false},
        {QStringLiteral("pictures"), false},
        {QStringLiteral("photos/none.png"), false},
    };
    for (const auto& c : cases) {
        auto f = field("写真");
        // RecordFolders is where paths such as photos/0001.png are looked up; backslashes work as
        // separators too.
        f->RecordFolders = {records.path()};
        const QImage page = print(*f, fsImage, c.value);
        EXPECT_EQ(darkPixels(page, page.rect()) > 0, c.drawn) << c.value.toStdString();
        EXPECT_EQ(f->SymbolMissing(), !c.drawn) << c.value.toStdString();
    }
    // Fitted into the area as a new image object fits it: 2:1 keeps its proportions.
    auto f = field("写真");
    const QImage page = print(*f, fsImage, QStringLiteral("pictures/logo.png"));
    EXPECT_EQ(darkPixels(page, QRect(50, 100, 600, 300)), 600 * 300);
    EXPECT_EQ(darkPixels(page, QRect(50, 50, 600, 50)), 0);
}

} // namespace
