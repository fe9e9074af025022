#pragma once

#include <QFont>
#include <QHash>
#include <QRawFont>
#include <QString>

#include <memory>

struct hb_face_t;
struct hb_font_t;

// One font as the labels measure and draw it: the face Qt resolves for a family name
// (the Windows names of templates resolve through the program's font aliases), read
// once through HarfBuzz for advances, vertical alternates and vertical origins, and
// drawn through QRawFont so that PDF output embeds it. Faces are shared and live until
// the application object goes; call only with a Qt GUI application running.
class TFontFace {
public:
    // What the layout needs of one character. Advances and offsets are font design
    // units; a glyph id 0 means the font lacks the character (drawing falls back to Qt).
    struct TGlyph {
        quint32 Horizontal = 0; // glyph of horizontal writing
        quint32 Upright = 0;    // glyph standing upright in a column (a vertical alternate when there is one)
        bool Turned = false;    // in a column, drawn turned a quarter to the right
        int HAdvance = 0;
        int VAdvance = 0; // advance down a column of the upright glyph
        // From the upright glyph's top-centre origin to its baseline origin (y up).
        int VOffsetX = 0;
        int VOffsetY = 0;
    };

    // The shared face for a family (without any "@"), bold and italic.
    static std::shared_ptr<TFontFace> ForFont(const QString& family, bool bold, bool italic);
    // Windows font height: points at `dpi` rounded half away from zero, kept to
    // 1..16384 pixels so that no stored size can ask for an absurd font.
    static int PixelSize(int points, int dpi);
    // Design units scaled to `pixelSize` and rounded, one glyph at a time, as advances
    // add up on a device.
    int Scaled(int designUnits, int pixelSize) const;

    ~TFontFace();
    TFontFace(const TFontFace&) = delete;
    TFontFace& operator=(const TFontFace&) = delete;

    bool IsValid() const { return mHbFont != nullptr; }
    int UnitsPerEm() const { return mUpem; }
    // The em box of horizontal writing (ascender above, descender below the baseline).
    int EmAscender() const { return mEmAscender; }
    int EmDescender() const { return mEmDescender; }
    const TGlyph& Glyph(char32_t c);

    // Whole-pixel cell metrics at a pixel size: the Windows text height is their sum.
    int Ascent(int pixelSize);
    int Descent(int pixelSize);
    int CellHeight(int pixelSize) { return Ascent(pixelSize) + Descent(pixelSize); }
    // The drawing font at a pixel size (cached).
    const QRawFont& RawFont(int pixelSize);
    // The font Qt would draw with, for characters this face lacks.
    QFont QtFont(int pixelSize) const;

private:
    TFontFace(const QString& family, bool bold, bool italic);
    TGlyph lookUp(char32_t c) const;

    QFont mFont;
    QRawFont mTables; // the font the HarfBuzz face reads its tables from
    hb_face_t* mHbFace = nullptr;
    hb_font_t* mHbFont = nullptr;
    int mUpem = 1000;
    int mEmAscender = 880;
    int mEmDescender = 120;
    QHash<char32_t, TGlyph> mGlyphs;
    QHash<int, QRawFont> mSizes;
};
