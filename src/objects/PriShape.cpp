#include "objects/PriShape.h"

#include "store/io/PriStream.h"

TPriShape::TPriShape() : TPriShape(OBJECT_SHAPE) {}

TPriShape::TPriShape(TObjectNumber kind) : TPriBase(kind) {}

void TPriShape::SetSamePSize(int size) {
    mSamePSize = size;
    Pen.Width = size;
}

void TPriShape::AssignObject(const TPriBase& source, bool geometryOnly) {
    TPriBase::AssignObject(source, geometryOnly);
    const auto* s = dynamic_cast<const TPriShape*>(&source);
    if (!s || geometryOnly)
        return;
    Shape = s->Shape;
    Pen = s->Pen;
    Brush = s->Brush;
    RoundNum = s->RoundNum;
    mSamePSize = s->mSamePSize;
}

void TPriShape::ReadShapeRecord(TStreamReader& s, int version) {
    Shape = static_cast<TBltShape>(s.readEnum32());
    Pen.Color = s.readColor64();
    Pen.Style = static_cast<TPenStyle>(s.readEnum32());
    SetSamePSize(s.readInt32());
    Brush.Color = s.readColor64();
    Brush.Style = static_cast<TBrushStyle>(s.readEnum32());
    if (version > 4)
        RoundNum = s.readInt32();
}

void TPriShape::WriteShapeRecord(TStreamWriter& s, int version) const {
    s.writeEnum32(Shape);
    s.writePen(Pen.Color, Pen.Style);
    s.writeInt32(mSamePSize);
    s.writeBrush(Brush.Color, Brush.Style);
    if (version > 4)
        s.writeInt32(RoundNum);
}

bool TPriShape::LoadFromStream(TStreamReader& stream, int version) {
    try {
        LoadBase(stream);
        ReadShapeRecord(stream, version);
        return true;
    } catch (const EStreamError&) {
        return false;
    }
}

bool TPriShape::SaveToStream(TStreamWriter& stream, int version) const {
    try {
        SaveBase(stream);
        WriteShapeRecord(stream, version);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
