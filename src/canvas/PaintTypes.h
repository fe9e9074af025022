/*
 * Enumerations the canvas shares, one byte each: the zoom choices, the creation tool chosen and
 * the mouse gesture's state.
 */
#pragma once

#include <cstdint>

enum TBltSize : std::uint8_t { bsNormal, bsStretch, bs200, bs300, bs400 };
enum TObjectMode : std::uint8_t {
    omNone,
    omLabel,
    omImage,
    omField,
    omSquare,
    omRoundRect,
    omEllipse,
    omLine,
    omPortal,
    omCarendar,
    omEraser,
    omEffectLabel,
    omTable,
    omQRcode
};
enum TMouseNum : std::uint8_t { mnNone, mnSearch, mnSearchOn, mnMove, mnSize, mnAdd, mnAngle, mnTable };
