#include "objects/PriEffectLabel.h"

#include "objects/FigurePainting.h"
#include "objects/PriColor.h"
#include "objects/text/FontFace.h"
#include "objects/text/FontMeasurer.h"
#include "objects/text/TurnedLine.h"
#include "io/PriStream.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

int saturated(qint64 v) {
    return static_cast<int>(std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The box turns by whole degrees: (3600 - angle) tenths, truncated to degrees, in radians.
double boxRadians(int bltAngle) {
    const qint64 degrees = (3600 - static_cast<qint64>(bltAngle)) / 10;
    return static_cast<double>(degrees % 360) * std::numbers::pi / 180.0;
}

// The direction of `v` counter-clockwise from the x axis as the eye sees it (y grows
// downward), whole degrees truncated, as tenths in 0 … 3599.
int directionTenths(QPoint v) {
    const double degrees = std::atan2(-static_cast<double>(v.y()), static_cast<double>(v.x())) * 180.0 / std::numbers::pi;
    int d = static_cast<int>(std::trunc(degrees));
    if (d < 0)
        d += 360;
    return d * 10 % 3600;
}

// A turned offset truncated toward zero. sin 180° is 1.2e-16, not 0: an offset a rounding
// error short of a whole pixel is that pixel, or a half turn would shorten the box by one.
int truncOffset(double v) {
    const double whole = std::nearbyint(v);
    return Trunc(std::abs(v - whole) < 1e-9 ? whole : v);
}

int normalisedTenths(qint64 angle) {
    const qint64 a = angle % 3600;
    return static_cast<int>(a < 0 ? a + 3600 : a);
}

// A 0.1 mm value keeps what it holds while the pixels still show it, so a label that was
// only loaded and laid out writes back the values it was read with.
void keepOrTake(int& mm, int px, int inch) {
    if (MmToPixel(mm, inch) != px)
        mm = PixelToMm(px, inch);
}

} // namespace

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

double TPriEffectLabel::WidthRatio() const {
    // The width box offers 40 % to 300 %; a stored value far outside that (a damaged
    // record, an old file's 0) draws the text as it is.
    return dWidth >= 0.1 && dWidth <= 10.0 ? dWidth : 1.0;
}

QString TPriEffectLabel::TurnedFace() const {
    const bool atFace = FontName.startsWith(u'@');
    if (FontAngle != faLong)
        return atFace ? FontName.mid(1) : FontName;
    // Unlike the label, every name gets its vertical variant, a Latin one too.
    return atFace ? FontName : QLatin1Char('@') + FontName;
}

// --- text ---

void TPriEffectLabel::SelectFont(TTextMeasurer& canvas, int size, TBltMode mode) {
    TPriLabel::SelectFont(canvas, size, mode);
    canvas.SetFace(TurnedFace(), FontStyle & fsBold, FontStyle & fsItalic);
}

void TPriEffectLabel::BreakLines(const QString& text, int, TTextMeasurer&, QStringList& lines) {
    lines.clear();
    if (text.isEmpty())
        return;
    const QLatin1String crlf("\r\n");
    lines = text.split(crlf);
    if (text.endsWith(crlf))
        lines.removeLast();
}

void TPriEffectLabel::Relayout(int inch, bool full) {
    if (full) {
        const QPoint centre(Left + Width / 2, Top + Height / 2);
        TFontMeasurer canvas(inch);
        SelectFont(canvas, SameFSize, bmLayout);
        int widest = 0;
        for (const QString& line : BltStrings)
            widest = std::max(widest, canvas.TextWidth(line));
        BoxWidth = Trunc(widest * WidthRatio());
        BoxHeight = saturated(static_cast<qint64>(canvas.TextHeight(u"A")) * BltStrings.size());
        if (AnchorX == kUnplaced || AnchorY == kUnplaced) {
            AnchorX = centre.x() - BoxWidth / 2;
            AnchorY = centre.y() - BoxHeight / 2;
        }
    }
    NotLaidOut = false;
    // A label never laid out has no place to turn about yet.
    if (AnchorX == kUnplaced || AnchorY == kUnplaced)
        return;
    ComputeCorners();
    storeMm(inch);
    UpdateHandles();
}

void TPriEffectLabel::ComputeCorners() {
    const double t = boxRadians(BltAngle);
    const double c = std::cos(t), s = std::sin(t);
    const double w = BoxWidth, h = BoxHeight;
    const QPoint a(AnchorX, AnchorY);
    auto at = [&a](double dx, double dy) {
        return QPoint(saturated(a.x() + static_cast<qint64>(truncOffset(dx))),
                      saturated(a.y() + static_cast<qint64>(truncOffset(dy))));
    };
    Corners = {a, at(w * c, w * s), at(-h * s, h * c), at(w * c - h * s, w * s + h * c)};
    int l = Corners[0].x(), r = l, t0 = Corners[0].y(), b = t0;
    for (const QPoint& p : Corners) {
        l = std::min(l, p.x());
        r = std::max(r, p.x());
        t0 = std::min(t0, p.y());
        b = std::max(b, p.y());
    }
    Left = l;
    Top = t0;
    Width = saturated(static_cast<qint64>(r) - l);
    Height = saturated(static_cast<qint64>(b) - t0);
}

void TPriEffectLabel::storeMm(int inch) {
    keepOrTake(MmAnchorX, AnchorX, inch);
    keepOrTake(MmAnchorY, AnchorY, inch);
    keepOrTake(MmLeft, Left, inch);
    keepOrTake(MmTop, Top, inch);
    keepOrTake(MmWidth, Width, inch);
    keepOrTake(MmHeight, Height, inch);
}

// --- turning ---

void TPriEffectLabel::TurnTo(QPoint p) {
    const QPoint anchor(AnchorX, AnchorY);
    if (!Turning) {
        TurnOffset = directionTenths(Corners[1] - anchor) - directionTenths(p - anchor);
        Turning = true;
    }
    // Kept in 0 … 3599 both ways: a turn past the x axis would otherwise store a negative
    // angle that every later turn carries on.
    TurnAngle = normalisedTenths(static_cast<qint64>(directionTenths(p - anchor)) + TurnOffset);
}

void TPriEffectLabel::ApplyTurn() {
    if (Turning)
        BltAngle = TurnAngle;
    Turning = false;
}

void TPriEffectLabel::DrawTurnPreview(QPainter& canvas, QPoint viewSize, QPoint pageSize) {
    if (pageSize.x() <= 0 || pageSize.y() <= 0)
        return;
    const double fx = static_cast<double>(viewSize.x()) / pageSize.x();
    const double fy = static_cast<double>(viewSize.y()) / pageSize.y();
    const int anchorX = AnchorX, anchorY = AnchorY, size = SameFSize;
    if (AnchorX != kUnplaced && AnchorY != kUnplaced) {
        AnchorX = Rnd(AnchorX * fx);
        AnchorY = Rnd(AnchorY * fy);
    }
    const double scaled = size * fy;
    SameFSize = scaled - std::trunc(scaled) <= 0.7 ? Trunc(scaled) : Rnd(scaled);
    DrawObject(bmAngle, canvas);
    AnchorX = anchorX;
    AnchorY = anchorY;
    SameFSize = size;
}

void TPriEffectLabel::ShiftAnchor(QPoint delta) {
    if (delta.isNull())
        return;
    if (AnchorX != kUnplaced && AnchorY != kUnplaced) {
        AnchorX = saturated(static_cast<qint64>(AnchorX) + delta.x());
        AnchorY = saturated(static_cast<qint64>(AnchorY) + delta.y());
    }
    for (QPoint& p : Corners)
        p = QPoint(saturated(static_cast<qint64>(p.x()) + delta.x()), saturated(static_cast<qint64>(p.y()) + delta.y()));
    UpdateHandles();
}

// --- drawing ---

void TPriEffectLabel::RenderText(QPainter& canvas, const TRect& r1, const TRect& r2, int size, TBltMode mode,
                                 const TRect& r3, QPoint origin, bool areaMapping, QPoint pageSize) {
    const bool outline = mode == bmAngle;
    // The outline preview is drawn over the page in view pixels; the box belongs to the page.
    if (!outline)
        FillBack(canvas, r1, mode);
    if (BltStrings.isEmpty() || AnchorX == kUnplaced || AnchorY == kUnplaced)
        return;
    const bool device = mode == bmPrint || mode == bmPreview;
    const int angle = outline && Turning ? TurnAngle : BltAngle;
    const int dpi = device && canvas.device() ? canvas.device()->logicalDpiY() : iScreenInch();
    const bool kintou = SidePos == psKintou || LongPos == tlKintou;
    const int extra = kintou ? 0 : device ? PrintSpace : ScreenSpace;
    TTurnedLine line(TurnedFace(), FontStyle & fsBold, FontStyle & fsItalic, TFontFace::PixelSize(size, dpi), extra,
                     WidthRatio());

    QPointF anchor(AnchorX, AnchorY);
    auto ratio = [](double n, double d) { return d != 0 ? n / d : 0.0; };
    if (device && areaMapping) {
        const double fx = ratio(static_cast<double>(r2.Right) - r2.Left, static_cast<double>(pageSize.x()) - r3.Left - r3.Right);
        const double fy = ratio(static_cast<double>(r2.Bottom) - r2.Top, static_cast<double>(pageSize.y()) - r3.Top - r3.Bottom);
        anchor = QPointF(Trunc((static_cast<double>(AnchorX) - r3.Left) * fx), Trunc((static_cast<double>(AnchorY) - r3.Top) * fy));
    } else if (device || mode == bmImageOut) {
        const double gx = ratio(static_cast<double>(r2.Right) - r2.Left, pageSize.x());
        const double gy = ratio(static_cast<double>(r2.Bottom) - r2.Top, pageSize.y());
        anchor = QPointF(Trunc(AnchorX * gx) + (device ? origin.x() : 0), Trunc(AnchorY * gy) + (device ? origin.y() : 0));
    }

    const double t = boxRadians(angle);
    const double h = line.CellHeight();
    QPainterPath path;
    canvas.save();
    // A turned line may reach past its box; on a sheet it stays inside its own label.
    if (device)
        canvas.setClipRect(r2.toQRect(), Qt::IntersectClip);
    for (qsizetype k = 0; k < BltStrings.size(); ++k) {
        const QPointF at = anchor + QPointF(truncOffset(-k * h * std::sin(t)), truncOffset(k * h * std::cos(t)));
        if (outline)
            line.AddOutline(path, BltStrings[k], at, angle);
        else
            line.Draw(canvas, BltStrings[k], at, angle, toQColor(FontColor));
    }
    if (outline) {
        canvas.setRenderHint(QPainter::Antialiasing, false);
        canvas.strokePath(path, QPen(Qt::black, 0));
    }
    canvas.restore();
}

void TPriEffectLabel::DrawObject(TBltMode mode, QPainter& canvas) {
    const TRect r = BoundsRect();
    RenderText(canvas, r, r, SameFSize, mode, r, QPoint(0, 0), true, GetPageSize());
    if (mode != bmAngle)
        DrawFocus(canvas);
}

void TPriEffectLabel::PrintObject(QPainter& canvas, const QRect& r, const QRect& cell, const TRect& margins,
                                  QPoint origin, bool singleLabel) {
    RenderText(canvas, TRect::fromQRect(r), TRect::fromQRect(cell), SameFSize, bmPrint, margins, origin, singleLabel,
               GetPageSize());
}

void TPriEffectLabel::DrawToBitmap(QPainter& canvas, const QRect& r, QPoint imageSize, QPoint) {
    const TRect picture{0, 0, imageSize.x(), imageSize.y()};
    RenderText(canvas, TRect::fromQRect(r), picture, SameFSize, bmImageOut, picture, QPoint(0, 0), true,
               GetPageSize());
}

void TPriEffectLabel::DrawFocus(QPainter& canvas) {
    if (!mForcusCheck)
        return;
    TPriLabel::DrawFocus(canvas);
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing, false);
    const TRect& h = TurnHandle;
    if (LockCheck) {
        canvas.setPen(QPen(Qt::black, 0));
        canvas.setBrush(Qt::white);
        canvas.drawRect(h.Left, h.Top, h.width() - 1, h.height() - 1);
    } else {
        canvas.fillRect(h.toQRect(), Qt::black);
    }
    canvas.restore();
}

// --- geometry ---

void TPriEffectLabel::UpdateHandles() {
    TPriLabel::UpdateHandles();
    const int l = Left + Width / 2 - 3, t = Top + Height / 2 - 3;
    TurnHandle = {l, t, l + 7, t + 7};
}

bool TPriEffectLabel::PtInHandle(QPoint pt, int& index) const {
    if (TPriLabel::PtInHandle(pt, index))
        return true;
    if (UndoCheck)
        return false;
    const TRect& h = TurnHandle;
    if (pt.x() >= h.Left && pt.x() <= h.Right && pt.y() >= h.Top && pt.y() <= h.Bottom) {
        index = hnAngle;
        return true;
    }
    return false;
}

void TPriEffectLabel::MoveBy(QPoint delta) {
    const QPoint before(Left, Top);
    TPriLabel::MoveBy(delta);
    // Only what the bounds really moved: a refused move leaves the anchor too.
    ShiftAnchor(QPoint(Left, Top) - before);
}

void TPriEffectLabel::ApplyDrag(QPoint, QPoint) {}

void TPriEffectLabel::ScaleAxis(int axis, int, double, int) {
    if (AnchorX == kUnplaced || AnchorY == kUnplaced)
        return;
    auto extent = [this, axis](int& lo, int& hi) {
        lo = hi = axis == 0 ? Corners[0].x() : Corners[0].y();
        for (const QPoint& p : Corners) {
            const int v = axis == 0 ? p.x() : p.y();
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    };
    int lo = 0, hi = 0;
    extent(lo, hi);
    const double before = (static_cast<double>(lo) + hi) / 2;
    const double after = axis == 0 ? Left + Width / 2.0 : Top + Height / 2.0;
    const int by = Rnd(after - before);
    ShiftAnchor(axis == 0 ? QPoint(by, 0) : QPoint(0, by));
    ComputeCorners();
    UpdateHandles();
}

void TPriEffectLabel::MmToScreen(QPoint pageSize, int screenInch) {
    AnchorX = MmToPixel(MmAnchorX, screenInch);
    AnchorY = MmToPixel(MmAnchorY, screenInch);
    TPriLabel::MmToScreen(pageSize, screenInch);
}

void TPriEffectLabel::ScreenToMm(QPoint pageSize, int screenInch) {
    RememberScreen(pageSize, screenInch);
    storeMm(screenInch);
    if (!NotLaidOut) {
        RebuildLines();
        Relayout(screenInch, true);
    }
}

void TPriEffectLabel::AssignObject(const TPriBase& source, bool geometryOnly) {
    TPriLabel::AssignObject(source, geometryOnly);
    const auto* s = dynamic_cast<const TPriEffectLabel*>(&source);
    if (!s)
        return;
    // The box stands where the anchor and the angle put it: a copy of the bounds alone
    // (the undo of a move or a turn) would leave it drawn and saved at the old place.
    AnchorX = s->AnchorX;
    AnchorY = s->AnchorY;
    BoxWidth = s->BoxWidth;
    BoxHeight = s->BoxHeight;
    MmAnchorX = s->MmAnchorX;
    MmAnchorY = s->MmAnchorY;
    Corners = s->Corners;
    TurnHandle = s->TurnHandle;
    BltAngle = s->BltAngle;
    if (!geometryOnly)
        // A copy that lost dWidth would write 1.00 back to the file.
        dWidth = s->dWidth;
}

bool TPriEffectLabel::LoadFromStream(TStreamReader& stream, int version) {
    if (!TPriLabel::LoadFromStream(stream, version))
        return false;
    try {
        // Kept within the range of every other stored place, so that no anchor from a
        // damaged file can overflow the corners.
        MmAnchorX = std::clamp(stream.readInt32(), -kMaxMmGeometry, kMaxMmGeometry);
        MmAnchorY = std::clamp(stream.readInt32(), -kMaxMmGeometry, kMaxMmGeometry);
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

void ShiftMmOrigin(TPriBase& object, QPoint delta) {
    auto shifted = [](int v, int by) { return saturated(static_cast<qint64>(v) + by); };
    object.MmLeft = shifted(object.MmLeft, delta.x());
    object.MmTop = shifted(object.MmTop, delta.y());
    if (auto* turned = dynamic_cast<TPriEffectLabel*>(&object)) {
        turned->MmAnchorX = shifted(turned->MmAnchorX, delta.x());
        turned->MmAnchorY = shifted(turned->MmAnchorY, delta.y());
    }
}
