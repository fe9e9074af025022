#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>
#include <stdexcept>
#include <vector>

// Error correction level of a QR Code symbol, stored as 0..3.
enum TErrorMode { emL, emM, emQ, emH };

// Raised by IntToBitString for a width it cannot write.
class EConvertError : public std::runtime_error {
public:
    explicit EConvertError(const QString& message);
    QString message() const { return QString::fromUtf8(what()); }
};

// `value`'s lowest `width` bits as a text of '0' and '1', most significant first. Widths
// outside 2..32 raise EConvertError("第二パラメータが範囲外です。").
QString IntToBitString(std::int64_t value, int width);

// Encodes a text as a QR Code Model 2 symbol (versions 1-40, levels L, M, Q, H) in one
// mode chosen from its content, and draws the symbol. One encoder makes one symbol at a
// time; Encode replaces whatever an earlier call made.
class TPriQRCode {
public:
    // Result codes of Encode.
    enum { qrEncoded = 0, qrEmpty = 1, qrNoMode = 2, qrTooLong = 3, qrFailed = 5 };
    // Modes, one per symbol.
    enum { qmNumeric = 0, qmAlphanumeric = 1, qmByte = 2, qmKanji = 3 };

    // `data` is code page 932 (Shift-JIS) text. The version is the smallest whose
    // capacity for the mode and level exceeds the character count, raised to
    // `requestedVersion` (0 or less: no minimum; above 40: qrFailed). Never throws.
    int Encode(const QByteArray& data, int requestedVersion, int moduleSize, TErrorMode level);
    // The same for a text held in memory; it is converted to code page 932 first.
    int Encode(const QString& data, int requestedVersion, int moduleSize, TErrorMode level);

    // The symbol of the last successful Encode: (N + 8) x moduleSize pixels square,
    // modules black on white, four light modules of quiet zone on every side. The caller
    // owns the result; it is null when nothing is encoded or the size cannot be drawn.
    QImage MakeBitmap() const;

    // What the last successful Encode chose and made.
    int Mode() const { return mMode; }
    int Version() const { return mVersion; }
    TErrorMode Level() const { return mLevel; }
    int ModuleSize() const { return mModuleSize; }
    int Mask() const { return mMask; }
    // Modules per side (17 + 4 x version), 0 when nothing is encoded.
    int Size() const { return mVersion ? 17 + 4 * mVersion : 0; }
    // N x N modules, row after row: 0 dark, 1 light.
    const std::vector<std::uint8_t>& Matrix() const { return mMatrix; }
    // Data codewords followed by error correction codewords, interleaved as placed.
    const std::vector<std::uint8_t>& Codewords() const { return mCodewords; }

private:
    void clear();
    void chooseMode(const QByteArray& data);
    int chooseVersion(int requestedVersion);
    void buildDataStream(const QByteArray& data);
    void addErrorCorrection();
    void buildMatrix();

    int mMode = -1;
    int mCount = 0;
    int mVersion = 0;
    TErrorMode mLevel = emM;
    int mModuleSize = 0;
    int mMask = -1;
    std::vector<std::uint8_t> mData;
    std::vector<std::uint8_t> mCodewords;
    std::vector<std::uint8_t> mMatrix;
};
