#include "objects/PriField.h"

#include "objects/RecordText.h"
#include "io/PriStream.h"

namespace {

constexpr qsizetype kMaxCopiedText = 30720;
constexpr qsizetype kMaxCopiedName = 1024;

} // namespace

TPriField::TPriField() : TPriLabel(OBJECT_FIELD) { SmallCheck = false; }

void TPriField::SetCategoryName(const QString& name) {
    mCategoryName = name;
    mDataString = name;
}

void TPriField::SetEditorText(const QString& text) {
    const QString stored = FromEditorText(text);
    SetDataString(stored);
    DirectString = stored;
}

void TPriField::AssignObject(const TPriBase& source, bool geometryOnly) {
    TPriLabel::AssignObject(source, geometryOnly);
    const auto* s = dynamic_cast<const TPriField*>(&source);
    if (!s || geometryOnly)
        return;
    CategoryNum = s->CategoryNum;
    if (RecordTextBytes(s->mCategoryName, s->mCategoryNameKept) < kMaxCopiedName) {
        mCategoryName = s->mCategoryName;
        mCategoryNameKept = s->mCategoryNameKept;
    }
    if (RecordTextBytes(s->FileName, s->mFileNameKept) < kMaxCopiedName) {
        FileName = s->FileName;
        mFileNameKept = s->mFileNameKept;
    }
    FieldPStyle = s->FieldPStyle;
    FieldState = s->FieldState;
    FieldMode = s->FieldMode;
    if (RecordTextBytes(s->DirectString, s->mDirectKept) < kMaxCopiedText) {
        DirectString = s->DirectString;
        mDirectKept = s->mDirectKept;
    }
    mBltmode = s->mBltmode;
}

bool TPriField::LoadFromStream(TStreamReader& stream, int version) {
    try {
        LoadBase(stream);
        QString text;
        ReadLabelRecord(stream, version, text, mDirectKept);
        DirectString = text;
        CategoryNum = stream.readInt32();
        mCategoryName = ReadRecordText(stream, mCategoryNameKept);
        FileName = ReadRecordText(stream, mFileNameKept);
        FieldPStyle.Read(stream, version);
        FieldState = static_cast<TFieldState>(stream.readEnum32());
        FieldMode = version > 2 ? static_cast<TFieldMode>(stream.readEnum32()) : fmSubMode;
        SetDataString(mCategoryName);
        mDataStringKept = mCategoryNameKept;
        mBltmode = bmLayout;
        return true;
    } catch (const EStreamError&) {
        return false;
    }
}

bool TPriField::SaveToStream(TStreamWriter& stream, int) const {
    try {
        SaveBase(stream);
        if (mBltmode == bmLayout)
            WriteLabelRecord(stream, DirectString, mDirectKept);
        else
            WriteLabelRecord(stream, mDataString, mDataStringKept);
        stream.writeInt32(CategoryNum);
        WriteRecordText(stream, mCategoryName, mCategoryNameKept);
        WriteRecordText(stream, FileName, mFileNameKept);
        FieldPStyle.Write(stream);
        stream.writeEnum32(FieldState);
        stream.writeEnum32(FieldMode);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
