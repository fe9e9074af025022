/*
 * Shows one QImage either placed by the fitting rules or tiled from the top left, and reports
 * pointer entry, exit, press and release as signals. SetPicture clears the cached pixmap.
 * paintEvent computes the target with FitRect and rescales only when the target size or the screen
 * density changes. FitRect is static, so its geometry can be computed without a widget.
 */
#include "app/ImageEx.h"

#include <QMouseEvent>
#include <QPainter>

// Starts at 105 by 105 pixels, with hover repaints turned off.
TImage_Ex::TImage_Ex(QWidget* parent) : QWidget(parent) {
    resize(105, 105);
    setAttribute(Qt::WA_Hover, false);
}

void TImage_Ex::SetPicture(const QImage& picture) {
    mPicture = picture;
    // A null mScaledFor never equals the non-empty target that paintEvent needs, so the next paint
    // rescales even when the size has not changed.
    mScaled = QPixmap();
    mScaledFor = QSize();
    update();
}

// Returns an empty rectangle for a picture with no area. Without stretch or proportional, the
// picture keeps its size and is placed at the top left or centred.
QRect TImage_Ex::FitRect(QSize picture, QSize control, bool center, bool stretch, bool proportional) {
    int w = picture.width(), h = picture.height();
    if (w <= 0 || h <= 0)
        return {};
    const int cw = control.width(), ch = control.height();
    // Proportional alone only shrinks a picture that overflows the control and never enlarges it;
    // stretch resizes in both directions.
    if (stretch || (proportional && (w > cw || h > ch))) {
        if (proportional) {
            // Landscape pictures take the full width, portrait ones the full height, then
            // shrink to fit the other side; sizes truncate.
            if (w >= h) {
                // qint64 keeps width times size from overflowing int. For example, a 300x200
                // picture in a 100x50 control first gets h = 200*100/300 = 66. That exceeds 50, so
                // the width is recomputed from the picture's own sizes as 300*50/200 = 75 and h
                // becomes 50.
                h = static_cast<int>(static_cast<qint64>(h) * cw / w);
                w = cw;
                if (h > ch) {
                    w = static_cast<int>(static_cast<qint64>(picture.width()) * ch / picture.height());
                    h = ch;
                }
            } else {
                w = static_cast<int>(static_cast<qint64>(w) * ch / h);
                h = ch;
                if (w > cw) {
                    h = static_cast<int>(static_cast<qint64>(picture.height()) * cw / picture.width());
                    w = cw;
                }
            }
        } else {
            w = cw;
            h = ch;
        }
    }
    QRect r(0, 0, w, h);
    if (center)
        r.moveTo((cw - w) / 2, (ch - h) / 2);
    return r;
}

void TImage_Ex::paintEvent(QPaintEvent*) {
    if (mPicture.isNull())
        return;
    QPainter p(this);
    const qreal ratio = devicePixelRatioF();
    const QSizeF logical = mPicture.deviceIndependentSize();
    // The picture's logical size in whole pixels, at least 1 on each side.
    const QSize natural(qMax(1, qRound(logical.width())), qMax(1, qRound(logical.height())));
    const QRect target = BltLoop ? QRect(QPoint(), natural) : FitRect(natural, size(), Center, Stretch, Proportional);
    if (target.isEmpty())
        return;
    // Scaled once per size with a proper filter: text in the pictures stays clean at any
    // screen density.
    if (mScaledFor != target.size() || mScaledRatio != ratio) {
        // Device pixels for the target: a 100x50 target at ratio 1.5 needs 150x75. A picture
        // already that size is used without scaling.
        const QSize device(qRound(target.width() * ratio), qRound(target.height() * ratio));
        mScaled = QPixmap::fromImage(mPicture.size() == device
                                         ? mPicture
                                         : mPicture.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        // With the ratio set, drawing at logical coordinates covers exactly the target size.
        mScaled.setDevicePixelRatio(ratio);
        mScaledFor = target.size();
        mScaledRatio = ratio;
    }
    if (BltLoop)
        p.drawTiledPixmap(rect(), mScaled);
    else
        p.drawPixmap(target.topLeft(), mScaled);
}

void TImage_Ex::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    emit MouseEnter();
}

void TImage_Ex::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    emit MouseLeave();
}

void TImage_Ex::mousePressEvent(QMouseEvent* event) {
    // The press is turned into a signal without being passed to QWidget's handler.
    emit MouseDown(event->button());
}

void TImage_Ex::mouseReleaseEvent(QMouseEvent* event) {
    emit MouseUp(event->button());
}
