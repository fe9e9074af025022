#pragma once

#include <QStringList>

class TPriBarcode;

// The symbol commands of sorvela-tool, over Qt Core alone: arguments, encoding, the
// picture as one-bit rows and its PNG file. Both the small start (which runs them in a
// process that loads no graphics library) and the full tool run these, so the two give
// the same files, messages and statuses.

// sorvela-tool qr --data TEXT [--version 0-40] [--level L|M|Q|H] [--module PIXELS] -o OUT.png
int RunQrCommand(const QStringList& args);

// Writes a barcode picture that shows its characters; only the full tool, which has fonts,
// can. Returns the exit status.
using TBarcodeWithText = int (*)(const TPriBarcode& barcode, const QString& out);

// sorvela-tool barcode --kind 0-3|ean8|ean13|itf|nw7 --data D [--check] [--text] -o OUT.png.
// With --text the picture is left to `withText`.
int RunBarcodeCommand(const QStringList& args, TBarcodeWithText withText);

// Whether the arguments of `barcode` ask for the characters to be drawn.
bool BarcodeWantsText(const QStringList& args);

extern const char* const kQrUsage;
extern const char* const kBarcodeUsage;
