#pragma once

#include "objects/PriBase.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QRect>
#include <QString>

#include <memory>
#include <vector>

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
    // picture, one that cannot be decoded or one PictureFits refuses; then `error`, when
    // given, holds the reason (empty for an extension we do not read), for the add tool to
    // report.
    bool LoadImageFile(const QString& fileName, QString* error = nullptr);

    // The fitted picture (x, y, width, height) inside box (left, top, right, bottom), by
    // Stretch, Proportional and center. It may overhang the box.
    QRect CalcImageRect(const TRect& box) const;
    // DisplayBmp := BltBmp stretched (nearest pixel, so the key colour survives) to the
    // fitted size inside the bounds.
    void UpdateDisplayBmp();
    // Runs the stored adjustments over BaseBmp again, as after a template has opened:
    // BltBmp becomes the result, or stays the unadjusted picture when the stored trim
    // frame no longer fits; DisplayBmp is rendered either way.
    void ReapplyEffects();

    // The longest side an image object's picture may have. Printing stretches the picture
    // through a large bitmap, whose rows are limited; the user may turn it a quarter and
    // any colour shift makes it 24 bits, so both sides must fit a 24-bit row.
    static constexpr int kMaxPictureSide = 21758;
    // Whether `picture` can be an image object's picture: not null and neither side longer
    // than kMaxPictureSide. A picture that fails is refused where it is loaded (file,
    // template, clipboard), never accepted and then shown or printed without the user's
    // adjustments; `error`, when given, says why.
    static bool PictureFits(const QImage& picture, QString* error = nullptr);

    // --- picture codecs shared with the template file ---
    // Decodes `bytes` as `type`. A null image for undecodable data, an unknown type, or a
    // picture claiming more pixels than its bytes could describe.
    static QImage DecodePicture(TImageType type, QByteArrayView bytes, QString* error = nullptr);
    // Appends `picture` encoded as `type` (JPEG at the encoder's default quality, GIF
    // reduced to at most 256 colours). False, with `out` as it was, on failure or for an
    // unknown type.
    static bool EncodePicture(TImageType type, const QImage& picture, QByteArray& out);

    // --- operation added after the base's ---
    // Draws BltBmp into f (x, y, width, height). Layout and browse draw DisplayBmp unscaled;
    // the other modes stretch BltBmp without smoothing, never outside clip's right and
    // bottom, and in preview and print never outside its left and top either. With
    // TransParent, pixels of exactly Color leave the canvas untouched. `direct` changes
    // nothing for pictures.
    virtual void DrawImage(QPainter& canvas, const QRect& f, bool direct, TBltMode mode, const TRect& clip);

    void DrawObject(TBltMode mode, QPainter& canvas) override;
    void PrintObject(QPainter& canvas, const QRect& r, const QRect& cell, const TRect& margins, QPoint origin,
                     bool singleLabel) override;
    // The picture fitted into r, as DrawImage prints it with the clip (0, 0, imageSize):
    // the same pixels, the same keyed-out ones, alpha dropped as in print, but drawn
    // straight from BltBmp without a banded copy of it.
    void DrawToBitmap(QPainter& canvas, const QRect& r, QPoint imageSize, QPoint pageSize) override;
    // The base operation, then DisplayBmp again and the trim points zeroed (the stored
    // frame belongs to the old shape).
    void MoveBy(QPoint delta) override;
    void SizeBy(QPoint delta) override;
    void ApplyDrag(QPoint pageSize, QPoint viewSize) override;

    // Base copy; unless geometryOnly the options, both pictures, the adjustments, the path
    // (only below 1024 characters) and ImageType.
    void AssignObject(const TPriBase& source, bool geometryOnly) override;
    // False when the record ends early, ImageType is not 0..3, or the picture cannot be
    // decoded, is empty or is refused by PictureFits.
    bool LoadFromStream(TStreamReader& stream, int version) override;
    // False when the picture cannot be encoded (no picture, unknown ImageType).
    bool SaveToStream(TStreamWriter& stream, int version) const override;

private:
    void AfterGeometryChange();

    QString mImagePath;
};

// Re-applies the stored adjustments of every image object among `objects` and inside their
// groups, skipping those deleted for undo. The document calls it once a template has opened
// and the objects have their layout bounds.
void ReapplyImageEffects(const std::vector<std::unique_ptr<TPriBase>>& objects);
