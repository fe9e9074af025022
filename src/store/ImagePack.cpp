#include "store/ImagePack.h"

#include "io/FileRead.h"
#include "io/PriStream.h"
#include "io/SafeWrite.h"


TImagePack::Result TImagePack::Load(const QString& path) {
    mImages.clear();
    QByteArray all;
    const io::TReadResult read = io::ReadRegularFile(path, all, limits::kImagePackBytes);
    if (read.Result == io::TReadResult::rkMissing)
        return Result::Missing;
    if (!read.Ok())
        return Result::Damaged;
    TStreamReader in(all);
    try {
        const std::int32_t n = in.readInt32();
        // Each entry needs at least its 8-byte length, so a count the file cannot hold is damage.
        if (n < 0 || n > in.remaining() / 8)
            return Result::Damaged;
        mImages.assign(static_cast<size_t>(n), QImage());
        for (std::int32_t i = 0; i < n; ++i) {
            const QByteArray jpeg = in.readBlob64();
            QImage img;
            if (!img.loadFromData(jpeg, "JPEG"))
                return Result::Damaged;
            // A picture drawn for high-density screens says so by its resolution (192 dpi
            // for twice the pixels); it keeps its logical size on every screen.
            const int dpi = qRound(img.dotsPerMeterX() * 0.0254);
            if (dpi >= 144)
                img.setDevicePixelRatio(qBound(1, qRound(dpi / 96.0), 4));
            mImages[static_cast<size_t>(i)] = img;
        }
    } catch (const EStreamError&) {
        return Result::Damaged;
    }
    return Result::Ok;
}

bool TImagePack::Write(const QString& path, const std::vector<QByteArray>& jpegs) {
    QByteArray bytes;
    TStreamWriter out(bytes);
    out.writeInt32(static_cast<std::int32_t>(jpegs.size()));
    for (const QByteArray& j : jpegs)
        out.writeBlob64(j);
    return io::WriteFileAtomically(path, bytes).Ok;
}

QImage TImagePack::Image(int index) const {
    if (index < 0 || index >= Count())
        return {};
    return mImages[static_cast<size_t>(index)];
}
