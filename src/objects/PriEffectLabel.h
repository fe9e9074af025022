#pragma once

#include "objects/PriLabel.h"

#include <QPoint>

#include <array>

// A text label turned to any angle: each paragraph is one line, drawn from an anchor point
// (the top-left corner of the unturned text box); the bounds are the box of the turned text.
class TPriEffectLabel : public TPriLabel {
public:
    TPriEffectLabel();

    // Stored and copied (as hundredths, truncated); not used for drawing.
    double dWidth = 1.0;

    int AnchorX = kUnplaced, AnchorY = kUnplaced; // layout pixels
    int MmAnchorX = 0, MmAnchorY = 0;             // 0.1 mm, as stored
    int BoxWidth = 0, BoxHeight = 0;              // the unturned box, layout pixels
    std::array<QPoint, 4> Corners{};              // anchor, top end, left end, opposite corner
    TRect TurnHandle;
    int TurnAngle = 0;
    int TurnOffset = 0;
    bool Turning = false;

    static constexpr int kUnplaced = -10000;

    // The value written for dWidth: hundredths, truncated toward zero, but a value that is
    // a whole number of hundredths gives exactly that number (0.29 × 100 is 28.999… in
    // binary and would otherwise lose a hundredth on every save). Clamped to Int32.
    static int WidthToHundredths(double width);

    // Label copy, then unless geometryOnly the anchor, box, corners and dWidth.
    void AssignObject(const TPriBase& source, bool geometryOnly) override;
    bool LoadFromStream(TStreamReader& stream, int version) override;
    bool SaveToStream(TStreamWriter& stream, int version) const override;
};
