#pragma once

#include "codes/PriQRCode.h"
#include "objects/PriBase.h"

#include <QByteArray>
#include <QImage>
#include <QString>

enum TStringMode : std::uint8_t { smMemory, smPhoneTo, smMailTo, smUrlTo, smText, smMailTemplate };
enum TCarrier : std::uint8_t { caDocomo, caVadafone, caAU };

// A QR Code symbol: the text to encode and the settings that made it, and the symbol as
// the encoder drew it.
class TPriQRImage : public TPriBase {
public:
    TPriQRImage();

    QImage SymbolBmp;
    QString Data;              // the exact text encoded
    TStringMode Mode = smMemory;
    TCarrier Carrier = caDocomo;
    int ErrorMode = emM;       // error correction level 0..3 (TErrorMode: L, M, Q, H)
    int Version = 1;           // smallest symbol version; 0 = as small as the data allows
    int DPI = 3;               // module size in pixels of SymbolBmp

    // Out-of-range stored settings become: Mode 4 (text), Carrier 0, ErrorMode 1 (M),
    // Version 0, DPI 3. Negative values count as out of range.
    static int ClampMode(int v) { return v < 0 || v > 5 ? 4 : v; }
    static int ClampCarrier(int v) { return v < 0 || v > 2 ? 0 : v; }
    static int ClampErrorMode(int v) { return v < 0 || v > 3 ? 1 : v; }
    static int ClampVersion(int v) { return v < 0 || v > 40 ? 0 : v; }
    static int ClampDPI(int v) { return v < 0 || v > 10 ? 3 : v; }

    // Encodes Data into SymbolBmp; an encoding that fails keeps the previous symbol.
    void MakeSymbol();
    // The symbol's place in `box` (left, top, right, bottom): as large as fits, keeping
    // its proportions, centred. Returned as (x, y, width, height).
    QRect FitSymbol(const TRect& box) const;
    // Draws SymbolBmp into `f`: a plain stretch on the layout canvas, an unsmoothed copy of
    // the pixels everywhere else. Nothing when there is no symbol.
    virtual void DrawSymbol(QPainter& canvas, const QRect& f, bool direct, TBltMode mode);

    void DrawObject(TBltMode mode, QPainter& canvas) override;
    void PrintObject(QPainter& canvas, const QRect& r, const QRect& cell, const TRect& margins, QPoint origin,
                     bool singleLabel) override;
    void DrawToBitmap(QPainter& canvas, const QRect& r, QPoint imageSize, QPoint pageSize) override;

    // Base copy; unless geometryOnly the settings, and Data when below 30720 characters.
    // The symbol is not copied.
    void AssignObject(const TPriBase& source, bool geometryOnly) override;
    // Reads the record, clamps the settings and makes the symbol.
    bool LoadFromStream(TStreamReader& stream, int version) override;
    bool SaveToStream(TStreamWriter& stream, int version) const override;

private:
    QByteArray mDataKept;
};
