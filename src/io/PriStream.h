#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <stdexcept>

// Colours are kept as the 32-bit values the files hold: 0x00BBGGRR for plain colours,
// negative values (0xFF0000nn) for the system colours.
using TColor = std::int32_t;

// Font styles as a set; only bold and italic survive a record (FontStyle32).
enum TFontStyle : std::uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = std::uint8_t;

// Raised by TStreamReader when the data ends early or a length field cannot be true.
class EStreamError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the little-endian record primitives from a block of bytes it does not own.
// Every length is checked against what is left before anything is allocated, so a
// damaged length field fails instead of reserving memory the data cannot fill.
class TStreamReader {
public:
    TStreamReader(const char* data, qsizetype size) : mData(data), mSize(size) {}
    explicit TStreamReader(const QByteArray& bytes) : TStreamReader(bytes.constData(), bytes.size()) {}

    qsizetype position() const { return mPos; }
    const char* data() const { return mData; }
    qsizetype size() const { return mSize; }
    qsizetype remaining() const { return mSize - mPos; }
    bool atEnd() const { return mPos >= mSize; }

    std::int32_t readInt32();
    std::int64_t readInt64();
    bool readFlag32();                 // low byte non-zero
    std::uint8_t readEnum32();         // low byte
    TColor readColor64();              // low 32 bits
    double readDouble64();
    QString readStr32();               // code page 932 text
    QByteArray readStr32Bytes();       // the raw bytes, for records that keep them
    QByteArray readBlob64();
    // The bytes of the next Blob64 without copying them; valid while the data is.
    QByteArrayView readBlob64View();
    // 0..3 give the four styles; any other value leaves `current` as it was.
    TFontStyles readFontStyle32(TFontStyles current);
    // Pen and Brush: Color64 then the style ordinal as Enum32.
    void readPen(TColor& color, std::uint8_t& style);
    void readBrush(TColor& color, std::uint8_t& style) { readPen(color, style); }

    // A view of the next `n` bytes, advancing past them.
    const char* take(qsizetype n);
    void skip(qsizetype n) { take(n); }

private:
    const char* mData;
    qsizetype mSize;
    qsizetype mPos = 0;
};

// Appends the same primitives to a growing byte array.
class TStreamWriter {
public:
    explicit TStreamWriter(QByteArray& out) : mOut(out) {}

    QByteArray& bytes() { return mOut; }
    qsizetype position() const { return mOut.size(); }

    void writeInt32(std::int32_t v);
    void writeInt64(std::int64_t v);
    void writeFlag32(bool v) { writeInt32(v ? 1 : 0); }
    void writeEnum32(std::uint8_t v) { writeInt32(v); }
    void writeColor64(TColor v) { writeInt64(static_cast<std::int64_t>(v)); }
    void writeDouble64(double v);
    void writeStr32(const QString& text);
    void writeStr32Bytes(const QByteArray& bytes);
    void writeBlob64(const QByteArray& blob);
    // {} -> 0, {bold} -> 1, {italic} -> 2, anything else -> 3.
    void writeFontStyle32(TFontStyles style);
    void writePen(TColor color, std::uint8_t style);
    void writeBrush(TColor color, std::uint8_t style) { writePen(color, style); }
    void writeRaw(const char* data, qsizetype n) { mOut.append(data, n); }
    // Overwrites eight bytes written earlier at `pos`: the length of a block that is
    // written in place and measured afterwards.
    void patchInt64(qsizetype pos, std::int64_t v);

private:
    QByteArray& mOut;
};
