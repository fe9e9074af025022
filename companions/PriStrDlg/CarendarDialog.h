#pragma once

#include "objects/PriCarendar.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QSpinBox;
class QWidget;
namespace swatch {
class TColorButton;
}

// The calendar dialog: year, month, kind, first weekday, rows, number placement, font,
// grid and fill, and the twelve colours, with a preview that the calendar object itself
// draws from the settings as they stand.
class TCarendarDialog : public QDialog {
public:
    TCarendarDialog(const TCarenSettings& settings, const QString& fontName, QWidget* parent);

    // The settings as the dialog stands; bytes it has no control for come back as given.
    TCarenSettings settings() const;
    QString fontName() const;
    // The calendar the preview draws, set from the dialog's current values.
    const TPriCarendar& preview() const { return mPreview; }

private:
    void refresh();

    TCarenSettings mGiven;
    TPriCarendar mPreview;
    QSpinBox* mYear;
    QSpinBox* mMonth;
    QComboBox* mKind;
    QComboBox* mMonths;
    QComboBox* mStart;
    QComboBox* mRows;
    QComboBox* mSide;
    QComboBox* mLong;
    QComboBox* mFont;
    QSpinBox* mSize;
    QCheckBox* mGrid;
    QCheckBox* mClear;
    swatch::TColorButton* mColors[12];
    QWidget* mPreviewBox;
};
