/*
 * Builds a modal editor for the data of a QR symbol. The constructor creates one form page per
 * content kind inside a stacked widget, parses the incoming data back into a TContent, loads it
 * with fill, and then wires every combo box and edit to refresh. refresh is the only place that
 * validates. It composes the current forms into mData through content() and Compose, and checks
 * the result for emptiness, for characters CP932 cannot hold, against the caller's byte limit and
 * against the chosen version and level. It then enables OK and draws the preview, or shows the
 * problem. The multi-line editors hand back their original text until touched, so unedited text
 * keeps its exact line ends.
 */
#include "PriStrDlg/QRStringDialog.h"

#include "codes/PriQRCode.h"
#include "io/Cp932.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QImage>
#include <QPixmap>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

using namespace qrcontent;

namespace {

// This is also the fixed size of the preview label; refresh scales the bitmap by the largest whole
// factor that fits inside it.
constexpr int kSymbolArea = 220; // pixels the preview symbol may take

// Indexed by error-correction level 0 to 3, in the same order as the level combo box items.
const char* const kLevelNames[] = {"L", "M", "Q", "H"};

// Out-of-range levels clamp to the nearest end, so -1 reads as "L" and 7 as "H".
QString levelName(int level) { return QString::fromLatin1(kLevelNames[std::clamp(level, 0, 3)]); }

// Windows line ends in the data, the editor's own inside the form.
QString toEditor(QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }
// Only text read back from a QPlainTextEdit comes here, and its line breaks are single LF, so each
// one becomes one CRLF. For example, "a\r\nb" goes to "a\nb" through toEditor and back to "a\r\nb"
// here.
QString fromEditor(QString text) { return text.replace(u'\n', QStringLiteral("\r\n")); }

// Creates an edit parented to its form page. The object name identifies the field, and an empty
// hint leaves no placeholder.
QLineEdit* lineEdit(QWidget* parent, const char* name, const QString& hint = {}) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setPlaceholderText(hint);
    return e;
}

// The first character the code page cannot hold, or nothing.
std::optional<QString> foreignCharacter(const QString& text) {
    // Walks the text one character at a time and returns the first one that does not survive the
    // code page.
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A high surrogate followed by another unit is taken as a pair, so a character outside the
        // BMP is tested whole rather than as two halves. A lone high surrogate at the very end is
        // tested alone.
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString c = text.mid(i, n);
        // A character counts as foreign when encoding it to CP932 and decoding it again does not
        // give back the same string.
        if (cp932::decode(cp932::encode(c)) != c)
            return c;
        // Skips the second unit of a pair; the loop's ++i then moves past both.
        i += n - 1;
    }
    return std::nullopt;
}

} // namespace

// All widgets are built before fill and refresh run, because both touch every form's fields. The
// signal connections are made only after fill, so loading the stored data neither fires refresh
// nor sets the touched flags.
TQRStringDialog::TQRStringDialog(int carrier, int kind, int version, int level, const QString& data, int maxBytes,
                                 QWidget* parent)
    : QDialog(parent), mMaxBytes(maxBytes) {
    setWindowTitle(QStringLiteral("QRコードの設定"));

    mKind = new QComboBox(this);
    mKind->setObjectName(QStringLiteral("kind"));
    // Item order matches the order of the pages added to mForms below. One index selects both and
    // is stored as TContent::Kind.
    mKind->addItems({QStringLiteral("連絡先（電話帳登録）"), QStringLiteral("電話番号"), QStringLiteral("メールアドレス"),
                     QStringLiteral("URL"), QStringLiteral("テキスト"), QStringLiteral("メール（件名・本文つき）")});
    mCarrier = new QComboBox(this);
    mCarrier->setObjectName(QStringLiteral("carrier"));
    // The item index is what carrier() returns and what TContent::Carrier holds.
    mCarrier->addItems({QStringLiteral("NTTドコモ"), QStringLiteral("ソフトバンク"), QStringLiteral("au")});
    mCarrier->setToolTip(QStringLiteral("件名・本文つきのメールは携帯電話会社ごとの形式で書き込みます"));
    mVersion = new QComboBox(this);
    mVersion->setObjectName(QStringLiteral("version"));
    mVersion->addItem(QStringLiteral("自動"));
    // Index 0 is 自動, so every later item's index equals its version number. The caption shows the
    // side length 17 + 4v: version 1 is 21×21 and version 40 is 177×177.
    for (int v = 1; v <= 40; ++v)
        mVersion->addItem(QStringLiteral("%1（%2×%2）").arg(v).arg(17 + 4 * v));
    mVersion->setMaxVisibleItems(16);
    mLevel = new QComboBox(this);
    mLevel->setObjectName(QStringLiteral("level"));
    // Order L, M, Q, H matches kLevelNames and the TErrorMode cast in refresh.
    mLevel->addItems({QStringLiteral("L（約7%）"), QStringLiteral("M（約15%）"), QStringLiteral("Q（約25%）"),
                      QStringLiteral("H（約30%）")});

    // Pages are added in kind order, so page i holds the form for kind i.
    mForms = new QStackedWidget(this);
    mForms->addWidget(contactForm());
    // singleLineForm sets mPhone through its reference parameter as the page is built; mMail and
    // mUrl are set the same way.
    mForms->addWidget(singleLineForm(mPhone, "phone", QStringLiteral("電話番号(&T):"), QStringLiteral("例: 03-1234-5678")));
    mForms->addWidget(singleLineForm(mMail, "mail", QStringLiteral("メールアドレス(&M):"),
                                     QStringLiteral("例: info@example.jp")));
    mForms->addWidget(singleLineForm(mUrl, "url", QStringLiteral("URL(&U):"), QStringLiteral("例: https://example.jp/")));
    mForms->addWidget(textForm());
    mForms->addWidget(mailTemplateForm());

    auto* top = new QFormLayout;
    top->addRow(QStringLiteral("種類(&K):"), mKind);
    auto* content = new QGroupBox(QStringLiteral("内容"), this);
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->addWidget(mForms);
    auto* left = new QVBoxLayout;
    left->addLayout(top);
    left->addWidget(content, 1);

    auto* previewBox = new QGroupBox(QStringLiteral("プレビュー"), this);
    auto* previewLayout = new QVBoxLayout(previewBox);
    mSymbol = new QLabel(previewBox);
    mSymbol->setObjectName(QStringLiteral("symbol"));
    mSymbol->setFixedSize(kSymbolArea, kSymbolArea);
    mSymbol->setAlignment(Qt::AlignCenter);
    mSymbol->setStyleSheet(QStringLiteral("background: white; border: 1px solid #b0b0b0;"));
    mModules = new QLabel(previewBox);
    mModules->setObjectName(QStringLiteral("modules"));
    mModules->setAlignment(Qt::AlignCenter);
    previewLayout->addWidget(mSymbol, 0, Qt::AlignHCenter);
    previewLayout->addWidget(mModules);
    auto* settings = new QFormLayout;
    settings->addRow(QStringLiteral("携帯電話会社(&C):"), mCarrier);
    settings->addRow(QStringLiteral("バージョン(&V):"), mVersion);
    settings->addRow(QStringLiteral("誤り訂正レベル(&E):"), mLevel);
    previewLayout->addLayout(settings);
    previewLayout->addStretch();

    auto* row = new QHBoxLayout;
    row->addLayout(left, 1);
    row->addWidget(previewBox);

    mMessage = new QLabel(this);
    mMessage->setObjectName(QStringLiteral("message"));
    mMessage->setWordWrap(true);
    mMessage->setStyleSheet(QStringLiteral("color: #c00000;"));

    auto* buttons = new QDialogButtonBox(this);
    // mOk is kept so that refresh can switch it and the accepted handler can check it.
    mOk = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    mOk->setObjectName(QStringLiteral("ok"));
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    // The dialog closes as Accepted only while refresh has found no problem.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (mOk->isEnabled())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row, 1);
    layout->addWidget(mMessage);
    layout->addWidget(buttons);

    // What the object holds comes back into its form; data this dialog did not write (or
    // no longer reads as its kind) opens as text, so OK without changes keeps it exactly.
    TContent c;
    // Stored kind and carrier are clamped into the ranges the combo boxes hold.
    c.Kind = std::clamp(kind, 0, kKindCount - 1);
    c.Carrier = std::clamp(carrier, 0, kCarrierCount - 1);
    // A contact with more numbers or addresses than the form has boxes is one too.
    if (!data.isEmpty() && (!Parse(data, c.Kind, c.Carrier, c) || c.Contact.Phones.size() > 3 ||
                            c.Contact.Mails.size() > 3)) {
        // The reset drops anything a failed or partial Parse left in c before the raw data becomes
        // plain text.
        c = {};
        c.Kind = kText;
        c.Carrier = std::clamp(carrier, 0, kCarrierCount - 1);
        c.Text = data;
    }
    // fill also sets the kind combo and the stacked page.
    fill(c);
    mLevel->setCurrentIndex(std::clamp(level, 0, 3));
    // A new symbol starts as small as its data allows; a stored one at the version it has.
    int shown = data.isEmpty() ? 0 : std::clamp(version, 0, 40);
    if (shown > 0) {
        TPriQRCode probe;
        // Encodes the stored data once at the stored version and level. Suppose the stored version
        // is 3 but the encoder needs 5. Keeping 3 would make refresh report an error, so the
        // dialog opens at 自動 instead.
        if (probe.Encode(cp932::encode(data), shown, 1, static_cast<TErrorMode>(std::clamp(level, 0, 3))) ==
                TPriQRCode::qrEncoded &&
            probe.Version() > shown)
            shown = 0; // the stored version was only a minimum the data outgrew: the same symbol
    }
    // Set before the version signal is connected, so it triggers no refresh.
    mVersion->setCurrentIndex(shown);

    // A kind change switches the visible page, then recomposes the data from that kind's form.
    connect(mKind, &QComboBox::currentIndexChanged, this, [this](int i) {
        mForms->setCurrentIndex(i);
        refresh();
    });
    for (QComboBox* box : {mCarrier, mVersion, mLevel})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { refresh(); });
    // Covers every line edit on every page, since all pages exist by now.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        connect(e, &QLineEdit::textChanged, this, [this] { refresh(); });
    // Any edit sets the flag, even one that restores the same text, and from then on the editor's
    // text goes through fromEditor.
    connect(mText, &QPlainTextEdit::textChanged, this, [this] {
        mTextTouched = true;
        refresh();
    });
    connect(mBody, &QPlainTextEdit::textChanged, this, [this] {
        mBodyTouched = true;
        refresh();
    });
    // The first refresh sets mData, the OK state and the preview before the dialog is shown.
    refresh();
    // Focuses the first field of the opening page, or its text editor when the page has no line
    // edit.
    if (auto* first = mForms->currentWidget()->findChild<QLineEdit*>())
        first->setFocus();
    else if (auto* text = mForms->currentWidget()->findChild<QPlainTextEdit*>())
        text->setFocus();
}

// Lays out the contact page on a three-column grid. Captions go in column 0, the name and reading
// pairs sit side by side in columns 1 and 2, and every other field spans both. Both lambdas share
// row, so each call takes the next grid row, and the final stretch row keeps the fields packed at
// the top.
QWidget* TQRStringDialog::contactForm() {
    auto* w = new QWidget(this);
    auto* grid = new QGridLayout(w);
    grid->setContentsMargins(0, 0, 0, 0);
    int row = 0;
    auto pairRow = [&](const QString& caption, QLineEdit*& a, const char* na, const QString& ha, QLineEdit*& b,
                       const char* nb, const QString& hb) {
        auto* label = new QLabel(caption, w);
        a = lineEdit(w, na, ha);
        b = lineEdit(w, nb, hb);
        // The caption's mnemonic focuses the first box of the pair.
        label->setBuddy(a);
        grid->addWidget(label, row, 0);
        grid->addWidget(a, row, 1);
        grid->addWidget(b, row, 2);
        ++row;
    };
    pairRow(QStringLiteral("名前(&N):"), mFamilyName, "familyName", QStringLiteral("姓"), mGivenName, "givenName",
            QStringLiteral("名"));
    pairRow(QStringLiteral("よみがな(&Y):"), mFamilyReading, "familyReading", QStringLiteral("せい"), mGivenReading,
            "givenReading", QStringLiteral("めい"));
    auto wide = [&](const QString& caption, QLineEdit* e) {
        auto* label = new QLabel(caption, w);
        label->setBuddy(e);
        grid->addWidget(label, row, 0);
        grid->addWidget(e, row, 1, 1, 2);
        ++row;
    };
    for (int i = 0; i < 3; ++i) {
        // The temporary byte array lives until the end of this statement, long enough for lineEdit
        // to take the name.
        mPhones[i] = lineEdit(w, QStringLiteral("phone%1").arg(i + 1).toLatin1().constData());
        // Only the first of the three rows gets a caption; the others stay unlabelled under it.
        wide(i == 0 ? QStringLiteral("電話番号(&T):") : QString(), mPhones[i]);
    }
    for (int i = 0; i < 3; ++i) {
        mMails[i] = lineEdit(w, QStringLiteral("mail%1").arg(i + 1).toLatin1().constData());
        wide(i == 0 ? QStringLiteral("メールアドレス(&M):") : QString(), mMails[i]);
    }
    mAddress = lineEdit(w, "address");
    wide(QStringLiteral("住所(&A):"), mAddress);
    mMemo = lineEdit(w, "memo");
    wide(QStringLiteral("メモ(&O):"), mMemo);
    grid->setRowStretch(row, 1);
    return w;
}

// Stores the new edit through the reference, so the caller's member is set by the time the page is
// added.
QWidget* TQRStringDialog::singleLineForm(QLineEdit*& edit, const char* name, const QString& caption,
                                         const QString& hint) {
    auto* w = new QWidget(this);
    auto* form = new QFormLayout(w);
    form->setContentsMargins(0, 0, 0, 0);
    edit = lineEdit(w, name, hint);
    form->addRow(caption, edit);
    return w;
}

QWidget* TQRStringDialog::textForm() {
    auto* w = new QWidget(this);
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    mText = new QPlainTextEdit(w);
    mText->setObjectName(QStringLiteral("text"));
    // Tab moves to the next field instead of inserting a tab character; the same holds for the
    // mail body below.
    mText->setTabChangesFocus(true);
    auto* label = new QLabel(QStringLiteral("テキスト(&X):"), w);
    label->setBuddy(mText);
    layout->addWidget(label);
    layout->addWidget(mText, 1);
    return w;
}

QWidget* TQRStringDialog::mailTemplateForm() {
    auto* w = new QWidget(this);
    auto* form = new QFormLayout(w);
    form->setContentsMargins(0, 0, 0, 0);
    mMailTo = lineEdit(w, "mailTo", QStringLiteral("例: info@example.jp"));
    mSubject = lineEdit(w, "subject");
    mBody = new QPlainTextEdit(w);
    mBody->setObjectName(QStringLiteral("body"));
    mBody->setTabChangesFocus(true);
    form->addRow(QStringLiteral("宛先(&T):"), mMailTo);
    form->addRow(QStringLiteral("件名(&S):"), mSubject);
    form->addRow(QStringLiteral("本文(&B):"), mBody);
    return w;
}

// Writes every field of every form, not just the current kind's, so switching kinds later shows
// whatever the data held, or blanks. value(i) gives an empty string past the end of a list, so a
// contact with fewer than three numbers or addresses leaves the later boxes empty.
void TQRStringDialog::fill(const TContent& c) {
    mKind->setCurrentIndex(c.Kind);
    mForms->setCurrentIndex(c.Kind);
    mCarrier->setCurrentIndex(c.Carrier);
    mFamilyName->setText(c.Contact.FamilyName);
    mGivenName->setText(c.Contact.GivenName);
    mFamilyReading->setText(c.Contact.FamilyReading);
    mGivenReading->setText(c.Contact.GivenReading);
    for (int i = 0; i < 3; ++i) {
        mPhones[i]->setText(c.Contact.Phones.value(i));
        mMails[i]->setText(c.Contact.Mails.value(i));
    }
    mAddress->setText(c.Contact.Address);
    mMemo->setText(c.Contact.Memo);
    mPhone->setText(c.Phone);
    mMail->setText(c.Mail);
    mUrl->setText(c.Url);
    mText->setPlainText(toEditor(c.Text));
    // Keeps the exact stored text, CRLFs included, for content() to return while the editor is
    // untouched.
    mOriginalText = c.Text;
    mMailTo->setText(c.MailTemplate.To);
    mSubject->setText(c.MailTemplate.Subject);
    mBody->setPlainText(toEditor(c.MailTemplate.Body));
    mOriginalBody = c.MailTemplate.Body;
}

// Reads all forms regardless of kind and leaves it to Compose to pick the fields the current Kind
// uses. Phones and Mails always get three entries, empty ones included.
TContent TQRStringDialog::content() const {
    TContent c;
    c.Kind = mKind->currentIndex();
    c.Carrier = mCarrier->currentIndex();
    c.Contact.FamilyName = mFamilyName->text();
    c.Contact.GivenName = mGivenName->text();
    c.Contact.FamilyReading = mFamilyReading->text();
    c.Contact.GivenReading = mGivenReading->text();
    for (int i = 0; i < 3; ++i) {
        c.Contact.Phones << mPhones[i]->text();
        c.Contact.Mails << mMails[i]->text();
    }
    c.Contact.Address = mAddress->text();
    c.Contact.Memo = mMemo->text();
    c.Phone = mPhone->text();
    c.Mail = mMail->text();
    c.Url = mUrl->text();
    // Untouched texts go back as they came, whatever line ends they had.
    c.Text = mTextTouched ? fromEditor(mText->toPlainText()) : mOriginalText;
    c.MailTemplate = {mMailTo->text(), mSubject->text(),
                      mBodyTouched ? fromEditor(mBody->toPlainText()) : mOriginalBody};
    return c;
}

// Raw combo indexes; for version(), 0 means 自動.
int TQRStringDialog::carrier() const { return mCarrier->currentIndex(); }
int TQRStringDialog::kind() const { return mKind->currentIndex(); }
int TQRStringDialog::version() const { return mVersion->currentIndex(); }
int TQRStringDialog::level() const { return mLevel->currentIndex(); }

// The checks run in order and stop at the first problem, so an empty form reports only emptiness.
// The length limit applies to the CP932 bytes, not to the character count.
void TQRStringDialog::refresh() {
    // The carrier box is enabled only for kinds whose format depends on it.
    mCarrier->setEnabled(CarrierMatters(kind()));
    mData = Compose(content());
    const QByteArray bytes = cp932::encode(mData);
    const int chosen = version();
    const TErrorMode lv = static_cast<TErrorMode>(level());
    QString problem;
    TPriQRCode code;
    int result = TPriQRCode::qrEmpty;
    if (mData.isEmpty()) {
        problem = QStringLiteral("データを入力してください。");
    } else if (const std::optional<QString> c = foreignCharacter(mData)) {
        problem = QStringLiteral("「%1」はQRコードに入れられない文字です。別の文字に置き換えてください。").arg(*c);
    } else if (bytes.size() >= mMaxBytes) {
        problem = QStringLiteral("データが長すぎます（%1バイト）。%2バイト以内にしてください。")
                      .arg(bytes.size())
                      .arg(mMaxBytes - 1);
    } else {
        // A chosen version of 0 lets the encoder pick the smallest version that fits.
        result = code.Encode(bytes, chosen, 1, lv);
        if (result == TPriQRCode::qrTooLong)
            problem = QStringLiteral("データが多すぎて、誤り訂正レベル%1ではどのバージョンにも収まりません。"
                                     "データを減らすか、誤り訂正レベルを下げてください。")
                          .arg(levelName(level()));
        else if (result == TPriQRCode::qrEncoded && chosen > 0 && code.Version() > chosen)
            problem = QStringLiteral("データが多すぎて、バージョン%1・誤り訂正レベル%2には収まりません"
                                     "（バージョン%3以上が必要です）。バージョンを大きくするか、"
                                     "誤り訂正レベルを下げるか、データを減らしてください。")
                          .arg(chosen)
                          .arg(levelName(level()))
                          .arg(code.Version());
        else if (result != TPriQRCode::qrEncoded)
            problem = QStringLiteral("このデータからはQRコードを作れません。");
    }
    // OK is enabled exactly when there is no message to show.
    mOk->setEnabled(problem.isEmpty());
    mMessage->setText(problem);
    if (!problem.isEmpty()) {
        // Clearing the pixmap first lets the label show the placeholder text instead.
        mSymbol->setPixmap(QPixmap());
        mSymbol->setText(QStringLiteral("（表示できません）"));
        mModules->setText(QString());
        return;
    }
    const QImage symbol = code.MakeBitmap();
    // A whole-number factor with FastTransformation keeps the modules square and sharp. A
    // 29-pixel-wide bitmap scales by 220 / 29 = 7 to 203 pixels. A bitmap wider than the area
    // still gets factor 1.
    const int factor = std::max(1, kSymbolArea / std::max(1, symbol.width()));
    mSymbol->setPixmap(QPixmap::fromImage(symbol.scaled(symbol.size() * factor, Qt::KeepAspectRatio,
                                                        Qt::FastTransformation)));
    // code.Size() is the module count per side.
    mModules->setText(QStringLiteral("%1×%1モジュール（バージョン%2・%3）")
                          .arg(code.Size())
                          .arg(code.Version())
                          .arg(levelName(level())));
}
