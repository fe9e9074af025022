/*
 * Pads the picture with a white margin, turns it into a tightly packed 8-bit grey buffer and hands
 * it to a zbar scanner set up for either QR alone or the four linear kinds. It then copies each
 * found symbol's type name and data out, and frees the image and scanner before returning.
 */
#include "ZbarReader.h"

#include <zbar.h>

#include <cstring>

using namespace zbar;

std::vector<TDecodedSymbol> ZbarRead(const QImage& image, TZbarLook what, int border) {
    std::vector<TDecodedSymbol> found;
    // A null picture gives an empty list without creating any zbar objects.
    if (image.isNull())
        return found;
    QImage grey(image.width() + 2 * border, image.height() + 2 * border, QImage::Format_Grayscale8);
    grey.fill(255);
    const QImage src = image.convertToFormat(QImage::Format_Grayscale8);
    for (int y = 0; y < src.height(); ++y)
        std::memcpy(grey.scanLine(y + border) + border, src.constScanLine(y), static_cast<size_t>(src.width()));

    // QImage pads each scan line to a multiple of four bytes, while Y800 expects rows exactly
    // width bytes apart: a 121-pixel-wide canvas has 124-byte lines, so rows are copied one by
    // one.
    std::vector<unsigned char> pixels(static_cast<size_t>(grey.width()) * static_cast<size_t>(grey.height()));
    for (int y = 0; y < grey.height(); ++y)
        std::memcpy(pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(grey.width()), grey.constScanLine(y),
                    static_cast<size_t>(grey.width()));

    zbar_image_scanner_t* scanner = zbar_image_scanner_create();
    // Only the symbologies asked for: with the short linear kinds enabled, zbar finds
    // stray "barcodes" inside QR symbols and then misses the QR symbol itself.
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    if (what == TZbarLook::QR) {
        zbar_image_scanner_set_config(scanner, ZBAR_QRCODE, ZBAR_CFG_ENABLE, 1);
        // QR data as bytes, so Shift-JIS comes back exactly as it went in.
        zbar_image_scanner_set_config(scanner, ZBAR_QRCODE, ZBAR_CFG_BINARY, 1);
    } else {
        for (zbar_symbol_type_t type : {ZBAR_EAN13, ZBAR_EAN8, ZBAR_I25, ZBAR_CODABAR})
            zbar_image_scanner_set_config(scanner, type, ZBAR_CFG_ENABLE, 1);
        // Short ITF and NW-7 symbols are valid here.
        zbar_image_scanner_set_config(scanner, ZBAR_I25, ZBAR_CFG_MIN_LEN, 2);
        zbar_image_scanner_set_config(scanner, ZBAR_CODABAR, ZBAR_CFG_MIN_LEN, 1);
    }

    zbar_image_t* zimage = zbar_image_create();
    zbar_image_set_format(zimage, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(zimage, static_cast<unsigned>(grey.width()), static_cast<unsigned>(grey.height()));
    // No cleanup handler is given, so the vector keeps owning the bytes; it lives until the
    // function returns, which is after the scan.
    zbar_image_set_data(zimage, pixels.data(), pixels.size(), nullptr);
    // The result counts the symbols found, so zero or an error skips collecting.
    if (zbar_scan_image(scanner, zimage) > 0) {
        for (const zbar_symbol_t* s = zbar_image_first_symbol(zimage); s; s = zbar_symbol_next(s))
            found.push_back({QString::fromLatin1(zbar_get_symbol_name(zbar_symbol_get_type(s))),
                             QByteArray(zbar_symbol_get_data(s), static_cast<qsizetype>(zbar_symbol_get_data_length(s)))});
    }
    zbar_image_destroy(zimage);
    zbar_image_scanner_destroy(scanner);
    return found;
}
