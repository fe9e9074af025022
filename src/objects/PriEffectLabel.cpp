#include "objects/PriEffectLabel.h"

#include "io/PriStream.h"

#include <algorithm>
#include <cmath>
#include <limits>

TPriEffectLabel::TPriEffectLabel() : TPriLabel(OBJECT_EFFECTLABEL) {}

int TPriEffectLabel::WidthToHundredths(double width) {
    double x = width * 100.0;
    if (!std::isfinite(x))
        return 0;
    // A product within a few units in the last place of a whole number is that number:
    // the error of n / 100 × 100 never reaches this far, a real fraction always does.
    const double whole = std::nearbyint(x);
    if (std::abs(x - whole) <= 1e-9 * std::max(1.0, std::abs(x)))
        x = whole;
    x = std::trunc(x);
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<int>(std::clamp(x, lo, hi));
}

void TPriEffectLabel::AssignObject(const TPriBase& source, bool geometryOnly) {
    TPriLabel::AssignObject(source, geometryOnly);
    const auto* s = dynamic_cast<const TPriEffectLabel*>(&source);
    if (!s || geometryOnly)
        return;
    AnchorX = s->AnchorX;
    AnchorY = s->AnchorY;
    BoxWidth = s->BoxWidth;
    BoxHeight = s->BoxHeight;
    MmAnchorX = s->MmAnchorX;
    MmAnchorY = s->MmAnchorY;
    Corners = s->Corners;
    // A copy that lost dWidth would write 1.00 back to the file.
    dWidth = s->dWidth;
}

bool TPriEffectLabel::LoadFromStream(TStreamReader& stream, int version) {
    if (!TPriLabel::LoadFromStream(stream, version))
        return false;
    try {
        MmAnchorX = stream.readInt32();
        MmAnchorY = stream.readInt32();
        dWidth = stream.readInt32() / 100.0;
        return true;
    } catch (const EStreamError&) {
        return false;
    }
}

bool TPriEffectLabel::SaveToStream(TStreamWriter& stream, int version) const {
    if (!TPriLabel::SaveToStream(stream, version))
        return false;
    stream.writeInt32(MmAnchorX);
    stream.writeInt32(MmAnchorY);
    stream.writeInt32(WidthToHundredths(dWidth));
    return true;
}
