#pragma once

#include "objects/FieldPlusStyle.h"
#include "objects/PriLabel.h"

#include <QImage>

#include <memory>
#include <stdexcept>
#include <vector>

class TPriImage;
struct TMergeValue;

enum TFieldState : std::uint8_t { fsText, fsImage, fsBarcode, fsTotal, fsRengeTotal, fsQRcode };
enum TFieldMode : std::uint8_t { fmStandAlone, fmSubMode, fmJetPrint };

// Raised by PrintObject when a barcode value names its kind with something that is no
// number: the recording that draws the field ends there.
class EFieldValueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A text label that stands for one field of the merge data. In the layout it shows the
// field's name (CategoryName); elsewhere the value typed in input mode (DirectString) or a
// merged value. In print the value can also be a picture file, a barcode or a QR code.
class TPriField : public TPriLabel {
public:
    TPriField();
    ~TPriField() override;

    int CategoryNum = 9999;
    QString FileName;
    TFieldPlusStyle FieldPStyle;
    TFieldState FieldState = fsText;
    TFieldMode FieldMode = fmSubMode;
    QString DirectString;

    const QString& CategoryName() const { return mCategoryName; }
    // Also becomes the shown text (without breaking it into lines again).
    void SetCategoryName(const QString& name);
    TBltMode Bltmode() const { return mBltmode; }

    // Copy of the glyphs kept around merge printing.
    std::vector<TBltPos> SavedGlyphs;
    bool SavedTextCut = false;

    // --- operation added after the label's ---
    // The merged value of one cell: page or record `number` of `count`. Text states show
    // the two counters ("現在レコード数", "対象レコード数") or the formatted value; the
    // picture states take `text` unchanged. The lines are rebuilt; the caller lays them out.
    virtual void SetMergeValue(const QString& text, int number, int count);

    // The canvas's mode changed: leaving the layout shows DirectString (text typed in input
    // mode is kept when coming from it), coming back keeps the shown text as DirectString
    // and shows the field's name again.
    void SetBltmode(TBltMode mode);
    // Around merge printing: keep the laid-out glyphs, bring them back with the text the
    // mode shows, and move them down for the rows of a portal (layout pixels).
    void SaveGlyphs();
    void RestoreGlyphs();
    void ShiftGlyphs(int dy);

    // One value of a merge (see merge/MergeValues.h) applied and laid out at `inch`: the
    // typed text in sample mode, else SetMergeValue; glyphs then move down by `shiftY`.
    void ApplyMerge(const TMergeValue& value, int inch, int shiftY = 0);

    // Whether the last PrintObject in a picture state was asked for a picture, barcode or
    // QR code and drew nothing (missing or refused file, wrong item count, value the
    // symbol cannot carry). An empty value asks for nothing and is no failure.
    bool SymbolMissing() const { return mSymbolMissing; }

    // The file a picture value names: the program folder + `name` first, then each of the
    // record files' folders + `name`, then `name` as it stands (an absolute path). Only a
    // regular file the user can read is taken (links followed), never a pipe, a device or a
    // folder. Empty when there is none. "\" counts as "/". The values come from the user's
    // own record files, not from the template, so any of the user's pictures may be named.
    static QString PicturePath(const QString& programFolder, const QStringList& recordFolders, const QString& name);

    // The folders of the record files the values come from; the print sets them.
    QStringList RecordFolders;

    // The picture a picture-state value prints (null when none can be made), as
    // PrintObject fits it into its rectangle. Exposed for tests and tools.
    QImage SymbolPicture(const QString& value);

    // In the layout, unless fmJetPrint, the field's extent as a 1-pixel black frame over
    // the label's fill.
    void FillBack(QPainter& canvas, const TRect& r, TBltMode mode) override;
    // By FieldState: the picture, barcode or QR code fitted into `r` as a new image object
    // fits a picture; the label's text for the others.
    void PrintObject(QPainter& canvas, const QRect& r, const QRect& cell, const TRect& margins, QPoint origin,
                     bool singleLabel) override;

    // Label copy, then unless geometryOnly the field settings; CategoryName and FileName only
    // below 1024 bytes, DirectString only below 30720 bytes.
    void AssignObject(const TPriBase& source, bool geometryOnly) override;
    // The label record carries DirectString in layout mode and the shown text otherwise.
    // After reading, DirectString is that text and the field shows CategoryName.
    bool LoadFromStream(TStreamReader& stream, int version) override;
    bool SaveToStream(TStreamWriter& stream, int version) const override;

    void SetEditorText(const QString& text) override;

private:
    QImage barcodePicture(const QString& value);
    QImage qrPicture(const QString& value);
    QImage filePicture(const QString& value);

    QString mCategoryName;
    TBltMode mBltmode = bmLayout;
    QByteArray mCategoryNameKept, mFileNameKept, mDirectKept;
    bool mSymbolMissing = false;
    // The last picture file read, so a run of records naming the same file reads it once.
    QString mPictureCachePath;
    QImage mPictureCache;
};

// Keeps the laid-out glyphs of every field among `objects` for the life of the guard
// (SaveGlyphs now, RestoreGlyphs when it ends, also by an exception), so a merge print
// leaves the document as it was.
class TMergeGlyphGuard {
public:
    explicit TMergeGlyphGuard(const std::vector<TPriBase*>& objects);
    ~TMergeGlyphGuard();
    TMergeGlyphGuard(const TMergeGlyphGuard&) = delete;
    TMergeGlyphGuard& operator=(const TMergeGlyphGuard&) = delete;

private:
    std::vector<TPriField*> mFields;
};
