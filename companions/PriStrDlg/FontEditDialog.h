#pragma once

#include <QDialog>
#include <QImage>

#include <cstdint>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QSpinBox;
class TPriLabel;
namespace swatch {
class TColorButton;
}

// The text settings of a label, field or effect label: font, style and colour, background,
// writing direction, placement on both axes, character and line spacing, line-breaking
// rules, kanji numerals and small brackets. The preview is a copy of the object's own
// label laid out by the label engine in a box of the object's proportions and drawn the
// way a printed page draws it.
class TFontEditDialog : public QDialog {
public:
    // `label` carries the object's settings; it is read here and written only by Apply.
    TFontEditDialog(const TPriLabel& label, const QString& face, int size, std::uint8_t style, std::int32_t color,
                    QWidget* parent);
    ~TFontEditDialog() override;

    QString face() const;
    int size() const;
    // Bold in bit 0, italic in bit 1.
    std::uint8_t style() const;
    std::int32_t color() const;
    // Writes every setting of the dialog into `label`.
    void Apply(TPriLabel& label) const;

private:
    void refresh();

    int mKind;
    int mOriginalAngle;
    bool mOriginalVertical;
    int mOriginalSidePos, mOriginalLongPos, mOriginalLongSpace;
    QImage mBackImage; // lets the preview label measure lines; never drawn
    std::unique_ptr<TPriLabel> mPreviewLabel;
    QComboBox* mFace;
    QSpinBox* mSize;
    QCheckBox* mBold;
    QCheckBox* mItalic;
    swatch::TColorButton* mColor;
    QCheckBox* mTransparent;
    swatch::TColorButton* mBackColor;
    QButtonGroup* mDirection;
    QComboBox* mSidePos;
    QComboBox* mLongPos;
    QSpinBox* mCharSpace;
    QComboBox* mLongSpace;
    QCheckBox* mKinsoku;
    QCheckBox* mKanjiNumerals;
    QCheckBox* mSmall;
    QWidget* mPreview;
};
