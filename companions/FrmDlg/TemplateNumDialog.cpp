/*
 * Builds the numbered-template chooser over a history database. The constructor opens the database
 * only when its file exists. fill lists the history rows that match the search and stores each
 * row's file path and id in every one of its cells; the search box calls fill again on each edit.
 * path() and id() read the first selected cell. selectionChanged enables OK only when that path is
 * non-empty.
 */
#include "FrmDlg/TemplateNumDialog.h"

#include "store/HistoryDatabase.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The column order of the cells. colCount sizes both the table and the cell array in fill.
enum TColumn { colDate, colNumber, colName, colCount };
// Where a row keeps what choosing it returns.
constexpr int kPathRole = Qt::UserRole;
// The id sits under the next role. It is stored even on rows that cannot be chosen.
constexpr int kIdRole = Qt::UserRole + 1;

// The same text is used when the database cannot be opened and when a query fails.
const QString kDatabaseError = QStringLiteral("データベースでエラーが発生しました。");

} // namespace

TTemplateNumDialog::TTemplateNumDialog(const QString& databasePath, const QString& password,
                                       const QString& numberedFolder, qint64 selectId, QWidget* parent)
    : QDialog(parent), mFolder(numberedFolder) {
    setWindowTitle(QStringLiteral("テンプレート番号の選択"));
    resize(560, 420);
    auto* layout = new QVBoxLayout(this);
    mSearch = new QLineEdit(this);
    mSearch->setObjectName(QStringLiteral("search"));
    mSearch->setPlaceholderText(QStringLiteral("番号・名前・日付で検索"));
    mSearch->setClearButtonEnabled(true);
    mTable = new QTableWidget(0, colCount, this);
    mTable->setObjectName(QStringLiteral("history"));
    mTable->setHorizontalHeaderLabels({QStringLiteral("作成日"), QStringLiteral("番号"), QStringLiteral("名前")});
    mTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    mTable->setSelectionMode(QAbstractItemView::SingleSelection);
    mTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mTable->verticalHeader()->hide();
    // Dates and numbers are as wide as they need; the names take the rest, whatever the
    // search leaves in the list.
    mTable->horizontalHeader()->setSectionResizeMode(colDate, QHeaderView::ResizeToContents);
    mTable->horizontalHeader()->setSectionResizeMode(colNumber, QHeaderView::ResizeToContents);
    mTable->horizontalHeader()->setSectionResizeMode(colName, QHeaderView::Stretch);
    mStatus = new QLabel(this);
    mStatus->setObjectName(QStringLiteral("status"));
    auto* buttons = new QDialogButtonBox(this);
    mOk = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    mOk->setObjectName(QStringLiteral("ok"));
    mOk->setDefault(true);
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("cancel"));
    layout->addWidget(mSearch);
    layout->addWidget(mTable, 1);
    layout->addWidget(mStatus);
    layout->addWidget(buttons);

    // Every keystroke runs the query again with the new text.
    connect(mSearch, &QLineEdit::textChanged, this, &TTemplateNumDialog::fill);
    connect(mTable, &QTableWidget::itemSelectionChanged, this, &TTemplateNumDialog::selectionChanged);
    // A double-click accepts under the same rule as OK: only a row with a usable path closes the
    // dialog.
    connect(mTable, &QTableWidget::cellDoubleClicked, this, [this] {
        if (!path().isEmpty())
            accept();
    });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (!path().isEmpty())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    QString why;
    // A missing history is simply empty: nothing has been saved under a number yet.
    if (QFileInfo(databasePath).exists()) {
        mDb = OpenHistoryDatabase(databasePath, password, false, 5000, &why);
        // If opening fails, the error stays in the status line and the search is disabled. fill
        // then leaves the table empty and does not overwrite the message, because the status is no
        // longer empty.
        if (!mDb) {
            mStatus->setText(kDatabaseError);
            mSearch->setEnabled(false);
        }
    }
    // The first fill selects row 0. The loop then moves the selection to the row with selectId, if
    // that row is listed. A selectId of 0 or less keeps row 0.
    fill(QString());
    for (int r = 0; r < mTable->rowCount(); ++r)
        if (selectId > 0 && mTable->item(r, colDate)->data(kIdRole).toLongLong() == selectId)
            mTable->selectRow(r);
    // OK is brought in line with whichever row ended up selected.
    selectionChanged();
}

TTemplateNumDialog::~TTemplateNumDialog() = default;

void TTemplateNumDialog::fill(const QString& search) {
    // The old rows are dropped first, so no early return leaves stale rows behind.
    mTable->setRowCount(0);
    if (!mDb) {
        // A status that is already set, such as the open error, is kept. Only an empty status gets
        // the "nothing saved yet" text.
        if (mStatus->text().isEmpty())
            mStatus->setText(QStringLiteral("番号を付けて保存したテンプレートはまだありません。"));
        return;
    }
    const auto rows = mDb->History(search);
    // A failed query shows the error and leaves the table empty.
    if (!rows) {
        mStatus->setText(kDatabaseError);
        return;
    }
    mTable->setRowCount(int(rows->size()));
    int r = 0;
    for (const THistoryRow& row : *rows) {
        // A row without a number gets no path. Otherwise the first character of the number picks
        // the series sub-folder; for example, number "A12" is looked up under 'A'.
        const QString path = row.FileNumber.isEmpty()
                                 ? QString()
                                 : history::NumberedPath(mFolder, row.FileNumber.at(0), row.FileNumber, row.FileName);
        // Only a file of the numbered folder can be handed back: a row naming a place
        // outside it, or a file that is gone, stays in the list for the record.
        const bool usable = !path.isEmpty() && !row.FileName.contains(QLatin1Char('/'))
                            && !row.FileNumber.contains(QLatin1Char('/')) && QFileInfo(path).isFile();
        const QString cells[colCount] = {row.CreateDate, row.FileNumber, row.FileName};
        for (int c = 0; c < colCount; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // A row that cannot be used carries an empty path in every cell, so path() returns
            // empty and OK stays disabled.
            item->setData(kPathRole, usable ? path : QString());
            item->setData(kIdRole, row.Id);
            if (!usable) {
                item->setForeground(palette().brush(QPalette::Disabled, QPalette::Text));
                item->setToolTip(QStringLiteral("ファイルが見つかりません"));
            }
            mTable->setItem(r, c, item);
        }
        ++r;
    }
    // The status shows the row count, or one of two empty messages depending on whether a search
    // is active.
    mStatus->setText(rows->empty() ? (search.isEmpty() ? QStringLiteral("番号を付けて保存したテンプレートはまだありません。")
                                                       : QStringLiteral("該当するテンプレートはありません。"))
                                   : QStringLiteral("%1 件").arg(rows->size()));
    // After every search the first remaining row is selected.
    if (mTable->rowCount() > 0)
        mTable->selectRow(0);
    // Called explicitly so OK also follows the case where no row is left to select.
    selectionChanged();
}

void TTemplateNumDialog::selectionChanged() { mOk->setEnabled(!path().isEmpty()); }

QString TTemplateNumDialog::path() const {
    const QList<QTableWidgetItem*> chosen = mTable->selectedItems();
    // All cells of a row carry the same path, so the first selected item is enough.
    return chosen.isEmpty() ? QString() : chosen.first()->data(kPathRole).toString();
}

qint64 TTemplateNumDialog::id() const {
    const QList<QTableWidgetItem*> chosen = mTable->selectedItems();
    // Returns 0 when nothing is selected, the same value the constructor treats as "no
    // preselection".
    return chosen.isEmpty() ? 0 : chosen.first()->data(kIdRole).toLongLong();
}
