#pragma once

#include <QImage>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

// The thin routines that turn what the encoders make into pictures. Both give a
// black-and-white image (Format_Mono) owned by the caller, or a null image when the
// size is empty or too large to draw.

// An n x n module matrix (row after row, 0 dark, else light) with `quiet` light modules
// on every side, `moduleSize` pixels a module.
QImage PaintModuleMatrix(const std::vector<std::uint8_t>& matrix, int n, int moduleSize, int quiet);

// A barcode module string ('0' space, '1' bar, '2' guard bar, '3' space and '4' bar that
// carry the next character of `text`) at `dpi` dots per inch: modules of 0.3 mm, margins
// of 2 mm left and right and 4 mm above and below, bars 228/373 of the symbol width
// high. `ean` selects the EAN layout (guard bars, characters under the marked modules);
// otherwise the characters are spread along the symbol under it. The text is drawn in
// "ＭＳ ゴシック" only when `showText`.
QImage PaintBarcode(const std::string& modules, const QString& text, int dpi, bool showText, bool ean);
