#pragma once

#include <QDialog>
#include <QSpinBox>

#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// A spin edit that takes only digits (and "-" where negative values are allowed). Typing
// works as in any spin box (a selection is typed over); the value is settled when the box
// is left or the dialog confirmed: empty or below the minimum becomes 0 (the minimum, when
// 0 is not allowed), above the maximum the maximum.
class TNumberSpin : public QSpinBox {
    Q_OBJECT
public:
    explicit TNumberSpin(QWidget* parent = nullptr);
    void Settle();

protected:
    QValidator::State validate(QString& text, int& pos) const override;
    int valueFromText(const QString& text) const override;
    void fixup(QString& text) const override;
};

// The modal "印刷ダイアログ": the current printer, copies and quality (written into the
// printer's settings on OK), the print offset, the page range, the start cell on a label
// sheet and the half turn (read by the print command from the results).
class TPrintDlgSX : public QDialog {
    Q_OBJECT
public:
    explicit TPrintDlgSX(QWidget* parent = nullptr);

    // --- results ---
    bool PageAllCheck() const { return mPageAll; }
    int FirstPage() const { return mFirstPage; }
    int LastPage() const { return mLastPage; }
    int StartSeatPosX() const { return mStartX; } // column, 1-based
    int StartSeatPosY() const { return mStartY; } // row, 1-based
    int OffsetRight() const { return mOffsetRight; }
    int OffsetDown() const { return mOffsetDown; }
    bool TurnCheck() const;

    void SetOffsets(int right, int down);
    // Both 0 hide the start-cell group; otherwise they bound its column and row.
    void SetSheetLimits(int columns, int rows);
    // Reads the current printer into the printer group and the copies limit; "すべて".
    void RefreshPrinter();

    // What "プリンタ設定" runs: the printer choice and setup, true when confirmed. By
    // default Qt's print dialog over CUPS; tests put their own in place.
    static std::function<bool(QWidget*)>& PrinterSetupRunner();

    // --- controls, by their captions ---
    QLabel* PrinterName() const { return mPrinterName; }
    QLabel* PaperName() const { return mPaperName; }
    QLabel* PortName() const { return mPortName; }
    QPushButton* SetupButton() const { return mSetup; }
    QRadioButton* QualityHigh() const { return mHigh; }
    QRadioButton* QualityNormal() const { return mNormal; }
    TNumberSpin* OffsetRightSpin() const { return mRight; }
    TNumberSpin* OffsetDownSpin() const { return mDown; }
    TNumberSpin* CopiesSpin() const { return mCopies; }
    QRadioButton* AllPages() const { return mAll; }
    QRadioButton* PageRange() const { return mRange; }
    QLineEdit* FromEdit() const { return mFrom; }
    QLineEdit* ToEdit() const { return mTo; }
    QGroupBox* SheetGroup() const { return mSheetGroup; }
    TNumberSpin* RowSpin() const { return mRow; }
    TNumberSpin* ColumnSpin() const { return mColumn; }
    QCheckBox* TurnBox() const { return mTurn; }

    void accept() override;

private:
    void SetupClick();
    void RangeToggled();

    QLabel* mPrinterName = nullptr;
    QLabel* mPaperName = nullptr;
    QLabel* mPortName = nullptr;
    QPushButton* mSetup = nullptr;
    QRadioButton* mHigh = nullptr;
    QRadioButton* mNormal = nullptr;
    TNumberSpin* mRight = nullptr;
    TNumberSpin* mDown = nullptr;
    TNumberSpin* mCopies = nullptr;
    QRadioButton* mAll = nullptr;
    QRadioButton* mRange = nullptr;
    QLineEdit* mFrom = nullptr;
    QLineEdit* mTo = nullptr;
    QGroupBox* mSheetGroup = nullptr;
    TNumberSpin* mRow = nullptr;
    TNumberSpin* mColumn = nullptr;
    QCheckBox* mTurn = nullptr;

    bool mPageAll = true;
    int mFirstPage = 1;
    int mLastPage = 1;
    int mStartX = 1;
    int mStartY = 1;
    int mOffsetRight = 0;
    int mOffsetDown = 0;
};
