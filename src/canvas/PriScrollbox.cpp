/*
 * Keeps one client widget inside a scroll area and sizes it to cover both the viewport and every
 * visible child, so the scroll range grows with whatever is placed on it. The box filters events
 * of the client and of each widget later added to the client. A child's move, resize, show or hide
 * recomputes the range. Its wheel turns go to the box's own notch scrolling. A left press on the
 * client raises OnClick.
 */
#include "canvas/PriScrollbox.h"

#include "objects/PriColor.h"
#include "objects/PriTypes.h"

#include <QChildEvent>
#include <QEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

TPriScrollbox::TPriScrollbox(QWidget* parent) : QScrollArea(parent), mColor(clr::clBtnFace) {
    mClient = new QWidget;
    mClient->setObjectName(QStringLiteral("ScrollBox_Client"));
    mClient->setAutoFillBackground(true);
    mClient->installEventFilter(this);
    setWidget(mClient);
    // Not resizable: the client keeps the size UpdateRange gives it instead of following the
    // viewport.
    setWidgetResizable(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SetColor(mColor);
}

// A client pixel is the child's place inside the client plus the client's own offset, which goes
// negative as the box scrolls; a child at x 300 in a client scrolled to -100 stands at 200.
QPoint TPriScrollbox::ClientPos(const QWidget* child) const { return child->pos() + mClient->pos(); }

// The inverse of ClientPos: subtracting the client's offset gives the child place that lands at
// `left` in the visible area.
void TPriScrollbox::SetClientLeft(QWidget* child, int left) { child->move(left - mClient->x(), child->y()); }

void TPriScrollbox::SetClientTop(QWidget* child, int top) { child->move(child->x(), top - mClient->y()); }

int TPriScrollbox::HorzPosition() const { return horizontalScrollBar()->value(); }

int TPriScrollbox::VertPosition() const { return verticalScrollBar()->value(); }

void TPriScrollbox::ScrollTo(int horz, int vert) {
    horizontalScrollBar()->setValue(horz);
    verticalScrollBar()->setValue(vert);
}

void TPriScrollbox::SetColor(TColor value) {
    mColor = value;
    for (QWidget* w : {static_cast<QWidget*>(mClient), viewport()}) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::Window, toQColor(value));
        w->setPalette(pal);
    }
}

void TPriScrollbox::UpdateRange() {
    // A call that arrives while the client is being resized returns at once.
    if (mUpdating)
        return;
    mUpdating = true;
    // Starting from the viewport's size keeps the client at least as large as the visible area.
    // Each shown, non-window child then widens it to its right and bottom edges: a viewport of
    // 800×600 and a child at (20, 30) sized 1000×400 give 1020×600.
    QSize extent = viewport()->size();
    for (QObject* o : mClient->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isHidden() || w->isWindow())
            continue;
        const QRect g = w->geometry();
        extent = extent.expandedTo(QSize(g.x() + g.width(), g.y() + g.height()));
    }
    if (mClient->size() != extent)
        mClient->resize(extent);
    mUpdating = false;
}

void TPriScrollbox::scrollContentsBy(int dx, int dy) {
    QScrollArea::scrollContentsBy(dx, dy);
    // Each signal fires only for the axis that actually moved.
    if (dx)
        emit OnHorzScroll();
    if (dy)
        emit OnVertScroll();
}

void TPriScrollbox::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    UpdateRange();
}

bool TPriScrollbox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == mClient) {
        // Children added later get the same filter, so their moves and wheel turns reach the
        // branch below.
        if (event->type() == QEvent::ChildAdded)
            if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
                child->installEventFilter(this);
        if (event->type() == QEvent::ChildRemoved)
            UpdateRange();
        // Only presses delivered to the client itself arrive here; they still go on to the base
        // filter.
        if (event->type() == QEvent::MouseButtonPress
            && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            emit OnClick();
    } else {
        switch (event->type()) {
        case QEvent::Wheel:
            // Over the page or a ruler the wheel scrolls the box, as beside them.
            wheelEvent(static_cast<QWheelEvent*>(event));
            // Returning true keeps the child from handling the wheel itself.
            return true;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
            // A child moved or changed: the range follows it, as the box's own does.
            UpdateRange();
            break;
        default: break;
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

void TPriScrollbox::wheelEvent(QWheelEvent* event) {
    // Each notch scrolls the same few pixels, down and up; a horizontal wheel sideways.
    mWheelRest += event->angleDelta();
    // Fine wheels send less than 120 per turn, and the deltas add up until a whole notch. Deltas
    // of 60 then 90 make 150: one notch scrolls up 10 pixels and 30 stays. Division truncates
    // toward zero, so -150 gives one notch down and keeps -30.
    const QPoint notches(mWheelRest.x() / 120, mWheelRest.y() / 120); // whole notches only
    mWheelRest -= notches * 120;
    if (!notches.isNull()) {
        verticalScrollBar()->setValue(verticalScrollBar()->value() - notches.y() * kWheelStep);
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - notches.x() * kWheelStep);
    }
    event->accept();
}
