#pragma once

#include "PriStrDlg/QRContent.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

// The QR data dialog: a form per content kind, the carrier where the kind's format depends
// on it, version and error-correction level, and the symbol as it will print with its
// module count. OK stays off while the data is empty, longer than the caller's buffer or
// too long for the chosen version and level, and the message says which.
class TQRStringDialog : public QDialog {
public:
    // `version` 0 is 自動 (as small as the data allows); otherwise the symbol is exactly
    // that version. `maxBytes` is the caller's buffer, terminator included.
    TQRStringDialog(int carrier, int kind, int version, int level, const QString& data, int maxBytes,
                    QWidget* parent);

    int carrier() const;
    int kind() const;
    int version() const;
    int level() const;
    QString data() const { return mData; }

private:
    QWidget* contactForm();
    QWidget* singleLineForm(QLineEdit*& edit, const char* name, const QString& caption, const QString& hint);
    QWidget* textForm();
    QWidget* mailTemplateForm();
    void fill(const qrcontent::TContent& c);
    qrcontent::TContent content() const;
    void refresh();

    int mMaxBytes;
    QString mData;
    QString mOriginalText, mOriginalBody;
    bool mTextTouched = false, mBodyTouched = false;
    QComboBox* mKind;
    QComboBox* mCarrier;
    QComboBox* mVersion;
    QComboBox* mLevel;
    QStackedWidget* mForms;
    QLineEdit* mFamilyName;
    QLineEdit* mGivenName;
    QLineEdit* mFamilyReading;
    QLineEdit* mGivenReading;
    QLineEdit* mPhones[3];
    QLineEdit* mMails[3];
    QLineEdit* mAddress;
    QLineEdit* mMemo;
    QLineEdit* mPhone;
    QLineEdit* mMail;
    QLineEdit* mUrl;
    QPlainTextEdit* mText;
    QLineEdit* mMailTo;
    QLineEdit* mSubject;
    QPlainTextEdit* mBody;
    QLabel* mSymbol;
    QLabel* mModules;
    QLabel* mMessage;
    QPushButton* mOk;
};
