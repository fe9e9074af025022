/*
 * Builds a modal prompt for one name under the caller's caption: a label, a line edit and OK and
 * cancel buttons stacked vertically. OK starts disabled and follows the text through textChanged.
 * The accepted handler also checks the text before it accepts, so the dialog never closes as
 * Accepted with an empty name. name() reads the edit once exec() has returned.
 */
#include "FrmDlg/NameEditDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TNameEditDialog::TNameEditDialog(const QString& caption, QWidget* parent) : QDialog(parent) {
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("名前を入力してください"), this);
    mName = new QLineEdit(this);
    mName->setObjectName(QStringLiteral("name"));
    mName->setMinimumWidth(320);
    label->setBuddy(mName);
    auto* buttons = new QDialogButtonBox(this);
    mOk = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    mOk->setObjectName(QStringLiteral("ok"));
    // As the default button, OK is pressed by Enter, but only while it is enabled.
    mOk->setDefault(true);
    mOk->setEnabled(false);
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("cancel"));
    layout->addWidget(label);
    layout->addWidget(mName);
    layout->addWidget(buttons);
    // The enabled state follows every change of the text, including text set from code.
    connect(mName, &QLineEdit::textChanged, this, [this](const QString& text) { mOk->setEnabled(!text.isEmpty()); });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (!mName->text().isEmpty())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QString TNameEditDialog::name() const { return mName->text(); }
