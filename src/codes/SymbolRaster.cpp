/*
 * Works out the pixel sizes of a module matrix or a barcode and sets the dark pixels of a one-bit
 * raster, with no graphics classes involved. A caller asks ModuleMatrixSide or BarcodeGeometryFor
 * for the size, makes a raster of that size with every byte 0, then passes it to
 * RasterModuleMatrix or RasterBarcodeBars. Both build one scan line in a buffer of Stride bytes
 * and copy it to each pixel row it covers, only ever setting bits.
 */
#include "codes/SymbolRaster.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::int64_t kMaxSide = 32767;
constexpr std::int64_t kMaxPixels = std::int64_t(1) << 28;

// Sets pixels [x0, x1) of a scan line (most significant bit first) to 1.
void setSpan(std::uint8_t* line, int x0, int x1) {
    for (int x = x0; x < x1;) {
        // Aligned whole bytes go in by memset and the rest bit by bit: x0 = 3, x1 = 21 sets pixels
        // 3-7 singly, byte 1 (pixels 8-15) at once, then pixels 16-20 singly.
        if ((x & 7) == 0 && x + 8 <= x1) {
            const int bytes = (x1 - x) / 8;
            std::memset(line + x / 8, 0xFF, static_cast<size_t>(bytes));
            x += bytes * 8;
        } else {
            line[x >> 3] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
            ++x;
        }
    }
}

// Bars are the same on every line they cover, so one line is made and copied down.
void fillLines(const TMonoRaster& out, const std::vector<std::uint8_t>& line, int y0, int y1) {
    for (int y = y0; y < y1; ++y)
        std::memcpy(out.Row(y), line.data(), line.size());
}

} // namespace

bool SymbolDrawable(std::int64_t w, std::int64_t h) {
    return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && w * h <= kMaxPixels;
}

bool ModuleMatrixSide(const std::vector<std::uint8_t>& matrix, int n, int moduleSize, int quiet, int& side) {
    if (n <= 0 || moduleSize <= 0 || quiet < 0 || matrix.size() != static_cast<size_t>(n) * static_cast<size_t>(n))
        return false;
    // Worked in 64 bits, so a huge moduleSize is refused rather than wrapping: n = 21, quiet = 4,
    // moduleSize = 3 gives (21 + 8) * 3 = 87 pixels a side.
    const std::int64_t s = (std::int64_t(n) + 2 * quiet) * moduleSize;
    if (!SymbolDrawable(s, s))
        return false;
    side = static_cast<int>(s);
    return true;
}

void RasterModuleMatrix(const std::vector<std::uint8_t>& matrix, int n, int moduleSize, int quiet,
                        const TMonoRaster& out) {
    std::vector<std::uint8_t> line(static_cast<size_t>(out.Stride));
    for (int r = 0; r < n; ++r) {
        // Cleared for each matrix row because setSpan only sets bits; quiet rows and columns stay
        // light because the raster starts at 0.
        std::fill(line.begin(), line.end(), std::uint8_t(0));
        const std::uint8_t* row = matrix.data() + static_cast<size_t>(r) * static_cast<size_t>(n);
        for (int c = 0; c < n; ++c)
            if (row[c] == 0)
                setSpan(line.data(), (quiet + c) * moduleSize, (quiet + c + 1) * moduleSize);
        fillLines(out, line, (quiet + r) * moduleSize, (quiet + r + 1) * moduleSize);
    }
}

TBarcodeGeometry BarcodeGeometryFor(std::int64_t modules, int dpi) {
    TBarcodeGeometry g;
    if (dpi <= 0 || modules <= 0)
        return g;
    // Tenths of a millimetre against 254 per inch, so no rounding creeps in.
    const std::int64_t d = dpi;
    // At 300 dpi: Module 900 / 254 = 3, MarginX 23, MarginY 47; for 95 modules Bars = 285 * 228 /
    // 373 = 174, giving a 331 x 268 picture. Below 85 dpi Module is 0 and the geometry is not
    // Valid.
    g.Module = d * 3 / 254;
    g.MarginX = d * 20 / 254;
    g.MarginY = d * 40 / 254;
    g.Bars = g.Module * modules * 228 / 373;
    g.Width = 2 * g.MarginX + g.Module * modules;
    g.Height = 2 * g.MarginY + g.Bars;
    g.Valid = g.Module > 0 && SymbolDrawable(g.Width, g.Height);
    return g;
}

void RasterBarcodeBars(const std::string& modules, const TBarcodeGeometry& g, bool ean, const TMonoRaster& out) {
    std::vector<std::uint8_t> bars(static_cast<size_t>(out.Stride)), guards(static_cast<size_t>(out.Stride));
    const std::int64_t m = static_cast<std::int64_t>(modules.size());
    for (std::int64_t i = 0; i < m; ++i) {
        const char k = modules[static_cast<size_t>(i)];
        const int x0 = static_cast<int>(g.MarginX + i * g.Module), x1 = static_cast<int>(g.MarginX + (i + 1) * g.Module);
        // A guard '2' is a bar only under EAN; the guards line then lengthens just those bars by
        // half the bottom margin.
        if (k == '1' || k == '4' || (ean && k == '2'))
            setSpan(bars.data(), x0, x1);
        if (ean && k == '2')
            setSpan(guards.data(), x0, x1);
    }
    fillLines(out, bars, static_cast<int>(g.MarginY), static_cast<int>(g.MarginY + g.Bars));
    if (ean)
        fillLines(out, guards, static_cast<int>(g.MarginY + g.Bars), static_cast<int>(g.MarginY + g.Bars + g.MarginY / 2));
}
