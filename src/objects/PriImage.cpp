#include "objects/PriImage.h"

#include "imaging/BigBitmap.h"
#include "imaging/DIBUtils.h"
#include "imaging/GifCodec.h"
#include "imaging/ImageEffect.h"
#include "imaging/JpegCodec.h"
#include "imaging/PictureBudget.h"
#include "imaging/RegionUtils.h"
#include "objects/PriColor.h"
#include "objects/PriGroup.h"
#include "io/FileRead.h"
#include "io/PriStream.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>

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

quint32 bigEndian32(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return (quint32(u[0]) << 24) | (quint32(u[1]) << 16) | (quint32(u[2]) << 8) | quint32(u[3]);
}

// A PNG whose chunks do not all lie inside its bytes, or whose compressed image data is too
// small to inflate to the picture its header announces, is damaged. It is turned away
// before the reader sees it, because the reader would first reserve what the length
// fields claim (a forged text chunk of 1 GB in a file of 3 KB is enough).
bool pngFits(QByteArrayView bytes, QString* error) {
    auto refuse = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (bytes.size() < 8 || !bytes.startsWith(QByteArrayView("\x89PNG\r\n\x1a\n", 8)))
        return refuse(QStringLiteral("not a PNG picture"));
    qsizetype pos = 8;
    quint64 width = 0, height = 0, bitsPerPixel = 0, compressed = 0;
    while (pos + 12 <= bytes.size()) {
        const quint32 length = bigEndian32(bytes.data() + pos);
        const QByteArrayView type = bytes.sliced(pos + 4, 4);
        if (length > static_cast<quint64>(bytes.size() - pos - 12))
            return refuse(QStringLiteral("PNG chunk of %1 bytes runs past the picture").arg(length));
        const char* data = bytes.data() + pos + 8;
        if (type == QByteArrayView("IHDR") && length >= 13) {
            width = bigEndian32(data);
            height = bigEndian32(data + 4);
            static constexpr int kChannels[7] = {1, 0, 3, 1, 2, 0, 4}; // by colour type
            const int colour = static_cast<unsigned char>(data[9]);
            bitsPerPixel = static_cast<unsigned char>(data[8]) * (colour < 7 ? kChannels[colour] : 0);
        } else if (type == QByteArrayView("IDAT")) {
            compressed += length;
        }
        pos += 12 + static_cast<qsizetype>(length);
        if (type == QByteArrayView("IEND"))
            break;
    }
    // Deflate never packs more than 1032 bytes into one; every row starts with a filter byte.
    const quint64 rows = height * (1 + (width * bitsPerPixel + 7) / 8);
    if (width == 0 || height == 0 || rows > compressed * 1040 + 1024)
        return refuse(QStringLiteral("PNG of %1x%2 pixels cannot come from %3 bytes of image data")
                          .arg(width)
                          .arg(height)
                          .arg(compressed));
    return true;
}

QImage refuseOverBudget(const char* format, QSize size, QString* error) {
    if (error)
        *error = QStringLiteral("%1 picture of %2x%3 pixels is more than the %4 pixels left of the document's limit")
                     .arg(QLatin1String(format))
                     .arg(size.width())
                     .arg(size.height())
                     .arg(TPictureBudget::Remaining());
    return {};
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
    if (qstrcmp(format, "PNG") == 0 && !pngFits(bytes, error))
        return {};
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
    if (!TPictureBudget::Take(static_cast<qint64>(s.width()) * s.height()))
        return refuseOverBudget(format, s, error);
    QImage image = reader.read();
    if (image.isNull() && error)
        *error = reader.errorString();
    return image;
}

// BMPs go through our own reader, which knows every kind the format has (core headers,
// RLE, bit fields) and checks each size against the bytes before it allocates.
QImage decodeBmp(QByteArrayView bytes, QString* error) {
    try {
        const auto* data = reinterpret_cast<const uchar*>(bytes.data());
        const TDIBInfo info = LoadDIBFromStream(data, bytes.size());
        // Taken only for a size the reader would build; a header it refuses keeps its own
        // message and costs nothing.
        const bool buildable = info.Width > 0 && info.Height > 0 && info.Height <= INT_MAX &&
                               info.Width * info.OutBits() + 31 <= TBigBitmap::kMaxRowBits;
        if (buildable && !TPictureBudget::Take(info.Width * info.Height))
            return refuseOverBudget("BMP", QSize(static_cast<int>(info.Width), static_cast<int>(info.Height)), error);
        TBigBitmap bitmap;
        bitmap.LoadFromStream(data, bytes.size());
        return bitmap.ToImage();
    } catch (const std::exception& e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return {};
    }
}

bool encodeBmp(const QImage& picture, QByteArray& out) {
    try {
        TBigBitmap bitmap;
        bitmap.Assign(picture);
        if (bitmap.Empty())
            return false;
        out += bitmap.SaveToBytes();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// A copy of `picture` in which every pixel of exactly `key` is fully transparent, so that
// drawing it leaves those pixels of the canvas as they were.
QImage keyedOut(const QImage& picture, QRgb key) {
    QImage out = picture.convertToFormat(QImage::Format_ARGB32);
    key &= 0xFFFFFF;
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if ((row[x] & 0xFFFFFF) == key)
                row[x] = 0;
    }
    return out;
}

// The picture's colours as a 24-bit copy of it keeps them: alpha is dropped and the stored
// colours stay, never blended with what lies below. A picture without alpha is itself,
// shared, not copied.
QImage opaqueColours(const QImage& picture) {
    if (!picture.hasAlphaChannel())
        return picture;
    return picture.convertToFormat(QImage::Format_ARGB32).convertToFormat(QImage::Format_RGB32);
}

// The part of `visible` where `picture` (a large bitmap or an ordinary one), stretched into
// f, is not `key`. The mask covers only what can show and is compared in 24 bits, exactly
// as the layout compares, so print, thumbnail and screen leave out the same pixels.
template <class Picture>
QRegion unkeyedPart(const Picture& picture, const QRect& f, const QRect& visible, QRgb key) {
    TBigBitmap mask;
    mask.SetPixelFormat(bb24bit);
    mask.SetSize(visible.width(), visible.height());
    mask.Canvas().StretchDraw(f.translated(-visible.topLeft()), picture);
    TRegion region;
    region.MakeRgnFromBitmap(mask, fromQColor(QColor::fromRgb(key)));
    return region.Handle().translated(visible.topLeft());
}

// An opaque black-and-white picture (a barcode or QR code) drawn as it is, one bit a
// pixel, with black as its first entry: a PDF page then takes it as a one-bit picture,
// where the banded copy would reach it as eight-bit grey, twenty-four times the bytes to
// compress. False, having drawn nothing, for any other picture.
bool drawBlackAndWhite(QPainter& canvas, const QImage& picture, const QRect& f, const QRect& visible) {
    if (picture.depth() != 1 || picture.colorCount() != 2)
        return false;
    const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255);
    const QRgb c0 = picture.color(0), c1 = picture.color(1);
    if (!((c0 == black && c1 == white) || (c0 == white && c1 == black)))
        return false;
    QImage bits = picture.convertToFormat(QImage::Format_Mono);
    if (c0 != black)
        bits.invertPixels();
    bits.setColorTable({black, white});
    canvas.save();
    canvas.setClipRect(visible, Qt::IntersectClip);
    canvas.setRenderHint(QPainter::SmoothPixmapTransform, false);
    canvas.drawImage(f, bits);
    canvas.restore();
    return true;
}

// Truncation toward zero, kept to a range where the sums below cannot overflow either.
qint64 truncTo64(double v) {
    constexpr double kLimit = 1e15;
    if (!(v == v))
        return 0;
    return static_cast<qint64>(std::trunc(std::clamp(v, -kLimit, kLimit)));
}

// A quarter of the int range each way: any rectangle made of these has edges that are ints.
int clampCoordinate(qint64 v) {
    constexpr qint64 kLimit = INT_MAX / 4;
    return static_cast<int>(std::clamp(v, -kLimit, kLimit));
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

bool TPriImage::LoadImageFile(const QString& fileName, QString* error) {
    if (error)
        error->clear();
    TImageType t;
    if (!typeForExtension(fileName, t))
        return false;
    // A pipe, a device or a file larger than any picture a document can hold is refused
    // before a byte is read.
    QByteArray bytes;
    const io::TReadResult read = io::ReadRegularFile(fileName, bytes, limits::kPictureFileBytes);
    if (!read.Ok()) {
        if (error)
            *error = read.Error;
        return false;
    }
    const QImage picture = DecodePicture(t, bytes, error);
    if (picture.isNull() || !PictureFits(picture, error))
        return false;
    BltBmp = picture;
    BaseBmp = picture;
    if (t != imBmp)
        ImageType = t;
    return true;
}

static_assert(TPriImage::kMaxPictureSide == (TBigBitmap::kMaxRowBits - 31) / 24,
              "the widest 24-bit row of a large bitmap");

bool TPriImage::PictureFits(const QImage& picture, QString* error) {
    if (picture.isNull()) {
        if (error)
            *error = QStringLiteral("no picture");
        return false;
    }
    if (picture.width() <= kMaxPictureSide && picture.height() <= kMaxPictureSide)
        return true;
    if (error)
        *error = QStringLiteral("picture of %1x%2 pixels: a side longer than %3 pixels cannot be turned or printed")
                     .arg(picture.width())
                     .arg(picture.height())
                     .arg(kMaxPictureSide);
    return false;
}

QImage TPriImage::DecodePicture(TImageType type, QByteArrayView bytes, QString* error) {
    switch (type) {
    case imBmp: return decodeBmp(bytes, error);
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
    case imBmp: return encodeBmp(picture, out);
    case imJpg: return TJpegCodec::EncodeAppend(picture, out);
    case imGif: return TGifCodec::EncodeAppend(picture, out);
    case imPng: return encodeWithQt(picture, "PNG", out);
    }
    return false;
}

QRect TPriImage::CalcImageRect(const TRect& box) const {
    // Worked out in 64 bits and clamped, so that a box of any size (a damaged file's, or a
    // picture many times wider than tall fitted into a box turned inside out) gives a
    // useless rectangle rather than an overflow. For real boxes nothing is clamped.
    const qint64 W = qint64(box.Right) - box.Left;
    const qint64 H = qint64(box.Bottom) - box.Top;
    qint64 w = BltBmp.width();
    qint64 h = BltBmp.height();
    if (Stretch || (Proportional && (W < w || H < h))) {
        if (Proportional && w > 0 && h > 0) {
            const double q = static_cast<double>(w) / h;
            if (h < w) {
                h = truncTo64(W / q);
                w = W;
                if (H < h) {
                    w = truncTo64(q * H);
                    h = H;
                }
            } else {
                w = truncTo64(q * H);
                h = H;
                if (W < w) {
                    h = truncTo64(W / q);
                    w = W;
                }
            }
        } else {
            w = W;
            h = H;
        }
    }
    qint64 x = box.Left;
    qint64 y = box.Top;
    if (center) {
        x += (W - w) / 2;
        y += (H - h) / 2;
    }
    return {clampCoordinate(x), clampCoordinate(y), clampCoordinate(w), clampCoordinate(h)};
}

void TPriImage::UpdateDisplayBmp() {
    const QRect r = CalcImageRect(BoundsRect());
    if (BltBmp.isNull() || r.width() <= 0 || r.height() <= 0) {
        DisplayBmp = QImage();
        return;
    }
    // Nearest pixel, never blended: a smoothed edge would invent colours next to the key
    // colour that are not the key, and the layout would show a fringe the print does not.
    DisplayBmp = BltBmp.scaled(r.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation)
                     .convertToFormat(QImage::Format_RGB888);
}

void TPriImage::ReapplyEffects() {
    // Always from the picture as loaded, so running it twice never adjusts twice.
    BltBmp = BaseBmp;
    if (!BaseBmp.isNull() && Width > 0 && Height > 0) {
        try {
            TImageEffect effect;
            effect.EffectMode = emStartTriming;
            effect.AutoEffect = true;
            TEffectValues& v = effect.Values;
            v.TurnNum = TurnNum;
            v.RedValue = RedNum;
            v.GreenValue = GreenNum;
            v.BlueValue = BlueNum;
            v.SideReverse = SideReverse;
            v.LongReverse = LongReverse;
            v.TrimOffset = TrimOffset;
            v.TrimGrowth = TrimGrowth;
            v.ObjectSize = QSize(Width, Height);
            effect.SetBaseBmp(BaseBmp);
            // A refused run (the stored frame no longer fits) keeps the whole picture.
            if (effect.RunAdjustment() && !effect.TTransBmp().isNull())
                BltBmp = effect.TTransBmp();
        } catch (const std::exception&) {
            // Out of memory for the adjusted copy: the unadjusted picture is still right.
        }
    }
    UpdateDisplayBmp();
}

void ReapplyImageEffects(const std::vector<std::unique_ptr<TPriBase>>& objects) {
    for (const auto& o : objects) {
        if (o->UndoCheck)
            continue;
        if (auto* image = dynamic_cast<TPriImage*>(o.get()))
            image->ReapplyEffects();
        else if (auto* group = dynamic_cast<TPriGroup*>(o.get()))
            ReapplyImageEffects(group->GroupList());
    }
}

void TPriImage::DrawImage(QPainter& canvas, const QRect& f, bool, TBltMode mode, const TRect& clip) {
    if (BltBmp.isNull() || f.width() <= 0 || f.height() <= 0)
        return;
    const QRgb key = toQColor(Color).rgb();
    if (mode == bmLayout || mode == bmBrowse) {
        // The layout draws the pre-scaled copy; one made for other bounds is made again.
        if (DisplayBmp.size() != f.size())
            DisplayBmp = BltBmp.scaled(f.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation)
                             .convertToFormat(QImage::Format_RGB888);
        if (TransParent)
            canvas.drawImage(f.topLeft(), keyedOut(DisplayBmp, key));
        else
            canvas.drawImage(f.topLeft(), DisplayBmp);
        return;
    }
    // Printer pages: the picture goes through a banded bitmap, so stretching it to a
    // 600 dpi page never needs one huge allocation. It never paints right of or below the
    // clip; a label on a sheet must not paint over its neighbours to the left and above
    // either, which is why print and preview also cut the left and top.
    const bool cutLeftTop = mode == bmPreview || mode == bmPrint;
    const QRect area = cutLeftTop ? QRect(QPoint(clip.Left, clip.Top), QPoint(clip.Right - 1, clip.Bottom - 1))
                                  : QRect(QPoint(0, 0), QPoint(clip.Right - 1, clip.Bottom - 1));
    const QRect visible = f.intersected(area);
    if (visible.isEmpty())
        return;
    if (!TransParent && drawBlackAndWhite(canvas, BltBmp, f, visible))
        return;
    try {
        TBigBitmap picture;
        picture.Assign(BltBmp);
        QRegion allowed(visible);
        if (TransParent) {
            allowed = unkeyedPart(picture, f, visible, key);
            if (allowed.isEmpty())
                return;
        }
        canvas.save();
        canvas.setClipRegion(allowed, Qt::IntersectClip);
        picture.Draw(canvas, f);
        canvas.restore();
    } catch (const std::exception&) {
        // Drawing draws less rather than fail: a picture too large for memory is left out.
    }
}

void TPriImage::DrawObject(TBltMode mode, QPainter& canvas) {
    const TRect box = BoundsRect();
    DrawImage(canvas, CalcImageRect(box), true, mode, box);
    DrawFocus(canvas);
}

void TPriImage::PrintObject(QPainter& canvas, const QRect& r, const QRect& cell, const TRect&, QPoint,
                            bool singleLabel) {
    DrawImage(canvas, CalcImageRect(TRect::fromQRect(r)), singleLabel, bmPrint, TRect::fromQRect(cell));
}

void TPriImage::DrawToBitmap(QPainter& canvas, const QRect& r, QPoint imageSize, QPoint) {
    // What DrawImage does for print, clipped to the bitmap, but shrunk straight from BltBmp.
    // A thumbnail is drawn on every save and is far smaller than the picture, so the
    // banded copy of the whole picture, which only a printer page needs, would cost more
    // than all the rest of the drawing.
    const QRect f = CalcImageRect(TRect::fromQRect(r));
    if (BltBmp.isNull() || f.width() <= 0 || f.height() <= 0)
        return;
    const QRect visible = f.intersected(QRect(0, 0, imageSize.x(), imageSize.y()));
    if (visible.isEmpty())
        return;
    try {
        const QImage picture = opaqueColours(BltBmp);
        if (picture.isNull())
            return;
        QRegion allowed(visible);
        if (TransParent) {
            allowed = unkeyedPart(picture, f, visible, toQColor(Color).rgb());
            if (allowed.isEmpty())
                return;
        }
        canvas.save();
        canvas.setClipRegion(allowed, Qt::IntersectClip);
        canvas.setRenderHint(QPainter::SmoothPixmapTransform, false);
        canvas.drawImage(f, picture);
        canvas.restore();
    } catch (const std::exception&) {
        // As in print: a picture too large for memory is left out of the thumbnail.
    }
}

void TPriImage::AfterGeometryChange() {
    UpdateDisplayBmp();
    TrimOffset = TrimGrowth = QPoint(0, 0);
}

void TPriImage::MoveBy(QPoint delta) {
    TPriBase::MoveBy(delta);
    AfterGeometryChange();
}

void TPriImage::SizeBy(QPoint delta) {
    TPriBase::SizeBy(delta);
    AfterGeometryChange();
}

void TPriImage::ApplyDrag(QPoint pageSize, QPoint viewSize) {
    TPriBase::ApplyDrag(pageSize, viewSize);
    AfterGeometryChange();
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
        if (picture.isNull() || !PictureFits(picture))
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
