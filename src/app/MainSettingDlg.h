#pragma once

#include "io/PriStream.h"

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QPushButton;

// The preferences the user edits: the colours around and on the page and of the rulers,
// whether the rulers show numbers, the font of new text and the 16 custom colours the
// colour dialog offers. The caller fills it, shows it, and applies what OK leaves.
class TMainSettingDlg : public QDialog {
    Q_OBJECT
public:
    explicit TMainSettingDlg(QWidget* parent = nullptr);

    TColor MainColor() const { return mColors[scMain]; }
    void SetMainColor(TColor c) { SetSwatch(scMain, c); }
    TColor RulerBackColor() const { return mColors[scRulerBack]; }
    void SetRulerBackColor(TColor c) { SetSwatch(scRulerBack, c); }
    TColor RulerTextColor() const { return mColors[scRulerText]; }
    void SetRulerTextColor(TColor c) { SetSwatch(scRulerText, c); }
    TColor GridColor() const { return mColors[scGrid]; }
    void SetGridColor(TColor c) { SetSwatch(scGrid, c); }
    TColor MarginColor() const { return mColors[scMargin]; }
    void SetMarginColor(TColor c) { SetSwatch(scMargin, c); }
    bool RulerTextCheck() const;
    void SetRulerTextCheck(bool value);
    // The default font being edited.
    QString FontName;
    int FontSize = 10;
    TColor FontColor() const { return mColors[scFont]; }
    void SetFontColor(TColor c) { SetSwatch(scFont, c); }
    const QStringList& CustomColorList() const { return mCustom; }
    // Takes exactly 16 entries; any other list is ignored.
    void SetCustomColorList(const QStringList& colors);
    // Shows FontName and FontSize in their boxes (nothing selected when not listed).
    void ShowFontValues();

    // The swatch buttons, for tests to press.
    QPushButton* SwatchButton(int which) const { return mButtons[which]; }
    enum TSwatch { scGrid, scMargin, scMain, scRulerBack, scRulerText, scFont, scCount };

private:
    void SetSwatch(int which, TColor c);
    void SwatchClick(int which);
    void OKBtnClick();

    TColor mColors[scCount] = {};
    QPushButton* mButtons[scCount] = {};
    QCheckBox* mRulerText = nullptr;
    QComboBox* mFontName = nullptr;
    QComboBox* mFontSize = nullptr;
    QStringList mCustom;
};
