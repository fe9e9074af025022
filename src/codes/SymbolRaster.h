#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The bars and modules of a symbol as one-bit rows, with nothing but the process needed to
// make them: the picture routines of SymbolPainter wrap them, and the command-line symbol
// maker writes them to a file without starting the graphics classes. A raster holds
// Height rows of Stride bytes, pixels most significant bit first, 1 dark and 0 light;
// Stride is a multiple of 4, as a one-bit picture's rows are.
struct TMonoRaster {
    int Width = 0;
    int Height = 0;
    std::int64_t Stride = 0;
    std::uint8_t* Bits = nullptr; // Height x Stride bytes, all 0 when handed to a routine

    std::uint8_t* Row(int y) const { return Bits + y * Stride; }
};

// Bytes of one row of a one-bit picture `width` pixels wide.
inline std::int64_t MonoStride(std::int64_t width) { return (width + 31) / 32 * 4; }

// Whether a symbol of w x h pixels may be drawn: beyond this a symbol is no longer
// something to print, and refusing it keeps a runaway text from asking for gigabytes.
bool SymbolDrawable(std::int64_t w, std::int64_t h);

// The size of an n x n module matrix with `quiet` light modules on every side, `moduleSize`
// pixels a module; false when the arguments are wrong or the symbol is not drawable.
bool ModuleMatrixSide(const std::vector<std::uint8_t>& matrix, int n, int moduleSize, int quiet, int& side);
// Draws that matrix (row after row, 0 dark, else light) into `out`, which is side x side.
void RasterModuleMatrix(const std::vector<std::uint8_t>& matrix, int n, int moduleSize, int quiet,
                        const TMonoRaster& out);

// The geometry of a barcode picture of `modules` modules at `dpi` dots per inch: modules
// of 0.3 mm, margins of 2 mm left and right and 4 mm above and below, bars 228/373 of the
// symbol width high, every length cut to whole pixels in exact integers.
struct TBarcodeGeometry {
    std::int64_t Module = 0;  // pixels a module
    std::int64_t MarginX = 0; // left and right
    std::int64_t MarginY = 0; // above and below
    std::int64_t Bars = 0;    // height of the bars
    std::int64_t Width = 0;
    std::int64_t Height = 0;
    bool Valid = false; // drawable

    std::int64_t TextTop() const { return MarginY + Bars; }
};
TBarcodeGeometry BarcodeGeometryFor(std::int64_t modules, int dpi);

// Draws the bars of a module string ('0' space, '1' bar, '2' guard bar, '3' space, '4'
// bar) into `out`, sized as `g` says: under an EAN layout the guard bars reach half the
// bottom margin further down.
void RasterBarcodeBars(const std::string& modules, const TBarcodeGeometry& g, bool ean, const TMonoRaster& out);
