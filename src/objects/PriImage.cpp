#include "objects/PriImage.h"

#include "imaging/GifCodec.h"
#include "imaging/JpegCodec.h"
#include "store/io/PriStream.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>

namespace {

constexpr qsizetype kMaxCopiedPath = 1024;

bool typeForExtension(const QString& path, TImageType& type) {
    const QString ext = QFileInfo(path).suffix().toUpper();
    if (ext == QLatin1String("BMP"))
        type = imBmp;
    else if (ext == QLatin1String("JPG") || ext == QLatin1String("JPEG"))
        type = imJpg;
    else if (ext == QLatin1String("GIF"))
        type = imGif;
    else if (ext == QLatin1String("PNG"))
        type = imPng;
    else
        return false;
    return true;
}

// BMP and PNG go through Qt's own readers. Their size is checked against the data before
// the reader allocates, as the JPEG and GIF codecs do.
QImage decodeWithQt(QByteArrayView bytes, const char* format, QString* error) {
    if (bytes.isEmpty()) {
        if (error)
            *error = QStringLiteral("empty %1 data").arg(QLatin1String(format));
        return {};
    }
    // Qt's reader refuses pictures above 128 MB by default; templates may carry larger
    // ones, whose size the check below has already weighed against their bytes.
    if (QImageReader::allocationLimit() < 1024)
        QImageReader::setAllocationLimit(1024);
    QByteArray raw = QByteArray::fromRawData(bytes.data(), bytes.size());
    QBuffer buffer(&raw);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    const QSize s = reader.size();
    if (!s.isValid() || static_cast<qint64>(s.width()) * s.height() > TJpegCodec::MaxPixelsFor(bytes.size())) {
        if (error)
            *error = QStringLiteral("%1 picture of %2x%3 pixels cannot come from %4 bytes")
                         .arg(QLatin1String(format))
                         .arg(s.width())
                         .arg(s.height())
                         .arg(bytes.size());
        return {};
    }
    QImage image = reader.read();
    if (image.isNull() && error)
        *error = reader.errorString();
    return image;
}

bool encodeWithQt(const QImage& picture, const char* format, QByteArray& out) {
    const qsizetype start = out.size();
    QBuffer buffer(&out);
    if (!buffer.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    QImageWriter writer(&buffer, format);
    if (!writer.write(picture)) {
        buffer.close();
        out.resize(start);
        return false;
    }
    return true;
}

} // namespace

TPriImage::TPriImage() : TPriBase(OBJECT_IMAGE) {
    Color = 0x808080; // clGray: the transparent colour key
    TransParent = false;
    ResetEffects();
}

void TPriImage::ResetEffects() {
    TurnNum = RedNum = GreenNum = BlueNum = 0;
    SideReverse = LongReverse = false;
    TrimOffset = TrimGrowth = QPoint(0, 0);
}

void TPriImage::SetImagePath(const QString& path) {
    mImagePath = path;
    TImageType t;
    if (typeForExtension(path, t))
        ImageType = t;
}

bool TPriImage::LoadImageFile(const QString& fileName) {
    TImageType t;
    if (!typeForExtension(fileName, t))
        return false;
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    const QImage picture = DecodePicture(t, bytes);
    if (picture.isNull())
        return false;
    BltBmp = picture;
    BaseBmp = picture;
    if (t != imBmp)
        ImageType = t;
    return true;
}

QImage TPriImage::DecodePicture(TImageType type, QByteArrayView bytes, QString* error) {
    switch (type) {
    case imBmp: return decodeWithQt(bytes, "BMP", error);
    case imJpg: return TJpegCodec::Decode(bytes.data(), bytes.size(), error);
    case imGif: return TGifCodec::Decode(bytes.data(), bytes.size(), error);
    case imPng: return decodeWithQt(bytes, "PNG", error);
    }
    if (error)
        *error = QStringLiteral("unknown picture type %1").arg(static_cast<int>(type));
    return {};
}

bool TPriImage::EncodePicture(TImageType type, const QImage& picture, QByteArray& out) {
    if (picture.isNull())
        return false;
    switch (type) {
    case imBmp: return encodeWithQt(picture, "BMP", out);
    case imJpg: return TJpegCodec::EncodeAppend(picture, out);
    case imGif: return TGifCodec::EncodeAppend(picture, out);
    case imPng: return encodeWithQt(picture, "PNG", out);
    }
    return false;
}

void TPriImage::AssignObject(const TPriBase& source, bool geometryOnly) {
    TPriBase::AssignObject(source, geometryOnly);
    const auto* s = dynamic_cast<const TPriImage*>(&source);
    if (!s || geometryOnly)
        return;
    center = s->center;
    Proportional = s->Proportional;
    Stretch = s->Stretch;
    Color = s->Color;
    BaseBmp = s->BaseBmp; // pictures share their pixels until one of them changes
    BltBmp = s->BltBmp;
    TurnNum = s->TurnNum;
    RedNum = s->RedNum;
    GreenNum = s->GreenNum;
    BlueNum = s->BlueNum;
    SideReverse = s->SideReverse;
    LongReverse = s->LongReverse;
    TrimOffset = s->TrimOffset;
    TrimGrowth = s->TrimGrowth;
    if (s->mImagePath.size() < kMaxCopiedPath)
        mImagePath = s->mImagePath;
    ImageType = s->ImageType;
}

bool TPriImage::LoadFromStream(TStreamReader& stream, int version) {
    try {
        LoadBase(stream);
        center = stream.readFlag32();
        Proportional = stream.readFlag32();
        Stretch = stream.readFlag32();
        TImageType type = imBmp;
        if (version >= 6) {
            const std::uint8_t t = stream.readEnum32();
            if (t > imPng)
                return false;
            type = static_cast<TImageType>(t);
        }
        const QImage picture = DecodePicture(type, stream.readBlob64View());
        if (picture.isNull())
            return false;
        ImageType = type;
        BaseBmp = picture;
        BltBmp = picture;
        if (version > 3)
            Color = stream.readColor64();
        if (version > 4) {
            TurnNum = stream.readInt32();
            RedNum = stream.readInt32();
            GreenNum = stream.readInt32();
            BlueNum = stream.readInt32();
            SideReverse = stream.readFlag32();
            LongReverse = stream.readFlag32();
            const int ox = stream.readInt32();
            const int oy = stream.readInt32();
            TrimOffset = QPoint(ox, oy);
            const int gx = stream.readInt32();
            const int gy = stream.readInt32();
            TrimGrowth = QPoint(gx, gy);
        }
        return true;
    } catch (const EStreamError&) {
        return false;
    }
}

bool TPriImage::SaveToStream(TStreamWriter& stream, int version) const {
    try {
        SaveBase(stream);
        stream.writeFlag32(center);
        stream.writeFlag32(Proportional);
        stream.writeFlag32(Stretch);
        const TImageType type = version < 6 ? imBmp : ImageType;
        if (version >= 6)
            stream.writeEnum32(type);
        // The picture is encoded straight behind its length field, which is filled in after.
        const qsizetype lengthAt = stream.position();
        stream.writeInt64(0);
        if (!EncodePicture(type, BaseBmp, stream.bytes()))
            return false;
        stream.patchInt64(lengthAt, stream.position() - lengthAt - 8);
        if (version > 3)
            stream.writeColor64(Color);
        if (version > 4) {
            stream.writeInt32(TurnNum);
            stream.writeInt32(RedNum);
            stream.writeInt32(GreenNum);
            stream.writeInt32(BlueNum);
            stream.writeFlag32(SideReverse);
            stream.writeFlag32(LongReverse);
            stream.writeInt32(TrimOffset.x());
            stream.writeInt32(TrimOffset.y());
            stream.writeInt32(TrimGrowth.x());
            stream.writeInt32(TrimGrowth.y());
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
