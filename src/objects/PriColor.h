#pragma once

#include "io/PriStream.h"

#include <QColor>

// Stored colours are 0x00BBGGRR; negative ones name a system colour, which we resolve
// to the classic light desktop scheme so prints do not depend on the user's theme.
QColor toQColor(TColor color);
TColor fromQColor(const QColor& color);
