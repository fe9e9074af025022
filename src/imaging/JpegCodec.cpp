#include "imaging/JpegCodec.h"

#include "imaging/PictureBudget.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

namespace {

constexpr int kMaxSide = 65500; // the largest picture side JPEG can carry

// libjpeg reports fatal errors by calling error_exit, which must not return. We jump back
// into the routine that started the work; the routines that set the jump point keep no
// C++ objects of their own, so nothing is skipped on the way out.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void errorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

void emitMessage(j_common_ptr cinfo, int level) {
    if (level >= 0)
        return; // trace messages
    // The library would fill a picture that stops early, or whose scan breaks off at a
    // marker, with grey and call it a success; for us that is a damaged picture, and
    // stopping at once spares filling the rest of a forged size.
    if (cinfo->err->msg_code == JWRN_JPEG_EOF || cinfo->err->msg_code == JWRN_HIT_MARKER)
        errorExit(cinfo);
    cinfo->err->num_warnings++;
}

void setupErrors(ErrorManager& err) {
    jpeg_std_error(&err.pub);
    err.pub.error_exit = errorExit;
    err.pub.emit_message = emitMessage;
    err.message[0] = '\0';
}

void cmykToRgb32(const JSAMPLE* in, uchar* out, JDIMENSION width, bool adobe) {
    auto* px = reinterpret_cast<quint32*>(out);
    for (JDIMENSION x = 0; x < width; ++x, in += 4) {
        int c = in[0], m = in[1], y = in[2], k = in[3];
        // Adobe writers store the inks inverted.
        if (!adobe) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        px[x] = qRgb(c * k / 255, m * k / 255, y * k / 255);
    }
}

// What the compressed data can carry. Pixels only come from the entropy-coded data that
// follows the first scan header; comments and other segments before it carry none. With
// Huffman coding every 8 x 8 block of every component costs at least one bit in a
// progressive file (its DC code) and two in a sequential one (its DC code and at least one
// AC code), MCU padding only adding blocks. Arithmetic coding has no such floor; there the
// coarse per-byte rule holds.
bool scanCanCarry(const jpeg_decompress_struct& cinfo, qint64 scanBytes) {
    if (cinfo.arith_code)
        return qint64(cinfo.image_width) * cinfo.image_height <= TJpegCodec::MaxPixelsFor(scanBytes);
    qint64 blocks = 0;
    for (int c = 0; c < cinfo.num_components; ++c)
        blocks += qint64(cinfo.comp_info[c].width_in_blocks) * cinfo.comp_info[c].height_in_blocks;
    const qint64 bitsPerBlock = cinfo.progressive_mode ? 1 : 2;
    return blocks * bitsPerBlock <= scanBytes * 8;
}

bool decodeInto(const unsigned char* data, unsigned long size, qint64 maxPixels, QImage& out, char* message,
                QSize box = QSize()) {
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    setupErrors(err);
    cinfo.err = &err.pub;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        std::memcpy(message, err.message, sizeof err.message);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, size);
    jpeg_read_header(&cinfo, TRUE);
    const qint64 pixels = static_cast<qint64>(cinfo.image_width) * cinfo.image_height;
    // The source stands at the first scan's data now; everything from there on may be scan.
    const qint64 scanBytes = static_cast<qint64>(cinfo.src->bytes_in_buffer);
    if (pixels > maxPixels || !scanCanCarry(cinfo, scanBytes)) {
        jpeg_destroy_decompress(&cinfo);
        std::snprintf(message, JMSG_LENGTH_MAX, "picture of %ux%u pixels cannot come from %lld bytes of scan data",
                      cinfo.image_width, cinfo.image_height, static_cast<long long>(scanBytes));
        return false;
    }
    qint64 made = pixels;
    if (box.isValid() && (cinfo.image_width > unsigned(box.width()) || cinfo.image_height > unsigned(box.height()))) {
        // The smallest of the decoder's n/8 scales that still covers the picture fitted
        // into the box: a small copy is wanted, and the DCT gives it for a fraction of the work.
        const double f = std::min(double(box.width()) / cinfo.image_width, double(box.height()) / cinfo.image_height);
        const double fw = std::floor(cinfo.image_width * f), fh = std::floor(cinfo.image_height * f);
        unsigned n = 1;
        while (n < 8 && (std::ceil(cinfo.image_width * n / 8.0) < fw || std::ceil(cinfo.image_height * n / 8.0) < fh))
            ++n;
        cinfo.scale_num = n;
        cinfo.scale_denom = 8;
        made = qint64(std::ceil(cinfo.image_width * n / 8.0)) * qint64(std::ceil(cinfo.image_height * n / 8.0));
    }
    // The allowance pays for the pixels made, which for a reduced copy are far fewer than
    // the picture's own.
    if (!TPictureBudget::Take(made)) {
        jpeg_destroy_decompress(&cinfo);
        std::snprintf(message, JMSG_LENGTH_MAX,
                      "picture of %ux%u pixels is more than the %lld pixels left of the document's limit",
                      cinfo.image_width, cinfo.image_height, static_cast<long long>(TPictureBudget::Remaining()));
        return false;
    }
    QImage::Format format = QImage::Format_RGB32;
    bool cmyk = false;
    if (cinfo.num_components == 1) {
        cinfo.out_color_space = JCS_GRAYSCALE;
        format = QImage::Format_Grayscale8;
    } else if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK) {
        cinfo.out_color_space = JCS_CMYK;
        cmyk = true;
    } else {
        // Qt keeps RGB32 as 0xffRRGGBB words, which on little-endian machines is B, G, R, X.
        cinfo.out_color_space = JCS_EXT_BGRX;
    }
    jpeg_start_decompress(&cinfo);
    out = QImage(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height), format);
    if (out.isNull()) {
        jpeg_destroy_decompress(&cinfo);
        std::snprintf(message, JMSG_LENGTH_MAX, "no memory for a picture of %ux%u pixels", cinfo.output_width,
                      cinfo.output_height);
        return false;
    }
    JSAMPARRAY cmykRow = nullptr;
    if (cmyk)
        cmykRow = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                             cinfo.output_width * 4, 1);
    while (cinfo.output_scanline < cinfo.output_height) {
        const JDIMENSION line = cinfo.output_scanline;
        JSAMPROW row = cmyk ? cmykRow[0] : out.scanLine(static_cast<int>(line));
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1)
            break;
        if (cmyk)
            cmykToRgb32(row, out.scanLine(static_cast<int>(line)), cinfo.output_width, cinfo.saw_Adobe_marker);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

// Writes straight into the caller's byte array, growing it as the encoder asks, so the
// compressed picture is never copied.
struct Destination {
    jpeg_destination_mgr pub;
    QByteArray* out;
};

constexpr qsizetype kChunk = 64 * 1024;

void initDestination(j_compress_ptr cinfo) {
    auto* d = reinterpret_cast<Destination*>(cinfo->dest);
    const qsizetype used = d->out->size();
    d->out->resize(used + kChunk);
    d->pub.next_output_byte = reinterpret_cast<JOCTET*>(d->out->data()) + used;
    d->pub.free_in_buffer = kChunk;
}

boolean emptyOutputBuffer(j_compress_ptr cinfo) {
    // Called only when the whole buffer is full.
    auto* d = reinterpret_cast<Destination*>(cinfo->dest);
    const qsizetype used = d->out->size();
    const qsizetype grow = std::max(kChunk, used / 2);
    d->out->resize(used + grow);
    d->pub.next_output_byte = reinterpret_cast<JOCTET*>(d->out->data()) + used;
    d->pub.free_in_buffer = static_cast<size_t>(grow);
    return TRUE;
}

void termDestination(j_compress_ptr cinfo) {
    auto* d = reinterpret_cast<Destination*>(cinfo->dest);
    d->out->resize(d->out->size() - static_cast<qsizetype>(d->pub.free_in_buffer));
    d->pub.free_in_buffer = 0;
}

bool encodeInto(const QImage& image, QByteArray& out, int quality, char* message) {
    jpeg_compress_struct cinfo;
    ErrorManager err;
    Destination dest;
    setupErrors(err);
    cinfo.err = &err.pub;
    const qsizetype start = out.size();
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        out.resize(start);
        std::memcpy(message, err.message, sizeof err.message);
        return false;
    }
    jpeg_create_compress(&cinfo);
    dest.pub.init_destination = initDestination;
    dest.pub.empty_output_buffer = emptyOutputBuffer;
    dest.pub.term_destination = termDestination;
    dest.out = &out;
    cinfo.dest = &dest.pub;
    cinfo.image_width = static_cast<JDIMENSION>(image.width());
    cinfo.image_height = static_cast<JDIMENSION>(image.height());
    const bool grey = image.format() == QImage::Format_Grayscale8;
    cinfo.input_components = grey ? 1 : 4;
    cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_BGRX;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    constexpr int kRows = 16;
    JSAMPROW rows[kRows];
    while (cinfo.next_scanline < cinfo.image_height) {
        int n = 0;
        for (; n < kRows && cinfo.next_scanline + static_cast<JDIMENSION>(n) < cinfo.image_height; ++n)
            rows[n] = const_cast<JSAMPROW>(image.constScanLine(static_cast<int>(cinfo.next_scanline) + n));
        jpeg_write_scanlines(&cinfo, rows, static_cast<JDIMENSION>(n));
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

} // namespace

QImage TJpegCodec::Decode(const char* data, qsizetype size, QString* error) {
    return DecodeForBox(data, size, QSize(), error);
}

QImage TJpegCodec::DecodeForBox(const char* data, qsizetype size, QSize box, QString* error) {
    QImage image;
    char message[JMSG_LENGTH_MAX] = {};
    if (!data || size <= 0) {
        if (error)
            *error = QStringLiteral("empty JPEG data");
        return image;
    }
    if (!decodeInto(reinterpret_cast<const unsigned char*>(data), static_cast<unsigned long>(size),
                    MaxPixelsFor(size), image, message, box)) {
        if (error)
            *error = QString::fromLocal8Bit(message);
        return QImage();
    }
    return image;
}

bool TJpegCodec::EncodeAppend(const QImage& image, QByteArray& out, int quality) {
    if (image.isNull() || image.width() > kMaxSide || image.height() > kMaxSide)
        return false;
    QImage source = image;
    switch (image.format()) {
    case QImage::Format_Grayscale8:
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
        break; // the encoder reads these words as they are and ignores alpha
    default:
        source = image.convertToFormat(QImage::Format_RGB32);
        break;
    }
    char message[JMSG_LENGTH_MAX] = {};
    return encodeInto(source, out, std::clamp(quality, 1, 100), message);
}

QByteArray TJpegCodec::Encode(const QImage& image, int quality) {
    QByteArray out;
    if (!EncodeAppend(image, out, quality))
        return {};
    return out;
}
