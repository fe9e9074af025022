#pragma once

#include <QImage>
#include <QString>

#include <vector>

// The interface picture pack: Int32 count, then per picture an Int64 length and that many
// bytes of one JPEG file. Index i is the picture of every control whose Tag is i.
class TImagePack {
public:
    enum class Result { Ok, Missing, Damaged };

    // Missing: no file (nothing loaded). Damaged: a short file, a length running past the
    // data or a picture that does not decode; the pictures read before it stay loaded.
    Result Load(const QString& path);
    // Writes a pack from JPEG files' bytes; false when the file cannot be written.
    static bool Write(const QString& path, const std::vector<QByteArray>& jpegs);

    int Count() const { return static_cast<int>(mImages.size()); }
    // A null image for an index the pack does not have, so a short pack shows blanks. A
    // picture stored at 144 dpi or more has the device pixel ratio its resolution gives
    // (192 dpi: 2), so its logical size is what a 96 dpi picture of the same look has.
    QImage Image(int index) const;

private:
    std::vector<QImage> mImages;
};
