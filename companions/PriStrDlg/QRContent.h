#pragma once

#include <QString>
#include <QStringList>

// What the QR data dialog composes: one content kind, its fields, and the text a phone's
// reader understands. Contacts go as MECARD, phone numbers as TEL:, mail addresses as
// MAILTO:, a mail with subject and body as MATMSG (docomo) or a mailto: address with
// percent-encoded subject and body (au, SoftBank), URLs and plain text as typed.
namespace qrcontent {

// The kinds and carriers in the order the QR object stores them.
enum TKind { kMemory, kPhone, kMail, kUrl, kText, kMailTemplate, kKindCount };
enum TCarrierKind { kDocomo, kSoftBank, kAU, kCarrierCount };

struct TContact {
    QString FamilyName, GivenName;
    QString FamilyReading, GivenReading;
    QStringList Phones; // empty entries are left out of the data
    QStringList Mails;
    QString Address;
    QString Memo;
    friend bool operator==(const TContact&, const TContact&) = default;
};

struct TMailTemplate {
    QString To, Subject;
    QString Body; // line breaks as CR LF
    friend bool operator==(const TMailTemplate&, const TMailTemplate&) = default;
};

struct TContent {
    int Kind = kMemory;
    int Carrier = kDocomo;
    TContact Contact;
    QString Phone;
    QString Mail;
    QString Url;
    QString Text; // line breaks as CR LF
    TMailTemplate MailTemplate;
};

// The data of `content`'s kind. A kind whose fields are all empty composes to nothing.
QString Compose(const TContent& content);

// Fills the fields of `kind` from data composed for `kind` and `carrier`. False when the
// data is not in that format, or when composing the fields again would not give back the
// same text: the caller then shows the data as plain text, so it is never altered unseen.
bool Parse(const QString& data, int kind, int carrier, TContent& out);

// Whether the carrier changes how `kind` is written.
inline bool CarrierMatters(int kind) { return kind == kMailTemplate; }

} // namespace qrcontent
