// Paper definition and print preview dialogs.
#include "CompanionExport.h"
#include "outside/Contracts.h"
#include "store/PriPaper.h"
#include "PreviewWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <array>

namespace {

// One preset sheet. Its fields follow the order of the initialisers below, and its lengths are in
// 0.1 mm, as TPriPaper stores them.
struct Sheet {
    // Converted with QString::fromUtf8 when the combo box is filled.
    const char* name; // UTF-8
    // Portrait, sheet w/h, offset x/y, gap x/y, columns, rows, label w/h (0.1 mm)
    int portrait, sheetW, sheetH, offX, offY, gapX, gapY, cols, rows, labelW, labelH;
};

// Common sheets sold in Japan; the first entry leaves every value to the user.
constexpr Sheet kSheets[] = {
    {"ユーザー定義", 1, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0},
    {"A4 縦", 1, 2100, 2970, 0, 0, 0, 0, 1, 1, 2100, 2970},
    {"A4 横", 0, 2100, 2970, 0, 0, 0, 0, 1, 1, 2100, 2970},
    {"B5 縦", 1, 1820, 2570, 0, 0, 0, 0, 1, 1, 1820, 2570},
    {"はがき 縦", 1, 1000, 1480, 0, 0, 0, 0, 1, 1, 1000, 1480},
    {"はがき 横", 0, 1000, 1480, 0, 0, 0, 0, 1, 1, 1000, 1480},
    {"L判写真", 1, 890, 1270, 0, 0, 0, 0, 1, 1, 890, 1270},
    {"CD/DVD ラベル A4 2面", 1, 2100, 2970, 465, 215, 0, 200, 1, 2, 1170, 1170},
    {"名刺 A4 10面", 1, 2100, 2970, 140, 110, 0, 0, 2, 5, 910, 550},
    {"宛名ラベル A4 12面", 1, 2100, 2970, 186, 216, 0, 0, 2, 6, 864, 423},
    {"宛名ラベル A4 24面", 1, 2100, 2970, 35, 129, 25, 0, 3, 8, 660, 339},
};

// Edits a TPriPaper in millimetres with one decimal. show loads a paper into the widgets, result
// reads them back in 0.1 mm, and picking a preset goes through both. mPaper keeps the fields this
// dialog has no widget for, so result returns them unchanged.
class TPaperDialog : public QDialog {
public:
    // The dialog is parented to CompanionOwner().
    explicit TPaperDialog(const TPriPaper& paper) : QDialog(CompanionOwner()), mPaper(paper) {
        setWindowTitle(QStringLiteral("用紙の設定"));
        auto* layout = new QVBoxLayout(this);

        auto* top = new QFormLayout;
        mSheet = new QComboBox(this);
        for (const Sheet& s : kSheets)
            mSheet->addItem(QString::fromUtf8(s.name));
        top->addRow(QStringLiteral("用紙の種類(&K):"), mSheet);
        auto* orientation = new QWidget(this);
        auto* orientRow = new QHBoxLayout(orientation);
        orientRow->setContentsMargins(0, 0, 0, 0);
        mPortrait = new QRadioButton(QStringLiteral("縦(&P)"), orientation);
        mLandscape = new QRadioButton(QStringLiteral("横(&L)"), orientation);
        orientRow->addWidget(mPortrait);
        orientRow->addWidget(mLandscape);
        orientRow->addStretch();
        top->addRow(QStringLiteral("向き:"), orientation);
        layout->addLayout(top);

        auto* sheetBox = new QGroupBox(QStringLiteral("用紙とラベルの配置 (mm)"), this);
        auto* grid = new QGridLayout(sheetBox);
        int row = 0;
        auto addPair = [&](const QString& a, QDoubleSpinBox*& ea, const QString& b, QDoubleSpinBox*& eb) {
            // Each call creates two length boxes, stores them in the given members and puts them
            // on the next grid row.
            ea = lengthBox();
            eb = lengthBox();
            grid->addWidget(new QLabel(a, sheetBox), row, 0);
            grid->addWidget(ea, row, 1);
            grid->addWidget(new QLabel(b, sheetBox), row, 2);
            grid->addWidget(eb, row, 3);
            ++row;
        };
        addPair(QStringLiteral("用紙の幅:"), mSheetW, QStringLiteral("用紙の高さ:"), mSheetH);
        addPair(QStringLiteral("左余白:"), mOffX, QStringLiteral("上余白:"), mOffY);
        addPair(QStringLiteral("横の間隔:"), mGapX, QStringLiteral("縦の間隔:"), mGapY);
        addPair(QStringLiteral("ラベルの幅:"), mLabelW, QStringLiteral("ラベルの高さ:"), mLabelH);
        mCols = countBox();
        mRows = countBox();
        grid->addWidget(new QLabel(QStringLiteral("横の枚数:"), sheetBox), row, 0);
        grid->addWidget(mCols, row, 1);
        grid->addWidget(new QLabel(QStringLiteral("縦の枚数:"), sheetBox), row, 2);
        grid->addWidget(mRows, row, 3);
        layout->addWidget(sheetBox);

        mSummary = new QLabel(this);
        layout->addWidget(mSummary);

        auto* buttons = new QDialogButtonBox(this);
        buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
        buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
        layout->addWidget(buttons);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

        // show runs before any connection is made, so loading the paper neither applies a preset
        // nor updates the summary. A single updateSummary call follows the wiring.
        show(mPaper);
        // Choosing index 0, the user-defined entry, only changes the combo and keeps the current
        // values for the user to edit.
        connect(mSheet, &QComboBox::currentIndexChanged, this, [this](int i) {
            if (i > 0)
                applySheet(kSheets[i]);
        });
        for (QDoubleSpinBox* b : {mSheetW, mSheetH, mOffX, mOffY, mGapX, mGapY, mLabelW, mLabelH})
            connect(b, &QDoubleSpinBox::valueChanged, this, &TPaperDialog::updateSummary);
        for (QSpinBox* b : {mCols, mRows})
            connect(b, &QSpinBox::valueChanged, this, &TPaperDialog::updateSummary);
        connect(mPortrait, &QRadioButton::toggled, this, &TPaperDialog::updateSummary);
        updateSummary();
    }

    // Starts from mPaper so fields without widgets keep their values. PaperFlag is always set to
    // 1, and PaperValue1 records the combo index.
    TPriPaper result() const {
        TPriPaper p = mPaper;
        p.PaperValue1 = mSheet->currentIndex();
        p.Portrait = mPortrait->isChecked() ? 1 : 0;
        p.PaperFlag = 1;
        p.SheetWidth = tenths(mSheetW);
        p.SheetHeight = tenths(mSheetH);
        p.OffsetX = tenths(mOffX);
        p.OffsetY = tenths(mOffY);
        p.GapX = tenths(mGapX);
        p.GapY = tenths(mGapY);
        p.Columns = mCols->value();
        p.Rows = mRows->value();
        p.LabelWidth = tenths(mLabelW);
        p.LabelHeight = tenths(mLabelH);
        return p;
    }

private:
    // The range runs from 0 to 10000 mm in 0.1 mm steps, matching the single decimal.
    QDoubleSpinBox* lengthBox() {
        auto* b = new QDoubleSpinBox(this);
        b->setDecimals(1);
        b->setRange(0.0, 10000.0);
        b->setSingleStep(0.1);
        return b;
    }
    QSpinBox* countBox() {
        auto* b = new QSpinBox(this);
        b->setRange(0, 100);
        return b;
    }
    // The +0.5 rounds to whole tenths. A value of 29.7 mm held as 29.69999… still gives 297 rather
    // than 296.
    static int tenths(const QDoubleSpinBox* b) { return static_cast<int>(b->value() * 10.0 + 0.5); }

    void show(const TPriPaper& p) {
        // A PaperValue1 outside 1 to count − 1 shows as the user-defined entry.
        const int known = p.PaperValue1 > 0 && p.PaperValue1 < static_cast<int>(std::size(kSheets)) ? p.PaperValue1 : 0;
        mSheet->setCurrentIndex(known);
        (p.Portrait == 0 ? mLandscape : mPortrait)->setChecked(true);
        mSheetW->setValue(p.SheetWidth / 10.0);
        mSheetH->setValue(p.SheetHeight / 10.0);
        mOffX->setValue(p.OffsetX / 10.0);
        mOffY->setValue(p.OffsetY / 10.0);
        mGapX->setValue(p.GapX / 10.0);
        mGapY->setValue(p.GapY / 10.0);
        mCols->setValue(p.Columns);
        mRows->setValue(p.Rows);
        mLabelW->setValue(p.LabelWidth / 10.0);
        mLabelH->setValue(p.LabelHeight / 10.0);
    }

    // Builds the preset on top of result(), so fields the preset does not set stay as they are.
    // show then reloads every widget, and each value change refreshes the summary.
    void applySheet(const Sheet& s) {
        TPriPaper p = result();
        p.Portrait = s.portrait;
        p.SheetWidth = s.sheetW;
        p.SheetHeight = s.sheetH;
        p.OffsetX = s.offX;
        p.OffsetY = s.offY;
        p.GapX = s.gapX;
        p.GapY = s.gapY;
        p.Columns = s.cols;
        p.Rows = s.rows;
        p.LabelWidth = s.labelW;
        p.LabelHeight = s.labelH;
        // The picked preset index is reapplied after show, so the combo ends on the chosen sheet.
        const int index = mSheet->currentIndex();
        show(p);
        mSheet->setCurrentIndex(index);
    }

    // The page size comes from TPriPaper's PageWidth and PageHeight in 0.1 mm, shown in
    // millimetres. The label count is Columns × Rows.
    void updateSummary() {
        const TPriPaper p = result();
        mSummary->setText(QStringLiteral("デザインするページ: %1 × %2 mm(%3 面)")
                              .arg(p.PageWidth() / 10.0, 0, 'f', 1)
                              .arg(p.PageHeight() / 10.0, 0, 'f', 1)
                              .arg(p.Columns * p.Rows));
    }

    TPriPaper mPaper;
    QComboBox* mSheet;
    QRadioButton* mPortrait;
    QRadioButton* mLandscape;
    QDoubleSpinBox *mSheetW, *mSheetH, *mOffX, *mOffY, *mGapX, *mGapY, *mLabelW, *mLabelH;
    QSpinBox *mCols, *mRows;
    QLabel* mSummary;
};

} // namespace

// Returns 1 when the dialog is accepted and *paper is replaced. It returns 0 on a null pointer or
// a cancel, leaving *paper untouched. Mode 0 starts a new paper; any other mode edits the given
// one.
SORVELA_COMPANION std::int16_t PaperNewSettingDlg(TPriPaper* paper, std::int32_t mode) {
    if (!paper)
        return 0;
    TPriPaper start = *paper;
    // Offset, gaps and every field not set below are left at the TPriPaper defaults.
    if (mode == 0) {
        // A fresh paper opens on a plain A4 page rather than on sixteen zeros.
        start = TPriPaper();
        // Entry 1 of the preset table is A4 portrait, and PaperValue1 = 1 selects it in the combo.
        const Sheet& a4 = kSheets[1];
        start.PaperValue1 = 1;
        start.Portrait = a4.portrait;
        start.PaperFlag = 1;
        start.SheetWidth = a4.sheetW;
        start.SheetHeight = a4.sheetH;
        start.Columns = a4.cols;
        start.Rows = a4.rows;
        start.LabelWidth = a4.labelW;
        start.LabelHeight = a4.labelH;
    }
    TPaperDialog dlg(start);
    if (dlg.exec() != QDialog::Accepted)
        return 0;
    *paper = dlg.result();
    return 1;
}

// Packs the printer margins, paper size, colour, label flag and offset into a TPreviewSheet and
// runs the preview modally. Returns 1 when 印刷 closed it, and 0 when it was closed any other way or
// its arguments were refused.
SORVELA_COMPANION std::int16_t PrintPreviewDlg(TPrintPreview* pages, std::int32_t marginLeft, std::int32_t marginTop,
                                               std::int32_t marginRight, std::int32_t marginBottom,
                                               std::int32_t paperWidth, std::int32_t paperHeight,
                                               std::int32_t marginColor, std::int16_t singleLabel,
                                               std::int32_t offsetX, std::int32_t offsetY, QStringList* tempFiles) {
    // A null page source or a paper side that is not positive returns 0 without showing anything.
    if (!pages || paperWidth <= 0 || paperHeight <= 0)
        return 0;
    TPreviewSheet sheet;
    sheet.Margins = {marginLeft, marginTop, marginRight, marginBottom};
    sheet.Paper = QSize(paperWidth, paperHeight);
    sheet.MarginColor = marginColor;
    // Any non-zero value means a single label.
    sheet.SingleLabel = singleLabel != 0;
    sheet.Offset = QPoint(offsetX, offsetY);
    // A null tempFiles becomes an empty list, so the recorded pages are previewed instead.
    TPrintPreviewWindow window(*pages, sheet, tempFiles ? *tempFiles : QStringList(), CompanionOwner());
    return window.exec() == QDialog::Accepted ? 1 : 0;
}
