#include "objects/PriQRImage.h"

#include "objects/RecordText.h"
#include "store/io/PriStream.h"

namespace {

constexpr qsizetype kMaxCopiedData = 30720;

} // namespace

TPriQRImage::TPriQRImage() : TPriBase(OBJECT_QR) {}

void TPriQRImage::MakeSymbol() {
    // The symbol encoder is not part of the program yet; until it is, the object keeps
    // whatever symbol it has, exactly as after an encoding that failed.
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
    MakeSymbol();
    return true;
}

bool TPriQRImage::SaveToStream(TStreamWriter& stream, int) const {
    try {
        SaveBase(stream);
        WriteRecordText(stream, Data, mDataKept);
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
