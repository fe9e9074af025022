#pragma once

#include <QList>
#include <QRgb>
#include <QtGlobal>

#include <cstdint>
#include <functional>
#include <stdexcept>

// Raised by the BMP reading routines; the message is "Routine: text".
class EDIBUtilsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Compression codes of the BMP format that the reader knows.
enum TDIBCompression : std::uint32_t {
    dcRGB = 0,
    dcRLE8 = 1,
    dcRLE4 = 2,
    dcBitFields = 3,
    dcAlphaBitFields = 6,
};

// What a BMP file says about its picture, checked against the bytes it came with. Bits
// points into the caller's bytes, which must outlive the header.
struct TDIBInfo {
    bool CoreHeader = false;   // the 12-byte header (16-bit sizes, three-byte palette)
    int HeaderSize = 0;
    qint64 Width = 0;          // as stored; a negative width is left for the caller to refuse
    qint64 Height = 0;         // rows, never negative
    bool TopDown = false;      // the stored height was negative: first row is the top
    int BitCount = 0;          // as stored: 1, 4, 8, 16, 24 or 32 (a core header is not checked)
    std::uint32_t Compression = dcRGB;
    QList<QRgb> Palette;       // at most 256 entries, opaque 0xffRRGGBB
    std::uint32_t Masks[3] = {0, 0, 0}; // red, green, blue for 16 and 32 bits: given or default
    const uchar* Bits = nullptr;
    qint64 BitsSize = 0;       // bytes of pixel data available at Bits

    bool IsRLE() const { return Compression == dcRLE8 || Compression == dcRLE4; }
    // Bits per pixel of the decoded rows: 16 and 32-bit pictures become 24-bit.
    int OutBits() const { return (BitCount == 16 || BitCount == 32) ? 24 : BitCount; }
    // Bytes of one stored row, padded to four bytes.
    qint64 StoredRowSize() const { return (Width * BitCount + 31) / 32 * 4; }
};

// Bytes of one row of `width` pixels of `bits` each, padded to whole 32-bit words.
inline qint64 DIBRowSize(qint64 width, int bits) { return (width * bits + 31) / 32 * 4; }

// Hands out the decoded picture's rows, top row 0, each DIBRowSize(width, OutBits()) bytes.
using TDIBRowSink = std::function<uchar*(int row)>;

// Reads the file header, the bitmap header, the masks and the palette of BMP data and
// locates its pixel data. Throws EDIBUtilsError: "LoadDIBFromStream: File type is invalid",
// "LoadDIBFromStream: Invalid Bitmap Header Size", "LoadDIBFromStream: Invalid BitCout",
// "LoadDIBFromStream: Invalid Compression", or "LoadDIBFromStream: Data is Too Short" when
// the headers, the palette or the rows of an uncompressed picture run past the data.
// Nothing is allocated beyond the palette.
TDIBInfo LoadDIBFromStream(const uchar* data, qint64 size);

// True when the three masks of a 16 or 32-bit picture can be used: each non-empty,
// one run of bits, inside the pixel and apart from the others.
bool ValidDIBMasks(const TDIBInfo& info);

// Writes every row of an uncompressed picture into `row`, turning 16 and 32-bit pixels
// into 24-bit ones (blue, green, red) with the masks. The caller has checked the masks.
void ConvertDIBRows(const TDIBInfo& info, const TDIBRowSink& row);

// Expand run-length encoded data into plain 8-bit (resp. 4-bit) rows. Pixels the data
// skips (end of line, delta moves, end of bitmap) are 0. Before `row` is first called the
// data is checked to be able to fill the picture (at most 128 output bytes per input byte,
// or 1 MiB), so a large header on little data allocates nothing. Throw EDIBUtilsError:
// "Convert8BitRLETo8BitRGB: Invalid Bitcount & Compression Combination" and
// "Convert8BitRLETo8BitRGB: Bad RLE Data n", where n is 1 for a run past the stored row
// (runs into the row's padding are taken and cut at the width), 2 for an absolute run past
// the stored row, 3 for a delta move past the picture and 4 for data that ends or cannot
// fill the picture; Convert4BitRLETo4BitRGB likewise with n 5 to 8.
void Convert8BitRLETo8BitRGB(const TDIBInfo& info, const TDIBRowSink& row);
void Convert4BitRLETo4BitRGB(const TDIBInfo& info, const TDIBRowSink& row);
