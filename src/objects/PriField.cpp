/*
 * A merge field is a label whose drawn text is one of three things: the field name in layout mode,
 * text typed for it, or each record's merged value. In the picture states that value instead names
 * an image file, a barcode or a QR code. SetBltmode moves text between DirectString, mDataString
 * and mCategoryName as the canvas changes mode. ApplyMerge puts a record's value in place and lays
 * the label out again. TMergeGlyphGuard saves every field's glyphs before a merge run and restores
 * glyphs and text afterwards.
 */
#include "objects/PriField.h"

#include "codes/PriBarcode.h"
#include "codes/PriQRCode.h"
#include "merge/MergeValues.h"
#include "merge/TextRoutines.h"
#include "objects/PriImage.h"
#include "objects/ProgramFolder.h"
#include "objects/RecordText.h"
#include "io/Cp932.h"
#include "io/PriStream.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>

namespace {

// These are byte limits, as RecordTextBytes counts them, below which AssignObject copies a
// source's typed text and names; a longer text leaves the destination's own.
constexpr qsizetype kMaxCopiedText = 30720;
constexpr qsizetype kMaxCopiedName = 1024;
// Barcodes are drawn at this resolution and fitted into the field like any picture.
constexpr int kBarcodeDpi = 300;
constexpr int kDefaultModuleSize = 3;

const QString& currentRecordName() {
    static const QString name = QStringLiteral("現在レコード数");
    return name;
}

const QString& targetRecordName() {
    static const QString name = QStringLiteral("対象レコード数");
    return name;
}

bool isPictureState(TFieldState state) { return state == fsImage || state == fsBarcode || state == fsQRcode; }

} // namespace

TPriField::TPriField() : TPriLabel(OBJECT_FIELD) { SmallCheck = false; }

TPriField::~TPriField() = default;

void TPriField::SetCategoryName(const QString& name) {
    mCategoryName = name;
    mCategoryNameKept.clear();
    mDataString = name;
}

void TPriField::SetEditorText(const QString& text) {
    const QString stored = FromEditorText(text);
    SetDataString(stored);
    DirectString = stored;
}

// Picture states take the raw value so barcodePicture and qrPicture can split it; every other
// field goes through FieldPStyle.
void TPriField::SetMergeValue(const QString& text, int number, int count) {
    if (isPictureState(FieldState))
        SetDataString(text);
    else if (mCategoryName == currentRecordName())
        SetDataString(QString::number(number));
    else if (mCategoryName == targetRecordName())
        SetDataString(QString::number(count));
    else
        SetDataString(FieldPStyle.FormatValue(text, number, count));
}

// Entering layout keeps what is shown as DirectString and shows the field name. Leaving layout, or
// moving between modes other than browse, shows DirectString again, while a browse value stays
// shown.
void TPriField::SetBltmode(TBltMode mode) {
    if (mode != bmLayout) {
        // Text typed in input mode stays when the canvas moves on to another mode.
        if (mBltmode != bmBrowse) {
            SetDataString(DirectString);
            mDataStringKept = mDirectKept;
        }
    } else if (mBltmode != bmLayout) {
        DirectString = mDataString;
        mDirectKept = mDataStringKept;
        SetDataString(mCategoryName);
        mDataStringKept = mCategoryNameKept;
    }
    mBltmode = mode;
}

// An empty field keeps SavedGlyphs from the previous save; TextCut is saved either way.
void TPriField::SaveGlyphs() {
    if (!BltStrings.isEmpty())
        SavedGlyphs = Glyphs;
    SavedTextCut = TextCut;
}

void TPriField::RestoreGlyphs() {
    Glyphs = SavedGlyphs;
    TextCut = SavedTextCut;
    // The field name comes back only in sub mode while the canvas is in layout; otherwise the
    // typed text does.
    if (FieldMode != fmSubMode || mBltmode != bmLayout) {
        SetDataString(DirectString);
        mDataStringKept = mDirectKept;
    } else {
        SetDataString(mCategoryName);
        mDataStringKept = mCategoryNameKept;
    }
}

void TPriField::ShiftGlyphs(int dy) {
    if (BltStrings.isEmpty())
        return;
    for (TBltPos& g : Glyphs)
        g.DrawY += dy;
}

// OwnText keeps the field's typed text instead of the record value; the vertical shift is applied
// after the full relayout.
void TPriField::ApplyMerge(const TMergeValue& value, int inch, int shiftY) {
    if (value.OwnText)
        SetDataString(DirectString);
    else
        SetMergeValue(value.Text, value.Number, value.Count);
    Relayout(inch, true);
    if (shiftY != 0)
        ShiftGlyphs(shiftY);
}

// Backslashes become slashes. A relative name is tried under the program folder, then each record
// folder in order, then as given; the first readable regular file wins, as its canonical path. An
// absolute name is tried only as given; an empty name or no match gives an empty string.
QString TPriField::PicturePath(const QString& programFolder, const QStringList& recordFolders,
                               const QString& name) {
    if (name.isEmpty())
        return {};
    QString relative = name;
    relative.replace(u'\\', u'/');
    auto usable = [](const QString& candidate) -> QString {
        const QFileInfo info(candidate);
        if (!info.isFile() || !info.isReadable())
            return {};
        return info.canonicalFilePath();
    };
    QStringList candidates;
    if (!QFileInfo(relative).isAbsolute()) {
        for (const QString& folder : QStringList{programFolder} + recordFolders)
            if (!folder.isEmpty())
                candidates << QDir(folder).filePath(relative);
    }
    candidates << relative;
    for (const QString& c : candidates)
        if (const QString path = usable(c); !path.isEmpty())
            return path;
    return {};
}

// One path and its image are cached. A load that fails or throws caches a null image too, so that
// path is not read again until another path is asked for.
QImage TPriField::filePicture(const QString& value) {
    const QString path = PicturePath(ProgramFolder(), RecordFolders, value);
    if (path.isEmpty())
        return {};
    if (path == mPictureCachePath)
        return mPictureCache;
    TPriImage loader;
    QImage picture;
    try {
        if (loader.LoadImageFile(path))
            picture = loader.BltBmp;
    } catch (const std::exception&) {
        picture = QImage();
    }
    mPictureCachePath = path;
    mPictureCache = picture;
    return picture;
}

// The value holds four space-separated items: data, kind, check-digit flag and text flag. A kind
// that is not a number throws EFieldValueError; a number outside 0 … 3 draws as kind 0.
QImage TPriField::barcodePicture(const QString& value) {
    QStringList items;
    if (!SplitText(items, QChar(u' '), value, 4))
        return {};
    bool number = false;
    const int kind = items.at(1).toInt(&number);
    if (!number)
        throw EFieldValueError(QStringLiteral("バーコードの種類が数値ではありません: %1").arg(items.at(1)).toStdString());
    const int usedKind = kind >= 0 && kind <= 3 ? kind : 0;
    // An EAN symbol whose last digit is not its check digit prints, but no scanner reads
    // it: such a value counts as one the symbol cannot carry.
    if ((usedKind == TPriBarcode::bkEan8 || usedKind == TPriBarcode::bkEan13) && items.at(2) != u"1") {
        const QString& digits = items.at(0);
        const int check = digits.isEmpty() ? -1 : TPriBarcode::Modulus10(digits.left(digits.size() - 1));
        const char16_t last = digits.isEmpty() ? 0 : digits.back().unicode();
        if (check < 0 || last < u'0' || last > u'9' || last - u'0' != check)
            return {};
    }
    TPriBarcode barcode;
    barcode.SetData(items.at(0));
    barcode.SetKind(static_cast<std::uint8_t>(usedKind));
    barcode.SetCheckDigit(items.at(2) == u"1");
    barcode.SetShowText(items.at(3) == u"1");
    barcode.SetDpi(kBarcodeDpi);
    return barcode.MakeBitmap();
}

// The value holds four items split at #^: text, version 1 … 40, error level and module size. A bad
// version or level gives a null image; a bad module size gives the default.
QImage TPriField::qrPicture(const QString& value) {
    QStringList items;
    if (!SplitTextWide(items, QStringLiteral("#^"), value, 4))
        return {};
    bool ok = false;
    const int version = items.at(1).toInt(&ok);
    if (!ok || version < 1 || version > 40)
        return {};
    const int level = items.at(2).toInt(&ok);
    if (!ok || level < emL || level > emH)
        return {};
    int moduleSize = items.at(3).toInt(&ok);
    if (!ok || moduleSize < 1 || moduleSize > 10)
        moduleSize = kDefaultModuleSize;
    QString text = items.at(0);
    // Vertical tab becomes carriage return before the text is encoded as CP932.
    text.replace(QChar(11), QChar(13));
    try {
        TPriQRCode encoder;
        if (encoder.Encode(cp932::encode(text), version, moduleSize, static_cast<TErrorMode>(level))
            != TPriQRCode::qrEncoded)
            return {};
        return encoder.MakeBitmap();
    } catch (const std::exception&) {
        return {};
    }
}

QImage TPriField::SymbolPicture(const QString& value) {
    switch (FieldState) {
    case fsImage: return filePicture(value);
    case fsBarcode: return barcodePicture(value);
    case fsQRcode: return qrPicture(value);
    default: return {};
    }
}

void TPriField::FillBack(QPainter& canvas, const TRect& r, TBltMode mode) {
    TPriLabel::FillBack(canvas, r, mode);
    // The frame goes over the fill, so an opaque field shows its extent as well.
    if (mode != bmLayout || FieldMode == fmJetPrint || r.isEmpty())
        return;
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing, false);
    canvas.setPen(QPen(Qt::black, 0));
    canvas.setBrush(Qt::NoBrush);
    // With a cosmetic pen and sizes one short, the frame covers the outermost pixels of r and
    // stays inside the field.
    canvas.drawRect(r.Left, r.Top, r.width() - 1, r.height() - 1);
    canvas.restore();
}

void TPriField::PrintObject(QPainter& canvas, const QRect& r, const QRect& cell, const TRect& margins, QPoint origin,
                            bool singleLabel) {
    // mSymbolMissing is reset on every print and set only when a non-empty value gives no picture;
    // text states print as a plain label.
    mSymbolMissing = false;
    if (!isPictureState(FieldState)) {
        TPriLabel::PrintObject(canvas, r, cell, margins, origin, singleLabel);
        return;
    }
    const QImage picture = SymbolPicture(mDataString);
    if (picture.isNull()) {
        mSymbolMissing = !mDataString.isEmpty();
        return;
    }
    // Drawn as a new image object would draw it: fitted, centred, proportions kept.
    TPriImage image;
    image.BaseBmp = picture;
    image.BltBmp = picture;
    image.PrintObject(canvas, r, cell, TRect::fromQRect(r), QPoint(0, 0), true);
}

void TPriField::AssignObject(const TPriBase& source, bool geometryOnly) {
    TPriLabel::AssignObject(source, geometryOnly);
    const auto* s = dynamic_cast<const TPriField*>(&source);
    if (!s || geometryOnly)
        return;
    CategoryNum = s->CategoryNum;
    if (RecordTextBytes(s->mCategoryName, s->mCategoryNameKept) < kMaxCopiedName) {
        mCategoryName = s->mCategoryName;
        mCategoryNameKept = s->mCategoryNameKept;
    }
    if (RecordTextBytes(s->FileName, s->mFileNameKept) < kMaxCopiedName) {
        FileName = s->FileName;
        mFileNameKept = s->mFileNameKept;
    }
    FieldPStyle = s->FieldPStyle;
    FieldState = s->FieldState;
    FieldMode = s->FieldMode;
    if (RecordTextBytes(s->DirectString, s->mDirectKept) < kMaxCopiedText) {
        DirectString = s->DirectString;
        mDirectKept = s->mDirectKept;
    }
    // The mode is copied so that SaveToStream writes the same one of the typed and shown texts as
    // the source would.
    mBltmode = s->mBltmode;
}

// Fields are read in the order SaveToStream writes them; version 2 and older files have no mode
// and get sub mode. Whatever was stored, the field then shows its name in layout mode.
bool TPriField::LoadFromStream(TStreamReader& stream, int version) {
    try {
        LoadBase(stream);
        QString text;
        ReadLabelRecord(stream, version, text, mDirectKept);
        DirectString = text;
        CategoryNum = stream.readInt32();
        mCategoryName = ReadRecordText(stream, mCategoryNameKept);
        FileName = ReadRecordText(stream, mFileNameKept);
        FieldPStyle.Read(stream, version);
        FieldState = static_cast<TFieldState>(stream.readEnum32());
        FieldMode = version > 2 ? static_cast<TFieldMode>(stream.readEnum32()) : fmSubMode;
        SetDataString(mCategoryName);
        mDataStringKept = mCategoryNameKept;
        mBltmode = bmLayout;
        return true;
    } catch (const EStreamError&) {
        return false;
    }
}

// Outside layout, the shown value, a merged record's included, is written as the field's text; the
// version is ignored and the mode is always written.
bool TPriField::SaveToStream(TStreamWriter& stream, int) const {
    try {
        SaveBase(stream);
        if (mBltmode == bmLayout)
            WriteLabelRecord(stream, DirectString, mDirectKept);
        else
            WriteLabelRecord(stream, mDataString, mDataStringKept);
        stream.writeInt32(CategoryNum);
        WriteRecordText(stream, mCategoryName, mCategoryNameKept);
        WriteRecordText(stream, FileName, mFileNameKept);
        FieldPStyle.Write(stream);
        stream.writeEnum32(FieldState);
        stream.writeEnum32(FieldMode);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The constructor saves the glyphs of every field among the objects. The destructor restores them,
// with the shown text, even when a merge run leaves by an exception.
TMergeGlyphGuard::TMergeGlyphGuard(const std::vector<TPriBase*>& objects) {
    for (TPriBase* o : objects)
        if (auto* field = dynamic_cast<TPriField*>(o))
            mFields.push_back(field);
    for (TPriField* f : mFields)
        f->SaveGlyphs();
}

TMergeGlyphGuard::~TMergeGlyphGuard() {
    for (TPriField* f : mFields)
        f->RestoreGlyphs();
}
