#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

// Asks for one name under the caller's caption. OK stays disabled while the box is empty.
class TNameEditDialog : public QDialog {
public:
    TNameEditDialog(const QString& caption, QWidget* parent);
    QString name() const;

private:
    QLineEdit* mName;
    QPushButton* mOk;
};
