#pragma once

#include <QDialog>
#include <QString>

#include <optional>

class QLineEdit;

// Asks for the name a template is saved under in the user folder. An empty name is
// refused with a message and the dialog stays open; anything else, even a space, is
// handed back for the caller to judge.
class TSaveTempLateDlg : public QDialog {
    Q_OBJECT
public:
    explicit TSaveTempLateDlg(QWidget* parent = nullptr);
    QLineEdit* Edit1 = nullptr;

    // Shows the dialog; the typed name, or nothing when cancelled.
    static std::optional<QString> AskName(QWidget* parent);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OKBtnClick();
};

// The product name and the version this build carries.
class TVersionDlg : public QDialog {
    Q_OBJECT
public:
    explicit TVersionDlg(QWidget* parent = nullptr);
};
