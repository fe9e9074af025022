#include "objects/PriLine.h"

#include "store/io/PriStream.h"

TPriLine::TPriLine() : TPriBase(OBJECT_LINE) {}

void TPriLine::SetSamePSize(int size) {
    mSamePSize = size;
    Pen.Width = size;
}

void TPriLine::AssignObject(const TPriBase& source, bool geometryOnly) {
    TPriBase::AssignObject(source, geometryOnly);
    const auto* s = dynamic_cast<const TPriLine*>(&source);
    if (!s)
        return;
    // The ends are the line's geometry, so they travel even with a geometry-only copy.
    StartPoint = s->StartPoint;
    EndPoint = s->EndPoint;
    Pen = s->Pen;
    mSamePSize = s->mSamePSize;
}

void TPriLine::MmToScreen(QPoint pageSize, int screenInch) {
    Left = MmToPixel(MmLeft, screenInch);
    Top = MmToPixel(MmTop, screenInch);
    Width = MmWidth > 0 ? MmToPixel(MmWidth, screenInch) : 0;
    Height = MmHeight > 0 ? MmToPixel(MmHeight, screenInch) : 0;
    if (Left + Width < 0 || Left > pageSize.x())
        Left = 0;
    if (Top + Height < 0 || Top > pageSize.y())
        Top = 0;
    const int sx = StartPoint.x(), ex = EndPoint.x();
    if (sx < ex) {
        StartPoint.setX(Left);
        EndPoint.setX(Left + Width);
    } else {
        StartPoint.setX(Left + Width);
        EndPoint.setX(sx == ex ? Left + Width : Left);
    }
    const int sy = StartPoint.y(), ey = EndPoint.y();
    if (sy < ey) {
        StartPoint.setY(Top);
        EndPoint.setY(Top + Height);
    } else {
        StartPoint.setY(Top + Height);
        EndPoint.setY(sy == ey ? Top + Height : Top);
    }
    RememberScreen(pageSize, screenInch);
}

bool TPriLine::LoadFromStream(TStreamReader& stream, int) {
    try {
        LoadBase(stream);
        const int sx = stream.readInt32();
        const int sy = stream.readInt32();
        StartPoint = QPoint(sx, sy);
        const int ex = stream.readInt32();
        const int ey = stream.readInt32();
        EndPoint = QPoint(ex, ey);
        Pen.Color = stream.readColor64();
        Pen.Style = static_cast<TPenStyle>(stream.readEnum32());
        SetSamePSize(stream.readInt32());
        return true;
    } catch (const EStreamError&) {
        return false;
    }
}

bool TPriLine::SaveToStream(TStreamWriter& stream, int) const {
    try {
        SaveBase(stream);
        stream.writeInt32(StartPoint.x());
        stream.writeInt32(StartPoint.y());
        stream.writeInt32(EndPoint.x());
        stream.writeInt32(EndPoint.y());
        stream.writePen(Pen.Color, Pen.Style);
        stream.writeInt32(mSamePSize);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
