/*
 * Holds the text and settings of a QR Code object and draws the symbol the encoder made from them.
 * MakeSymbol turns Data into bytes, passes them to TPriQRCode with the version, module size and
 * error level, and keeps the resulting image in SymbolBmp. Loading clamps each stored setting and
 * then rebuilds the symbol. Every drawing path fits the symbol into its box with FitSymbol and
 * paints it through DrawSymbol.
 */
#include "objects/PriQRImage.h"

#include "codes/PriQRCode.h"
#include "objects/RecordText.h"
#include "io/Cp932.h"
#include "io/PriStream.h"

#include <QPainter>

namespace {

constexpr qsizetype kMaxCopiedData = 30720;

} // namespace

TPriQRImage::TPriQRImage() : TPriBase(OBJECT_QR) {}

void TPriQRImage::MakeSymbol() {
    TPriQRCode encoder;
    // The bytes as stored are what the symbol must carry, even where decoding them to
    // text and back would spell a character differently.
    const bool keptBytes = !mDataKept.isEmpty() && cp932::decode(mDataKept) == Data;
    const QByteArray bytes = keptBytes ? mDataKept : cp932::encode(Data);
    const int result = encoder.Encode(bytes, Version, DPI, static_cast<TErrorMode>(ErrorMode));
    // Any result other than qrEncoded leaves SymbolBmp unchanged.
    if (result != TPriQRCode::qrEncoded)
        return;
    QImage symbol = encoder.MakeBitmap();
    if (!symbol.isNull())
        SymbolBmp = symbol;
}

QRect TPriQRImage::FitSymbol(const TRect& box) const {
    const int W = box.width(), H = box.height();
    int w2 = W, h2 = H;
    // Without a symbol, the whole box is returned.
    if (!SymbolBmp.isNull() && SymbolBmp.height() > 0) {
        const int w = SymbolBmp.width(), h = SymbolBmp.height();
        const double q = static_cast<double>(w) / h;
        // Wider than tall: fit the width first, and fall back to the height if the result is too
        // tall. A 40×20 symbol in a 100×30 box gives h2 = 50 > 30, so it becomes 60×30, placed 20
        // pixels in from the left.
        if (h < w) {
            h2 = Trunc(W / q);
            w2 = W;
            if (H < h2) {
                w2 = Trunc(q * H);
                h2 = H;
            }
        } else {
            // Square or taller: fit the height first. A 50×50 symbol in a 100×60 box becomes 60×60
            // at Left + 20.
            w2 = Trunc(q * H);
            h2 = H;
            if (W < w2) {
                h2 = Trunc(W / q);
                w2 = W;
            }
        }
    }
    return QRect(box.Left + (W - w2) / 2, box.Top + (H - h2) / 2, w2, h2);
}

void TPriQRImage::DrawSymbol(QPainter& canvas, const QRect& f, bool, TBltMode) {
    if (SymbolBmp.isNull() || f.width() <= 0 || f.height() <= 0)
        return;
    canvas.save();
    // Modules stay hard-edged in every mode: a smoothed symbol scans worse.
    canvas.setRenderHint(QPainter::SmoothPixmapTransform, false);
    canvas.drawImage(f, SymbolBmp);
    canvas.restore();
}

void TPriQRImage::DrawObject(TBltMode mode, QPainter& canvas) {
    DrawSymbol(canvas, FitSymbol(BoundsRect()), true, mode);
    DrawFocus(canvas);
}

void TPriQRImage::PrintObject(QPainter& canvas, const QRect& r, const QRect&, const TRect&, QPoint, bool singleLabel) {
    DrawSymbol(canvas, FitSymbol(TRect::fromQRect(r)), singleLabel, bmPrint);
}

void TPriQRImage::DrawToBitmap(QPainter& canvas, const QRect& r, QPoint, QPoint) {
    DrawSymbol(canvas, FitSymbol(TRect::fromQRect(r)), true, bmPrint);
}

void TPriQRImage::AssignObject(const TPriBase& source, bool geometryOnly) {
    TPriBase::AssignObject(source, geometryOnly);
    const auto* s = dynamic_cast<const TPriQRImage*>(&source);
    if (!s || geometryOnly)
        return;
    Mode = s->Mode;
    Carrier = s->Carrier;
    ErrorMode = s->ErrorMode;
    Version = s->Version;
    DPI = s->DPI;
    // Text of kMaxCopiedData characters or more is not copied; the target keeps its own Data and
    // kept bytes.
    if (s->Data.size() < kMaxCopiedData) {
        Data = s->Data;
        mDataKept = s->mDataKept;
    }
}

bool TPriQRImage::LoadFromStream(TStreamReader& stream, int) {
    try {
        LoadBase(stream);
        Data = ReadRecordText(stream, mDataKept);
        Mode = static_cast<TStringMode>(ClampMode(stream.readInt32()));
        Carrier = static_cast<TCarrier>(ClampCarrier(stream.readInt32()));
        ErrorMode = ClampErrorMode(stream.readInt32());
        Version = ClampVersion(stream.readInt32());
        DPI = ClampDPI(stream.readInt32());
    } catch (const EStreamError&) {
        return false;
    }
    // Runs only after a complete read, so a failed load returns before the symbol is rebuilt.
    MakeSymbol();
    return true;
}

bool TPriQRImage::SaveToStream(TStreamWriter& stream, int) const {
    try {
        SaveBase(stream);
        WriteRecordText(stream, Data, mDataKept);
        // Fields are written in the order LoadFromStream reads them.
        stream.writeInt32(Mode);
        stream.writeInt32(Carrier);
        stream.writeInt32(ErrorMode);
        stream.writeInt32(Version);
        stream.writeInt32(DPI);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
