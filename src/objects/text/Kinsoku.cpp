#include "objects/text/Kinsoku.h"

#include <algorithm>
#include <bitset>

namespace kinsoku {

const std::array<char16_t, 69> kNoLineStart = {
    u'!',    u'%',    u')',    u':',    u'.',    u';',    u'?',    u']',    u'}',
    u'\uFF61', u'\uFF63', u'\uFF64', u'\uFF65', u'\uFF70', u'\uFF9E', u'\uFF9F',
    u'\u3001', u'\u3002', u'\uFF0C', u'\uFF0E', u'\u30FB', u'\uFF1A', u'\uFF1B', u'\uFF1F', u'\uFF01',
    u'\u309B', u'\u309C', u'\u30FD', u'\u30FE', u'\u309D', u'\u309E', u'\u3005', u'\u30FC',
    u'\u2019', u'\u201D', u'\uFF09', u'\u3015', u'\uFF3D', u'\uFF5D', u'\u3009', u'\u300B', u'\u300D', u'\u300F',
    u'\u3011',
    u'\u00B0', u'\u2032', u'\u2033',
    u'\u3041', u'\u3043', u'\u3045', u'\u3047', u'\u3049', u'\u3063', u'\u3083', u'\u3085', u'\u3087', u'\u308E',
    u'\u30A1', u'\u30A3', u'\u30A5', u'\u30A7', u'\u30A9', u'\u30C3', u'\u30E3', u'\u30E5', u'\u30E7', u'\u30EE',
    u'\u30F5', u'\u30F6',
};

const std::array<char16_t, 15> kNoLineEnd = {
    u'(',      u'[',      u'{',      u'\uFF62', u'\u2018', u'\u201C', u'\uFF08', u'\u3014',
    u'\uFF3B', u'\uFF5B', u'\u3008', u'\u300A', u'\u300C', u'\u300E', u'\u3010',
};

namespace {

// Membership is asked for every line of every layout; a bit per code unit answers it
// without walking the tables, and is filled once when the program starts.
using CodeSet = std::bitset<0x10000>;

CodeSet makeSet(const char16_t* first, const char16_t* last) {
    CodeSet set;
    std::for_each(first, last, [&](char16_t c) { set.set(c); });
    return set;
}

const CodeSet& noLineStartSet() {
    static const CodeSet set = makeSet(kNoLineStart.data(), kNoLineStart.data() + kNoLineStart.size());
    return set;
}

const CodeSet& noLineEndSet() {
    static const CodeSet set = makeSet(kNoLineEnd.data(), kNoLineEnd.data() + kNoLineEnd.size());
    return set;
}

constexpr char16_t kKanjiDigits[10] = {u'\u3007', u'\u4E00', u'\u4E8C', u'\u4E09', u'\u56DB',
                                       u'\u4E94', u'\u516D', u'\u4E03', u'\u516B', u'\u4E5D'};

} // namespace

bool IsNoLineStart(QChar c) { return noLineStartSet().test(c.unicode()); }

bool IsNoLineEnd(QChar c) { return noLineEndSet().test(c.unicode()); }

QChar VerticalNumeral(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return QChar(kKanjiDigits[u - u'0']);
    if (u >= u'\uFF10' && u <= u'\uFF19')
        return QChar(kKanjiDigits[u - u'\uFF10']);
    return c;
}

} // namespace kinsoku
