#include "objects/PriPortal.h"

#include "objects/RecordText.h"
#include "io/PriStream.h"

TPriPortal::TPriPortal() : TPriBase(OBJECT_PORTAL) {}

void TPriPortal::SetSamePSize(int size) {
    mSamePSize = size;
    Pen.Width = size;
}

void TPriPortal::AssignObject(const TPriBase& source, bool geometryOnly) {
    TPriBase::AssignObject(source, geometryOnly);
    const auto* s = dynamic_cast<const TPriPortal*>(&source);
    if (!s)
        return;
    ObjHeight = s->ObjHeight;
    if (geometryOnly)
        return;
    Rows = s->Rows;
    Dataname = s->Dataname;
    mDatanameKept = s->mDatanameKept;
    mSamePSize = s->mSamePSize;
    Pen = s->Pen;
    Brush = s->Brush;
}

void TPriPortal::MmToScreen(QPoint pageSize, int screenInch) {
    TPriBase::MmToScreen(pageSize, screenInch);
    ObjHeight = Rows > 0 ? Height / Rows : Height;
}

bool TPriPortal::LoadFromStream(TStreamReader& stream, int) {
    try {
        LoadBase(stream);
        ObjHeight = stream.readInt32();
        Rows = stream.readInt32();
        Dataname = ReadRecordText(stream, mDatanameKept);
        Pen.Color = stream.readColor64();
        Pen.Style = static_cast<TPenStyle>(stream.readEnum32());
        SetSamePSize(stream.readInt32());
        Brush.Color = stream.readColor64();
        Brush.Style = static_cast<TBrushStyle>(stream.readEnum32());
        return true;
    } catch (const EStreamError&) {
        return false;
    }
}

bool TPriPortal::SaveToStream(TStreamWriter& stream, int) const {
    try {
        SaveBase(stream);
        stream.writeInt32(ObjHeight);
        stream.writeInt32(Rows);
        WriteRecordText(stream, Dataname, mDatanameKept);
        stream.writePen(Pen.Color, Pen.Style);
        stream.writeInt32(mSamePSize);
        stream.writeBrush(Brush.Color, Brush.Style);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
