// Records of the print object kinds: every field survives a write and a read, older
// versions read as their rules say, and damaged records fail without harm.
#include "objects/ObjectFactory.h"
#include "objects/PriCarendar.h"
#include "objects/PriEffectLabel.h"
#include "objects/PriField.h"
#include "objects/PriGroup.h"
#include "objects/PriImage.h"
#include "objects/PriLine.h"
#include "objects/PriPortal.h"
#include "objects/PriQRImage.h"
#include "objects/PriShape.h"
#include "objects/PriTable.h"
#include "io/PriStream.h"
#include "support/RecordBytes.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

using testing_support::RecordBytes;

namespace {

// Writes the record at the given version, 11 unless a test asks for an older one. A failed write
// is reported through EXPECT_TRUE but still returns whatever bytes were written, so the caller's
// later comparison shows the damage as well.
QByteArray save(const TPriBase& o, int version = 11) {
    QByteArray bytes;
    TStreamWriter w(bytes);
    EXPECT_TRUE(o.SaveToStream(w, version));
    return bytes;
}

// Reads `bytes` into a new object of `kind`; the record must be read to its last byte.
std::unique_ptr<TPriBase> load(int kind, const QByteArray& bytes, int version = 11) {
    // The factory test below expects null for unknown kinds. `o` is dereferenced straight away, so
    // `kind` must be one the factory makes.
    auto o = CreateObjectByKind(kind);
    TStreamReader r(bytes);
    EXPECT_TRUE(o->LoadFromStream(r, version));
    // A reader that returns true but stops early would leave bytes behind. The next record in a
    // real file would then be read from the wrong place, so this check catches a short read that
    // the return value alone does not.
    EXPECT_TRUE(r.atEnd()) << "record not read to its end";
    return o;
}

template <typename T>
T& as(std::unique_ptr<TPriBase>& o) {
    // The reference form of dynamic_cast throws std::bad_cast when the object is not a T. A test
    // that loads the wrong kind therefore fails with an exception instead of reading through a
    // mistyped pointer.
    return dynamic_cast<T&>(*o);
}

// A small picture of a few colours, which every lossless encoding keeps exactly.
QImage testPicture() {
    QImage img(7, 5, QImage::Format_RGB32);
    img.fill(qRgb(255, 255, 255));
    QPainter p(&img);
    p.fillRect(0, 0, 3, 2, QColor(200, 30, 30));
    p.fillRect(4, 1, 3, 4, QColor(10, 90, 250));
    // The painter is ended before the direct pixel write, so that single corner pixel is not mixed
    // with an active painter. Its value is checked after a version 3 read.
    p.end();
    img.setPixel(6, 4, qRgb(1, 2, 3));
    return img;
}

// Shared by every kind. The negative top checks that signed millimetre values survive. Each stored
// field gets a value here, so a write-read-write finds any field a reader or writer skips.
void setBase(TPriBase& o) {
    o.MmLeft = 120;
    o.MmTop = -35;
    o.MmWidth = 700;
    o.MmHeight = 250;
    o.PrintCheck = false;
    o.LockCheck = true;
    o.TransParent = false;
}

// Label, effect label and field all pass through here as TPriLabel&, so the label part of their
// records is filled the same way. The text holds a CR LF pair, which must come back unchanged.
void setLabel(TPriLabel& l) {
    setBase(l);
    l.CharSpace = 2;
    l.BltAngle = 900;
    l.LongPos = tlCenter;
    l.SidePos = psKintou;
    l.FontName = QStringLiteral("ＭＳ 明朝");
    l.FontStyle = fsBold | fsItalic;
    l.SameFSize = 24;
    l.FontColor = 0x123456;
    l.Color = static_cast<TColor>(0xFF000005);
    l.SetDataString(QStringLiteral("縦書き\r\nテキスト①"));
    l.SmallCheck = true;
    l.FontAngle = faLong;
    l.LongSpace = lsWide;
    l.KinsokuCheck = true;
    l.LongKanaCheck = true;
}

std::unique_ptr<TPriBase> fullLabel() {
    auto l = std::make_unique<TPriLabel>();
    setLabel(*l);
    return l;
}

std::unique_ptr<TPriBase> fullEffectLabel() {
    auto e = std::make_unique<TPriEffectLabel>();
    setLabel(*e);
    e->MmAnchorX = 150;
    e->MmAnchorY = -20;
    // 0.29 × 100 in doubles is 28.999999999999996, so a plain truncation would store 28. This
    // value therefore tests how the width is turned into hundredths and back.
    e->dWidth = 0.29;
    return e;
}

std::unique_ptr<TPriBase> fullField() {
    auto f = std::make_unique<TPriField>();
    setLabel(*f);
    f->DirectString = QStringLiteral("4901234567894 1 0 1");
    f->CategoryNum = 3;
    f->SetCategoryName(QStringLiteral("品名"));
    f->FileName = QStringLiteral("商品.fld");
    TFieldPlusStyle& s = f->FieldPStyle;
    // Chained assignment sets all three flags to true. The two lines below do the same for their
    // pairs.
    s.ThreeDevideCheck = s.MinusCheck = s.DecimalCheck = true;
    s.Decimalcount = 4;
    s.FirstAddCheck = s.LastAddCheck = true;
    s.FirstAddStr = QStringLiteral("￥");
    s.LastAddStr = QStringLiteral("円");
    s.PageBltStyle = pbLast;
    s.PageBltStr = QStringLiteral("---");
    s.DecimalDeleteCheck = s.DecimalZeroAddCheck = true;
    f->FieldState = fsBarcode;
    f->FieldMode = fmJetPrint;
    return f;
}

// BaseBmp and BltBmp get the same picture. `type` chooses the encoding written into the record.
// JPEG is not among the parameterised kinds because its loss would break the byte-for-byte
// comparison; it has its own test with a tolerance.
std::unique_ptr<TPriBase> fullImage(TImageType type) {
    auto i = std::make_unique<TPriImage>();
    setBase(*i);
    i->center = i->Proportional = i->Stretch = false;
    i->ImageType = type;
    i->BaseBmp = i->BltBmp = testPicture();
    i->Color = 0x00FF00;
    i->TurnNum = 90;
    i->RedNum = -50;
    i->GreenNum = 20;
    i->BlueNum = 100;
    i->SideReverse = i->LongReverse = true;
    i->TrimOffset = QPoint(3, -4);
    i->TrimGrowth = QPoint(10, 12);
    return i;
}

// Shape and table both go through here, as TPriShape&.
void setShape(TPriShape& s) {
    setBase(s);
    s.Shape = RoundRect;
    s.Pen.Color = 0x0000FF;
    s.Pen.Style = psDash;
    s.SetSamePSize(3);
    s.Brush.Color = 0xABCDEF;
    s.Brush.Style = bsDiagCross;
    s.RoundNum = 25;
}

std::unique_ptr<TPriBase> fullShape() {
    auto s = std::make_unique<TPriShape>();
    setShape(*s);
    return s;
}

std::unique_ptr<TPriBase> fullTable() {
    auto t = std::make_unique<TPriTable>();
    setShape(*t);
    // After SetLineCounts(2, 3) the test indexes RowLines[0] and ColLines[2], so the call must
    // size the arrays to at least those counts.
    t->SetLineCounts(2, 3);
    t->RowLines[0] = 0.2;
    t->ColLines[2] = 0.9;
    return t;
}

std::unique_ptr<TPriBase> fullLine() {
    auto l = std::make_unique<TPriLine>();
    setBase(*l);
    l->StartPoint = QPoint(100, 50);
    // The end point lies above and to the left of the start, so nothing in the record may assume
    // the points are in order.
    l->EndPoint = QPoint(10, 5);
    l->Pen.Color = 0x00AA00;
    l->Pen.Style = psDashDotDot;
    l->SetSamePSize(4);
    return l;
}

std::unique_ptr<TPriBase> fullPortal() {
    auto p = std::make_unique<TPriPortal>();
    setBase(*p);
    p->ObjHeight = 40;
    p->Rows = 3;
    p->Dataname = QStringLiteral("明細.fld");
    p->Pen.Color = 0x111111;
    p->Pen.Style = psDot;
    p->SetSamePSize(2);
    p->Brush.Color = 0x222222;
    p->Brush.Style = bsClear;
    return p;
}

std::unique_ptr<TPriBase> fullCalendar() {
    auto c = std::make_unique<TPriCarendar>();
    setBase(*c);
    c->Year = 2024;
    c->Month = 9;
    c->DayColor = 1;
    c->SunColor = 2;
    c->SatColor = 3;
    c->HoliColor = 4;
    c->FontName = QStringLiteral("ＭＳ Ｐゴシック");
    c->SameFSize = 9;
    c->BeDayBltCheck = true;
    c->CarenType = caLong;
    c->CarenMonth = cm12;
    c->StartYoubi = sySun;
    c->StepCount = sc5;
    c->SidePos = psRight;
    c->LongPos = tlBottom;
    c->GridCheck = false;
    c->DaybackColor1 = 11;
    c->SunbackColor1 = 12;
    c->SatbackColor1 = 13;
    c->HolibackColor1 = 14;
    c->DaybackColor2 = 15;
    c->SunbackColor2 = 16;
    c->SatbackColor2 = 17;
    c->HolibackColor2 = static_cast<TColor>(0xFF00000F);
    return c;
}

std::unique_ptr<TPriBase> fullQR() {
    auto q = std::make_unique<TPriQRImage>();
    setBase(*q);
    q->Data = QStringLiteral("https://example.jp/?q=テスト");
    q->Mode = smUrlTo;
    q->Carrier = caAU;
    q->ErrorMode = emH;
    // Version 40 and DPI 10 are the highest values the reader keeps, as the QR range test shows,
    // so this record sits at the top of both ranges.
    q->Version = 40;
    q->DPI = 10;
    return q;
}

struct KindCase {
    const char* name;
    std::function<std::unique_ptr<TPriBase>()> make;
};

// Each name becomes part of a gtest test name, and such names allow only letters, digits and
// underscores; hence the underscores.
const KindCase kKinds[] = {
    {"label", fullLabel},
    {"effect_label", fullEffectLabel},
    {"field", fullField},
    {"image_bmp", [] { return fullImage(imBmp); }},
    {"image_gif", [] { return fullImage(imGif); }},
    {"image_png", [] { return fullImage(imPng); }},
    {"shape", fullShape},
    {"table", fullTable},
    {"line", fullLine},
    {"portal", fullPortal},
    {"calendar", fullCalendar},
    {"qr", fullQR},
};

class EveryKind : public ::testing::TestWithParam<KindCase> {};

// Every field is set away from its default, so a field that one side forgets shows up
// as a difference in the second write.
TEST_P(EveryKind, WriteReadWriteGivesTheSameBytes) {
    auto original = GetParam().make();
    const QByteArray first = save(*original);
    // ObjectNum is used as the kind for the new object, so the reload goes through the factory
    // just as a file read would.
    auto reread = load(original->ObjectNum(), first);
    // Bytes are compared rather than fields, so any stored field that differs shows up without
    // listing the fields.
    EXPECT_EQ(save(*reread), first);
}

// A copy made for undo or the clipboard carries every stored field.
TEST_P(EveryKind, AssignObjectCopiesEveryStoredField) {
    auto original = GetParam().make();
    auto copy = CreateObjectByKind(original->ObjectNum());
    // `false` asks for a full copy. The geometry-only copy (`true`) is tested below.
    copy->AssignObject(*original, false);
    // Both sides are written with the same version and compared as records, so every stored field
    // is covered.
    EXPECT_EQ(save(*copy), save(*original));
}

INSTANTIATE_TEST_SUITE_P(Kinds, EveryKind, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

// With `true`, the width and the print flag come across. The shape's own fields keep their
// defaults: shape `nothing`, corner 10, pen size 1.
TEST(ObjectRecords, GeometryOnlyCopyLeavesTheKindsOwnFields) {
    auto original = fullShape();
    TPriShape copy;
    copy.AssignObject(*original, true);
    EXPECT_EQ(copy.MmWidth, 700);
    EXPECT_FALSE(copy.PrintCheck);
    EXPECT_EQ(copy.Shape, nothing);
    EXPECT_EQ(copy.RoundNum, 10);
    EXPECT_EQ(copy.SamePSize(), 1);
}

// 15360 characters of two bytes each make 30720 bytes, and that text is not copied, so the target
// keeps "mine". One character fewer, 30718 bytes, is copied. The limit therefore lies between
// these two sizes.
TEST(ObjectRecords, LabelTextOf30720BytesIsNotCopied) {
    TPriLabel source, target;
    target.SetDataString(QStringLiteral("mine"));
    source.SetDataString(QString(15360, QChar(0x3042))); // あ: two bytes each
    target.AssignObject(source, false);
    EXPECT_EQ(target.DataString(), QStringLiteral("mine"));
    source.SetDataString(QString(15359, QChar(0x3042)));
    target.AssignObject(source, false);
    EXPECT_EQ(target.DataString().size(), 15359);
}

// --- the effect label's width, stored as truncated hundredths ---

TEST(EffectLabelWidth, StaysPutOverRepeatedSaves) {
    // Several of these widths are not exact in binary; for example 0.57 × 100 is
    // 56.99999999999999. Five further read-write rounds show that the stored hundredths never
    // drift down by one per save.
    for (double width : {0.29, 0.57, 1.15, 2.01, 1.0, 0.07}) {
        auto e = fullEffectLabel();
        as<TPriEffectLabel>(e).dWidth = width;
        QByteArray bytes = save(*e);
        for (int round = 0; round < 5; ++round)
            bytes = save(*load(OBJECT_EFFECTLABEL, bytes));
        auto back = load(OBJECT_EFFECTLABEL, bytes);
        EXPECT_EQ(as<TPriEffectLabel>(back).dWidth, width);
    }
}

TEST(EffectLabelWidth, TruncatesRealFractions) {
    // Both 1.234 and 1.239 give 123, so the fraction is cut, not rounded.
    EXPECT_EQ(TPriEffectLabel::WidthToHundredths(1.234), 123);
    EXPECT_EQ(TPriEffectLabel::WidthToHundredths(1.239), 123);
    // -0.299 gives -29, not -30, so the cut is toward zero. The two lines below show that a huge
    // value clamps to the int32 maximum and NaN gives 0.
    EXPECT_EQ(TPriEffectLabel::WidthToHundredths(-0.299), -29);
    EXPECT_EQ(TPriEffectLabel::WidthToHundredths(1e300), 2147483647);
    EXPECT_EQ(TPriEffectLabel::WidthToHundredths(std::nan("")), 0);
}

// --- texts the code page spells twice, and damaged text ---

TEST(RecordTexts, BytesThatDoNotSurviveDecodingAreWrittenBackAsTheyCame) {
    // ED 40 is the NEC copy of 纊 (Windows writes FA 5C); 81 is a lead byte with nothing after.
    const QByteArray necKanji("\xED\x40", 2);
    // This is "ab" followed by the lone lead byte.
    const QByteArray broken("ab\x81", 3);
    for (const QByteArray& text : {necKanji, broken}) {
        RecordBytes rec;
        // This uses labelHead's field order and adds the version 10 tail: angle kind, spacing,
        // kinsoku flag and kana flag. strBytes puts the text's raw bytes in the record without
        // converting a QString, so bytes that cannot be decoded can be placed there.
        rec.base(0, 0, 10, 10).i32(0).i32(0).i32(0).i32(0).str(QStringLiteral("Font")).i32(0).i32(10).color(0)
            .color(0).strBytes(text).flag(false).i32(0).i32(0).flag(false).flag(false);
        auto label = load(OBJECT_LABEL, rec.data);
        // Unchanged, the label must reproduce the record byte for byte, including the text bytes
        // that decoding could not keep.
        EXPECT_EQ(save(*label), rec.data);
        // Once the text is changed, it is written in the program's own spelling.
        as<TPriLabel>(label).SetDataString(as<TPriLabel>(label).DataString() + QStringLiteral("x"));
        EXPECT_NE(save(*label), rec.data);
    }
}

// --- older versions ---

RecordBytes labelHead(int angle) {
    // This holds the label fields common to versions 7 through 10. Each case appends its own
    // version's tail. For version 7, `angle` alone decides the orientation: 900 and 2700 read as
    // faLong, and 1800 as faSide.
    RecordBytes r;
    r.base(10, 20, 300, 200).i32(1).i32(angle).i32(tlBottom).i32(psRight).str(QStringLiteral("ＭＳ ゴシック"))
        .i32(1).i32(12).color(0xFF).color(0xFFFFFF).str(QStringLiteral("本文")).flag(true);
    return r;
}

struct LabelVersionCase {
    const char* name;
    int version;
    QByteArray record;
    TFontAngle angle;
    TLongSpace space;
    bool kinsoku;
    bool kana;
};

class LabelVersions : public ::testing::TestWithParam<LabelVersionCase> {};

TEST_P(LabelVersions, ReadTheFieldsTheirVersionHas) {
    const auto& c = GetParam();
    auto o = load(OBJECT_LABEL, c.record, c.version);
    auto& l = as<TPriLabel>(o);
    EXPECT_EQ(l.SidePos, psRight);
    EXPECT_EQ(l.FontStyle, fsBold);
    EXPECT_EQ(l.SameFSize, 12);
    EXPECT_EQ(l.DataString(), QStringLiteral("本文"));
    EXPECT_EQ(l.FontAngle, c.angle);
    EXPECT_EQ(l.LongSpace, c.space);
    EXPECT_EQ(l.KinsokuCheck, c.kinsoku);
    EXPECT_EQ(l.LongKanaCheck, c.kana);
}

// In the v8 case, the angle kind read from the record wins over the angle of 900, which on its own
// would mean faLong.
INSTANTIATE_TEST_SUITE_P(
    Versions, LabelVersions,
    ::testing::Values(
        LabelVersionCase{"v7_turned_900_is_vertical", 7, labelHead(900).data, faLong, lsNormal, false, false},
        LabelVersionCase{"v7_turned_1800_is_horizontal", 7, labelHead(1800).data, faSide, lsNormal, false, false},
        LabelVersionCase{"v7_turned_2700_is_vertical", 7, labelHead(2700).data, faLong, lsNormal, false, false},
        LabelVersionCase{"v8_reads_the_angle_kind", 8, labelHead(900).i32(faSide).data, faSide, lsNormal, false,
                         false},
        LabelVersionCase{"v9_reads_spacing_and_kinsoku", 9, labelHead(0).i32(faLong).i32(lsSmallWide).flag(true).data,
                         faLong, lsSmallWide, true, false},
        LabelVersionCase{"v10_reads_kanji_numerals", 10,
                         labelHead(0).i32(faSide).i32(lsWide).flag(false).flag(true).data, faSide, lsWide, false,
                         true}),
    [](const auto& info) { return std::string(info.param.name); });

// The label part grows with the version: angle kind from 8, spacing and kinsoku after 8, kana flag
// from 10. In the field part, the two decimal flags are present only after version 6, and the
// field mode only after version 2. The flags written after the category number, name and file are
// true, false, true, the decimal count is 2, then false and true.
RecordBytes fieldRecord(int version) {
    RecordBytes r = labelHead(0);
    if (version >= 8)
        r.i32(faSide);
    if (version > 8)
        r.i32(lsNormal).flag(false);
    if (version >= 10)
        r.flag(false);
    r.i32(5).str(QStringLiteral("金額")).str(QStringLiteral("a.fld")).flag(true).flag(false).flag(true).i32(2)
        .flag(false).flag(true).str(QStringLiteral("\\")).str(QStringLiteral("-")).i32(pbFirst)
        .str(QStringLiteral("*****"));
    if (version > 6)
        r.flag(true).flag(true);
    r.i32(fsTotal);
    if (version > 2)
        r.i32(fmJetPrint);
    return r;
}

// Both decimal flags are written as true whenever the version has them. A false result therefore
// means the reader did not read them and left the default. A version 2 record has no mode field,
// so the mode stays fmSubMode.
TEST(FieldVersions, OldFilesGetTheDefaultsOfWhatTheyLack) {
    auto v2 = load(OBJECT_FIELD, fieldRecord(2).data, 2);
    EXPECT_EQ(as<TPriField>(v2).FieldMode, fmSubMode);
    EXPECT_FALSE(as<TPriField>(v2).FieldPStyle.DecimalDeleteCheck);
    auto v6 = load(OBJECT_FIELD, fieldRecord(6).data, 6);
    EXPECT_EQ(as<TPriField>(v6).FieldMode, fmJetPrint);
    EXPECT_FALSE(as<TPriField>(v6).FieldPStyle.DecimalZeroAddCheck);
    auto v7 = load(OBJECT_FIELD, fieldRecord(7).data, 7);
    EXPECT_TRUE(as<TPriField>(v7).FieldPStyle.DecimalZeroAddCheck);
    // The label's text is the direct string; the layout shows the field's name.
    auto& f = as<TPriField>(v7);
    // The text read in the label part becomes the direct string, while DataString now returns the
    // category name "金額".
    EXPECT_EQ(f.DirectString, QStringLiteral("本文"));
    EXPECT_EQ(f.DataString(), QStringLiteral("金額"));
    EXPECT_EQ(f.FieldState, fsTotal);
    EXPECT_EQ(f.FieldPStyle.Decimalcount, 2);
}

// Builds the picture blob that hand-made image records carry.
QByteArray bmpOf(const QImage& image) {
    QByteArray out;
    EXPECT_TRUE(TPriImage::EncodePicture(imBmp, image, out));
    return out;
}

TEST(ImageVersions, Version3StopsAfterThePicture) {
    RecordBytes r;
    // In a version 3 record, the three image flags come straight before the blob. The first flag,
    // false, is read as `center`.
    r.base(0, 0, 100, 100, true, false, false).flag(false).flag(true).flag(true).blob(bmpOf(testPicture()));
    auto o = load(OBJECT_IMAGE, r.data, 3);
    auto& i = as<TPriImage>(o);
    EXPECT_FALSE(i.center);
    EXPECT_EQ(i.BaseBmp.size(), QSize(7, 5));
    // The corner pixel set last in testPicture shows that BltBmp was filled from the stored
    // picture.
    EXPECT_EQ(i.BltBmp.pixel(6, 4), qRgb(1, 2, 3));
    // A version 3 record stops after the picture, so colour, turn and type keep their defaults.
    EXPECT_EQ(i.Color, 0x808080);
    EXPECT_EQ(i.TurnNum, 0);
    EXPECT_EQ(i.ImageType, imBmp);
}

TEST(ImageVersions, Version5HasColourAndAdjustmentsButNoType) {
    RecordBytes r;
    // Version 5 has no type field before the blob; compare the version 11 records below, where an
    // i32 type comes first. After the colour come turn, red, green and blue, two reversal flags,
    // then trim offset (1, 2) and trim growth (3, 4).
    r.base(0, 0, 100, 100).flag(true).flag(true).flag(true).blob(bmpOf(testPicture())).color(0xFF);
    r.i32(270).i32(-100).i32(0).i32(100).flag(true).flag(false).i32(1).i32(2).i32(3).i32(4);
    auto o = load(OBJECT_IMAGE, r.data, 5);
    auto& i = as<TPriImage>(o);
    EXPECT_EQ(i.Color, 0xFF);
    EXPECT_EQ(i.TurnNum, 270);
    EXPECT_EQ(i.TrimGrowth, QPoint(3, 4));
}

TEST(ImageVersions, WritingVersion5StoresABmpWhateverTheType) {
    auto o = fullImage(imPng);
    // Version 5 cannot store a type, so a PNG image is written as BMP and reads back as imBmp.
    const QByteArray v5 = save(*o, 5);
    auto back = load(OBJECT_IMAGE, v5, 5);
    EXPECT_EQ(as<TPriImage>(back).ImageType, imBmp);
    // The conversion is needed because the decoded picture's format may differ from RGB32 even
    // when its pixels match.
    EXPECT_EQ(as<TPriImage>(back).BaseBmp.convertToFormat(QImage::Format_RGB32), testPicture());
    EXPECT_EQ(as<TPriImage>(back).TrimOffset, QPoint(3, -4));
}

TEST(ImageVersions, JpegPictureIsKeptDecodedAndReencoded) {
    auto o = fullImage(imJpg);
    QImage photo(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            photo.setPixel(x, y, qRgb(x * 4, y * 5, 128));
    as<TPriImage>(o).BaseBmp = photo;
    auto back = load(OBJECT_IMAGE, save(*o));
    auto& i = as<TPriImage>(back);
    EXPECT_EQ(i.ImageType, imJpg);
    ASSERT_EQ(i.BaseBmp.size(), photo.size());
    EXPECT_NEAR(qGreen(i.BaseBmp.pixel(40, 30)), 150, 8);
    EXPECT_EQ(i.TrimGrowth, QPoint(10, 12));
}

TEST(ShapeVersions, Version4RoundRectangleKeepsTheDefaultCorner) {
    RecordBytes r;
    // These are the six shape fields of version 4: shape, pen colour, style, width, brush colour
    // and style. There is no corner field.
    r.base(0, 0, 50, 50).i32(RoundRect).color(0).i32(psSolid).i32(2).color(0xFFFFFF).i32(bsClear);
    auto o = load(OBJECT_SHAPE, r.data, 4);
    auto& s = as<TPriShape>(o);
    EXPECT_EQ(s.Shape, RoundRect);
    EXPECT_EQ(s.RoundNum, 10);
    EXPECT_EQ(s.Pen.Width, 2);
    // Written back in version 4 it still has no corner field.
    EXPECT_EQ(save(s, 4), r.data);
}

// --- stored values the QR object replaces ---

TEST(QRRecord, OutOfRangeSettingsAreReplacedOnReading) {
    struct Case {
        int mode, carrier, error, version, dpi;
        int wantMode, wantCarrier, wantError, wantVersion, wantDpi;
    };
    // The first case holds the highest kept values. The next two cases, one past the top and -1
    // everywhere, are both replaced with 4, 0, 1, 0, 3. The all-zero case shows that 0 is the
    // lowest kept value for each setting.
    const Case cases[] = {
        {5, 2, 3, 40, 10, 5, 2, 3, 40, 10},
        {6, 3, 4, 41, 11, 4, 0, 1, 0, 3},
        {-1, -1, -1, -1, -1, 4, 0, 1, 0, 3},
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        RecordBytes r;
        r.base(0, 0, 80, 80).str(QStringLiteral("data")).i32(c.mode).i32(c.carrier).i32(c.error).i32(c.version)
            .i32(c.dpi);
        auto o = load(OBJECT_QR, r.data);
        auto& q = as<TPriQRImage>(o);
        EXPECT_EQ(q.Mode, c.wantMode);
        EXPECT_EQ(q.Carrier, c.wantCarrier);
        EXPECT_EQ(q.ErrorMode, c.wantError);
        EXPECT_EQ(q.Version, c.wantVersion);
        EXPECT_EQ(q.DPI, c.wantDpi);
    }
}

// --- damaged records ---

TEST(DamagedRecords, FailWithoutReadingPastTheRecord) {
    struct Case {
        const char* name;
        int kind;
        QByteArray record;
    };
    RecordBytes tableHuge;
    // After the shape fields and the corner, the first count is the int32 maximum while only one
    // 8-byte value follows. Reading must fail rather than try to hold that many lines.
    tableHuge.base(0, 0, 9, 9).i32(Ellipse).color(0).i32(0).i32(1).color(0).i32(0).i32(0).i32(0x7FFFFFFF).i32(3)
        .f64(0.5);
    RecordBytes imageBadType;
    imageBadType.base(0, 0, 9, 9).flag(true).flag(true).flag(true).i32(4).blob(bmpOf(testPicture()));
    RecordBytes imageShortBlob;
    // The blob's 64-bit length claims 1000 bytes, but only four follow.
    imageShortBlob.base(0, 0, 9, 9).flag(true).flag(true).flag(true).i32(imPng).i64(1000).raw("\x89PNG");
    RecordBytes imageGarbage;
    imageGarbage.base(0, 0, 9, 9).flag(true).flag(true).flag(true).i32(imJpg).blob("\xFF\xD8 not a picture");
    RecordBytes labelText;
    // A length near the int32 maximum sits where the font name's length goes.
    labelText.base(0, 0, 9, 9).i32(0).i32(0).i32(0).i32(0).i32(0x7FFFFFF0);
    const Case cases[] = {
        {"table claims more lines than it holds", OBJECT_TABLE, tableHuge.data},
        {"image type outside 0..3", OBJECT_IMAGE, imageBadType.data},
        {"picture longer than the record", OBJECT_IMAGE, imageShortBlob.data},
        {"picture that does not decode", OBJECT_IMAGE, imageGarbage.data},
        {"face name longer than the record", OBJECT_LABEL, labelText.data},
        {"base record cut short", OBJECT_LINE, QByteArray("\x01\x00\x00\x00", 4)},
    };
    for (const Case& c : cases) {
        auto o = CreateObjectByKind(c.kind);
        TStreamReader r(c.record);
        // Only the result is checked. What a failed object holds afterwards is not tested.
        EXPECT_FALSE(o->LoadFromStream(r, 11)) << c.name;
    }
}

TEST(ObjectRecords, ImageWithoutAPictureCannotWriteItsRecord) {
    TPriImage empty;
    QByteArray bytes;
    TStreamWriter w(bytes);
    // An image with no picture has nothing to encode, so the write reports failure.
    EXPECT_FALSE(empty.SaveToStream(w, 11));
}

TEST(ObjectFactory, MakesEveryKindAndNothingElse) {
    // Every kind from 0 up to OBJECT_QR must exist and report its own number. The checks below
    // show that 11, 99 and -1 give null.
    for (int kind = 0; kind <= OBJECT_QR; ++kind) {
        auto o = CreateObjectByKind(kind);
        ASSERT_TRUE(o) << kind;
        EXPECT_EQ(o->ObjectNum(), kind);
    }
    EXPECT_FALSE(CreateObjectByKind(11));
    EXPECT_FALSE(CreateObjectByKind(99));
    EXPECT_FALSE(CreateObjectByKind(-1));
}

TEST(CalendarMonth, BuildsTheWeekGrid) {
    TPriCarendar c;
    c.Year = 2024;
    c.Month = 3;
    c.StartYoubi = syMon;
    // 1 March 2024 is a Friday. With Monday as column 0 it falls in column 4, so day 31 is in cell
    // 4 + 30 = 34.
    c.BuildMonth();
    EXPECT_EQ(c.FirstColumn, 4);
    EXPECT_EQ(c.Days[4], 1);
    EXPECT_EQ(c.Days[34], 31);
    c.Month = 2;
    c.BuildMonth();
    // 2024 is divisible by 4, so February has 29 days. 2100 is divisible by 100 but not by 400, so
    // its February has 28.
    EXPECT_EQ(c.DayCount, 29);
    c.Year = 2100;
    c.BuildMonth();
    EXPECT_EQ(c.DayCount, 28);
    c.Month = 13; // as a damaged record may hold
    c.BuildMonth();
    // A month outside 1..12 yields no days rather than a grid built from bad data.
    EXPECT_EQ(c.DayCount, 0);
}

} // namespace
