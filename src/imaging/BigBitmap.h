#pragma once

#include <QBrush>
#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPen>
#include <QRect>
#include <QRegion>
#include <QRgb>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

class QIODevice;
class QPainter;
class TBigBitmap;

// Raised by TBigBitmap and its canvas; the message is "Class.Routine: text".
class EBigBitmapError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Pixel formats of ordinary bitmaps as the picture classes name them. An ordinary bitmap
// here is a QImage; PixelFormatOf tells which of these it is.
enum TPixelFormat : std::uint8_t { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };

// Pixel format codes of a large bitmap.
enum TBBPixelFormat : int { bb1bit = 0, bb4bit = 1, bb8bit = 2, bb24bit = 3 };

// 0..3 <-> pf1bit, pf4bit, pf8bit, pf24bit. Other values raise EBigBitmapError
// "BBPixelFormatToPixelFormat: Invalid Pixel Format" (resp. "PixelFormatToBBPixelFormat: ...").
TPixelFormat BBPixelFormatToPixelFormat(int code);
int PixelFormatToBBPixelFormat(TPixelFormat format);
// Mono formats are pf1bit, Indexed8 pf8bit, RGB16 pf16bit, RGB555 pf15bit, the three-byte
// formats pf24bit, the four-byte ones pf32bit; anything else (no image, wider pixels) pfCustom.
TPixelFormat PixelFormatOf(const QImage& image);

// The one canvas that spans all bands of a large bitmap: every operation runs on each band
// with the band's origin moved up by its first row, so one set of coordinates addresses
// the whole picture and the result is that of one large bitmap. Stretching never smooths
// (each target pixel takes the nearest source pixel); colours drawn onto a 1, 4 or 8-bit
// picture become the nearest palette entry.
class TBigBitmapCanvas {
public:
    explicit TBigBitmapCanvas(TBigBitmap* owner) : mOwner(owner) {}

    QFont Font;
    QBrush Brush{Qt::white};
    QPen Pen{Qt::black};

    // Limits every later operation to `region` (picture coordinates) until cleared.
    void SetClipRegion(const QRegion& region);
    void ClearClipRegion();
    bool HasClipRegion() const { return mClipped; }
    const QRegion& ClipRegion() const { return mClip; }

    // Fills r (picture pixels, right and bottom exclusive) with Brush.
    void FillRect(const QRect& r);
    // Stretches the whole graphic into r; an empty r or graphic draws nothing. Pixels with
    // alpha are laid over what is there; opaque pixels replace it.
    void StretchDraw(const QRect& r, const QImage& graphic);
    void StretchDraw(const QRect& r, const TBigBitmap& graphic);
    // Runs `draw` on every band that meets `area`, with Pen, Brush, Font and the clip region
    // set and the painter's origin at the picture's top-left. What `draw` paints outside
    // `area` may be lost on 1, 4 and 8-bit pictures.
    void Paint(const QRect& area, const std::function<void(QPainter&)>& draw);

private:
    friend class TBigBitmap;
    TBigBitmap* mOwner;
    QRegion mClip;
    bool mClipped = false;
};

// A picture kept as a vertical stack of bands of at most 8 MiB of pixels each, so pictures
// at printer resolution never need one huge allocation. Pixels are held in the layout of a
// device-independent bitmap: rows padded to 32 bits, 1-bit pixels most significant bit
// first, 4-bit pixels high nibble first, 24-bit pixels blue, green, red. Row 0 is the top.
// Movable, not copyable (Assign makes copies).
class TBigBitmap {
public:
    // Rows of at most this many bytes are allowed: (width x bits + 31) <= 522239.
    static constexpr qint64 kMaxRowBits = 522239;
    static constexpr qint64 kMaxBandBytes = 8388608;

    TBigBitmap();
    ~TBigBitmap();
    TBigBitmap(TBigBitmap&& other);
    TBigBitmap& operator=(TBigBitmap&& other) noexcept;
    TBigBitmap(const TBigBitmap&) = delete;
    TBigBitmap& operator=(const TBigBitmap&) = delete;

    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    int PixelFormat() const { return mFormat; }
    int PixelBits() const { return GetPixelBits(mFormat); }
    bool Empty() const { return mBands.empty(); }

    // Each setter rebuilds the bands, losing the contents; new bands are filled with the
    // canvas brush. A zero width or height leaves no bands. Raise EBigBitmapError
    // "TBigBitmap.SetBitmaps: Negative Width", "... Negative Height",
    // "... Too Big Width or Too Many Pixel Bits", or "TBigBitmap.GetPixelBits: Invalid
    // Pixel Format"; the picture is unchanged then. A new pixel format brings its default
    // palette (black and white; the 16 standard colours; 256 colours holding those and a
    // 6 x 6 x 6 cube; none for 24 bits). Sizes keep the palette.
    void SetWidth(int width) { SetSize(width, mHeight); }
    void SetHeight(int height) { SetSize(mWidth, height); }
    void SetSize(int width, int height);
    void SetPixelFormat(int code);
    // 1, 4, 8 or 24 for the codes 0..3; anything else raises "TBigBitmap.GetPixelBits:
    // Invalid Pixel Format".
    static int GetPixelBits(int code);

    qint64 RowSize() const { return mRowSize; }
    int BandHeight() const { return mBandHeight; }
    int BandCount() const { return static_cast<int>(mBands.size()); }
    // Band i as a picture QPainter can draw (a 4-bit band comes as an 8-bit copy).
    QImage BandImage(int i) const;

    // The bytes of one row inside its band. Raises "TBigBitmap.GetScanline: No Bitomaps"
    // when there are no bands and "TBigBitmap.GetScanline: Index is out of Range" for rows
    // outside 0..Height-1.
    uchar* GetScanline(int row);
    const uchar* GetScanline(int row) const;
    // The colours of one row's pixels (opaque), through the palette for 1, 4 and 8 bits.
    void ScanlineColors(int row, QRgb* out) const;

    // Shared by all bands; at most 256 entries. Missing entries show as black.
    const QList<QRgb>& Palette() const { return mPalette; }
    void SetPalette(const QList<QRgb>& palette);

    // A copy of all bands, size, format and palette.
    void Assign(const TBigBitmap& source);
    // The picture a BMP of `source` would give: 1 and 8-bit indexed pictures keep their
    // format and colours, everything else becomes 24 bits (alpha is dropped). A null image
    // empties the picture.
    void Assign(const QImage& source);

    // Reads BMP data (file header first). 1, 4, 8 and 24-bit pictures keep their format,
    // 16 and 32-bit ones become 24 bits. Raises EDIBUtilsError for damaged data and
    // EBigBitmapError "TBigBitmap.LoadFromStream: Invalid BitCount" (core header),
    // "TBigBitmap.LoadFromStream: Too Big Width or Too Many Pixel Bits",
    // "TBigBitmap.LoadFromStream: Invalid Masks" and "TBigBitmap.SetBitmaps: Negative
    // Width". On any failure the previous picture stays.
    void LoadFromStream(const QByteArray& bytes);
    void LoadFromStream(const uchar* data, qint64 size);
    // The same from a file, read through a memory mapping; raises "TBigBitmap.LoadFromFile:
    // Cannot Open File" when it cannot be read.
    void LoadFromFile(const QString& path);
    // Writes a bottom-up BMP file with a 40-byte header and the full palette; raises
    // "TBigBitmap.SaveToStream: Write Error" when the device refuses the bytes.
    void SaveToStream(QIODevice& device) const;
    QByteArray SaveToBytes() const;

    // Stretches the picture into dest on any painter, band by band, giving the pixels one
    // stretched draw of the whole picture gives: target row y (from dest.top) shows source
    // row ceil((2y + 1) x Height / (2 x dest.height)) - 1, the row under its centre, so band i,
    // rows a..a+n, covers the target rows whose centres fall on those rows. Never smooths;
    // never joins the bands. Nothing is drawn for an empty picture or a dest without area.
    void Draw(QPainter& canvas, const QRect& dest) const;

    TBigBitmapCanvas& Canvas() { return *mCanvas; }

    // The whole picture as one image (Mono, Indexed8 or BGR888), for pictures small enough.
    QImage ToImage() const;

private:
    friend class TBigBitmapCanvas;
    friend TBigBitmap MakeBigBitmapLike(const TBigBitmap&, int, int);
    // Builds bands for the given size and format into this picture; `fill` paints them
    // with the brush, otherwise the caller writes every pixel.
    void SetBitmaps(int width, int height, int code, bool fill);
    void ApplyPalette();
    int BandOf(int row) const { return row / mBandHeight; }

    std::vector<QImage> mBands;
    int mWidth = 0;
    int mHeight = 0;
    int mFormat = bb8bit;
    qint64 mRowSize = 0;
    int mBandHeight = 0;
    QList<QRgb> mPalette;
    std::unique_ptr<TBigBitmapCanvas> mCanvas;
};

// A new picture of the size given with `source`'s format and palette, every pixel left for
// the caller to write (the remapping operations fill each one).
TBigBitmap MakeBigBitmapLike(const TBigBitmap& source, int width, int height);

// The palette a large bitmap of `code` starts with.
QList<QRgb> DefaultPalette(int code);
