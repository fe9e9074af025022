/*
 * Builds the preferences dialog: five colour rows and the ruler-numbers check box in one group,
 * and the font name, size and colour in a second group. Each colour lives in mColors, and its
 * button's background shows that colour; SetSwatch keeps the two in step. A swatch click opens the
 * colour chooser on a copy of the 16 custom colours. Font name and size are public fields: callers
 * set them and call ShowFontValues before showing the dialog, and OKBtnClick copies the boxes back
 * before accepting.
 */
#include "app/MainSettingDlg.h"

#include "canvas/PriPaint.h"
#include "objects/FontAliases.h"
#include "objects/PriColor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TMainSettingDlg::TMainSettingDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("MainSettingDlg"));
    setWindowTitle(QStringLiteral("設定ダイアログ"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Sixteen placeholders, so CustomColorList has its full length before a caller supplies a
    // list.
    for (int i = 0; i < 16; ++i)
        mCustom << QStringLiteral("000000");

    auto* outer = new QVBoxLayout(this);
    auto* colours = new QGroupBox(QStringLiteral("設定色の変更"), this);
    auto* cg = new QGridLayout(colours);
    // Captions are indexed by TSwatch from scGrid to scRulerText, and the loop's grid row equals
    // that value, so this order must match the enum.
    const char* captions[] = {"グリッドの色", "プリンタ余白線の色", "メインの背景色", "定規の背景色", "定規の目盛色"};
    for (int i = scGrid; i <= scRulerText; ++i) {
        cg->addWidget(new QLabel(QString::fromUtf8(captions[i]), colours), i, 0);
        mButtons[i] = new QPushButton(colours);
        mButtons[i]->setFixedSize(48, 22);
        cg->addWidget(mButtons[i], i, 1);
    }
    mRulerText = new QCheckBox(QStringLiteral("定規の数字を表示する"), colours);
    mRulerText->setObjectName(QStringLiteral("CheckBox_RulerText"));
    cg->addWidget(mRulerText, scRulerText + 1, 0, 1, 2);
    outer->addWidget(colours);

    auto* font = new QGroupBox(QStringLiteral("デフォルトフォント設定"), this);
    auto* fg = new QGridLayout(font);
    mFontName = new QComboBox(font);
    mFontName->setObjectName(QStringLiteral("ComboBox_FontName"));
    mFontName->addItems(FontNames(true));
    mFontSize = new QComboBox(font);
    mFontSize->setObjectName(QStringLiteral("ComboBox_FontSize"));
    mFontSize->addItems(TCanvasSettings::FontSizeItems());
    mButtons[scFont] = new QPushButton(font);
    mButtons[scFont]->setFixedSize(48, 22);
    fg->addWidget(new QLabel(QStringLiteral("フォント名"), font), 0, 0);
    fg->addWidget(mFontName, 0, 1);
    fg->addWidget(new QLabel(QStringLiteral("フォントサイズ"), font), 1, 0);
    fg->addWidget(mFontSize, 1, 1);
    fg->addWidget(new QLabel(QStringLiteral("フォント色"), font), 2, 0);
    fg->addWidget(mButtons[scFont], 2, 1, Qt::AlignLeft);
    outer->addWidget(font);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OKBtn"));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    outer->addWidget(buttons);
    connect(ok, &QPushButton::clicked, this, &TMainSettingDlg::OKBtnClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Every swatch, the font one included, reports its own index. Each swatch is painted with
    // colour 0, so a button shows a colour before the caller sets one.
    for (int i = 0; i < scCount; ++i) {
        connect(mButtons[i], &QPushButton::clicked, this, [this, i] { SwatchClick(i); });
        SetSwatch(i, 0);
    }
    setMinimumSize(358, 369);
}

// which must lie in 0 to scCount - 1; it indexes both arrays directly.
void TMainSettingDlg::SetSwatch(int which, TColor c) {
    mColors[which] = c;
    mButtons[which]->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid gray;")
                                       .arg(toQColor(c).name()));
}

bool TMainSettingDlg::RulerTextCheck() const { return mRulerText->isChecked(); }
void TMainSettingDlg::SetRulerTextCheck(bool value) { mRulerText->setChecked(value); }

void TMainSettingDlg::SetCustomColorList(const QStringList& colors) {
    // A list of any other length leaves the current custom colours in place.
    if (colors.size() == 16)
        mCustom = colors;
}

void TMainSettingDlg::ShowFontValues() {
    // findText gives -1 for a name that is not listed, which leaves the box with no selection.
    mFontName->setCurrentIndex(mFontName->findText(FontName));
    mFontSize->setCurrentIndex(mFontSize->findText(QString::number(FontSize)));
    SetSwatch(scFont, mColors[scFont]);
}

void TMainSettingDlg::SwatchClick(int which) {
    // The chooser edits a copy, and only a chosen colour commits both the colour and the custom
    // list.
    QStringList custom = mCustom;
    const std::optional<TColor> c = TPriPaint::ChooseColor(this, mColors[which], custom);
    if (!c)
        return; // cancel changes nothing, not even the custom colours
    mCustom = custom;
    SetSwatch(which, *c);
}

void TMainSettingDlg::OKBtnClick() {
    // Index -1 means no selection, and FontName keeps its value.
    if (mFontName->currentIndex() >= 0)
        FontName = mFontName->currentText();
    // With no size chosen the font keeps the size it had.
    if (mFontSize->currentIndex() >= 0)
        FontSize = mFontSize->currentText().toInt();
    accept();
}
