// Text-side dialogs: the text editor, example sentences, font, field, calendar and QR data.
#include "CompanionExport.h"
#include "outside/Contracts.h"
#include "store/io/Cp932.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Windows line ends in, Windows line ends out: labels break lines at CR LF.
QString toEditor(QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }
QString fromEditor(QString text) { return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n")); }

class TStringEditDialog : public QDialog {
public:
    TStringEditDialog(const QString& text, int maxBytes) : QDialog(CompanionOwner()), mMaxBytes(maxBytes) {
        setWindowTitle(QStringLiteral("文字列の編集"));
        resize(480, 320);
        auto* layout = new QVBoxLayout(this);
        mEdit = new QPlainTextEdit(this);
        mEdit->setPlainText(text);
        mEdit->setAttribute(Qt::WA_InputMethodEnabled, true);
        mEdit->setTabChangesFocus(true);
        layout->addWidget(mEdit);
        auto* buttons = new QDialogButtonBox(this);
        buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
        buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
        layout->addWidget(buttons);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        // Keep the text within what the caller's buffer can hold.
        connect(mEdit, &QPlainTextEdit::textChanged, this, [this]() {
            if (cp932::encode(fromEditor(mEdit->toPlainText())).size() >= mMaxBytes)
                mEdit->undo();
        });
        mEdit->setFocus();
    }
    QString text() const { return fromEditor(mEdit->toPlainText()); }

private:
    QPlainTextEdit* mEdit;
    int mMaxBytes;
};

} // namespace

SORVELA_COMPANION std::int16_t StringEditDlg(const char* current, char* out, std::int32_t outSize) {
    if (!out || outSize <= 0)
        return 0;
    TStringEditDialog dlg(toEditor(cp932::fromBuffer(current, 1 << 20)), outSize);
    if (dlg.exec() != QDialog::Accepted)
        return 0;
    cp932::copyToBuffer(dlg.text(), out, outSize);
    return 1;
}

// The dialogs below come with the objects that use them; until then they cancel.
SORVELA_COMPANION std::int32_t StrTempDlg(char*, std::int32_t, const char*) { return -1; }
SORVELA_COMPANION std::int16_t FontEditDlg(std::uint8_t, TPriBase*, const char*, char*, std::int32_t, std::int32_t*,
                                           std::uint8_t*, std::int32_t*, const char*, char*) {
    return 0;
}
SORVELA_COMPANION std::int16_t FieldSelectDlg(std::int32_t*, const char*, char*, std::int32_t, const char*, char*,
                                              std::int32_t, std::uint8_t*, const TFieldUnit*, std::int32_t) {
    return 0;
}
SORVELA_COMPANION std::int16_t CarendarSetDlg(void*, const char*, char*, std::int32_t, const char*, char*) {
    return 0;
}
SORVELA_COMPANION std::int16_t QRStringCreateDlg(std::int32_t*, std::int32_t*, std::int32_t*, std::int32_t*,
                                                 const char*, char*, std::int32_t) {
    return 0;
}
