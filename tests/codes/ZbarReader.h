#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <vector>

// Reads symbols from a picture with zbar, the judge of everything the encoders draw.
struct TDecodedSymbol {
    QString type;    // zbar's name: "EAN-13", "EAN-8", "I2/5", "Codabar", "QR-Code"
    QByteArray data; // QR data as its raw bytes, everything else as zbar gives it
};

enum class TZbarLook { QR, Linear };

// Looks for QR symbols or for EAN-13, EAN-8, ITF and NW-7 symbols. `border` white pixels are added around the picture first (a printed label has paper
// around the symbol).
std::vector<TDecodedSymbol> ZbarRead(const QImage& image, TZbarLook what, int border = 0);
