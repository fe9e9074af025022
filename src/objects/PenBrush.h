#pragma once

#include "io/PriStream.h"

#include <cstdint>

// The pen and brush that shapes, lines, portals and tables carry. Styles are kept as the
// ordinals the records hold, so an ordinal this program does not draw still survives a
// load and a save.
enum TPenStyle : std::uint8_t {
    psSolid,
    psDash,
    psDot,
    psDashDot,
    psDashDotDot,
    psClear,
    psInsideFrame,
    psUserStyle,
    psAlternate
};

enum TBrushStyle : std::uint8_t {
    bsSolid,
    bsClear,
    bsHorizontal,
    bsVertical,
    bsFDiagonal,
    bsBDiagonal,
    bsCross,
    bsDiagCross
};

// A new pen is black, solid and one pixel wide; a new brush is white and solid. Only the
// values the creation tools set and the records carry are ever stored.
struct TPriPen {
    TColor Color = 0x000000;
    TPenStyle Style = psSolid;
    int Width = 1; // layout pixels; follows the owner's SamePSize
    friend bool operator==(const TPriPen&, const TPriPen&) = default;
};

struct TPriBrush {
    TColor Color = 0xFFFFFF;
    TBrushStyle Style = bsSolid;
    friend bool operator==(const TPriBrush&, const TPriBrush&) = default;
};
