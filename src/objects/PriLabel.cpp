#include "objects/PriLabel.h"

#include "objects/RecordText.h"
#include "store/io/PriStream.h"

#include <QFont>

namespace {

constexpr qsizetype kMaxCopiedText = 30720;
constexpr qsizetype kMaxCopiedName = 1024;

} // namespace

TPriLabel::TPriLabel() : TPriLabel(OBJECT_LABEL) {}

TPriLabel::TPriLabel(TObjectNumber kind) : TPriBase(kind) {
    TransParent = true;
    Glyphs.resize(1);
}

void TPriLabel::SetDataString(const QString& text) {
    mDataString = text;
    BltStrings.clear();
}

void TPriLabel::AssignObject(const TPriBase& source, bool geometryOnly) {
    TPriBase::AssignObject(source, geometryOnly);
    const auto* s = dynamic_cast<const TPriLabel*>(&source);
    if (!s)
        return;
    if (!geometryOnly) {
        SmallCheck = s->SmallCheck;
        CharSpace = s->CharSpace;
        BltAngle = s->BltAngle;
        LongPos = s->LongPos;
        SidePos = s->SidePos;
        Color = s->Color;
        LongSpace = s->LongSpace;
        KinsokuCheck = s->KinsokuCheck;
        LongKanaCheck = s->LongKanaCheck;
        if (RecordTextBytes(s->mDataString, s->mDataStringKept) < kMaxCopiedText) {
            SetDataString(s->mDataString);
            mDataStringKept = s->mDataStringKept;
        }
        FontColor = s->FontColor;
        if (RecordTextBytes(s->FontName, s->mFontNameKept) < kMaxCopiedName) {
            FontName = s->FontName;
            mFontNameKept = s->mFontNameKept;
        }
        FontStyle = s->FontStyle;
        SameFSize = s->SameFSize;
        FontAngle = s->FontAngle;
    }
    Glyphs = s->Glyphs;
}

void TPriLabel::ReadLabelRecord(TStreamReader& s, int version, QString& text, QByteArray& textKept) {
    CharSpace = s.readInt32();
    BltAngle = s.readInt32();
    LongPos = static_cast<TLongPos>(s.readEnum32());
    SidePos = static_cast<TSidePos>(s.readEnum32());
    FontName = ReadRecordText(s, mFontNameKept);
    FontStyle = s.readFontStyle32(FontStyle);
    SameFSize = s.readInt32();
    FontColor = s.readColor64();
    Color = s.readColor64();
    text = ReadRecordText(s, textKept);
    SmallCheck = s.readFlag32();
    if (version >= 8)
        FontAngle = static_cast<TFontAngle>(s.readEnum32());
    else
        // Older files knew vertical writing only by the angle.
        FontAngle = BltAngle != 0 && BltAngle != 1800 ? faLong : faSide;
    if (version > 8) {
        LongSpace = static_cast<TLongSpace>(s.readEnum32());
        KinsokuCheck = s.readFlag32();
    }
    if (version >= 10)
        LongKanaCheck = s.readFlag32();
}

void TPriLabel::WriteLabelRecord(TStreamWriter& s, const QString& text, const QByteArray& textKept) const {
    s.writeInt32(CharSpace);
    s.writeInt32(BltAngle);
    s.writeEnum32(LongPos);
    s.writeEnum32(SidePos);
    WriteRecordText(s, FontName, mFontNameKept);
    s.writeFontStyle32(FontStyle);
    s.writeInt32(SameFSize);
    s.writeColor64(FontColor);
    s.writeColor64(Color);
    WriteRecordText(s, text, textKept);
    s.writeFlag32(SmallCheck);
    s.writeEnum32(FontAngle);
    s.writeEnum32(LongSpace);
    s.writeFlag32(KinsokuCheck);
    s.writeFlag32(LongKanaCheck);
}

bool TPriLabel::LoadFromStream(TStreamReader& stream, int version) {
    try {
        LoadBase(stream);
        QString text;
        QByteArray kept;
        ReadLabelRecord(stream, version, text, kept);
        SetDataString(text);
        mDataStringKept = std::move(kept);
        return true;
    } catch (const EStreamError&) {
        return false;
    }
}

bool TPriLabel::SaveToStream(TStreamWriter& stream, int) const {
    try {
        SaveBase(stream);
        WriteLabelRecord(stream, mDataString, mDataStringKept);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

QFont TPriLabel::EditorFont() const {
    QFont f(FontName);
    f.setBold(FontStyle & fsBold);
    f.setItalic(FontStyle & fsItalic);
    if (SameFSize > 0)
        f.setPointSize(SameFSize);
    return f;
}

void TPriLabel::RelayoutText(int) {
    // The glyph layout is computed by the text layout; until a label has been laid out it
    // draws only its background, so there is nothing to refresh here.
}
