#pragma once

#include "objects/DragFeedback.h"
#include "objects/PriLabel.h"

#include <QPoint>

#include <array>

// A text label turned to any angle: each paragraph is one line, drawn from an anchor point
// (the top-left corner of the unturned text box); the bounds are the box of the turned text.
// The label's glyph list is not used: every line is drawn as one turned string.
//
// The anchor is part of the label's place: whatever moves the bounds (a drag, the position
// boxes, a group carrying it, a paste) moves the anchor by the same amount, and geometry
// copies (undo of a move, a turn) carry the anchor and the angle with the bounds.
class TPriEffectLabel : public TPriLabel, public TTurnFeedback {
public:
    TPriEffectLabel();

    // The width of the text along its lines, as a ratio (the window's width box); stored
    // and copied as hundredths, truncated.
    double dWidth = 1.0;

    int AnchorX = kUnplaced, AnchorY = kUnplaced; // layout pixels
    int MmAnchorX = 0, MmAnchorY = 0;             // 0.1 mm, as stored
    int BoxWidth = 0, BoxHeight = 0;              // the unturned box, layout pixels
    std::array<QPoint, 4> Corners{};              // anchor, top end, left end, opposite corner
    TRect TurnHandle;                             // layout pixels, 7 × 7 in the middle of the bounds
    int TurnAngle = 0;                            // tenths of a degree, while turning
    int TurnOffset = 0;
    bool Turning = false;

    static constexpr int kUnplaced = -10000;

    // The value written for dWidth: hundredths, truncated toward zero, but a value that is
    // a whole number of hundredths gives exactly that number (0.29 × 100 is 28.999… in
    // binary and would otherwise lose a hundredth on every save). Clamped to Int32.
    static int WidthToHundredths(double width);

    // --- operations of the turned label ---
    // Follows the mouse (layout pixels) while the turning handle is dragged: the first
    // call of a turn remembers how far the pointer stands from the box's top edge.
    virtual void TurnTo(QPoint p);
    // The corners of the turned box from the anchor, box size and BltAngle (each offset
    // truncated), and the bounds around them.
    void ComputeCorners();
    // Ends a turn: BltAngle takes the followed angle (nothing changes when the pointer
    // never moved). The caller lays the label out again (Relayout with full false).
    void ApplyTurn();
    // The outline of the text at the followed angle, in view pixels.
    void DrawTurnPreview(QPainter& canvas, QPoint viewSize, QPoint pageSize) override;
    // Moves the anchor, corners and turning handle by `delta` (layout pixels) without any
    // page test: for a holder that has already placed the bounds.
    void ShiftAnchor(QPoint delta);

    // The face the lines are drawn with: vertical writing puts "@" in front of any name.
    QString TurnedFace() const;
    // dWidth as the lines are measured and drawn: 1 for a value outside 0.1 … 10.
    double WidthRatio() const;

    // --- overrides of the label ---
    void SelectFont(TTextMeasurer& canvas, int size, TBltMode mode) override;
    // One line per CR LF-separated paragraph; no wrapping, no line-breaking rules.
    void BreakLines(const QString& text, int width, TTextMeasurer& canvas, QStringList& lines) override;
    void RenderText(QPainter& canvas, const TRect& r1, const TRect& r2, int size, TBltMode mode, const TRect& r3,
                    QPoint origin, bool areaMapping, QPoint pageSize) override;
    // With `full`: the box measured at `inch` and an unplaced anchor put so that the box
    // stands centred in the bounds. Then corners, 0.1 mm values and handles.
    void Relayout(int inch, bool full) override;

    // --- overrides of the base ---
    void DrawFocus(QPainter& canvas) override;
    // The label's copy; the anchor, box, corners and angle are geometry and are copied
    // always, dWidth unless geometryOnly.
    void AssignObject(const TPriBase& source, bool geometryOnly) override;
    // A handle 0-7, else the turning handle (code 10).
    bool PtInHandle(QPoint pt, int& index) const override;
    void MmToScreen(QPoint pageSize, int screenInch) override;
    void ScreenToMm(QPoint pageSize, int screenInch) override;
    // Clipped to the label's cell.
    void PrintObject(QPainter& canvas, const QRect& r, const QRect& cell, const TRect& margins, QPoint origin,
                     bool singleLabel) override;
    // The turned text, then the handles unless mode is bmAngle.
    void DrawObject(TBltMode mode, QPainter& canvas) override;
    // The base move; the anchor moves by what the bounds moved.
    void MoveBy(QPoint delta) override;
    void UpdateHandles() override;
    // Nothing: the box follows the anchor and the angle, not a dragged frame.
    void ApplyDrag(QPoint pageSize, QPoint viewSize) override;
    void DrawToBitmap(QPainter& canvas, const QRect& r, QPoint imageSize, QPoint pageSize) override;
    // A group being resized has scaled the bounds on `axis`: the box keeps its size and
    // its centre goes where the scaled bounds put theirs.
    void ScaleAxis(int axis, int from, double factor, int to) override;
    bool LoadFromStream(TStreamReader& stream, int version) override;
    bool SaveToStream(TStreamWriter& stream, int version) const override;

private:
    // The 0.1 mm values of the anchor and the bounds from their pixels.
    void storeMm(int inch);
    // The angle drawn now: the followed one during a bmAngle preview.
    int mDrawAngle = 0;
};

// Moves an object's stored origin by `delta` (0.1 mm), saturating; a turned label's stored
// anchor goes with it. For holders that place objects by their 0.1 mm values (a group
// carried as a whole, the clipboard's relative origins).
void ShiftMmOrigin(TPriBase& object, QPoint delta);
