// Feeds arbitrary bytes to the BMP reader. Damaged data must end in the reader's own
// errors, never a crash or an allocation beyond what the bytes can fill; what loads must
// survive being written and read back unchanged, turned and turned into a region.
#include "imaging/BigBitmap.h"
#include "imaging/BitmapUtils.h"
#include "imaging/DIBUtils.h"
#include "imaging/RegionUtils.h"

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

    const TBigBitmap turned = RotateBitmap(picture, static_cast<int>(size % 3));
    TRegion region;
    if (!picture.Palette().isEmpty() || picture.PixelBits() == 24)
        region.MakeRgnFromBitmap(turned, 0x000000);
    return 0;
}
