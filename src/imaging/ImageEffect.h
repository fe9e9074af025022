#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <cstdint>

// Modes of an adjustment run, stored as 0..13. The dialog uses the first four; the document
// re-applies an object's adjustments with emStartTriming; the rest have no use.
enum TEffectMode : std::uint8_t {
    emTriming,
    emRGB,
    emMeido,
    emTurn,
    emZoom,
    emRed,
    emGreen,
    emBlue,
    emOutMeido,
    emTurn90,
    emStartTriming,
    emMoveEye,
    emZoomUp,
    emZoomDown
};

// The adjustments an image object keeps with its picture.
struct TEffectValues {
    int TurnNum = 0;            // 90, 180 or 270 turn clockwise; any other value no turn
    int RedValue = 0;           // channel shifts, -100..100
    int GreenValue = 0;
    int BlueValue = 0;
    bool SideReverse = false;   // mirrored left to right
    bool LongReverse = false;   // mirrored top to bottom
    QPoint TrimOffset;          // edit-box pixels: the trim frame's corner from the automatic frame's
    QPoint TrimGrowth;          // edit-box pixels: the trim frame's size beyond the automatic frame's
    QSize ObjectSize;           // the object in layout pixels; only the ratio counts

    bool Shifted() const { return RedValue != 0 || GreenValue != 0 || BlueValue != 0; }
};

// The square in which trim frames are worked out; trim points are stored in its pixels, so
// they do not depend on the picture's resolution.
inline constexpr QRect kEditBox{0, 0, 250, 250};
// Frames narrower or lower than this many edit-box pixels are refused.
inline constexpr int kMinTrimSide = 40;

// The source with the colour shift (when `shift` is set and any value is non-zero), then
// the turn, then the left-right and the top-bottom mirror applied, in that order.
QImage PreparePicture(const QImage& source, const TEffectValues& values, bool shift);
// The largest frame with the object's aspect ratio centred in a shown picture of `shown`
// (x, y relative to the shown picture); the whole picture without automatic trimming.
QRect AutoTrimFrame(QSize shown, QSize object, bool autoEffect = true);
// The automatic frame moved by the offset and grown by the growth.
QRect TrimFrame(const QRect& autoFrame, QPoint offset, QPoint growth);
// Inside the shown picture and at least kMinTrimSide on both sides.
bool TrimFrameFits(const QRect& frame, QSize shown);
// The part of `prepared` under `frame`, scaled from the shown size to the picture's own.
QImage CropPicture(const QImage& prepared, QSize shown, const QRect& frame);

// One adjustment run over an image object's picture, with or without a dialog around it:
// the same base picture, values and mode always give the same result.
class TImageEffect {
public:
    TEffectMode EffectMode = emTriming;
    TEffectValues Values;
    bool AutoEffect = true; // automatic trim frame; every caller sets it

    // The source picture; the setter keeps its own copy.
    void SetBaseBmp(const QImage& picture) { mBase = picture; }
    const QImage& BaseBmp() const { return mBase; }

    // Prepares, fits, frames, checks and crops. False when the frame does not fit the
    // shown picture or is too small: nothing changes then. Otherwise the prepared and
    // cropped pictures and the geometry are kept, and TTransBmp becomes the cropped
    // picture in every mode but emTriming (which waits for Confirm); emStartTriming shifts
    // the colours of the cropped result instead of the source.
    bool RunAdjustment();

    // The trimming dialog's frame after a drag: kept and cropped again (no checks).
    void CropTo(const QRect& frame);
    // Confirming the trimming mode: TTransBmp becomes the cropped picture and the trim
    // points are taken from the frame and the automatic frame.
    void Confirm();

    const QImage& PreparedBmp() const { return mPrepared; }
    const QImage& CroppedBmp() const { return mCropped; }
    const QImage& TTransBmp() const { return mTrans; }
    QRect ShownRect() const { return mShown; }   // S, inside the edit box
    QRect AutoFrame() const { return mAuto; }    // A
    QRect Frame() const { return mFrame; }       // T

private:
    QImage mBase;
    QImage mPrepared;
    QImage mCropped;
    QImage mTrans;
    QRect mShown;
    QRect mAuto;
    QRect mFrame;
};
