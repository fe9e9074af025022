#pragma once

#include <cstdint>

// How a character stands in a column of vertical Japanese text, before the font is
// asked: ideographs, kana and full-width forms stand upright; Latin letters, digits
// and other narrow text are turned a quarter to the right, as Japanese vertical text
// sets them; punctuation that runs along the line (brackets, dashes, the long-vowel
// mark, ellipses) uses the font's vertical alternate when it has one and is turned
// otherwise, so it always runs along the column. Arrows and box lines keep their
// direction unless the font gives an alternate.
enum TVerticalForm : std::uint8_t {
    vfUpright, // upright; the vertical alternate when the font has one (、。 move to the top right)
    vfTurned,  // turned a quarter to the right
    vfAlternateOrTurned,
};

namespace verticalglyphs {

TVerticalForm FormOf(char32_t c);

} // namespace verticalglyphs
