#pragma once

#include "io/PriStream.h"

#include <QPoint>
#include <QWidget>

#include <cstdint>
#include <vector>

enum TBltVec : std::uint8_t { bvVert, bvHorz };
enum TBltUnit : std::uint8_t { bu10mm, bu20mm, bu25mm, bu50mm, bu100mm };

// One graduation mark: its place along the ruler (from the ruler's own origin), the
// depth it starts at across the ruler, and the centimetre it is labelled with (-1 none).
struct TRulerTick {
    int Pos = 0;
    int Depth = 0;
    int Number = -1;
    friend bool operator==(const TRulerTick&, const TRulerTick&) = default;
};

// A ruler beside the canvas: centimetre graduations of the page at the canvas's zoom,
// lined up with it, and a marker line at the mouse. Every setter stores and repaints.
class TPriRuler : public QWidget {
    Q_OBJECT
public:
    explicit TPriRuler(QWidget* parent = nullptr);

    TBltVec BltVec() const { return mBltVec; }
    void SetBltVec(TBltVec value);
    // Pixel offset of the page's origin from the ruler's own origin.
    int BltStart() const { return mBltStart; }
    void SetBltStart(int value);
    // Length of the canvas along the ruler, view pixels.
    int BackSize() const { return mBackSize; }
    void SetBackSize(int value);
    // Length of the page along the ruler, layout pixels.
    int BltSameSize() const { return mBltSameSize; }
    void SetBltSameSize(int value);
    // Length of the label along the ruler, 0.1 mm.
    int BltmmSize() const { return mBltmmSize; }
    void SetBltmmSize(int value);
    bool BltStrCheck() const { return mBltStrCheck; }
    void SetBltStrCheck(bool value);
    TBltUnit BltUnit() const { return mBltUnit; }
    void SetBltUnit(TBltUnit value);
    // Ticks, marker and numbers.
    TColor TextColor() const { return mTextColor; }
    void SetTextColor(TColor value);
    // Background.
    TColor Color() const { return mColor; }
    void SetColor(TColor value);

    // The mouse on the canvas in view pixels; (-1, -1) shows no marker.
    void SetMarker(QPoint p);
    QPoint Marker() const { return mMarker; }

    // Tick spacing of a unit in 0.1 mm: 10, 20, 25, 50, 100.
    static int StepOf(TBltUnit unit);
    // The graduation for a canvas `zoom` times the layout size (the fit's zoom is any
    // ratio): the units the fixed zooms use at 100, 200 and 300 % from the zoom on where
    // their ticks are as far apart, centimetres alone below 90 %.
    static TBltUnit UnitForZoom(double zoom);
    // Where a number `extent` pixels long starts along a ruler `length` long, for its tick
    // at `tick`: 5 pixels after the tick, or before it when it would run past the end.
    static int NumberStart(int tick, int extent, int length);
    // The graduation as it is painted; empty while the page, label or canvas has no length.
    std::vector<TRulerTick> Ticks() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Changed() { update(); }

    TBltVec mBltVec = bvVert;
    int mBltStart = 0;
    int mBackSize = 0;
    int mBltSameSize = 0;
    int mBltmmSize = 0;
    bool mBltStrCheck = true;
    TBltUnit mBltUnit = bu25mm;
    TColor mTextColor = 0;
    TColor mColor;
    QPoint mMarker{-1, -1};
};
