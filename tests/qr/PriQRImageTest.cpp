/*
 * Checks the QR-code picture object. A stored record whose settings are out of range still loads,
 * with other values put in their place, and still makes a symbol. The symbol is fitted as a
 * centred square, and empty text leaves the earlier symbol alone. Drawn or printed symbols scan
 * back to the CP932 bytes of their text, so the checks compare bytes read by zbar rather than
 * pictures.
 */
#include "objects/PriQRImage.h"
#include "io/Cp932.h"
#include "io/PriStream.h"

#include <QImage>
#include <QPainter>

#include <zbar.h>

#include <gtest/gtest.h>

namespace {

// Returns the bytes of the first QR symbol found, or an empty array when none is found. Rows are
// copied one at a time because a QImage row can be padded past its width, while zbar's Y800 buffer
// must be packed tightly.
QByteArray decode(const QImage& picture) {
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    std::vector<unsigned char> pixels;
    for (int y = 0; y < grey.height(); ++y)
        pixels.insert(pixels.end(), grey.constScanLine(y), grey.constScanLine(y) + grey.width());
    zbar::ImageScanner scanner;
    scanner.set_config(zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
    scanner.set_config(zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
    // Binary mode hands back the symbol's bytes unconverted, so they can be compared directly with
    // the CP932 encoding of the text.
    scanner.set_config(zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_BINARY, 1);
    zbar::Image image(grey.width(), grey.height(), "Y800", pixels.data(), pixels.size());
    if (scanner.scan(image) <= 0)
        return {};
    const std::string data = image.symbol_begin()->get_data();
    return QByteArray(data.data(), static_cast<qsizetype>(data.size()));
}

// Builds a stored record of seven fixed integers, the text, and then the five settings, so each
// test can choose every stored setting.
QByteArray record(const QString& data, int mode, int carrier, int level, int version, int dpi) {
    QByteArray b;
    TStreamWriter w(b);
    for (int v : {0, 0, 500, 500, 1, 0, 1})
        w.writeInt32(v);
    w.writeStr32(data);
    for (int v : {mode, carrier, level, version, dpi})
        w.writeInt32(v);
    return b;
}

TEST(PriQRImage, StoredSettingsOutOfRangeAreReplacedAndTheSymbolIsMade) {
    const QString text = QStringLiteral("ソルベラ①");
    // Every one of the stored settings 9, 7, 5, 41 and 11 is out of range, and the load must still
    // succeed with each one replaced.
    const QByteArray rec = record(text, 9, 7, 5, 41, 11);
    TStreamReader r(rec);
    TPriQRImage qr;
    ASSERT_TRUE(qr.LoadFromStream(r, 11));
    EXPECT_EQ(qr.Mode, smText);
    EXPECT_EQ(qr.Carrier, caDocomo);
    EXPECT_EQ(qr.ErrorMode, emM);
    EXPECT_EQ(qr.Version, 0);
    EXPECT_EQ(qr.DPI, 3);
    ASSERT_FALSE(qr.SymbolBmp.isNull());
    EXPECT_EQ(decode(qr.SymbolBmp), cp932::encode(text));
}

TEST(PriQRImage, SymbolIsFittedSquareAndCentred) {
    TPriQRImage qr;
    qr.Data = QStringLiteral("HELLO");
    qr.MakeSymbol();
    ASSERT_FALSE(qr.SymbolBmp.isNull());
    // The braced values act as left, top, right and bottom edges. The first box is 100 wide and 50
    // tall, so the square is 50 and sits at x = 10 + (100 − 50) / 2 = 35.
    EXPECT_EQ(qr.FitSymbol({10, 20, 110, 70}), QRect(35, 20, 50, 50));
    EXPECT_EQ(qr.FitSymbol({0, 0, 40, 100}), QRect(0, 30, 40, 40));
    TPriQRImage empty;
    // With no symbol made, the whole box comes back unchanged.
    EXPECT_EQ(empty.FitSymbol({0, 0, 40, 100}), QRect(0, 0, 40, 100));
}

TEST(PriQRImage, RejectedTextKeepsThePreviousSymbolAndCopiesHaveNone) {
    TPriQRImage qr;
    qr.Data = QStringLiteral("1234");
    qr.MakeSymbol();
    const QImage before = qr.SymbolBmp;
    qr.Data.clear();
    qr.MakeSymbol();
    EXPECT_EQ(qr.SymbolBmp, before);
    TPriQRImage copy;
    copy.AssignObject(qr, false);
    EXPECT_TRUE(copy.SymbolBmp.isNull());
}

TEST(PriQRImage, DrawnAndPrintedSymbolsDecode) {
    TPriQRImage qr;
    qr.Data = QStringLiteral("https://example.jp/住所?id=42");
    qr.ErrorMode = emH;
    qr.MakeSymbol();
    qr.SetBounds(10, 10, 120, 90);
    QImage screen(160, 120, QImage::Format_RGB32);
    screen.fill(Qt::white);
    QPainter p(&screen);
    qr.DrawObject(bmLayout, p);
    p.end();
    EXPECT_EQ(decode(screen), cp932::encode(qr.Data));

    QImage printed(1200, 1000, QImage::Format_RGB32);
    printed.fill(Qt::white);
    QPainter pp(&printed);
    qr.PrintObject(pp, QRect(100, 100, 800, 600), QRect(0, 0, 1200, 1000), {}, {}, true);
    pp.end();
    EXPECT_EQ(decode(printed), cp932::encode(qr.Data));
    // The fitted square sits centred in the wider rectangle.
    EXPECT_EQ(printed.pixel(150, 500), qRgb(255, 255, 255));
}

} // namespace
