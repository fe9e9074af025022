#pragma once

#include <QChar>

#include <array>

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

} // namespace kinsoku
