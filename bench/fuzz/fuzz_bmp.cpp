// Feeds arbitrary bytes to the BMP reader. Damaged data must end in the reader's own
// errors, never a crash or an allocation beyond what the bytes can fill; what loads must
// survive being written and read back unchanged; what an image object takes must survive
// being turned, shifted and made ready for print, and turned into a region.
#include "imaging/BigBitmap.h"
#include "imaging/BitmapUtils.h"
#include "imaging/DIBUtils.h"
#include "imaging/ImageEffect.h"
#include "imaging/RegionUtils.h"
#include "objects/PriImage.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    TBigBitmap picture;
    try {
        picture.LoadFromStream(data, static_cast<qint64>(size));
    } catch (const EDIBUtilsError&) {
        return 0;
    } catch (const EBigBitmapError&) {
        return 0;
    }
    if (picture.Empty() || qint64(picture.Width()) * picture.Height() > 4'000'000)
        return 0;

    const QByteArray saved = picture.SaveToBytes();
    TBigBitmap again;
    again.LoadFromStream(saved); // our own output must always read back
    if (again.Width() != picture.Width() || again.Height() != picture.Height() ||
        again.PixelFormat() != picture.PixelFormat() || again.SaveToBytes() != saved)
        std::abort();

    // A picture is only ever turned once an image object has taken it, and the object takes
    // only what it can turn and print: whatever it takes must turn both as an ordinary
    // picture (the adjustments) and as a large bitmap in its own format, and go into the
    // large bitmap printing uses after any colour shift (24 bits).
    const int kind = static_cast<int>(size % 3);
    const QImage image = TPriImage::DecodePicture(
        imBmp, QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (!TPriImage::PictureFits(image))
        return 0;
    TEffectValues values;
    values.TurnNum = 90 * (kind + 1);
    values.RedValue = 1;
    TBigBitmap printed;
    printed.Assign(PreparePicture(image, values, true)); // throws, and so fails, if it cannot
    const TBigBitmap turned = RotateBitmap(picture, kind);
    TRegion region;
    if (!picture.Palette().isEmpty() || picture.PixelBits() == 24)
        region.MakeRgnFromBitmap(turned, 0x000000);
    return 0;
}
