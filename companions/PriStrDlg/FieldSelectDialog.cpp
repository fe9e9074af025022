/*
 * Lets the user pick a field: a definition file from a TFieldUnit, one of that file's lines shown
 * as index and name, and a print kind whose item data is the stored ordinal. Choosing a file calls
 * showFile to refill the lines, and each selection change calls updateOk. updateOk enables OK only
 * for a selected line with a non-empty name. The accessors read the selection back through mUnit,
 * held by reference, so the unit must outlive the dialog.
 */
#include "PriStrDlg/FieldSelectDialog.h"

#include "merge/FieldUnit.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// What the value prints as, in the order a user thinks of them, with the ordinal the
// field keeps.
struct FieldKind {
    // The ordinal the field stores; rows are found by this value, not by position, because the
    // list order differs from the ordinal order.
    int state;
    const char* name; // UTF-8
};

// Example: state 3 sits on row 1 and state 1 on row 3.
constexpr FieldKind kKinds[] = {
    {0, "テキスト"}, {3, "合計"}, {4, "範囲合計"}, {1, "画像"}, {2, "バーコード"}, {5, "QRコード"},
};

QString kindName(const FieldKind& k) { return QString::fromUtf8(k.name); }

} // namespace

// Takes the text before the first comma, trims it, then strips one pair of enclosing quotes.
// `"Name",note` gives Name, a quoted part keeps the spaces inside its quotes, and a lone quote
// stays as it is. A line with no comma yields the whole line trimmed.
QString TFieldSelectDialog::FieldNameOfLine(const QString& line) {
    QString name = line.section(u',', 0, 0).trimmed();
    if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"'))
        name = name.mid(1, name.size() - 2);
    return name;
}

TFieldSelectDialog::TFieldSelectDialog(const TFieldUnit& unit, int category, const QString& categoryName,
                                       const QString& recordFile, int fieldState, QWidget* parent)
    : QDialog(parent), mUnit(unit) {
    setWindowTitle(QStringLiteral("フィールドの選択"));
    resize(560, 400);
    auto* layout = new QVBoxLayout(this);
    auto* lists = new QHBoxLayout;
    auto* fileBox = new QVBoxLayout;
    fileBox->addWidget(new QLabel(QStringLiteral("フィールド定義ファイル"), this));
    mFiles = new QListWidget(this);
    mFiles->setObjectName(QStringLiteral("files"));
    for (const QString& name : unit.Names)
        mFiles->addItem(name);
    fileBox->addWidget(mFiles);
    auto* lineBox = new QVBoxLayout;
    lineBox->addWidget(new QLabel(QStringLiteral("フィールド（番号は列の位置、0 はキー）"), this));
    mLines = new QListWidget(this);
    mLines->setObjectName(QStringLiteral("fields"));
    lineBox->addWidget(mLines);
    lists->addLayout(fileBox, 2);
    lists->addLayout(lineBox, 3);
    layout->addLayout(lists, 1);

    auto* form = new QFormLayout;
    mKind = new QComboBox(this);
    mKind->setObjectName(QStringLiteral("kind"));
    for (const FieldKind& k : kKinds)
        mKind->addItem(kindName(k), k.state);
    // An unknown state selects the first kind, so fieldState() then returns 0.
    const int kindIndex = mKind->findData(fieldState);
    mKind->setCurrentIndex(kindIndex < 0 ? 0 : kindIndex);
    form->addRow(QStringLiteral("フィールドの種類"), mKind);
    mSample = new QLabel(this);
    mSample->setObjectName(QStringLiteral("recordFile"));
    mSample->setText(recordFile.isEmpty() ? QStringLiteral("（印刷レコードが設定されていません）") : recordFile);
    form->addRow(QStringLiteral("印刷レコード"), mSample);
    layout->addLayout(form);

    auto* buttons = new QDialogButtonBox(this);
    mOk = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    mOk->setObjectName(QStringLiteral("ok"));
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Connected before the starting rows are set, so setting the file row below runs showFile and
    // fills the line list.
    connect(mFiles, &QListWidget::currentRowChanged, this, [this](int row) { showFile(row); });
    connect(mLines, &QListWidget::currentRowChanged, this, [this] { updateOk(); });
    connect(mLines, &QListWidget::itemDoubleClicked, this, &QDialog::accept);

    // Open on the field the object already stands for, when a file still has it.
    int startFile = 0, startLine = -1;
    // Stops at the first file whose line at `category` has the given name. An empty name matches
    // none, and with no match the dialog opens on the first file's first line.
    for (int f = 0; f < unit.Count() && startLine < 0; ++f) {
        const QStringList& lines = unit.File(f)->Lines;
        if (category >= 0 && category < lines.size() && FieldNameOfLine(lines.at(category)) == categoryName
            && !categoryName.isEmpty()) {
            startFile = f;
            startLine = category;
        }
    }
    if (mFiles->count() > 0)
        mFiles->setCurrentRow(startFile);
    // With no files the line list is empty, so no row becomes current and updateOk leaves OK
    // disabled.
    mLines->setCurrentRow(startLine >= 0 ? startLine : 0);
    updateOk();
    mLines->setFocus();
}

// Clearing drops the current line, so OK stays disabled until a line is chosen; when File gives no
// file for the index, the list stays empty.
void TFieldSelectDialog::showFile(int index) {
    mLines->clear();
    const TFieldSon* file = mUnit.File(index);
    if (file) {
        for (int i = 0; i < file->Lines.size(); ++i)
            mLines->addItem(QStringLiteral("%1: %2").arg(i).arg(FieldNameOfLine(file->Lines.at(i))));
    }
    updateOk();
}

void TFieldSelectDialog::updateOk() {
    // A line whose name is empty, such as one that starts with a comma, cannot be confirmed with
    // OK.
    mOk->setEnabled(mLines->currentRow() >= 0 && !categoryName().isEmpty());
}

// The row is the line's index in the file, because showFile adds one item per line in order.
int TFieldSelectDialog::category() const { return mLines->currentRow(); }

QString TFieldSelectDialog::categoryName() const {
    const TFieldSon* file = mUnit.File(mFiles->currentRow());
    const int line = mLines->currentRow();
    if (!file || line < 0 || line >= file->Lines.size())
        return {};
    return FieldNameOfLine(file->Lines.at(line));
}

QString TFieldSelectDialog::fileName() const {
    const TFieldSon* file = mUnit.File(mFiles->currentRow());
    return file ? file->Name : QString();
}

// Returns the item data, which is the stored ordinal, not the row.
int TFieldSelectDialog::fieldState() const { return mKind->currentData().toInt(); }
