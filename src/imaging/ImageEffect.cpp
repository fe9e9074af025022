/*
 * Derives an image object's trimmed picture from its base picture and stored adjustments.
 * PreparePicture applies shift, turn and mirrors, and FitRect places the result in kEditBox.
 * AutoTrimFrame and TrimFrame then give the frame in edit-box pixels, and TrimFrameFits checks it.
 * CropPicture scales the frame back to the prepared picture's pixels and copies that part.
 * TImageEffect keeps every stage, so CropTo and Confirm rely on a successful RunAdjustment before
 * them.
 */
#include "imaging/ImageEffect.h"

#include "imaging/BitmapUtils.h"

#include <climits>
#include <cmath>

namespace {

// Truncation toward zero. A zero object side makes the ratio infinite or undefined; such a
// frame collapses to nothing and the run is refused, rather than reaching undefined casts.
int truncInt(double v) {
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return INT_MAX;
    if (v <= -2147483648.0)
        return INT_MIN;
    return static_cast<int>(std::trunc(v));
}

} // namespace

QImage PreparePicture(const QImage& source, const TEffectValues& values, bool shift) {
    QImage picture = source;
    if (shift && values.Shifted())
        ShiftColors(picture, values.RedValue, values.GreenValue, values.BlueValue);
    switch (values.TurnNum) {
    case 90: picture = RotateBitmap(picture, 0); break;
    case 180: picture = RotateBitmap(picture, 1); break;
    case 270: picture = RotateBitmap(picture, 2); break;
    default: break;
    }
    if (values.SideReverse)
        picture = MirrorSide(picture);
    if (values.LongReverse)
        picture = MirrorLong(picture);
    return picture;
}

QRect AutoTrimFrame(QSize shown, QSize object, bool autoEffect) {
    const int sw = shown.width();
    const int sh = shown.height();
    if (!autoEffect)
        return QRect(0, 0, sw, sh);
    const double ow = object.width();
    const double oh = object.height();
    // Wider object: full width first, with height sw·oh/ow, else full height. Example: shown
    // 250x250 and object 400x200 give b = 125 < 250, so QRect(0, 62, 250, 125).
    if (oh < ow) {
        const int b = truncInt(sw / (ow / oh));
        if (b < sh)
            return QRect(0, (sh - b) / 2, sw, b);
        const int c = truncInt(sh / (oh / ow));
        return QRect((sw - c) / 2, 0, c, sh);
    }
    // Tall or square object: full height first, with width sh·ow/oh, else full width.
    const int b = truncInt(sh / (oh / ow));
    if (b < sw)
        return QRect((sw - b) / 2, 0, b, sh);
    const int c = truncInt(sw / (ow / oh));
    return QRect(0, (sh - c) / 2, sw, c);
}

QRect TrimFrame(const QRect& autoFrame, QPoint offset, QPoint growth) {
    return QRect(autoFrame.x() + offset.x(), autoFrame.y() + offset.y(), autoFrame.width() + growth.x(),
                 autoFrame.height() + growth.y());
}

bool TrimFrameFits(const QRect& frame, QSize shown) {
    // The sums are taken in qint64 so a large x plus width cannot overflow int.
    return frame.x() >= 0 && frame.y() >= 0 && qint64(frame.x()) + frame.width() <= shown.width() &&
           qint64(frame.y()) + frame.height() <= shown.height() && frame.width() >= kMinTrimSide &&
           frame.height() >= kMinTrimSide;
}

QImage CropPicture(const QImage& prepared, QSize shown, const QRect& frame) {
    if (prepared.isNull() || shown.width() <= 0 || shown.height() <= 0)
        return {};
    // Edit-box to picture scale: a 1000x500 picture shown 250x125 gives sx = sy = 4, so a frame at
    // (10, 5) of 100x50 copies (40, 20) of 400x200.
    const double sx = static_cast<double>(prepared.width()) / shown.width();
    const double sy = static_cast<double>(prepared.height()) / shown.height();
    const int left = truncInt(sx * frame.x());
    const int top = truncInt(sy * frame.y());
    const int width = truncInt(sx * frame.width());
    const int height = truncInt(sy * frame.height());
    if (width <= 0 || height <= 0)
        return {};
    return prepared.copy(left, top, width, height);
}

bool TImageEffect::RunAdjustment() {
    // The first four modes are the dialog's, which shift colours before the turn.
    const bool interactive = EffectMode <= emTurn;
    const QImage prepared = PreparePicture(mBase, Values, interactive);
    const QRect shown = FitRect(kEditBox, prepared.width(), prepared.height());
    const QRect autoFrame = AutoTrimFrame(shown.size(), Values.ObjectSize, AutoEffect);
    const QRect frame = TrimFrame(autoFrame, Values.TrimOffset, Values.TrimGrowth);
    // Checked before any member is assigned, so a refused run leaves the earlier results in place.
    if (!TrimFrameFits(frame, shown.size()))
        return false;
    const QImage cropped = CropPicture(prepared, shown.size(), frame);
    mPrepared = prepared;
    mShown = shown;
    mAuto = autoFrame;
    mFrame = frame;
    mCropped = cropped;
    if (EffectMode != emTriming)
        mTrans = cropped;
    // The re-applied run shifts colours after cropping; the dialog shifts before turning.
    // Both give the same pixels, since the shift works on each pixel alone.
    if (EffectMode == emStartTriming && Values.Shifted())
        ShiftColors(mTrans, Values.RedValue, Values.GreenValue, Values.BlueValue);
    return true;
}

void TImageEffect::CropTo(const QRect& frame) {
    mFrame = frame;
    // Uses the prepared picture and shown size of the last successful RunAdjustment.
    mCropped = CropPicture(mPrepared, mShown.size(), frame);
}

void TImageEffect::Confirm() {
    mTrans = mCropped;
    // The inverse of TrimFrame, so running again with these values rebuilds the same frame from
    // the automatic one.
    Values.TrimOffset = QPoint(mFrame.x() - mAuto.x(), mFrame.y() - mAuto.y());
    Values.TrimGrowth = QPoint(mFrame.width() - mAuto.width(), mFrame.height() - mAuto.height());
}
