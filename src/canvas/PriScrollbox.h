#pragma once

#include "io/PriStream.h"

#include <QScrollArea>

// The scroll box around the canvas. Its children (canvas, rulers, edge labels) sit on one
// client surface that scrolls as a whole; the scroll range follows the extent of the
// visible children. Places are given in client pixels: relative to the box's visible
// area, as a child stands after the scrolling.
class TPriScrollbox : public QScrollArea {
    Q_OBJECT
public:
    explicit TPriScrollbox(QWidget* parent = nullptr);

    // The surface children are put on.
    QWidget* Client() const { return mClient; }
    // A child's place in client pixels.
    QPoint ClientPos(const QWidget* child) const;
    void SetClientLeft(QWidget* child, int left);
    void SetClientTop(QWidget* child, int top);
    // Scroll positions (0 at the top left).
    int HorzPosition() const;
    int VertPosition() const;
    void ScrollTo(int horz, int vert);
    // The colour around the page.
    TColor Color() const { return mColor; }
    void SetColor(TColor value);
    // Sizes the surface to its visible children (at least the visible area).
    void UpdateRange();

    // Pixels one notch of the mouse wheel scrolls.
    static constexpr int kWheelStep = 10;

signals:
    // After the box has scrolled; the standard scrolling has already moved the children.
    void OnHorzScroll();
    void OnVertScroll();
    // The left button was pressed on the box's own surface, where no child lies.
    void OnClick();

protected:
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QWidget* mClient = nullptr;
    TColor mColor;
    bool mUpdating = false;
    QPoint mWheelRest; // the part of a notch a fine wheel has turned so far
};
