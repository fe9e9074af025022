/*
 * Turns the QR dialog's fields into the text a phone's reader expects, and reads that text back.
 * Compose picks the format by kind: MECARD and MATMSG are built as "KEY:value;" fields with
 * backslash escaping, the mailto form is percent-encoded, and phone and mail get a prefix. Parse
 * reads the same formats with splitUnescaped and unescaped. It accepts the result only when
 * composing it again gives back the input exactly, so data the fields cannot carry unchanged is
 * refused.
 */
#include "PriStrDlg/QRContent.h"

#include <QUrl>

namespace qrcontent {

namespace {

// MECARD and MATMSG values: these characters would end or split a field.
QString escaped(const QString& v) {
    // Example: "a;b" becomes "a\;b".
    QString out;
    out.reserve(v.size());
    for (QChar c : v) {
        if (c == u'\\' || c == u';' || c == u',' || c == u':' || c == u'"')
            out += u'\\';
        out += c;
    }
    return out;
}

QString unescaped(const QString& v) {
    QString out;
    out.reserve(v.size());
    // A backslash is dropped and the character after it is kept as it is; a lone backslash at the
    // end is kept. Example: "a\;b" becomes "a;b".
    for (qsizetype i = 0; i < v.size(); ++i) {
        if (v[i] == u'\\' && i + 1 < v.size())
            ++i;
        out += v[i];
    }
    return out;
}

// Splits at every `sep` that no backslash escapes; the pieces keep their escapes.
QStringList splitUnescaped(const QString& v, QChar sep) {
    QStringList parts;
    QString cur;
    for (qsizetype i = 0; i < v.size(); ++i) {
        // The escaped pair is copied whole, so an escaped separator never splits. Example:
        // "N:a\;b;TEL:1" split at ';' gives "N:a\;b" and "TEL:1". An empty input still yields one
        // empty piece.
        if (v[i] == u'\\' && i + 1 < v.size()) {
            cur += v[i];
            cur += v[++i];
        } else if (v[i] == sep) {
            parts << cur;
            cur.clear();
        } else {
            cur += v[i];
        }
    }
    parts << cur;
    return parts;
}

// "family,given" with the given name left out when empty.
QString pair(const QString& first, const QString& second) {
    // An empty family name with a given name gives ",given".
    return second.isEmpty() ? escaped(first) : escaped(first) + u',' + escaped(second);
}

void takePair(const QString& raw, QString& first, QString& second) {
    const QStringList parts = splitUnescaped(raw, u',');
    first = unescaped(parts.value(0));
    // Pieces after the first are joined again with commas. Example: "a,b,c" gives "a" and "b,c".
    // Composing that gives "a,b\,c", so Parse then refuses the data.
    second = parts.size() > 1 ? unescaped(parts.mid(1).join(u',')) : QString();
}

QString composeContact(const TContact& c) {
    QString fields;
    auto add = [&fields](const char* key, const QString& value) {
        fields += QLatin1String(key);
        fields += u':';
        fields += value;
        fields += u';';
    };
    if (!c.FamilyName.isEmpty() || !c.GivenName.isEmpty())
        add("N", pair(c.FamilyName, c.GivenName));
    if (!c.FamilyReading.isEmpty() || !c.GivenReading.isEmpty())
        add("SOUND", pair(c.FamilyReading, c.GivenReading));
    for (const QString& p : c.Phones)
        if (!p.trimmed().isEmpty())
            add("TEL", escaped(p.trimmed()));
    for (const QString& m : c.Mails)
        if (!m.trimmed().isEmpty())
            add("EMAIL", escaped(m.trimmed()));
    if (!c.Address.isEmpty())
        add("ADR", escaped(c.Address));
    if (!c.Memo.isEmpty())
        add("NOTE", escaped(c.Memo));
    // The extra ';' makes the data end in ";;". Example: family name 山田 alone gives
    // "MECARD:N:山田;;". A contact with no fields gives an empty string.
    return fields.isEmpty() ? QString() : QStringLiteral("MECARD:") + fields + u';';
}

bool parseContact(const QString& data, TContact& c) {
    const QString head = QStringLiteral("MECARD:");
    if (!data.startsWith(head))
        return false;
    // Clearing first keeps values from an earlier parse from lingering.
    c = {};
    for (const QString& field : splitUnescaped(data.mid(head.size()), u';')) {
        // Empty fields, including the one left by the closing ";;", are skipped.
        if (field.isEmpty())
            continue;
        const qsizetype colon = field.indexOf(u':');
        // A field with no key makes the whole data unparseable.
        if (colon <= 0)
            return false;
        const QString key = field.left(colon);
        const QString value = field.mid(colon + 1);
        if (key == QLatin1String("N"))
            takePair(value, c.FamilyName, c.GivenName);
        else if (key == QLatin1String("SOUND"))
            takePair(value, c.FamilyReading, c.GivenReading);
        else if (key == QLatin1String("TEL"))
            c.Phones << unescaped(value);
        else if (key == QLatin1String("EMAIL"))
            c.Mails << unescaped(value);
        else if (key == QLatin1String("ADR"))
            c.Address = unescaped(value);
        else if (key == QLatin1String("NOTE"))
            c.Memo = unescaped(value);
        else
            return false;
    }
    return true;
}

// RFC 6068: everything but the unreserved characters percent-encoded as UTF-8, so any
// reader gets subject and body back whatever code page the symbol itself is in.
QString percent(const QString& v, const QByteArray& keep = {}) {
    // Characters in `keep` are left as they are on top of the unreserved ones.
    return QString::fromLatin1(QUrl::toPercentEncoding(v, keep));
}

QString composeMailTemplate(const TMailTemplate& m, int carrier) {
    const QString to = m.To.trimmed();
    if (to.isEmpty() && m.Subject.isEmpty() && m.Body.isEmpty())
        return {};
    if (carrier == kDocomo) {
        QString out = QStringLiteral("MATMSG:");
        if (!to.isEmpty())
            out += QStringLiteral("TO:") + escaped(to) + u';';
        if (!m.Subject.isEmpty())
            out += QStringLiteral("SUB:") + escaped(m.Subject) + u';';
        if (!m.Body.isEmpty())
            out += QStringLiteral("BODY:") + escaped(m.Body) + u';';
        // Closes with ";;", the same way a MECARD does.
        return out + u';';
    }
    QStringList query;
    if (!m.Subject.isEmpty())
        query << QStringLiteral("subject=") + percent(m.Subject);
    if (!m.Body.isEmpty())
        query << QStringLiteral("body=") + percent(m.Body);
    // Example: "a b@x" becomes "a%20b@x".
    QString out = QStringLiteral("mailto:") + percent(to, "@!$'*+");
    if (!query.isEmpty()) {
        out += u'?';
        out += query.join(u'&');
    }
    return out;
}

bool parseMailTemplate(const QString& data, int carrier, TMailTemplate& m) {
    m = {};
    if (carrier == kDocomo) {
        const QString head = QStringLiteral("MATMSG:");
        if (!data.startsWith(head))
            return false;
        for (const QString& field : splitUnescaped(data.mid(head.size()), u';')) {
            if (field.isEmpty())
                continue;
            if (field.startsWith(QLatin1String("TO:")))
                m.To = unescaped(field.mid(3));
            else if (field.startsWith(QLatin1String("SUB:")))
                m.Subject = unescaped(field.mid(4));
            else if (field.startsWith(QLatin1String("BODY:")))
                m.Body = unescaped(field.mid(5));
            else
                return false;
        }
        return true;
    }
    const QString head = QStringLiteral("mailto:");
    if (!data.startsWith(head))
        return false;
    const QString rest = data.mid(head.size());
    const qsizetype q = rest.indexOf(u'?');
    // With no '?', the whole rest is the address. toLatin1 is enough because composed data is
    // plain ASCII after percent-encoding.
    m.To = QUrl::fromPercentEncoding(rest.left(q < 0 ? rest.size() : q).toLatin1());
    if (q >= 0) {
        for (const QString& p : rest.mid(q + 1).split(u'&')) {
            const qsizetype eq = p.indexOf(u'=');
            const QString key = p.left(eq);
            const QString value = QUrl::fromPercentEncoding(p.mid(eq + 1).toLatin1());
            // A pair without '=', or with any key besides subject and body, makes the data
            // unparseable.
            if (eq > 0 && key == QLatin1String("subject"))
                m.Subject = value;
            else if (eq > 0 && key == QLatin1String("body"))
                m.Body = value;
            else
                return false;
        }
    }
    return true;
}

QString prefixed(const char* prefix, const QString& v) {
    const QString t = v.trimmed();
    // Blank input composes to nothing, so a bare "TEL:" is never produced.
    return t.isEmpty() ? QString() : QLatin1String(prefix) + t;
}

} // namespace

QString Compose(const TContent& c) {
    switch (c.Kind) {
    case kMemory: return composeContact(c.Contact);
    case kPhone: return prefixed("TEL:", c.Phone);
    case kMail: return prefixed("MAILTO:", c.Mail);
    case kUrl: return c.Url.trimmed();
    case kMailTemplate: return composeMailTemplate(c.MailTemplate, c.Carrier);
    // kText and any unknown kind pass the text through unchanged.
    default: return c.Text;
    }
}

bool Parse(const QString& data, int kind, int carrier, TContent& out) {
    TContent c;
    c.Kind = kind;
    c.Carrier = carrier;
    bool ok = true;
    switch (kind) {
    case kMemory: ok = parseContact(data, c.Contact); break;
    case kPhone:
        ok = data.startsWith(QLatin1String("TEL:"));
        c.Phone = data.mid(4);
        break;
    case kMail:
        ok = data.startsWith(QLatin1String("MAILTO:"));
        c.Mail = data.mid(7);
        break;
    case kUrl: c.Url = data; break;
    case kMailTemplate: ok = parseMailTemplate(data, carrier, c.MailTemplate); break;
    case kText: c.Text = data; break;
    // An unknown kind fails with `out` untouched.
    default: return false;
    }
    // Example: "TEL: 090" parses to Phone " 090", which composes to "TEL:090", so the data is
    // refused.
    if (!ok || Compose(c) != data)
        return false;
    // `out` is written only on success.
    out = c;
    return true;
}

} // namespace qrcontent
