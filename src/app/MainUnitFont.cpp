#include "app/MainUnit.h"

#include "canvas/PriPaint.h"
#include "objects/FontAliases.h"
#include "objects/PriEffectLabel.h"
#include "objects/PriImage.h"
#include "objects/PriLabel.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QToolBar>

#include <cmath>

// The font boxes of the tool bar: they show the font of the first selected text object
// and set the font of every selected one.

namespace {

// Width ratios of turned text, in the order the width box lists them.
constexpr double kWidthRatios[] = {3.0, 2.0, 1.5, 1.2, 1.0, 0.9, 0.8, 0.7, 0.5, 0.4};

QComboBox* box(QWidget* parent, const char* name, int width) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(false);
    c->setFocusPolicy(Qt::NoFocus); // the keyboard stays with the canvas
    c->setMinimumWidth(width);
    c->setEnabled(false);
    return c;
}

} // namespace

void TPrintMainForm::BuildFontBoxes(QToolBar* bar) {
    auto* imageChange = new QAction(QStringLiteral("画像変更"), this);
    imageChange->setObjectName(QStringLiteral("ToolButton_ImageChange"));
    connect(imageChange, &QAction::triggered, this, [this] {
        if (!mCanvas)
            return;
        for (TPriBase* o : mCanvas->Selection())
            if (dynamic_cast<TPriImage*>(o)) {
                mCanvas->ReplacePicture(o);
                return;
            }
    });
    bar->addSeparator();
    bar->addAction(imageChange);
    // A gap before the boxes, as wide as the tool button it stands for.
    auto* gap = new QWidget(bar);
    gap->setObjectName(QStringLiteral("ToolButton3"));
    gap->setFixedWidth(60);
    bar->addWidget(gap);

    mFontName = box(bar, "ComboBox_FontName", 114);
    mFontName->addItems(FontNames(false));
    // Japanese face names are long; the list opens wide enough to read them.
    mFontName->view()->setMinimumWidth(220);
    mFontStyle = box(bar, "ComboBox_FontStyle", 78);
    mFontStyle->addItems({QStringLiteral("標準"), QStringLiteral("太字"), QStringLiteral("斜体"),
                          QStringLiteral("太字 斜体")});
    mTextWidth = box(bar, "ComboBox_TextWidth", 78);
    for (double r : kWidthRatios)
        mTextWidth->addItem(QString::number(std::lround(r * 100)) + QStringLiteral("%"));
    mFontSize = box(bar, "ComboBox_FontSize", 59);
    mFontSize->addItems(TCanvasSettings::FontSizeItems());
    bar->addWidget(mFontName);
    bar->addWidget(mFontStyle);
    bar->addWidget(mTextWidth);
    bar->addWidget(mFontSize);

    // Only a choice the user makes changes objects; UpdateFontBoxes moves the boxes quietly.
    connect(mFontName, &QComboBox::activated, this, [this](int i) {
        if (!mCanvas || i < 0)
            return;
        mCanvas->SetFontName(mFontName->itemText(i));
        mCanvas->Redraw(true, true);
    });
    connect(mFontSize, &QComboBox::activated, this, [this](int i) {
        if (!mCanvas || i < 0)
            return;
        mCanvas->SetFontSize(mFontSize->itemText(i).toInt());
        mCanvas->Redraw(true, true);
    });
    connect(mFontStyle, &QComboBox::activated, this, [this](int i) {
        if (!mCanvas || i < 0)
            return;
        mCanvas->SetFontStyle(i);
        mCanvas->Redraw(true, true);
    });
    connect(mTextWidth, &QComboBox::activated, this, [this](int i) {
        if (!mCanvas || i < 0)
            return;
        QString text = mTextWidth->itemText(i);
        text.chop(1);
        mCanvas->SetTextWidth(text.toInt() / 100.0);
        mCanvas->Redraw(true, true);
    });
}

void TPrintMainForm::UpdateFontBoxes(const TPriBase* object) {
    const auto* label = dynamic_cast<const TPriLabel*>(object);
    for (QComboBox* c : {mFontName, mFontSize, mFontStyle})
        c->setEnabled(label != nullptr);
    // The width ratio is turned text's alone.
    mTextWidth->setEnabled(dynamic_cast<const TPriEffectLabel*>(object) != nullptr);
    if (!label) {
        // Greyed, the boxes show what new text gets.
        if (mCanvas) {
            if (const int i = mFontName->findText(mCanvas->DefaultFont.family()); i >= 0)
                mFontName->setCurrentIndex(i);
            if (const int i = mFontSize->findText(QString::number(mCanvas->DefaultFont.pointSize())); i >= 0)
                mFontSize->setCurrentIndex(i);
            const QFont& f = mCanvas->DefaultFont;
            mFontStyle->setCurrentIndex((f.bold() ? 1 : 0) + (f.italic() ? 2 : 0));
        }
        return;
    }
    if (const int i = mFontName->findText(label->FontName); i >= 0)
        mFontName->setCurrentIndex(i);
    if (const int i = mFontSize->findText(QString::number(label->SameFSize)); i >= 0)
        mFontSize->setCurrentIndex(i);
    const int style = label->FontStyle & (fsBold | fsItalic);
    mFontStyle->setCurrentIndex(style == 0 ? 0 : style == fsBold ? 1 : style == fsItalic ? 2 : 3);
    if (const auto* effect = dynamic_cast<const TPriEffectLabel*>(label)) {
        for (int i = 0; i < int(std::size(kWidthRatios)); ++i)
            if (std::abs(effect->dWidth - kWidthRatios[i]) < 1e-9)
                mTextWidth->setCurrentIndex(i);
    }
}
