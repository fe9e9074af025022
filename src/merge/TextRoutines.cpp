/*
 * Stateless text helpers over QString and QByteArray: splitting at a separator, counting,
 * reversing, mapping letters to numbers and back, numeric checks, unquoting, testing for the CSV
 * extension and reading a whole file. Both SplitText overloads use one template, so splitting
 * bytes and splitting UTF-16 text follow the same rules for empty items and for the expected
 * count. SplitTextWide differs because its separator may be several units long. Every split
 * function appends to the caller's list instead of replacing it, so the count check also counts
 * items that were already in the list.
 */
#include "merge/TextRoutines.h"

#include "io/FileRead.h"

#include <QFile>

namespace {

// -1 turns the check off. Any other negative value can never equal a size, so it always fails.
bool countMatches(qsizetype count, int expected) { return expected == -1 || count == expected; }

bool isAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

bool isNumericChar(char16_t c) { return isAsciiDigit(c) || c == u'-' || c == u'.'; }

// Bytes and UTF-16 text split alike: every separator ends an item, even an empty one.
template <typename List, typename Text, typename Unit>
bool splitAt(List& list, Unit separator, const Text& text, int expected) {
    qsizetype start = 0;
    // For "a,,b" split at ',' this appends "a", "" and "b". For "a," it appends only "a": the
    // separator ends "a" and nothing follows it.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == separator) {
            list.append(text.mid(start, i - start));
            start = i + 1;
        }
    }
    if (start < text.size())
        list.append(text.mid(start));
    // The count includes items that were in the list before the call.
    return countMatches(list.size(), expected);
}

} // namespace

bool SplitText(QByteArrayList& list, char separator, const QByteArray& text, int expected) {
    return splitAt(list, separator, text, expected);
}

bool SplitText(QStringList& list, QChar separator, const QString& text, int expected) {
    return splitAt(list, separator, text, expected);
}

bool SplitTextWide(QStringList& list, const QString& separator, const QString& text, int expected) {
    // This returns before anything is appended, so the list is left untouched.
    if (text.isEmpty() || separator.isEmpty())
        return false;
    qsizetype start = 0;
    // The item grows by one unit and is tested after each step. With separator "ab" and text
    // "xabyab", end 3 gives "xab" and appends "x"; end 6 gives "yab" and appends "y"; nothing is
    // left over.
    for (qsizetype end = 1; end <= text.size(); ++end) {
        const QStringView item = QStringView(text).mid(start, end - start);
        if (item.endsWith(separator)) {
            list.append(item.chopped(separator.size()).toString());
            start = end;
        }
    }
    if (start < text.size())
        list.append(text.mid(start));
    return countMatches(list.size(), expected);
}

int CountChar(const QString& text, QChar c) {
    // A one-character text gives 0 even when that character is c.
    if (text.size() <= 1)
        return 0;
    return static_cast<int>(text.count(c));
}

QString ReverseText(const QString& text) {
    QString out;
    out.reserve(text.size());
    qsizetype i = text.size();
    while (i > 0) {
        qsizetype len = 1;
        // Walking from the end, a low surrogate preceded by a high one is copied as a pair in its
        // original order. Any lone surrogate moves as a single unit.
        if (i >= 2 && text.at(i - 1).isLowSurrogate() && text.at(i - 2).isHighSurrogate())
            len = 2;
        out.append(QStringView(text).mid(i - len, len));
        i -= len;
    }
    return out;
}

int LetterIndex(const QString& s) {
    if (s.size() != 1)
        return 0;
    char16_t c = s.at(0).unicode();
    // Only ASCII capitals are folded, so "C" maps to 3 and any other character gives 0.
    if (c >= u'A' && c <= u'Z')
        c = static_cast<char16_t>(c - u'A' + u'a');
    if (c < u'a' || c > u'z')
        return 0;
    return c - u'a' + 1;
}

QString IndexLetter(int i) {
    if (i < 1 || i > 26)
        return {};
    // Always lower case: 3 gives "c".
    return QString(QChar(static_cast<char16_t>(u'a' + i - 1)));
}

bool IsNumberKey(QChar key) {
    const char16_t c = key.unicode();
    // Besides digits and ".", this accepts the unit values 8 and 16. "-" is not accepted here,
    // although IsNumericText allows it.
    return c == 8 || c == 16 || c == u'.' || isAsciiDigit(c);
}

bool IsNumericText(const QString& text) {
    // Only the characters are checked, not the shape of a number, so "--1..2" passes.
    for (QChar c : text) {
        if (!isNumericChar(c.unicode()))
            return false;
    }
    return true;
}

bool IsNumericText(const QByteArray& text) {
    // Any byte outside the ASCII digits, "-" and ".", including every byte of a double-byte
    // character, makes the text non-numeric.
    for (char c : text) {
        if (!isNumericChar(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

QString Unquote(const QString& text) {
    if (!text.startsWith(QLatin1Char('"')))
        return text;
    // "\"ab\"cd" gives "ab". "\"ab" with no closing quote also gives "ab".
    const qsizetype close = text.indexOf(QLatin1Char('"'), 1);
    return close < 0 ? text.mid(1) : text.mid(1, close - 1);
}

QByteArray Unquote(const QByteArray& text) {
    // A double quote (0x22) is never the second byte of a double-byte character, so a
    // plain byte search cannot cut one in half.
    if (!text.startsWith('"'))
        return text;
    const qsizetype close = text.indexOf('"', 1);
    return close < 0 ? text.mid(1) : text.mid(1, close - 1);
}

bool HasCsvExtension(const QString& name) {
    // "data.Csv" passes. "csv" fails on its length, and "a.csvx" fails because its point is not
    // the fourth character from the end.
    if (name.size() < 4 || name.at(name.size() - 4) != QLatin1Char('.'))
        return false;
    for (int i = 0; i < 3; ++i) {
        char16_t c = name.at(name.size() - 3 + i).unicode();
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
        if (c != static_cast<char16_t>("CSV"[i]))
            return false;
    }
    return true;
}

bool ReadWholeFile(const QString& path, QByteArray& bytes, qint64 maxBytes, QString* why) {
    const io::TReadResult read = io::ReadRegularFile(path, bytes, maxBytes);
    // The reason is copied only on failure and only when why is given. On success why is left as
    // it was.
    if (!read.Ok() && why)
        *why = read.Error;
    return read.Ok();
}
