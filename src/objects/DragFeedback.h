#pragma once

#include <QPoint>

class QPainter;

// What the canvas asks of the kinds that show their own feedback while the mouse drags
// them, drawn straight onto the display bitmap in view pixels. A kind takes part by
// implementing the interface that fits it. (Lines draw theirs through TPriLine.)

// The outline of a turned text while its turning handle is dragged.
class TTurnFeedback {
public:
    virtual ~TTurnFeedback() = default;
    virtual void DrawTurnPreview(QPainter& canvas, QPoint viewSize, QPoint pageSize) = 0;
};

// A table row or column line (or an edge) being dragged to `p` (layout pixels). The canvas
// follows the mouse only to places CanDragLine accepts.
class TTableLineFeedback {
public:
    virtual ~TTableLineFeedback() = default;
    virtual bool CanDragLine(QPoint p, int code) const = 0;
    virtual void DrawDragLine(QPainter& canvas, int code, QPoint pageSize, QPoint viewSize, QPoint p) = 0;
};
