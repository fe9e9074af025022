#pragma once

#include "objects/FieldPlusStyle.h"
#include "objects/PriLabel.h"

#include <vector>

enum TFieldState : std::uint8_t { fsText, fsImage, fsBarcode, fsTotal, fsRengeTotal, fsQRcode };
enum TFieldMode : std::uint8_t { fmStandAlone, fmSubMode, fmJetPrint };

// A text label that stands for one field of the merge data. In the layout it shows the
// field's name (CategoryName); elsewhere the value typed in input mode (DirectString) or a
// merged value.
class TPriField : public TPriLabel {
public:
    TPriField();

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

    // Label copy, then unless geometryOnly the field settings; CategoryName and FileName only
    // below 1024 bytes, DirectString only below 30720 bytes.
    void AssignObject(const TPriBase& source, bool geometryOnly) override;
    // The label record carries DirectString in layout mode and the shown text otherwise.
    // After reading, DirectString is that text and the field shows CategoryName.
    bool LoadFromStream(TStreamReader& stream, int version) override;
    bool SaveToStream(TStreamWriter& stream, int version) const override;

    void SetEditorText(const QString& text) override;

private:
    QString mCategoryName;
    TBltMode mBltmode = bmLayout;
    QByteArray mCategoryNameKept, mFileNameKept, mDirectKept;
};
