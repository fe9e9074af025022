/*
 * Turns a field's value into its displayed text and stores the style in the field record.
 * FormatValue runs a fixed chain: page hiding first, then decimals, grouping by thousands,
 * removing points, the negative mark, and finally prefix and suffix, each step working on the
 * previous step's output. Read and Write handle the fields in the same order. Read takes the last
 * two flags only for version 7 and later, while Write always writes them. Each of the three texts
 * goes through ReadRecordText and WriteRecordText together with its own kept byte array.
 */
#include "objects/FieldPlusStyle.h"

#include "objects/RecordText.h"
#include "io/PriStream.h"

#include <algorithm>

namespace {

// More zeros than this are never added, whatever a record asks for.
constexpr int kMaxAddedZeros = 9;

QString withDecimals(const QString& text, int decimals, bool padZeros) {
    // A negative decimal count behaves as 0.
    const int wanted = std::max(decimals, 0);
    // Only a point before the last character starts a fraction; a point at the very end is
    // dropped with nothing put in its place.
    const qsizetype point = text.left(text.size() - 1).indexOf(u'.');
    // With 2 decimals: "12.3456" gives "12.34", cut off rather than rounded. "12.3" gives "12.3",
    // or "12.30" with padZeros. "12" gives "12.00" whatever padZeros says. "12." gives "12". With
    // 0 decimals, "12" becomes "12." with a bare point.
    if (point < 0) {
        if (text.endsWith(u'.'))
            return text.left(text.size() - 1);
        // The cap holds here too, so 12 decimals on "5" add only nine zeros.
        return text + u'.' + QString(std::min(wanted, kMaxAddedZeros), u'0');
    }
    QString fraction = text.mid(point + 1, wanted);
    if (padZeros && fraction.size() < wanted)
        fraction += QString(std::min<qsizetype>(wanted - fraction.size(), kMaxAddedZeros), u'0');
    return text.left(point) + u'.' + fraction;
}

// "-1234567.89" gives "-1,234,567.89". The sign, and everything from the first point on, stay
// outside the grouping.
QString groupedByThree(const QString& text) {
    QString sign, rest = text;
    if (rest.startsWith(u'-')) {
        sign = QStringLiteral("-");
        rest.remove(0, 1);
    }
    const qsizetype point = rest.indexOf(u'.');
    const QString fraction = point < 0 ? QString() : rest.mid(point);
    const QString whole = point < 0 ? rest : rest.left(point);
    // Returning the original text keeps the sign in place.
    if (whole.size() <= 3)
        return text;
    QString grouped;
    grouped.reserve(whole.size() + whole.size() / 3);
    for (qsizetype i = 0; i < whole.size(); ++i) {
        // A comma goes before each index whose distance from the end is a multiple of three. For
        // "1234567" that is before indexes 1 and 4.
        if (i > 0 && (whole.size() - i) % 3 == 0)
            grouped += u',';
        grouped += whole.at(i);
    }
    return sign + grouped + fraction;
}

} // namespace

QString TFieldPlusStyle::FormatValue(const QString& text, int number, int count) const {
    // With pbFirst every page but the first shows PageBltStr, and with pbLast every page but the
    // last. A group of one page always shows its value, so pbLast on page 2 of 3 hides it but page
    // 1 of 1 does not.
    if (PageBltStyle == pbFirst && number != 1 && count != 1)
        return PageBltStr;
    if (PageBltStyle == pbLast && number != count && count != 1)
        return PageBltStr;
    QString s = text;
    // An empty value is skipped so that no lone point or zeros appear.
    if (DecimalCheck && !s.isEmpty())
        s = withDecimals(s, Decimalcount, DecimalZeroAddCheck);
    if (ThreeDevideCheck)
        s = groupedByThree(s);
    if (DecimalDeleteCheck)
        s.remove(u'.');
    // Only a leading minus is replaced. Grouping keeps the sign first, so it is still there. The
    // prefix goes on afterwards, giving for example "\▲1,234".
    if (MinusCheck && s.startsWith(u'-'))
        s[0] = QChar(0x25B2); // ▲
    if (FirstAddCheck)
        s.prepend(FirstAddStr);
    if (LastAddCheck)
        s.append(LastAddStr);
    return s;
}

void TFieldPlusStyle::Read(TStreamReader& s, int version) {
    ThreeDevideCheck = s.readFlag32();
    MinusCheck = s.readFlag32();
    DecimalCheck = s.readFlag32();
    Decimalcount = s.readInt32();
    FirstAddCheck = s.readFlag32();
    LastAddCheck = s.readFlag32();
    FirstAddStr = ReadRecordText(s, mFirstAddKept);
    LastAddStr = ReadRecordText(s, mLastAddKept);
    PageBltStyle = static_cast<TPageBltStyle>(s.readEnum32());
    PageBltStr = ReadRecordText(s, mPageBltKept);
    // Files of version 6 and earlier leave both flags at their current values.
    if (version > 6) {
        DecimalDeleteCheck = s.readFlag32();
        DecimalZeroAddCheck = s.readFlag32();
    }
}

// The two later flags are always written, so the output has the layout of version 7 and later.
void TFieldPlusStyle::Write(TStreamWriter& s) const {
    s.writeFlag32(ThreeDevideCheck);
    s.writeFlag32(MinusCheck);
    s.writeFlag32(DecimalCheck);
    s.writeInt32(Decimalcount);
    s.writeFlag32(FirstAddCheck);
    s.writeFlag32(LastAddCheck);
    WriteRecordText(s, FirstAddStr, mFirstAddKept);
    WriteRecordText(s, LastAddStr, mLastAddKept);
    s.writeEnum32(PageBltStyle);
    WriteRecordText(s, PageBltStr, mPageBltKept);
    s.writeFlag32(DecimalDeleteCheck);
    s.writeFlag32(DecimalZeroAddCheck);
}
