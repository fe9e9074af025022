#pragma once

#include "objects/PriBase.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QString>

// How a picture is written into a template; stored as 0..3.
enum TImageType : std::uint8_t { imBmp, imJpg, imGif, imPng };

// A picture inside its bounds. BaseBmp is the picture as loaded; BltBmp the picture after
// the user's adjustments, which the document recomputes from BaseBmp and the stored
// parameters after a template is opened. Only BaseBmp is stored, encoded as ImageType says.
class TPriImage : public TPriBase {
public:
    TPriImage();

    QImage DisplayBmp; // BltBmp pre-scaled to the fitted size, for the layout
    QImage BaseBmp;
    QImage BltBmp;
    bool center = true;
    bool Proportional = true;
    bool Stretch = true;
    int TurnNum = 0; // clockwise degrees: 0, 90, 180, 270
    int RedNum = 0, GreenNum = 0, BlueNum = 0; // -100..100
    bool SideReverse = false;
    bool LongReverse = false;
    QPoint TrimOffset;
    QPoint TrimGrowth;
    TImageType ImageType = imBmp;

    const QString& ImagePath() const { return mImagePath; }
    // Stores the path; its extension (.BMP, .JPG/.JPEG, .GIF, .PNG, any case) sets ImageType,
    // any other extension leaves it.
    void SetImagePath(const QString& path);

    void ResetEffects();
    // Loads a picture file by its extension into both pictures (a .BMP keeps ImageType,
    // the others set it). False, with nothing changed, for another extension, an empty
    // picture or one that cannot be decoded.
    bool LoadImageFile(const QString& fileName);

    // --- picture codecs shared with the template file ---
    // Decodes `bytes` as `type`. A null image for undecodable data, an unknown type, or a
    // picture claiming more pixels than its bytes could describe.
    static QImage DecodePicture(TImageType type, QByteArrayView bytes, QString* error = nullptr);
    // Appends `picture` encoded as `type` (JPEG at the encoder's default quality, GIF
    // reduced to at most 256 colours). False, with `out` as it was, on failure or for an
    // unknown type.
    static bool EncodePicture(TImageType type, const QImage& picture, QByteArray& out);

    // Base copy; unless geometryOnly the options, both pictures, the adjustments, the path
    // (only below 1024 characters) and ImageType.
    void AssignObject(const TPriBase& source, bool geometryOnly) override;
    // False when the record ends early, ImageType is not 0..3, or the picture cannot be
    // decoded or is empty.
    bool LoadFromStream(TStreamReader& stream, int version) override;
    // False when the picture cannot be encoded (no picture, unknown ImageType).
    bool SaveToStream(TStreamWriter& stream, int version) const override;

private:
    QString mImagePath;
};
