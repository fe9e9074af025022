#include "objects/text/VerticalGlyphs.h"

namespace verticalglyphs {

namespace {

// Characters drawn across the line in horizontal text that must run along the
// column: brackets of every kind, dashes, wave dashes, the long-vowel marks, ellipses,
// and full-width forms of the ASCII brackets, comparison signs and lines.
bool runsAlongTheLine(char32_t c) {
    switch (c) {
    case 0x2010: case 0x2011: case 0x2012: case 0x2013: case 0x2014: case 0x2015: // dashes
    case 0x2016: case 0x2025: case 0x2026: case 0x2225:                          // ‖ ‥ … ∥
    case 0x301C: case 0x3030: case 0x30A0: case 0x30FC:                          // 〜 〰 ゠ ー
    case 0xFF08: case 0xFF09: case 0xFF0D: case 0xFF1C: case 0xFF1D: case 0xFF1E: // （）－＜＝＞
    case 0xFF3B: case 0xFF3D: case 0xFF3F: case 0xFF5B: case 0xFF5C: case 0xFF5D: // ［］＿｛｜｝
    case 0xFF5E: case 0xFF5F: case 0xFF60: case 0xFFE3:                          // ～ ｟ ｠ ￣
    case 0xFF62: case 0xFF63: case 0xFF70:                                       // ｢ ｣ ｰ
        return true;
    default:
        // CJK brackets 〈〉《》「」『』【】〔〕〖〗〘〙〚〛
        return c >= 0x3008 && c <= 0x301B && c != 0x3012 && c != 0x3013;
    }
}

// Symbols of the Latin-1 block that Japanese fonts carry as full-width characters.
bool fullWidthSymbol(char32_t c) {
    switch (c) {
    case 0xA7: case 0xA8: case 0xB0: case 0xB1: case 0xB4: case 0xB6: case 0xD7: case 0xF7:
        return true;
    default:
        return false;
    }
}

} // namespace

TVerticalForm FormOf(char32_t c) {
    if (runsAlongTheLine(c))
        return vfAlternateOrTurned;
    if (c < 0x80)
        return vfTurned;
    if (c < 0x370)
        return fullWidthSymbol(c) ? vfUpright : vfTurned;
    if (c < 0x530) // Greek and Cyrillic: the Japanese code page holds them as full-width letters
        return vfUpright;
    if (c < 0x1100) // the other alphabetic scripts
        return vfTurned;
    if (c < 0x1200) // Hangul jamo
        return vfUpright;
    if (c < 0x2000)
        return vfTurned;
    if (c >= 0xFB00 && c < 0xFE00) // Latin, Hebrew and Arabic presentation forms
        return vfTurned;
    if (c >= 0xFE70 && c < 0xFF00) // Arabic presentation forms B
        return vfTurned;
    if (c >= 0xFFE8 && c < 0xFFF0) // half-width symbol forms
        return vfTurned;
    // Punctuation and symbols, CJK, kana, Hangul, full-width and half-width forms,
    // private-use characters (added kanji) and the supplementary ideographs.
    return vfUpright;
}

} // namespace verticalglyphs
