/*
 * Edits a text label's font, colours, direction, placement and typesetting options beside a
 * preview of the result. The constructor copies the label into mPreviewLabel, records the label's
 * original angle, direction and placement ordinals, seeds every control and connects each change
 * to refresh. refresh writes the controls into the copy with Apply, lays the copy out again at the
 * screen resolution and repaints TLabelPreview, which renders the copy onto a picture. Apply
 * writes each setting to the label passed in. Where the user left a choice or the direction
 * unchanged, it keeps the recorded originals.
 */
#include "PriStrDlg/FontEditDialog.h"

#include "PriGrpDlg/ColorSwatch.h"
#include "objects/FontAliases.h"
#include "objects/PriColor.h"
#include "objects/PriLabel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Shown in the preview while the object has no text yet.
const QString kSample = QStringLiteral("文字の見本 Aa 123");

// Vertical labels are set with the escapement the engine starts columns at the top with.
constexpr int kVerticalAngle = 2700;

// The object's box on white paper, drawn as a printed page draws it: the glyphs the label
// engine placed at the layout resolution, mapped onto a picture whose resolution makes the
// box fill the space, with the font at that resolution.
class TLabelPreview : public QWidget {
public:
    // Holds the dialog's preview copy by reference; mInch is the resolution that copy is laid out
    // at, the same one the dialog passes to its layout calls.
    TLabelPreview(TPriLabel& label, int inch, QWidget* parent) : QWidget(parent), mLabel(label), mInch(inch) {
        setObjectName(QStringLiteral("preview"));
        setMinimumSize(340, 300);
    }

protected:
    // Example: a 300 by 200 box at mInch 96 in a 340 by 300 widget leaves a 312 by 256 room. fit
    // is min(1.04, 1.28) = 1.04, so dpi = floor(99.84) = 99 and scale = 99/96. The picture is then
    // 309 by 206 at 3898 dots per metre.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(0xE4, 0xE4, 0xE4));
        const int w0 = mLabel.Width, h0 = mLabel.Height;
        // With an empty box only the grey background is drawn, and the divisions below never see a
        // zero size.
        if (w0 <= 0 || h0 <= 0)
            return;
        // The extra 30 pixels at the bottom hold the size caption drawn below the box.
        const QRect room = rect().adjusted(14, 14, -14, -30);
        // A whole number of dots per inch: the target's resolution is what the font is
        // sized for, and a picture only keeps whole dots per metre.
        const double fit = std::min(static_cast<double>(room.width()) / w0, static_cast<double>(room.height()) / h0);
        // The max keeps a very small widget from giving 0 dpi and so a zero-sized picture.
        const int dpi = std::max(1, static_cast<int>(std::floor(mInch * fit)));
        const double scale = static_cast<double>(dpi) / mInch;
        const int w = std::max(1, static_cast<int>(std::lround(w0 * scale)));
        const int h = std::max(1, static_cast<int>(std::lround(h0 * scale)));
        QImage page(w, h, QImage::Format_ARGB32_Premultiplied);
        page.setDotsPerMeterX(static_cast<int>(std::lround(dpi / 0.0254)));
        page.setDotsPerMeterY(static_cast<int>(std::lround(dpi / 0.0254)));
        page.fill(Qt::white);
        {
            // The painter on the picture is scoped, so it ends before drawImage reads the picture.
            QPainter canvas(&page);
            const TRect r{0, 0, w, h};
            const TRect margins{0, 0, 0, 0};
            mLabel.RenderText(canvas, r, r, mLabel.SameFSize, bmPreview, margins, QPoint(0, 0), true,
                              QPoint(w0, h0));
        }
        const QPoint at(room.x() + (room.width() - w) / 2, room.y() + (room.height() - h) / 2);
        p.drawImage(at, page);
        p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1, Qt::DashLine));
        // The dashed frame marks the box edge, so a white box stays visible against the grey.
        p.drawRect(QRect(at, QSize(w, h)).adjusted(-1, -1, 0, 0));
        p.setPen(palette().color(QPalette::WindowText));
        // Mm sizes are in tenths, so MmWidth 1234 shows as 123.4 mm; the percent is the scale, 103
        // in the example above.
        p.drawText(rect().adjusted(8, 0, -8, -6), Qt::AlignLeft | Qt::AlignBottom,
                   QStringLiteral("枠の大きさ %1 × %2 mm（表示 %3%）")
                       .arg(mLabel.MmWidth / 10.0, 0, 'f', 1)
                       .arg(mLabel.MmHeight / 10.0, 0, 'f', 1)
                       .arg(std::lround(scale * 100)));
    }

private:
    TPriLabel& mLabel;
    int mInch;
};

// A stored value outside the list shows the first item; choice() applies the same rule to give the
// stored value back.
QComboBox* combo(QWidget* parent, const char* name, const QStringList& items, int value) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->addItems(items);
    c->setCurrentIndex(value >= 0 && value < items.size() ? value : 0);
    return c;
}

QCheckBox* check(QWidget* parent, const char* name, const QString& caption, bool value) {
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(QLatin1String(name));
    c->setChecked(value);
    return c;
}

// A choice the user left alone gives back the stored ordinal, also one this program does
// not know and the box could not show.
int choice(const QComboBox* box, int stored) {
    // Example: stored 7 in a five-item box shows row 0; leaving row 0 returns 7 and picking row 2
    // returns 2, while stored 1 left on row 1 returns 1.
    const int shown = stored >= 0 && stored < box->count() ? stored : 0;
    return box->currentIndex() == shown ? stored : box->currentIndex();
}

} // namespace

// The originals are read from the label before anything else, because Apply compares against them
// and the preview copy changes on every refresh. mBackImage is a 1 by 1 picture that the copy gets
// as its BackImage.
TFontEditDialog::TFontEditDialog(const TPriLabel& label, const QString& face, int size, std::uint8_t style,
                                 std::int32_t color, QWidget* parent)
    : QDialog(parent),
      mKind(label.ObjectNum()),
      mOriginalAngle(label.BltAngle),
      mOriginalVertical(label.FontAngle == faLong),
      mOriginalSidePos(label.SidePos),
      mOriginalLongPos(label.LongPos),
      mOriginalLongSpace(label.LongSpace),
      mBackImage(1, 1, QImage::Format_RGB32) {
    setWindowTitle(QStringLiteral("フォントの設定"));

    // The preview's own copy of the object, in a box of the object's size at the origin.
    mPreviewLabel = std::make_unique<TPriLabel>();
    // The copy sits at the origin so that it renders into a picture starting at (0, 0). The sample
    // text goes only into the copy: Apply writes no text, so the label keeps its own.
    mPreviewLabel->AssignObject(label, false);
    mPreviewLabel->MmLeft = mPreviewLabel->MmTop = 0;
    mPreviewLabel->BackImage = &mBackImage;
    if (mPreviewLabel->DataString().isEmpty())
        mPreviewLabel->SetDataString(kSample);

    // --- font ---
    auto* fontBox = new QGroupBox(QStringLiteral("フォント"), this);
    auto* fontForm = new QFormLayout(fontBox);
    mFace = new QComboBox(fontBox);
    mFace->setObjectName(QStringLiteral("face"));
    mFace->setEditable(true);
    mFace->setInsertPolicy(QComboBox::NoInsert);
    mFace->addItems(FontNames(false));
    mFace->setMaxVisibleItems(20);
    int index = mFace->findText(face);
    // A face missing from the font list is added at the top, so it stays selected and face()
    // returns it unchanged; an empty face selects the first listed font, which Apply then writes.
    if (index < 0 && !face.isEmpty()) {
        mFace->insertItem(0, face);
        index = 0;
    }
    mFace->setCurrentIndex(std::max(0, index));
    fontForm->addRow(QStringLiteral("フォント名(&F):"), mFace);
    mSize = new QSpinBox(fontBox);
    mSize->setObjectName(QStringLiteral("size"));
    mSize->setRange(1, 999);
    mSize->setSuffix(QStringLiteral(" ポイント"));
    // A size of 0 or less shows as 12.
    mSize->setValue(size > 0 ? size : 12);
    fontForm->addRow(QStringLiteral("サイズ(&S):"), mSize);
    auto* styles = new QWidget(fontBox);
    auto* styleRow = new QHBoxLayout(styles);
    styleRow->setContentsMargins(0, 0, 0, 0);
    // Bit 1 of style is bold and bit 2 italic, the same bits style() builds.
    mBold = check(styles, "bold", QStringLiteral("太字(&B)"), style & 1);
    mItalic = check(styles, "italic", QStringLiteral("斜体(&I)"), style & 2);
    styleRow->addWidget(mBold);
    styleRow->addWidget(mItalic);
    styleRow->addStretch();
    fontForm->addRow(QStringLiteral("スタイル:"), styles);
    mColor = new swatch::TColorButton(color, QStringLiteral("文字の色"), fontBox, toQColor(color));
    mColor->setObjectName(QStringLiteral("color"));
    fontForm->addRow(QStringLiteral("文字の色(&C):"), mColor);

    // --- background ---
    auto* backBox = new QGroupBox(QStringLiteral("背景"), this);
    auto* backForm = new QFormLayout(backBox);
    mTransparent = check(backBox, "transparent", QStringLiteral("背景を透明にする(&T)"), label.TransParent);
    backForm->addRow(mTransparent);
    mBackColor = new swatch::TColorButton(label.Color, QStringLiteral("背景の色"), backBox, toQColor(label.Color));
    mBackColor->setObjectName(QStringLiteral("backColor"));
    backForm->addRow(QStringLiteral("背景の色(&G):"), mBackColor);

    // --- direction and placement ---
    auto* placeBox = new QGroupBox(QStringLiteral("文字の向きと配置"), this);
    auto* placeForm = new QFormLayout(placeBox);
    auto* directions = new QWidget(placeBox);
    auto* directionRow = new QHBoxLayout(directions);
    directionRow->setContentsMargins(0, 0, 0, 0);
    auto* horizontal = new QRadioButton(QStringLiteral("横書き(&H)"), directions);
    horizontal->setObjectName(QStringLiteral("horizontal"));
    auto* vertical = new QRadioButton(QStringLiteral("縦書き(&V)"), directions);
    vertical->setObjectName(QStringLiteral("vertical"));
    mDirection = new QButtonGroup(this);
    // The button ids are faSide and faLong, so checkedId() yields the direction value directly.
    mDirection->addButton(horizontal, faSide);
    mDirection->addButton(vertical, faLong);
    (mOriginalVertical ? vertical : horizontal)->setChecked(true);
    directionRow->addWidget(horizontal);
    directionRow->addWidget(vertical);
    directionRow->addStretch();
    placeForm->addRow(QStringLiteral("文字の向き:"), directions);
    mSidePos = combo(placeBox, "sidePos",
                     {QStringLiteral("左揃え"), QStringLiteral("中央揃え"), QStringLiteral("右揃え"),
                      QStringLiteral("均等割付"), QStringLiteral("両端揃え")},
                     label.SidePos);
    placeForm->addRow(QStringLiteral("横方向の配置(&X):"), mSidePos);
    mLongPos = combo(placeBox, "longPos",
                     {QStringLiteral("上揃え"), QStringLiteral("中央揃え"), QStringLiteral("下揃え"),
                      QStringLiteral("均等割付"), QStringLiteral("両端揃え")},
                     label.LongPos);
    placeForm->addRow(QStringLiteral("縦方向の配置(&Y):"), mLongPos);
    mCharSpace = new QSpinBox(placeBox);
    mCharSpace->setObjectName(QStringLiteral("charSpace"));
    // The range widens to take a stored value outside 0 to 99, so -5 gives a range of -5 to 99 and
    // is shown, not clamped.
    mCharSpace->setRange(std::min(0, label.CharSpace), std::max(99, label.CharSpace));
    mCharSpace->setValue(label.CharSpace);
    mCharSpace->setSuffix(QStringLiteral(" mm"));
    mCharSpace->setToolTip(QStringLiteral("均等割付のときは使われません"));
    placeForm->addRow(QStringLiteral("文字間隔(&P):"), mCharSpace);
    mLongSpace = combo(placeBox, "longSpace",
                       {QStringLiteral("標準"), QStringLiteral("やや広い"), QStringLiteral("広い")}, label.LongSpace);
    placeForm->addRow(QStringLiteral("行間(&L):"), mLongSpace);

    // --- typesetting rules ---
    auto* rulesBox = new QGroupBox(QStringLiteral("文字組み"), this);
    auto* rulesLayout = new QVBoxLayout(rulesBox);
    mKinsoku = check(rulesBox, "kinsoku", QStringLiteral("禁則処理をする(&K)"), label.KinsokuCheck);
    mKinsoku->setToolTip(QStringLiteral("句読点や閉じかっこで行が始まらないように、また開きかっこで行が終わらないようにします"));
    mKanjiNumerals = check(rulesBox, "kanjiNumerals", QStringLiteral("縦書きの数字を漢数字にする(&N)"),
                           label.LongKanaCheck);
    mKanjiNumerals->setToolTip(QStringLiteral("縦書きのとき、2024 を 二〇二四 のように、「ー」を「-」にします"));
    mSmall = check(rulesBox, "small", QStringLiteral("( ) 内の文字を小さくする(&M)"), label.SmallCheck);
    mSmall->setToolTip(QStringLiteral("半角の ( ) で囲んだ文字を 6 割の大きさにします"));
    rulesLayout->addWidget(mKinsoku);
    rulesLayout->addWidget(mKanjiNumerals);
    rulesLayout->addWidget(mSmall);

    // An effect label is one line per paragraph at its own angle: box placement and line
    // breaking do not apply to it.
    if (mKind == OBJECT_EFFECTLABEL)
        for (QWidget* w : std::initializer_list<QWidget*>{mSidePos, mLongPos, mLongSpace, mKinsoku})
            w->setEnabled(false);

    auto* previewBox = new QGroupBox(QStringLiteral("プレビュー"), this);
    auto* previewLayout = new QVBoxLayout(previewBox);
    // Laid out and drawn at the screen resolution, the same value that refresh and the MmToScreen
    // call below use.
    mPreview = new TLabelPreview(*mPreviewLabel, TPriBase::ReadScreenInch(), previewBox);
    previewLayout->addWidget(mPreview);

    auto* settings = new QVBoxLayout;
    settings->addWidget(fontBox);
    settings->addWidget(backBox);
    settings->addWidget(placeBox);
    settings->addWidget(rulesBox);
    settings->addStretch();
    auto* row = new QHBoxLayout;
    row->addLayout(settings);
    row->addWidget(previewBox, 1);

    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("ok"));
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row, 1);
    layout->addWidget(buttons);

    // Signals are connected after seeding, so building the controls fires no refresh; the call at
    // the end draws the first preview.
    const auto update = [this] { refresh(); };
    connect(mFace, &QComboBox::currentTextChanged, this, update);
    connect(mSize, &QSpinBox::valueChanged, this, update);
    connect(mCharSpace, &QSpinBox::valueChanged, this, update);
    for (QComboBox* c : {mSidePos, mLongPos, mLongSpace})
        connect(c, &QComboBox::currentIndexChanged, this, update);
    for (QCheckBox* c : {mBold, mItalic, mTransparent, mKinsoku, mKanjiNumerals, mSmall})
        connect(c, &QCheckBox::toggled, this, update);
    connect(mDirection, &QButtonGroup::idToggled, this, update);
    mColor->changed = update;
    mBackColor->changed = update;

    // The first layout also sets the preview copy's box from the object's size.
    mPreviewLabel->MmToScreen(QPoint(0, 0), TPriBase::ReadScreenInch());
    refresh();
}

// Defined here, where TPriLabel is a complete type, as destroying the unique_ptr member requires.
TFontEditDialog::~TFontEditDialog() = default;

// Trimmed, so a blank entry gives an empty name, which Apply skips, keeping the label's FontName.
QString TFontEditDialog::face() const { return mFace->currentText().trimmed(); }
int TFontEditDialog::size() const { return mSize->value(); }
// Apply clears fsBold and fsItalic from FontStyle and ORs these bits in, keeping the other style
// bits.
std::uint8_t TFontEditDialog::style() const {
    return static_cast<std::uint8_t>((mBold->isChecked() ? 1 : 0) | (mItalic->isChecked() ? 2 : 0));
}
std::int32_t TFontEditDialog::color() const { return mColor->value(); }

// Writes every setting to the label on each call, except FontName when the face is empty; the
// label's text is left alone.
void TFontEditDialog::Apply(TPriLabel& label) const {
    const QString name = face();
    if (!name.isEmpty())
        label.FontName = name;
    label.SameFSize = size();
    label.FontStyle = static_cast<TFontStyles>((label.FontStyle & ~(fsBold | fsItalic)) | style());
    label.FontColor = color();
    label.TransParent = mTransparent->isChecked();
    label.Color = mBackColor->value();
    const bool vertical = mDirection->checkedId() == faLong;
    // Example: a horizontal label at angle 0 switched to vertical gets 2700. Switched back before
    // OK, its direction matches the original again, so it gets its original angle back.
    label.FontAngle = vertical ? faLong : faSide;
    // Turning the direction sets the escapement the direction is drawn with; a label left
    // in its direction (and an effect label, whose angle is its turn) keeps its own.
    if (mKind != OBJECT_EFFECTLABEL && vertical != mOriginalVertical)
        label.BltAngle = vertical ? kVerticalAngle : 0;
    else
        label.BltAngle = mOriginalAngle;
    // Each placement keeps its stored ordinal unless the user moved its box to another row. For an
    // effect label these boxes are disabled, so the stored values come back.
    label.SidePos = static_cast<TSidePos>(choice(mSidePos, mOriginalSidePos));
    label.LongPos = static_cast<TLongPos>(choice(mLongPos, mOriginalLongPos));
    label.LongSpace = static_cast<TLongSpace>(choice(mLongSpace, mOriginalLongSpace));
    label.CharSpace = mCharSpace->value();
    label.KinsokuCheck = mKinsoku->isChecked();
    label.LongKanaCheck = mKanjiNumerals->isChecked();
    label.SmallCheck = mSmall->isChecked();
}

// Enables the kanji-numeral option only for vertical text and the background colour only when the
// background is filled; Apply still writes both either way. The copy then takes the dialog's
// values, its character spacing, lines and layout are rebuilt at the screen resolution in that
// order, and the preview is repainted.
void TFontEditDialog::refresh() {
    const bool vertical = mDirection->checkedId() == faLong;
    mKanjiNumerals->setEnabled(vertical);
    mBackColor->setEnabled(!mTransparent->isChecked());
    Apply(*mPreviewLabel);
    const int inch = TPriBase::ReadScreenInch();
    mPreviewLabel->CalcCharSpace(inch);
    mPreviewLabel->RebuildLines();
    mPreviewLabel->Relayout(inch, true);
    mPreview->update();
}
