#pragma once

#include <QImage>
#include <QString>

#include <cstdint>
#include <string>

// Turns a text into a one-dimensional barcode: EAN-8 (JAN short), EAN-13 (JAN standard),
// Interleaved 2 of 5 or NW-7 (Codabar), with an optional check character and optional
// human-readable text. Set the fields, then ask for the modules or the picture.
class TPriBarcode {
public:
    enum { bkEan8 = 0, bkEan13 = 1, bkItf = 2, bkNw7 = 3 };

    void SetData(const QString& value) { mData = value; }
    void SetKind(std::uint8_t value) { mKind = value; }
    void SetCheckDigit(bool value) { mCheckDigit = value; }
    void SetShowText(bool value) { mShowText = value; }
    void SetDpi(std::int32_t value) { mDpi = value; }

    const QString& Data() const { return mData; }
    std::uint8_t Kind() const { return mKind; }
    bool CheckDigit() const { return mCheckDigit; }
    bool ShowText() const { return mShowText; }
    std::int32_t Dpi() const { return mDpi; }

    // The text that is encoded and shown (the data with its check character when
    // CheckDigit) and its module string, one character a module: '0' space, '1' bar,
    // '2' guard bar, '3' space and '4' bar under which the next character of the text is
    // written. False, with both outputs left undefined, when the data does not fit the kind.
    bool MakeModules(QString& text, std::string& modules) const;

    // The barcode at Dpi dots per inch, black on white; owned by the caller. Null when the
    // data does not fit the kind or drawing fails.
    QImage MakeBitmap() const;

    // The modulus 10 check digit of a digit string (weights 3, 1, 3, ... from the right),
    // or -1 when the text holds a non-digit.
    static int Modulus10(const QString& digits);
    // The modulus 16 check character of an NW-7 text (start and stop characters
    // included), or a null character when the text holds a character outside the set.
    static QChar Modulus16(const QString& text);

private:
    QString mData;
    std::uint8_t mKind = 0;
    bool mCheckDigit = false;
    bool mShowText = true;
    std::int32_t mDpi = 0;
};
