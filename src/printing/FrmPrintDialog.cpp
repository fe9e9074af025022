/*
 * Builds the fixed-size print dialog, filled from the current printer's name, paper and port. The
 * number spins accept any digits while typing and settle into their range when left or when OK is
 * pressed. On accept, the values are copied into members that callers read, and copies and quality
 * go into the locked device mode. Printer setup goes through a replaceable runner and, on
 * confirmation, refreshes the printer section.
 */
#include "printing/FrmPrintDialog.h"

#include "printing/DialogRunner.h"
#include "printing/PrinterUtils.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

TNumberSpin::TNumberSpin(QWidget* parent) : QSpinBox(parent) {}

// Only digits, plus a leading minus when the minimum is negative, are rejected outright;
// out-of-range numbers stay Intermediate. Example with range -999 to 999: "-" and "1200" are
// Intermediate, "12a" is Invalid, and "-40" is Acceptable.
QValidator::State TNumberSpin::validate(QString& text, int&) const {
    // Any run of digits may be typed; the value is settled when the box is left.
    static const QRegularExpression digits(QStringLiteral("^\\d*$"));
    static const QRegularExpression signedDigits(QStringLiteral("^-?\\d*$"));
    const QRegularExpression& allowed = minimum() < 0 ? signedDigits : digits;
    if (!allowed.match(text).hasMatch())
        return QValidator::Invalid;
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok && v >= minimum() && v <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
}

// Non-numeric text converts to 0; validate keeps such text from being entered.
int TNumberSpin::valueFromText(const QString& text) const { return text.toInt(); }

// Empty, unparsable or too-small text becomes 0 clamped into the range, not the minimum itself,
// while too-large text becomes the maximum. Example: offsets (-999 to 999) turn "-1500" into "0",
// and copies (1 to kMaxCopies) turn "0" into "1".
void TNumberSpin::fixup(QString& text) const {
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    if (text.isEmpty() || !ok || v < minimum())
        text = QString::number(std::clamp(0, minimum(), maximum()));
    else if (v > maximum())
        text = QString::number(maximum());
}

// Runs fixup on the visible text and then sets the value, so a number still being typed is applied
// without leaving the box.
void TNumberSpin::Settle() {
    QString text = lineEdit()->text();
    fixup(text);
    lineEdit()->setText(text);
    setValue(text.toInt());
}

namespace {

// A long PDF path shows its beginning and its file name, with the middle left out; the
// whole path is in the tooltip.
class TMiddleElidedLabel : public QLabel {
public:
    using QLabel::QLabel;
    // The full text is kept separately so that every later resize can elide again from the
    // original.
    void SetFullText(const QString& text) {
        mFull = text;
        setToolTip(text);
        Elide();
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        Elide();
    }
    // A small minimum width lets the layout narrow the label; Elide then fits the text to the
    // actual width, but never less than 40 pixels.
    QSize minimumSizeHint() const override { return {40, QLabel::minimumSizeHint().height()}; }

private:
    void Elide() { setText(fontMetrics().elidedText(mFull, Qt::ElideMiddle, std::max(width(), 40))); }
    QString mFull;
};


// A page edit holds a positive number: empty, 0 or less becomes 1 when it is left.
class TPageEdit : public QLineEdit {
public:
    explicit TPageEdit(QWidget* parent) : QLineEdit(QStringLiteral("1"), parent) {
        // At most nine digits are accepted, so toInt never overflows and a minus sign cannot be
        // typed.
        setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), this));
        connect(this, &QLineEdit::editingFinished, this, [this] { Settle(); });
    }
    // Example: "", "0" and "000" all become "1"; "12" is left as it is.
    void Settle() {
        if (text().isEmpty() || text().toInt() <= 0)
            setText(QStringLiteral("1"));
    }
};

// Range is set before value, so the initial value is not clamped against the spin box's default
// range.
TNumberSpin* spin(QWidget* parent, int minimum, int maximum, int value) {
    auto* s = new TNumberSpin(parent);
    s->setRange(minimum, maximum);
    s->setValue(value);
    s->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    return s;
}

} // namespace

// Returns a reference to a static function object, so a test can assign a replacement. The default
// shows the system print dialog on the current printer and refreshes the device mode only when it
// is confirmed.
std::function<bool(QWidget*)>& TPrintDlgSX::PrinterSetupRunner() {
    static std::function<bool(QWidget*)> runner = [](QWidget* parent) {
        QPrintDialog dialog(&CurrentPrinter(), parent);
        dialog.setWindowTitle(QStringLiteral("プリンタ設定"));
        if (!RunPrintingDialog(dialog))
            return false;
        RefreshDeviceMode();
        return true;
    };
    return runner;
}

TPrintDlgSX::TPrintDlgSX(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("印刷ダイアログ"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(370, 370);

    auto* printerGroup = new QGroupBox(QStringLiteral(" プリンタ情報 "), this);
    auto* pg = new QGridLayout(printerGroup);
    pg->setContentsMargins(8, 4, 8, 4);
    pg->setVerticalSpacing(2);
    mPrinterName = new QLabel(printerGroup);
    mPaperName = new QLabel(printerGroup);
    mPortName = new TMiddleElidedLabel(printerGroup);
    pg->addWidget(new QLabel(QStringLiteral("プリンタ名"), printerGroup), 0, 0);
    pg->addWidget(mPrinterName, 0, 1);
    pg->addWidget(new QLabel(QStringLiteral("用紙設定"), printerGroup), 1, 0);
    pg->addWidget(mPaperName, 1, 1);
    pg->addWidget(new QLabel(QStringLiteral("使用ポート"), printerGroup), 2, 0);
    pg->addWidget(mPortName, 2, 1);
    mSetup = new QPushButton(QStringLiteral("プリンタ設定"), printerGroup);
    pg->addWidget(mSetup, 0, 2, 3, 1, Qt::AlignVCenter);
    pg->setColumnStretch(1, 1);
    // The printer labels are display-only and cannot be selected or focused.
    for (QLabel* l : {mPrinterName, mPaperName, mPortName})
        l->setTextInteractionFlags(Qt::NoTextInteraction);

    auto* qualityGroup = new QGroupBox(QStringLiteral(" 印刷品位 "), this);
    auto* qg = new QVBoxLayout(qualityGroup);
    qg->setContentsMargins(8, 2, 8, 2);
    mHigh = new QRadioButton(QStringLiteral("きれい"), qualityGroup);
    mNormal = new QRadioButton(QStringLiteral("ふつう"), qualityGroup);
    mNormal->setChecked(true);
    qg->addWidget(mHigh);
    qg->addWidget(mNormal);

    auto* offsetGroup = new QGroupBox(QStringLiteral(" 印刷開始位置 "), this);
    auto* og = new QGridLayout(offsetGroup);
    og->setContentsMargins(8, 2, 8, 2);
    og->setVerticalSpacing(2);
    // Offsets in millimetres may be negative, so these spins use the signed branch of validate.
    mRight = spin(offsetGroup, -999, 999, 0);
    mDown = spin(offsetGroup, -999, 999, 0);
    og->addWidget(new QLabel(QStringLiteral("右に"), offsetGroup), 0, 0);
    og->addWidget(mRight, 0, 1);
    og->addWidget(new QLabel(QStringLiteral("mm"), offsetGroup), 0, 2);
    og->addWidget(new QLabel(QStringLiteral("下に"), offsetGroup), 1, 0);
    og->addWidget(mDown, 1, 1);
    og->addWidget(new QLabel(QStringLiteral("mm"), offsetGroup), 1, 2);

    auto* copiesGroup = new QGroupBox(QStringLiteral(" 印刷部数 "), this);
    auto* cg = new QHBoxLayout(copiesGroup);
    cg->setContentsMargins(8, 2, 8, 2);
    mCopies = spin(copiesGroup, 1, kMaxCopies, 1);
    auto* copiesLabel = new QLabel(QStringLiteral("部数(&C)"), copiesGroup);
    copiesLabel->setBuddy(mCopies);
    cg->addWidget(copiesLabel);
    cg->addWidget(mCopies);

    auto* rangeGroup = new QGroupBox(QStringLiteral("印刷範囲"), this);
    auto* rg = new QGridLayout(rangeGroup);
    rg->setContentsMargins(8, 2, 8, 2);
    rg->setVerticalSpacing(2);
    mAll = new QRadioButton(QStringLiteral("すべて"), rangeGroup);
    mRange = new QRadioButton(QStringLiteral("ページ指定"), rangeGroup);
    mAll->setChecked(true);
    mFrom = new TPageEdit(rangeGroup);
    mTo = new TPageEdit(rangeGroup);
    mFrom->setMaximumWidth(48);
    mTo->setMaximumWidth(48);
    rg->addWidget(mAll, 0, 0, 1, 2);
    rg->addWidget(mRange, 1, 0, 1, 2);
    rg->addWidget(mFrom, 2, 0);
    rg->addWidget(new QLabel(QStringLiteral("ページから"), rangeGroup), 2, 1);
    rg->addWidget(mTo, 3, 0);
    rg->addWidget(new QLabel(QStringLiteral("ページまで"), rangeGroup), 3, 1);

    mSheetGroup = new QGroupBox(QStringLiteral("印刷開始シート位置"), this);
    auto* sg = new QHBoxLayout(mSheetGroup);
    sg->setContentsMargins(8, 2, 8, 2);
    // The sheet position starts limited to 1 by 1 until SetSheetLimits widens it.
    mRow = spin(mSheetGroup, 1, 1, 1);
    mColumn = spin(mSheetGroup, 1, 1, 1);
    sg->addWidget(mRow);
    sg->addWidget(new QLabel(QStringLiteral("行目から"), mSheetGroup));
    sg->addSpacing(12);
    sg->addWidget(mColumn);
    sg->addWidget(new QLabel(QStringLiteral("列目から"), mSheetGroup));
    sg->addStretch(1);

    mTurn = new QCheckBox(QStringLiteral("180度回転させる"), this);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);

    auto* grid = new QGridLayout;
    grid->addWidget(qualityGroup, 0, 0);
    grid->addWidget(offsetGroup, 0, 1);
    grid->addWidget(copiesGroup, 1, 0);
    grid->addWidget(rangeGroup, 1, 1, 2, 1);
    grid->addWidget(mSheetGroup, 2, 0);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(8, 6, 8, 6);
    main->setSpacing(4);
    main->addWidget(printerGroup);
    main->addLayout(grid);
    main->addWidget(mTurn);
    main->addStretch(1);
    main->addWidget(buttons);

    connect(mSetup, &QPushButton::clicked, this, &TPrintDlgSX::SetupClick);
    connect(mAll, &QRadioButton::toggled, this, &TPrintDlgSX::RangeToggled);
    connect(buttons, &QDialogButtonBox::accepted, this, &TPrintDlgSX::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TPrintDlgSX::reject);
    // Fills the printer labels and range state only after every widget exists.
    RefreshPrinter();
}

bool TPrintDlgSX::TurnCheck() const { return mTurn->isChecked(); }

void TPrintDlgSX::SetOffsets(int right, int down) {
    mRight->setValue(right);
    mDown->setValue(down);
}

// Zero columns and zero rows hide the sheet group entirely. Otherwise each maximum is at least 1.
// Example: columns 3 and rows 0 give a column maximum of 3 and a row maximum of 1.
void TPrintDlgSX::SetSheetLimits(int columns, int rows) {
    if (columns == 0 && rows == 0) {
        mSheetGroup->hide();
        return;
    }
    mSheetGroup->show();
    mColumn->setMaximum(std::max(columns, 1));
    mRow->setMaximum(std::max(rows, 1));
}

void TPrintDlgSX::RefreshPrinter() {
    // CUPS takes any number of copies a job asks for.
    mCopies->setMaximum(kMaxCopies);
    mPrinterName->setText(PrinterDisplayName());
    mPaperName->setText(CurrentPaperName());
    static_cast<TMiddleElidedLabel*>(mPortName)->SetFullText(PrinterPort());
    // Each refresh, including after printer setup, resets the range to all pages and disables the
    // page edits through RangeToggled.
    mAll->setChecked(true);
    RangeToggled();
}

void TPrintDlgSX::SetupClick() {
    // The labels are refreshed only when the setup runner reports confirmation.
    if (PrinterSetupRunner()(this))
        RefreshPrinter();
}

void TPrintDlgSX::RangeToggled() {
    const bool range = mRange->isChecked();
    mFrom->setEnabled(range);
    mTo->setEnabled(range);
}

void TPrintDlgSX::accept() {
    // OK pressed with the typing caret still in a box: settled as if it had been left.
    for (TNumberSpin* box : {mCopies, mRight, mDown, mRow, mColumn})
        box->Settle();
    for (QLineEdit* page : {mFrom, mTo})
        static_cast<TPageEdit*>(page)->Settle();
    // The device mode is locked here and unlocked on every path; apply is false only when an
    // exception interrupted the reads.
    TDeviceMode mode = LockDeviceMode();
    bool apply = true;
    try {
        const int copies = mCopies->value();
        // Copies outside 1 to the maximum leave the device mode's existing copy count untouched.
        if (copies >= 1 && copies <= mCopies->maximum())
            mode.Copies = copies;
        // Since mNormal starts checked and the two buttons share a group, the final 0 applies only
        // if neither button is checked.
        mode.PrintQuality = mHigh->isChecked() ? -4 : mNormal->isChecked() ? -3 : 0;
        mOffsetRight = mRight->value();
        mOffsetDown = mDown->value();
        mPageAll = mAll->isChecked();
        // With all pages chosen, mFirstPage and mLastPage keep their earlier values rather than
        // being reset.
        if (!mPageAll) {
            mFirstPage = mFrom->text().toInt();
            mLastPage = mTo->text().toInt();
        }
        // The column supplies the horizontal start (X) and the row the vertical start (Y).
        mStartX = mColumn->value();
        mStartY = mRow->value();
    } catch (const std::exception&) {
        apply = false;
    }
    UnlockDeviceMode(mode, apply);
    QDialog::accept();
}
