/*
 * Builds the dialog that picks a print type and two record files from one folder, with a preview
 * of the first rows of each file. The constructor lists the folder once into mNames. fileBox
 * builds each file combo from that list. showPreview reads a file only if its name is in that
 * list, through previewRows, which splits lines with TKeyUnit as the merge splits them. Each combo
 * item keeps its file name as item data, and the no-file item keeps an empty string. file1() and
 * file2() return that data, never the shown label.
 */
#include "FrmDlg/RecordSettingDialog.h"

#include "merge/RecordUnit.h"
#include "merge/TextRoutines.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The print types by the value a page keeps.
const char* const kPrintTypes[] = {
    "通常印刷（すべてのラベルに同じ内容）",
    "グループ印刷（1グループずつページに分けて）",
    "レコード印刷（1レコードで1シート）",
    "連続印刷（1レコードで1ラベル）",
    "グループ連続印刷（1グループで1ラベル）",
    "レコード印刷２（1レコードで1シート）",
};

// This is the label of the first item in each file combo. Its data is an empty string, so choosing
// it returns an empty name.
QString noFile() { return QStringLiteral("（なし）"); }

// The first rows of a record file, split as the merge splits them. Only the beginning of
// the file is read; a line cut off at that point is left out.
std::vector<QStringList> previewRows(const QString& path, int rows, qint64 bytes) {
    std::vector<QStringList> out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    // At most `bytes` are read. If more of the file remains, the data is cut at its last line
    // break. For example, with bytes 10, the data "a,b\nc,d\nef" and more to come, the last '\n'
    // is at index 7, which leaves "a,b\nc,d". If no break is found, nothing is kept.
    QByteArray data = f.read(bytes);
    if (!f.atEnd()) {
        const qsizetype end = std::max(data.lastIndexOf('\n'), data.lastIndexOf('\r'));
        data.truncate(end < 0 ? 0 : end);
    }
    // The separator follows the extension: a comma for a csv name, a tab for any other name.
    const char separator = HasCsvExtension(path) ? ',' : '\t';
    TKeyUnit unit;
    qsizetype start = 0;
    // The limit counts rows held by the unit, not lines. Empty lines are never passed on, for
    // example the '\n' right after a '\r', because there end equals start.
    while (start < data.size() && unit.RowCount() < rows) {
        qsizetype end = start;
        while (end < data.size() && data[end] != '\r' && data[end] != '\n')
            ++end;
        if (end > start)
            unit.AddRow(QByteArrayView(data.constData() + start, end - start), separator);
        start = end + 1;
    }
    // The split rows are copied out of the unit, so the caller does not depend on TKeyUnit.
    for (std::size_t r = 0; r < unit.Rows.size(); ++r)
        out.push_back(unit.Rows[r]);
    return out;
}

} // namespace

TRecordSettingDialog::TRecordSettingDialog(const QString& folder, const QString& file1, const QString& file2,
                                           int printType, QWidget* parent)
    : QDialog(parent), mFolder(folder) {
    setWindowTitle(QStringLiteral("印刷レコード設定"));
    resize(640, 560);
    // The folder is listed once here. The combos and previews work only from this list, so a file
    // added later appears only when the dialog is opened again.
    mNames = QDir(folder).entryList(QDir::Files | QDir::Readable, QDir::Name);

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    mType = new QComboBox(this);
    mType->setObjectName(QStringLiteral("printType"));
    for (const char* name : kPrintTypes)
        mType->addItem(QString::fromUtf8(name));
    // A print type outside the list's range falls back to the first entry.
    mType->setCurrentIndex(printType >= 0 && printType < mType->count() ? printType : 0);
    form->addRow(QStringLiteral("印刷方法"), mType);
    mFile1 = fileBox("file1", file1);
    form->addRow(QStringLiteral("レコードファイル1"), mFile1);
    layout->addLayout(form);
    mPreview1 = new QTableWidget(this);
    mPreview1->setObjectName(QStringLiteral("preview1"));
    layout->addWidget(mPreview1, 1);
    auto* form2 = new QFormLayout;
    mFile2 = fileBox("file2", file2);
    form2->addRow(QStringLiteral("レコードファイル2（明細）"), mFile2);
    layout->addLayout(form2);
    mPreview2 = new QTableWidget(this);
    mPreview2->setObjectName(QStringLiteral("preview2"));
    layout->addWidget(mPreview2, 1);
    for (QTableWidget* t : {mPreview1, mPreview2}) {
        t->setEditTriggers(QAbstractItemView::NoEditTriggers);
        t->verticalHeader()->setVisible(false);
    }

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("ok"));
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Each change of a file choice rebuilds that file's preview. The two direct calls below cover
    // the initial choices, which were set before these connections existed.
    connect(mFile1, &QComboBox::currentIndexChanged, this, [this] { showPreview(mPreview1, this->file1()); });
    connect(mFile2, &QComboBox::currentIndexChanged, this, [this] { showPreview(mPreview2, this->file2()); });
    showPreview(mPreview1, this->file1());
    showPreview(mPreview2, this->file2());
}

// Builds a file combo with the no-file item first, then every listed file, and selects the
// caller's current name.
QComboBox* TRecordSettingDialog::fileBox(const char* name, const QString& current) {
    auto* box = new QComboBox(this);
    box->setObjectName(QLatin1String(name));
    box->addItem(noFile(), QString());
    for (const QString& n : mNames)
        box->addItem(n, n);
    // A name the page keeps stays choosable even when its file is gone.
    if (!current.isEmpty() && !mNames.contains(current))
        box->addItem(current, current);
    // An empty name, or one that matches nothing, lands on the no-file item at index 0.
    box->setCurrentIndex(std::max(box->findData(current), 0));
    return box;
}

// The table is cleared first, so the no-file choice, or a kept name whose file is not in the
// folder, leaves an empty table and reads nothing.
void TRecordSettingDialog::showPreview(QTableWidget* table, const QString& name) {
    table->clear();
    table->setRowCount(0);
    table->setColumnCount(0);
    if (name.isEmpty() || !mNames.contains(name))
        return;
    const std::vector<QStringList> rows = previewRows(QDir(mFolder).filePath(name), kPreviewRows, kPreviewBytes);
    // The column count is that of the widest row, so shorter rows leave trailing cells empty.
    int columns = 0;
    for (const QStringList& r : rows)
        columns = std::max(columns, static_cast<int>(r.size()));
    table->setRowCount(static_cast<int>(rows.size()));
    table->setColumnCount(columns);
    QStringList headers;
    // Column 0 is labelled as the key and the others by their number, for example "0（キー）", "1",
    // "2".
    for (int c = 0; c < columns; ++c)
        headers << (c == 0 ? QStringLiteral("0（キー）") : QString::number(c));
    table->setHorizontalHeaderLabels(headers);
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
        for (int c = 0; c < static_cast<int>(rows[size_t(r)].size()); ++c) {
            QString text = rows[size_t(r)].at(c);
            // A line break inside a cell is shown as a marker, so each cell stays on one line.
            text.replace(QStringLiteral("\r\n"), QStringLiteral(" ⏎ "));
            table->setItem(r, c, new QTableWidgetItem(text));
        }
    table->resizeColumnsToContents();
}

QString TRecordSettingDialog::file1() const { return mFile1->currentData().toString(); }
QString TRecordSettingDialog::file2() const { return mFile2->currentData().toString(); }
// The index matches the order of kPrintTypes, which is the value a page keeps.
int TRecordSettingDialog::printType() const { return mType->currentIndex(); }
