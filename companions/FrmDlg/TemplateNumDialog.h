#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class THistoryDatabase;

// Lists the numbered templates of the history newest first, narrowed by a search box, and
// hands back the file of the one chosen. Rows whose file is gone are shown but cannot be
// chosen. A history that cannot be read says so inside the dialog.
class TTemplateNumDialog : public QDialog {
public:
    // `numberedFolder` holds the templates, one sub-folder per series letter. `selectId`
    // preselects the row of that id when it is listed.
    TTemplateNumDialog(const QString& databasePath, const QString& password, const QString& numberedFolder,
                       qint64 selectId, QWidget* parent);
    ~TTemplateNumDialog() override;

    // The chosen row's template and id; empty and 0 before a choice.
    QString path() const;
    qint64 id() const;

private:
    void fill(const QString& search);
    void selectionChanged();

    std::unique_ptr<THistoryDatabase> mDb;
    QString mFolder;
    QLineEdit* mSearch;
    QTableWidget* mTable;
    QLabel* mStatus;
    QPushButton* mOk;
};
