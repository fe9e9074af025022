/*
 * Converts between stored colour numbers and QColor. A non-negative number packs red, green and
 * blue in its three low bytes. A negative number picks a fixed system colour by its low byte.
 */
#include "objects/PriColor.h"

namespace {

QColor systemColor(int index) {
    switch (index) {
    case 5: return QColor(255, 255, 255);   // window
    case 8: return QColor(0, 0, 0);         // window text
    case 15: return QColor(240, 240, 240);  // button face
    case 16: return QColor(160, 160, 160);  // button shadow
    case 18: return QColor(0, 0, 0);        // button text
    case 13: return QColor(0, 120, 215);    // highlight
    case 14: return QColor(255, 255, 255);  // highlight text
    case 1: return QColor(0, 0, 0);         // background
    default: return QColor(0, 0, 0);
    }
}

} // namespace

QColor toQColor(TColor color) {
    const auto v = static_cast<std::uint32_t>(color);
    if (color < 0)
        return systemColor(static_cast<int>(v & 0xFF));
    // For example, 0x00336699 gives red 0x99, green 0x66 and blue 0x33; the top byte is ignored.
    return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>((v >> 16) & 0xFF));
}

TColor fromQColor(const QColor& color) {
    // Alpha is dropped and the result never has its sign bit set, so toQColor reads it back as the
    // same colour.
    return static_cast<TColor>(static_cast<std::uint32_t>(color.red()) | (static_cast<std::uint32_t>(color.green()) << 8)
                               | (static_cast<std::uint32_t>(color.blue()) << 16));
}
