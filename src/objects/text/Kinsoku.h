#pragma once

#include <QChar>
#include <QStringList>
#include <QStringView>

#include <array>
#include <functional>
#include <vector>

// The fixed character tables of Japanese line breaking, compared one UTF-16 code unit
// at a time. The orders are the ones the tables have always had; only membership is
// used, but keeping the order makes a table easy to check against its source.
namespace kinsoku {

// Characters no line may begin with.
extern const std::array<char16_t, 69> kNoLineStart;
// Characters no line may end with.
extern const std::array<char16_t, 15> kNoLineEnd;

bool IsNoLineStart(QChar c);
bool IsNoLineEnd(QChar c);

// In vertical writing with kanji numerals: an ASCII or full-width digit becomes its
// kanji numeral (0 → 〇, 1 → 一, …); any other character is returned unchanged.
QChar VerticalNumeral(QChar c);

// The line-start and line-end rules over lines already filled greedily to `width`
// pixels, as `measure` gives the width of a text in the label's font (a layout passes its
// memo of the character widths it has already measured). `hardEnds[k]` is true when
// line k ended at a CR LF; neither rule acts across such a break. A line that grows
// past `width` is cut where one more full-width character would no longer fit: the
// rest goes in front of the next line, onto a new last line, or, when the line ended
// at a CR LF, onto a new line that takes over that break.
//
// A rule moves at most two characters per line, and only when that mends the break
// and leaves the giving line at least one character: otherwise the break stays as it
// is. Every line the rules create or change is checked again, so no soft break is
// left with a no-line-start character after it or a no-line-end character before it
// where its neighbour could give or take one. Characters only ever move to a later
// line, so the pass ends. `hardEnds` grows with the lines.
void ApplyLineRules(QStringList& lines, std::vector<bool>& hardEnds, int width,
                    const std::function<qint64(QStringView)>& measure);

} // namespace kinsoku
