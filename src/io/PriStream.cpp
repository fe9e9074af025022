/*
 * Reads and writes the little-endian record primitives. TStreamReader advances a position over
 * bytes it borrows, and every read goes through take(), which throws EStreamError before reading
 * past the end. TStreamWriter appends to the caller's QByteArray. Text goes through code page 932
 * in both directions. patchInt64 lets a writer put down a placeholder length and overwrite it once
 * the block after it has been written.
 */
#include "io/PriStream.h"

#include "io/Cp932.h"

#include <cstring>

namespace {

template <typename T>
T readLE(const char* p) {
    T v{};
    // memcpy reads the value byte by byte, so an unaligned position is fine.
    std::memcpy(&v, p, sizeof v); // the program only runs on little-endian machines
    return v;
}

template <typename T>
void writeLE(QByteArray& out, T v) {
    char buf[sizeof v];
    std::memcpy(buf, &v, sizeof v);
    out.append(buf, sizeof v);
}

} // namespace

const char* TStreamReader::take(qsizetype n) {
    // A negative n is rejected as well, so a bad length can never move the position backwards.
    if (n < 0 || n > remaining())
        throw EStreamError("TStreamReader: read past the end of the data");
    const char* p = mData + mPos;
    mPos += n;
    return p;
}

std::int32_t TStreamReader::readInt32() { return readLE<std::int32_t>(take(4)); }
std::int64_t TStreamReader::readInt64() { return readLE<std::int64_t>(take(8)); }
// Only the low byte counts: a stored 0x100 reads as false.
bool TStreamReader::readFlag32() { return (readInt32() & 0xFF) != 0; }
std::uint8_t TStreamReader::readEnum32() { return static_cast<std::uint8_t>(readInt32() & 0xFF); }
// writeColor64 sign-extends the colour, so system colour 0xFF00000F is stored as
// 0xFFFFFFFFFF00000F; the low 32 bits give back the same negative TColor.
TColor TStreamReader::readColor64() { return static_cast<TColor>(static_cast<std::uint32_t>(readInt64() & 0xFFFFFFFF)); }
double TStreamReader::readDouble64() { return readLE<double>(take(8)); }

QByteArray TStreamReader::readStr32Bytes() {
    std::int32_t n = readInt32();
    // The length is checked before take() so that the error names the text; take() would reject it
    // too.
    if (n < 0 || n > remaining())
        throw EStreamError("TStreamReader: text length runs past the data");
    const char* p = take(n);
    return QByteArray(p, n);
}

QString TStreamReader::readStr32() {
    std::int32_t n = readInt32();
    if (n < 0 || n > remaining())
        throw EStreamError("TStreamReader: text length runs past the data");
    const char* p = take(n);
    return cp932::decode(p, n);
}

QByteArray TStreamReader::readBlob64() {
    std::int64_t n = readInt64();
    // The 64-bit length is checked against what is left before it is narrowed to qsizetype.
    if (n < 0 || n > remaining())
        throw EStreamError("TStreamReader: picture length runs past the data");
    const char* p = take(static_cast<qsizetype>(n));
    return QByteArray(p, static_cast<qsizetype>(n));
}

QByteArrayView TStreamReader::readBlob64View() {
    std::int64_t n = readInt64();
    if (n < 0 || n > remaining())
        throw EStreamError("TStreamReader: picture length runs past the data");
    // The view points into the reader's data, so it is only valid while that data is.
    const char* p = take(static_cast<qsizetype>(n));
    return QByteArrayView(p, static_cast<qsizetype>(n));
}

TFontStyles TStreamReader::readFontStyle32(TFontStyles current) {
    switch (readInt32()) {
    case 0: return 0;
    case 1: return fsBold;
    case 2: return fsItalic;
    case 3: return fsBold | fsItalic;
    default: return current;
    }
}

void TStreamReader::readPen(TColor& color, std::uint8_t& style) {
    color = readColor64();
    style = readEnum32();
}

void TStreamWriter::writeInt32(std::int32_t v) { writeLE(mOut, v); }
void TStreamWriter::writeInt64(std::int64_t v) { writeLE(mOut, v); }
void TStreamWriter::writeDouble64(double v) { writeLE(mOut, v); }

void TStreamWriter::patchInt64(qsizetype pos, std::int64_t v) {
    // The eight bytes must already have been written, which means the placeholder has to come
    // first.
    if (pos < 0 || pos + 8 > mOut.size())
        throw EStreamError("TStreamWriter: patch outside the written data");
    std::memcpy(mOut.data() + pos, &v, sizeof v);
}

void TStreamWriter::writeStr32Bytes(const QByteArray& bytes) {
    // The size is narrowed to 32 bits to match readStr32's length field.
    writeInt32(static_cast<std::int32_t>(bytes.size()));
    mOut.append(bytes);
}

void TStreamWriter::writeStr32(const QString& text) { writeStr32Bytes(cp932::encode(text)); }

void TStreamWriter::writeBlob64(const QByteArray& blob) {
    writeInt64(blob.size());
    mOut.append(blob);
}

void TStreamWriter::writeFontStyle32(TFontStyles style) {
    const TFontStyles s = style;
    // Underline and strike-out are lost: {bold, underline} = 5 writes 3 and reads back as bold and
    // italic.
    if (s == 0)
        writeInt32(0);
    else if (s == fsBold)
        writeInt32(1);
    else if (s == fsItalic)
        writeInt32(2);
    else
        writeInt32(3);
}

void TStreamWriter::writePen(TColor color, std::uint8_t style) {
    writeColor64(color);
    // Only the low seven bits of the style are kept, so 0x85 is written as 5.
    writeEnum32(static_cast<std::uint8_t>(style & 0x7F));
}
