// Text-side dialogs: the text editor, example sentences, font, field, calendar and QR data.
#include "CompanionExport.h"
#include "PriGrpDlg/ColorSwatch.h"
#include "PriStrDlg/CarendarDialog.h"
#include "PriStrDlg/FieldSelectDialog.h"
#include "PriStrDlg/FontEditDialog.h"
#include "PriStrDlg/QRStringDialog.h"
#include "merge/FieldUnit.h"
#include "objects/PriLabel.h"
#include "outside/Contracts.h"
#include "io/Cp932.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstring>
#include <vector>

namespace {

// Windows line ends in, Windows line ends out: labels break lines at CR LF.
QString toEditor(QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }
// Meant for editor output, which holds bare LF, so each LF becomes one CR LF; text that already
// held CR LF would come out as CR CR LF, which is why incoming text goes through toEditor first.
QString fromEditor(QString text) { return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n")); }

// Modal plain-text editor whose content, measured as CP932 bytes with CR LF breaks, is kept below
// mMaxBytes.
class TStringEditDialog : public QDialog {
public:
    TStringEditDialog(const QString& text, int maxBytes) : QDialog(CompanionOwner()), mMaxBytes(maxBytes) {
        setWindowTitle(QStringLiteral("文字列の編集"));
        resize(480, 320);
        auto* layout = new QVBoxLayout(this);
        mEdit = new QPlainTextEdit(this);
        mEdit->setPlainText(text);
        mEdit->setAttribute(Qt::WA_InputMethodEnabled, true);
        // Tab moves focus instead of typing a tab character, so tabs never reach the text.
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
            // Measures the same form that copyToBuffer later writes. Because of `>=`, a text of
            // exactly mMaxBytes bytes is refused. Example: with mMaxBytes 10, "abcd", a line break
            // and "efgh" encode to 4 + 2 + 4 = 10 bytes, so the last keystroke is undone.
            if (cp932::encode(fromEditor(mEdit->toPlainText())).size() >= mMaxBytes)
                mEdit->undo();
        });
        mEdit->setFocus();
    }
    // Returned with CR LF breaks, ready for the caller's buffer.
    QString text() const { return fromEditor(mEdit->toPlainText()); }

private:
    QPlainTextEdit* mEdit;
    int mMaxBytes;
};

// The example sentences: lines "category<TAB>sentence", "\n" in a sentence for a line
// break, "#" lines are comments. Lines without a tab are passed over, so a damaged list
// shows what it can.
struct TSentence {
    QString Category;
    QString Text; // with CR LF line breaks, as labels keep them
};

// Returns an empty list when the file cannot be opened. The whole file is decoded as CP932 before
// it is split.
std::vector<TSentence> readSentences(const QString& path) {
    std::vector<TSentence> out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    const QString text = cp932::decode(f.readAll());
    for (QString line : text.split(QLatin1Char('\n'))) {
        // Chopping a trailing CR lets files with LF or CR LF line ends read the same.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        // `tab <= 0` skips lines with no tab and lines that start with one, so a category is never
        // empty.
        if (line.startsWith(QLatin1Char('#')) || tab <= 0)
            continue;
        QString sentence = line.mid(tab + 1);
        // Turns the two characters backslash and n into CR LF. Example: "挨拶<TAB>こんにちは\nよろしく" gives
        // category 挨拶 and a two-line sentence.
        sentence.replace(QLatin1String("\\n"), QLatin1String("\r\n"));
        // Lines with nothing after the tab are dropped.
        if (!sentence.isEmpty())
            out.push_back({line.left(tab), sentence});
    }
    return out;
}

// Categories appear on the left and the selected category's sentences on the right. OK is enabled
// only while a sentence row is current.
class TSentenceDialog : public QDialog {
public:
    explicit TSentenceDialog(std::vector<TSentence> sentences)
        : QDialog(CompanionOwner()), mSentences(std::move(sentences)) {
        setWindowTitle(QStringLiteral("例文の挿入"));
        resize(520, 360);
        auto* layout = new QVBoxLayout(this);
        auto* row = new QHBoxLayout;
        mCategories = new QListWidget(this);
        mCategories->setMaximumWidth(140);
        mTexts = new QListWidget(this);
        row->addWidget(mCategories);
        row->addWidget(mTexts, 1);
        layout->addLayout(row, 1);
        if (mSentences.empty())
            layout->addWidget(new QLabel(QStringLiteral("例文がありません"), this));
        // Each category is listed once, in the order of its first appearance in the file.
        for (const TSentence& s : mSentences)
            if (mCategories->findItems(s.Category, Qt::MatchExactly).isEmpty())
                mCategories->addItem(s.Category);
        auto* buttons = new QDialogButtonBox(this);
        mOk = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
        buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
        layout->addWidget(buttons);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        connect(mCategories, &QListWidget::currentRowChanged, this, [this] { ShowCategory(); });
        connect(mTexts, &QListWidget::currentRowChanged, this, [this] { mOk->setEnabled(mTexts->currentRow() >= 0); });
        // A double-click accepts at once, with the clicked row already current.
        connect(mTexts, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
        mOk->setEnabled(false);
        // Setting row 0 emits currentRowChanged, which runs ShowCategory and fills the right-hand
        // list. With no sentences, both lists stay empty and OK stays disabled.
        if (mCategories->count() > 0)
            mCategories->setCurrentRow(0);
    }
    // Returns the stored CR LF text from UserRole rather than the displayed row. It is empty when
    // no row is current.
    QString chosen() const {
        const QListWidgetItem* item = mTexts->currentItem();
        return item ? item->data(Qt::UserRole).toString() : QString();
    }

private:
    void ShowCategory() {
        mTexts->clear();
        const QListWidgetItem* category = mCategories->currentItem();
        if (!category)
            return;
        for (const TSentence& s : mSentences)
            if (s.Category == category->text()) {
                // Line breaks are shown as " / " so a multi-line sentence fits one row; the real
                // text is kept in UserRole.
                auto* item = new QListWidgetItem(QString(s.Text).replace(QLatin1String("\r\n"), QLatin1String(" / ")));
                item->setData(Qt::UserRole, s.Text);
                mTexts->addItem(item);
            }
        // A new category clears the pick, so OK waits for another sentence to be chosen.
        mOk->setEnabled(false);
    }

    std::vector<TSentence> mSentences;
    QListWidget* mCategories;
    QListWidget* mTexts;
    QPushButton* mOk;
};

} // namespace

// Returns 1 and writes `out` only on acceptance, otherwise 0 with `out` untouched. Passing outSize
// as the limit keeps the edited text's encoded size below the buffer's size.
SORVELA_COMPANION std::int16_t StringEditDlg(const char* current, char* out, std::int32_t outSize) {
    if (!out || outSize <= 0)
        return 0;
    TStringEditDialog dlg(toEditor(cp932::fromBuffer(current, 1 << 20)), outSize);
    if (dlg.exec() != QDialog::Accepted)
        return 0;
    cp932::copyToBuffer(dlg.text(), out, outSize);
    return 1;
}

// The label passed in carries the object's text settings in and the dialog's out. Underline
// and strike-out are not offered (a label keeps neither); their bits come back as they went.
SORVELA_COMPANION std::int16_t FontEditDlg(std::uint8_t, TPriBase* label, const char* fontName, char* outFontName,
                                           std::int32_t outFontNameSize, std::int32_t* fontSize, std::uint8_t* style,
                                           std::int32_t* fontColor, const char* customColors, char* outCustomColors) {
    // Null pointers and objects that are not text objects return 0 before any dialog opens.
    if (!label || !outFontName || outFontNameSize <= 0 || !fontSize || !style || !fontColor)
        return 0;
    const TObjectNumber kind = label->ObjectNum();
    if (kind != OBJECT_LABEL && kind != OBJECT_FIELD && kind != OBJECT_EFFECTLABEL)
        return 0;
    // The cast relies on the kind check above.
    auto* text = static_cast<TPriLabel*>(label);
    // Custom colours are loaded before the dialog opens, and are stored back only when the dialog
    // is accepted.
    swatch::loadCustomColors(customColors);
    TFontEditDialog dlg(*text, cp932::fromBuffer(fontName, outFontNameSize), *fontSize, *style, *fontColor,
                        CompanionOwner());
    if (dlg.exec() != QDialog::Accepted)
        return 0;
    dlg.Apply(*text);
    cp932::copyToBuffer(dlg.face(), outFontName, outFontNameSize);
    *fontSize = dlg.size();
    *style = static_cast<std::uint8_t>((*style & ~3) | dlg.style());
    *fontColor = dlg.color();
    swatch::storeCustomColors(outCustomColors);
    return 1;
}

// Returns 0 on success and -1 otherwise, unlike the other entry points here.
SORVELA_COMPANION std::int32_t StrTempDlg(char* out, std::int32_t size, const char* listPath) {
    if (!out || size <= 0 || !listPath)
        return -1;
    TSentenceDialog dlg(readSentences(cp932::fromBuffer(listPath, 4096)));
    // Accepting with no sentence chosen counts as cancelling.
    if (dlg.exec() != QDialog::Accepted || dlg.chosen().isEmpty())
        return -1;
    cp932::copyToBuffer(dlg.chosen(), out, size);
    return 0;
}

// The field's name comes back as the line's name (the text before its first comma), its
// number as the line's index and the file as the definition file's name.
SORVELA_COMPANION std::int16_t FieldSelectDlg(std::int32_t* category, const char* categoryName,
                                              char* outCategoryName, std::int32_t outCategoryNameSize,
                                              const char* recordFile, char* outFileName, std::int32_t outFileNameSize,
                                              std::uint8_t* fieldState, const TFieldUnit* fieldUnit, std::int32_t) {
    // Both name buffers must hold at least 2 bytes, and a field unit with no fields returns 0
    // without showing a dialog.
    if (!category || !outCategoryName || outCategoryNameSize <= 1 || !outFileName || outFileNameSize <= 1
        || !fieldState || !fieldUnit || fieldUnit->Count() == 0)
        return 0;
    TFieldSelectDialog dlg(*fieldUnit, *category, cp932::fromBuffer(categoryName, kNameBufferSize),
                           cp932::fromBuffer(recordFile, kNameBufferSize), *fieldState, CompanionOwner());
    // A negative category means nothing was picked and is treated as cancelling.
    if (dlg.exec() != QDialog::Accepted || dlg.category() < 0)
        return 0;
    *category = dlg.category();
    cp932::copyToBuffer(dlg.categoryName(), outCategoryName, outCategoryNameSize);
    cp932::copyToBuffer(dlg.fileName(), outFileName, outFileNameSize);
    *fieldState = static_cast<std::uint8_t>(dlg.fieldState());
    return 1;
}
// The record is read and written in place; the font name comes back in its own buffer.
SORVELA_COMPANION std::int16_t CarendarSetDlg(void* settings, const char* fontName, char* outFontName,
                                              std::int32_t outFontNameSize, const char* customColors,
                                              char* outCustomColors) {
    if (!settings || !outFontName || outFontNameSize <= 1)
        return 0;
    // The dialog works on a local copy, so the caller's record is overwritten only on acceptance.
    // Both copies move record.size() bytes, which the caller's memory must hold.
    TCarenSettings record;
    std::memcpy(record.data(), settings, record.size());
    swatch::loadCustomColors(customColors);
    TCarendarDialog dlg(record, cp932::fromBuffer(fontName, outFontNameSize), CompanionOwner());
    if (dlg.exec() != QDialog::Accepted)
        return 0;
    record = dlg.settings();
    std::memcpy(settings, record.data(), record.size());
    cp932::copyToBuffer(dlg.fontName(), outFontName, outFontNameSize);
    swatch::storeCustomColors(outCustomColors);
    return 1;
}

// The data comes back composed for the chosen kind and carrier; version 0 is 自動.
SORVELA_COMPANION std::int16_t QRStringCreateDlg(std::int32_t* carrier, std::int32_t* mode, std::int32_t* version,
                                                 std::int32_t* level, const char* data, char* outData,
                                                 std::int32_t outDataSize) {
    if (!carrier || !mode || !version || !level || !outData || outDataSize <= 1)
        return 0;
    // outDataSize serves as the bound for reading the current data and is also handed to the
    // dialog.
    TQRStringDialog dlg(*carrier, *mode, *version, *level, cp932::fromBuffer(data, outDataSize), outDataSize,
                        CompanionOwner());
    if (dlg.exec() != QDialog::Accepted)
        return 0;
    *carrier = dlg.carrier();
    *mode = dlg.kind();
    *version = dlg.version();
    *level = dlg.level();
    cp932::copyToBuffer(dlg.data(), outData, outDataSize);
    return 1;
}
