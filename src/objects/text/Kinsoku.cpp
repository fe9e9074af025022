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

namespace {

// How many characters one rule may move across one break.
constexpr qsizetype kDepth = 2;

class TLinePass {
public:
    TLinePass(QStringList& lines, std::vector<bool>& hardEnds, int width,
              const std::function<qint64(QStringView)>& measure)
        : mLines(lines), mHard(hardEnds), mWidth(width), mMeasure(measure), mFullWidth(measure(u"\u3042")) {
        mHard.resize(static_cast<size_t>(mLines.size()), false);
    }

    void Run() {
        // Lines appended on the way are visited too. A line's start is settled when it
        // is visited; its end once the next line has been visited, because that visit
        // may take characters from it and then checks what is left.
        for (qsizetype k = 0; k < mLines.size(); ++k) {
            if (k > 0 && soft(k - 1) && pullForStart(k))
                pushForEnd(k - 1);
            if (soft(k))
                pushForEnd(k);
            if (cutIfTooWide(k))
                pushForEnd(k);
        }
    }

private:
    bool soft(qsizetype k) const { return !mHard[static_cast<size_t>(k)]; }

    // The tail of line k goes to the front of the next line, or onto a new last line.
    void pushDown(qsizetype k, const QString& tail) {
        if (k + 1 < mLines.size()) {
            mLines[k + 1].prepend(tail);
        } else {
            mLines.append(tail);
            mHard.push_back(false);
        }
    }

    // Line k may not begin with its first character: the last character of the line
    // above comes down, and when that one may not begin a line either, the one before
    // it too. A move that would not mend the start within the depth, or would empty
    // the line above, is not made: it would only shift the fault and leave a gap.
    bool pullForStart(qsizetype k) {
        const QString& taker = mLines[k];
        const QString& giver = mLines[k - 1];
        if (taker.isEmpty() || !IsNoLineStart(taker.front()))
            return false;
        qsizetype count = 0;
        for (qsizetype depth = 1; depth <= kDepth && depth < giver.size(); ++depth) {
            if (!IsNoLineStart(giver[giver.size() - depth])) {
                count = depth;
                break;
            }
        }
        if (count == 0)
            return false;
        const QString moved = giver.right(count);
        mLines[k - 1].chop(count);
        mLines[k].prepend(moved);
        return true;
    }

    // Line k may not end with its last character: the run of such characters at its
    // end goes down, under the same limits as above.
    bool pushForEnd(qsizetype k) {
        const QString& line = mLines[k];
        qsizetype count = 0;
        while (count <= kDepth && count < line.size() && IsNoLineEnd(line[line.size() - 1 - count]))
            ++count;
        if (count == 0 || count > kDepth || count >= line.size())
            return false;
        const QString tail = line.right(count);
        mLines[k].chop(count);
        pushDown(k, tail);
        return true;
    }

    // A line that took characters from above may be too long now: it is cut where one
    // more full-width character would no longer fit. The last line of a paragraph is
    // cut too; left whole it would run out of the box and lose its end on paper.
    bool cutIfTooWide(qsizetype k) {
        const QString& line = mLines[k];
        if (mMeasure(line) <= mWidth)
            return false;
        qsizetype keep = line.size();
        qint64 prefix = 0;
        for (qsizetype j = 1; j <= line.size(); ++j) {
            prefix += mMeasure(QStringView(line).mid(j - 1, 1));
            if (prefix + mFullWidth > mWidth) {
                // In a proportional face a character can be wider than "あ"; it
                // then goes down too rather than stand out of the box.
                keep = prefix > mWidth && j > 1 ? j - 1 : j;
                break;
            }
        }
        if (keep >= line.size())
            return false;
        const QString rest = line.mid(keep);
        mLines[k].truncate(keep);
        if (soft(k)) {
            pushDown(k, rest);
        } else {
            // The last line of a paragraph: the rest becomes a line of its own that
            // takes over the hard break, so nothing crosses it.
            mLines.insert(k + 1, rest);
            mHard.insert(mHard.begin() + k + 1, true);
            mHard[static_cast<size_t>(k)] = false;
        }
        return true;
    }

    QStringList& mLines;
    std::vector<bool>& mHard;
    const int mWidth;
    const std::function<qint64(QStringView)>& mMeasure;
    const qint64 mFullWidth;
};

} // namespace

void ApplyLineRules(QStringList& lines, std::vector<bool>& hardEnds, int width,
                    const std::function<qint64(QStringView)>& measure) {
    TLinePass(lines, hardEnds, width, measure).Run();
}

} // namespace kinsoku
