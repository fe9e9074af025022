#pragma once

#include "objects/PenBrush.h"
#include "objects/PriTypes.h"

#include <QBrush>
#include <QPen>

#include <array>

class QPainter;

// Pens, brushes and handle marks shared by the figure kinds (shapes, lines, groups and the
// kinds built on them).

// A geometric pen: `width` device pixels wide (0 and below draw one pixel), solid fill,
// mitred joins and the given cap. Dashes scale with the width the way a wide printer pen's
// do: dash 3 and gap 1 widths, dot 1 and 1, and the dash-dot mixes of the two. A clear
// style gives no pen; styles beyond dash-dot-dot draw solid.
QPen MakeGeometricPen(TColor color, int style, int width, Qt::PenCapStyle cap);

// Solid, clear or one of the six hatches; hatches leave their gaps unpainted.
QBrush MakeFigureBrush(const TPriBrush& brush);

// The eight handle squares without the focus frame: hollow white squares with a black
// outline when locked, filled black ones otherwise.
void DrawHandleSquares(QPainter& canvas, const std::array<TRect, 8>& handles, bool locked);

// A device length from a length in layout pixels: rnd(deviceInch / screenInch × length),
// kept within what a painter can stroke so a damaged record cannot overflow it.
int ScaleToDevice(int deviceInch, int screenInch, int width);
