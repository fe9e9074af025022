/*
 * Builds two small modal dialogs in code: a prompt for a template's file name and a box showing
 * the program's name and version. In the prompt, OK goes through OKBtnClick, which refuses an
 * empty field with a message and keeps the dialog open, and accepts otherwise. AskName runs the
 * prompt on the stack and reads the field after exec returns, while the dialog still exists. The
 * version box lays out an icon, the name, the version and a tagline in a framed grid, with a
 * single OK.
 */
#include "app/SmallDialogs.h"

#include "canvas/UserMessages.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TSaveTempLateDlg::TSaveTempLateDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SaveTempLateDlg"));
    setWindowTitle(QStringLiteral("ダイアログ"));
    // Hides the title-bar help button, which would have no handler here.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QGridLayout(this);
    auto* label2 = new QLabel(QStringLiteral("保存するファイル名を入力して下さい"), this);
    auto* label1 = new QLabel(QStringLiteral("ファイル名"), this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // A file name on every system this program copies templates to stays below 255 bytes.
    Edit1->setMaxLength(80);
    label1->setBuddy(Edit1);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OKBtn"));
    // Being the default button, OK also answers Enter, so Enter passes the same empty-name check.
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    layout->addWidget(label2, 0, 0, 1, 2);
    layout->addWidget(label1, 1, 0);
    layout->addWidget(Edit1, 1, 1);
    layout->addWidget(buttons, 2, 0, 1, 2);
    // OK is tied to OKBtnClick rather than accept, so the check runs before the dialog can close.
    connect(ok, &QPushButton::clicked, this, &TSaveTempLateDlg::OKBtnClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(251);
}

void TSaveTempLateDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The focus is set after the base handler has made the dialog visible, so typing goes straight
    // into the field on every showing.
    Edit1->setFocus();
}

void TSaveTempLateDlg::OKBtnClick() {
    // Only a truly empty field is refused; a name of spaces alone passes.
    if (Edit1->text().isEmpty()) {
        ui::ShowMessage(this, QStringLiteral("ファイル名を入力して下さい"));
        Edit1->setFocus();
        return;
    }
    accept();
}

std::optional<QString> TSaveTempLateDlg::AskName(QWidget* parent) {
    TSaveTempLateDlg dlg(parent);
    // exec blocks until the dialog closes, and the dialog still exists afterwards, so its field
    // can be read.
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.Edit1->text();
}

TVersionDlg::TVersionDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("VersionDlg"));
    setWindowTitle(QStringLiteral("バージョン情報"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* outer = new QVBoxLayout(this);
    auto* bevel = new QFrame(this);
    bevel->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(bevel);
    auto* icon = new QLabel(bevel);
    // Without an application window icon, a standard style icon is shown instead, so the icon
    // label is never empty; both are drawn at 32 pixels.
    icon->setPixmap(QApplication::windowIcon().isNull()
                        ? style()->standardIcon(QStyle::SP_DesktopIcon).pixmap(32)
                        : QApplication::windowIcon().pixmap(32));
    auto* label1 = new QLabel(QStringLiteral("Sorvela"), bevel);
    QFont bold = label1->font();
    bold.setBold(true);
    bold.setPixelSize(20);
    label1->setFont(bold);
    auto* label2 = new QLabel(QStringLiteral("Version "), bevel);
    // The version text is fixed when the program is built.
    auto* label4 = new QLabel(QStringLiteral(SORVELA_VERSION_TEXT), bevel);
    label4->setObjectName(QStringLiteral("Label4"));
    auto* label3 = new QLabel(QStringLiteral("ラベル・ジャケット印刷"), bevel);
    // The icon spans the first two rows at the top left, and the name and the tagline each span
    // both text columns.
    grid->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(label1, 0, 1, 1, 2);
    grid->addWidget(label2, 1, 1);
    grid->addWidget(label4, 1, 2);
    grid->addWidget(label3, 2, 1, 1, 2);
    outer->addWidget(bevel);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OKBtn"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    outer->addWidget(buttons);
    setMinimumSize(267, 180);
}
