/*
 * Builds new page objects from a dragged rectangle and swaps the picture of an existing image.
 * Each Add method first runs PrepareCreated and sets the kind's defaults. It then converts screen
 * units to millimetres with ScreenToMm and asks a companion dialog or the picture chooser for
 * content. AppendCreated records the undo snapshot and pushes the object onto the current page.
 * The picture chooser is a replaceable function held in a function-local static, and
 * ReplacePicture and AddImage both call it the same way.
 */
#include "canvas/PriPaint.h"

#include "merge/FieldUnit.h"

#include "canvas/UserMessages.h"
#include "objects/PriField.h"
#include "objects/PriImage.h"
#include "objects/PriLabel.h"
#include "objects/PriLine.h"
#include "objects/PriPortal.h"
#include "objects/PriQRImage.h"
#include "objects/PriShape.h"
#include "outside/CompanionCalls.h"
#include "store/OutMessage.h"

#include <QCoreApplication>
#include <QFileDialog>

// The creation tools: each builds its object in the dragged rectangle with the kind's
// defaults, asks for its content where the kind has any, and hands it to AppendCreated,
// which alone puts an object into the page. A kind that fails or is cancelled is simply
// dropped, so the page and the undo step stay exactly as they were.

namespace {

// Undo kind for an addition; AppendCreated passes it to both TakeSnapshot and SetUndoKind, so the
// two always agree.
constexpr std::uint8_t kUndoAdd = 8;
// Undo kind for a property change, used by ReplacePicture; PriPaintImage.cpp declares its own
// constant with the same value for its image changes.
constexpr std::uint8_t kUndoProperty = 9;

// Built once on first use, in the Caption|patterns pair form that qtFilter turns into Qt's syntax.
const QString& pictureFilter() {
    static const QString filter = QStringLiteral(
        "すべてのファイル(*.jpg, *.jpeg, *.bmp, *.gif, *.png)|*.jpg;*.jpeg;*.bmp;*.gif;*.png|"
        "JPEG ファイル(*.jpg, *.jpeg)|*.jpg;*.jpeg|BITMAPファイル(*.bmp)|*.bmp|GIFファイル(*.gif)|*.gif|"
        "PNGファイル(*.png)|*.png");
    return filter;
}

// "Caption|patterns|Caption|patterns…" as Qt's file dialogs write it: "Caption (p1 p2)".
QString qtFilter(const QString& filter) {
    // Parts are read two at a time, so a trailing caption with no patterns is dropped. For example
    // "PNG|*.png;*.gif" splits into two parts and becomes "PNG (*.png *.gif)". Several pairs are
    // joined with ";;".
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts.at(i + 1);
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        out << parts.at(i) + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return out.join(QStringLiteral(";;"));
}

// Default chooser: an uncaptioned open-file dialog starting in folder; cancelling gives an empty
// string, which the callers treat as no choice.
QString fileDialogChooser(QWidget* parent, const QString& filter, const QString& folder) {
    return QFileDialog::getOpenFileName(parent, QString(), folder, qtFilter(filter));
}

// Kept as a function-local static so the default exists from first use; SetPictureChooser assigns
// through the returned reference.
TPriPaint::TPictureChooser& pictureChooser() {
    static TPriPaint::TPictureChooser chooser = fileDialogChooser;
    return chooser;
}

// Falls back to the default text when no message table is loaded.
QString messageText(const TOutMessage* table, int number) {
    return table ? table->GetMessage(number) : TOutMessage::DefaultText();
}

} // namespace

// An empty function restores the file dialog, so the stored chooser is never empty when called.
void TPriPaint::SetPictureChooser(TPictureChooser chooser) {
    pictureChooser() = chooser ? std::move(chooser) : TPictureChooser(fileDialogChooser);
}

// Shared set-up for every created kind, done before its defaults and before ScreenToMm. It sets
// bounds from the drag rectangle in screen pixels, sets the focus check flag, and points the
// background at the canvas's display bitmap.
void TPriPaint::PrepareCreated(TPriBase& object, const TRect& r) {
    object.SetBounds(r.Left, r.Top, r.width(), r.height());
    object.SetForcusCheck(true);
    object.BackImage = &mDisplayBitmap;
}

// Returns false without touching undo when there is no page or no object. Otherwise it commits any
// pending undo step and sets ListNum to the current count, which is the index the object gets from
// push_back. For example, ListNum is 5 on a page of 5 objects. The object is snapshotted as an
// addition before it is pushed.
bool TPriPaint::AppendCreated(std::unique_ptr<TPriBase> object) {
    TPriData* page = CurrentPage();
    if (!page || !object)
        return false;
    CommitUndo();
    TPriBase* raw = object.get();
    raw->ListNum = page->Count();
    TakeSnapshot(kUndoAdd, raw);
    SetUndoKind(kUndoAdd);
    page->Objects.push_back(std::move(object));
    try {
        SelectObject(raw);
    } catch (...) {
        // Half-added is worse than not added: the object leaves the page again.
        page->Objects.pop_back();
        ClearSelection();
        return false;
    }
    // Set only after selection succeeded; on failure the popped object is destroyed, and
    // CurrentObject would otherwise point at it.
    CurrentObject = raw;
    SelectCheck = mnSearchOn;
    return true;
}

// Text is laid out twice: with the default font before unit conversion, and again once the string
// dialog has filled it. Cancelling returns false, and the label, never appended, is destroyed with
// its unique_ptr.
bool TPriPaint::AddLabel(const TRect& r) {
    const int ppi = ScreenPixelsPerInch();
    auto label = std::make_unique<TPriLabel>();
    PrepareCreated(*label, r);
    label->SmallCheck = true;
    label->Color = clr::clWhite;
    label->SameFSize = DefaultFont.pointSize();
    label->FontName = DefaultFont.family();
    label->FontColor = DefaultFontColor;
    label->RelayoutText(ppi);
    label->ScreenToMm(mPageSize, ppi);
    const std::optional<QString> text = companion::StringEditDlg(QString(), kStringEditBufferSize);
    if (!text)
        return false;
    label->SetDataString(*text);
    label->RelayoutText(ppi);
    return AppendCreated(std::move(label));
}

// A non-empty environment variable overrides the executable's directory as the folder the picture
// dialog opens in.
QString TPriPaint::ProgramFolder() {
    const QString home = qEnvironmentVariable("SORVELA_HOME");
    return home.isEmpty() ? QCoreApplication::applicationDirPath() : home;
}

// update() repaints after the chooser closes, whether or not a path came back. A load that returns
// false shows message 3, and one that throws shows message 4. In either case the image is dropped.
bool TPriPaint::AddImage(const TRect& r) {
    auto image = std::make_unique<TPriImage>();
    PrepareCreated(*image, r);
    image->ScreenToMm(mPageSize, ScreenPixelsPerInch());
    const QString path = pictureChooser()(this, pictureFilter(), ProgramFolder());
    update();
    if (path.isEmpty())
        return false;
    try {
        if (!image->LoadImageFile(path)) {
            ui::ShowMessage(this, messageText(OutMess, 3));
            return false;
        }
    } catch (...) {
        ui::ShowMessage(this, messageText(OutMess, 4));
        return false;
    }
    return AppendCreated(std::move(image));
}

// The int is cast to TBltShape unchecked. No dialog is shown, so the shape goes straight to
// AppendCreated with a one-unit solid black pen and a clear brush.
bool TPriPaint::AddShape(const TRect& r, int shape) {
    auto figure = std::make_unique<TPriShape>();
    PrepareCreated(*figure, r);
    figure->Shape = static_cast<TBltShape>(shape);
    figure->Pen = TPriPen{clr::clBlack, psSolid, 1};
    figure->SetSamePSize(1);
    figure->Brush = TPriBrush{clr::clBlack, bsClear};
    figure->ScreenToMm(mPageSize, ScreenPixelsPerInch());
    return AppendCreated(std::move(figure));
}

// End points are set after PrepareCreated so the handles are rebuilt from them before the
// millimetre conversion.
bool TPriPaint::AddLine(const TRect& r, QPoint startPoint, QPoint endPoint) {
    auto line = std::make_unique<TPriLine>();
    PrepareCreated(*line, r);
    line->Pen = TPriPen{clr::clBlack, psSolid, 1};
    line->SetSamePSize(1);
    line->SetStartPoint(startPoint);
    line->SetEndPoint(endPoint);
    line->UpdateHandles();
    line->ScreenToMm(mPageSize, ScreenPixelsPerInch());
    return AppendCreated(std::move(line));
}

// The dialog edits a copy taken by QRSettingOf. Only on acceptance does TakeQRSetting write the
// clamped values into the object.
bool TPriPaint::AddQRCode(const TRect& r) {
    auto qr = std::make_unique<TPriQRImage>();
    PrepareCreated(*qr, r);
    qr->ScreenToMm(mPageSize, ScreenPixelsPerInch());
    companion::QRSetting setting = QRSettingOf(*qr);
    if (!companion::QRStringCreateDlg(setting))
        return false;
    TakeQRSetting(*qr, setting);
    return AppendCreated(std::move(qr));
}

// Brace initialisation fills the setting in declaration order, so this order must follow
// companion::QRSetting's members.
companion::QRSetting TPriPaint::QRSettingOf(const TPriQRImage& qr) {
    return {qr.Carrier, qr.Mode, qr.Version, qr.ErrorMode, qr.Data};
}

void TPriPaint::TakeQRSetting(TPriQRImage& qr, const companion::QRSetting& setting) {
    // The dialog is outside the program: what it hands back is held to the ranges a
    // stored template may carry.
    qr.Carrier = static_cast<TCarrier>(TPriQRImage::ClampCarrier(setting.Carrier));
    qr.Mode = static_cast<TStringMode>(TPriQRImage::ClampMode(setting.Mode));
    qr.Version = TPriQRImage::ClampVersion(setting.Version);
    qr.ErrorMode = TPriQRImage::ClampErrorMode(setting.Level);
    qr.Data = setting.Data;
    // Built last, after the data and all clamped settings are in place.
    qr.MakeSymbol();
}

// Refuses with message 28 before building anything when there is no field unit or it lists no
// files. The selection starts from the new field's category number, empty names and the text kind.
// The blt mode is applied after the selection and the text is laid out again to reflect both.
bool TPriPaint::AddField(const TRect& r) {
    if (!FieldUnit || FieldUnit->Files.empty()) {
        ui::ShowMessage(this, messageText(OutMess, 28));
        return false;
    }
    const int ppi = ScreenPixelsPerInch();
    auto field = std::make_unique<TPriField>();
    PrepareCreated(*field, r);
    field->Color = clr::clWhite;
    field->SameFSize = DefaultFont.pointSize();
    field->FontName = DefaultFont.family();
    field->FontColor = DefaultFontColor;
    field->RelayoutText(ppi);
    field->ScreenToMm(mPageSize, ppi);
    companion::FieldSelection selection{field->CategoryNum, QString(), QString(), fsText};
    if (!companion::FieldSelectDlg(selection, GetRecordFile1(), FieldUnit))
        return false;
    TakeFieldSelection(*field, selection);
    field->SetBltmode(mBltMode);
    field->RelayoutText(ppi);
    return AppendCreated(std::move(field));
}

// The range check relies on fsText through fsQRcode being contiguous. For example, a value one
// past fsQRcode becomes fsText.
void TPriPaint::TakeFieldSelection(TPriField& field, const companion::FieldSelection& selection) {
    field.CategoryNum = selection.CategoryNum;
    field.SetCategoryName(selection.CategoryName);
    field.FileName = selection.FileName;
    // A kind the program does not know prints as text.
    field.FieldState = selection.FieldState >= fsText && selection.FieldState <= fsQRcode
                           ? static_cast<TFieldState>(selection.FieldState)
                           : fsText;
}

// ObjHeight, one row, is the drag height plus one. After the dialog, which starts at 10 rows,
// Height is ObjHeight times Rows. For example, a 20-pixel drag gives ObjHeight 21, and at 10 rows
// Height is 210. Handles and millimetre values are then recomputed for the new height.
bool TPriPaint::AddPortal(const TRect& r) {
    if (!FieldUnit || FieldUnit->Files.empty()) {
        ui::ShowMessage(this, messageText(OutMess, 28));
        return false;
    }
    auto portal = std::make_unique<TPriPortal>();
    PrepareCreated(*portal, r);
    portal->ObjHeight = r.height() + 1;
    portal->Pen = TPriPen{clr::clBlack, psSolid, 1};
    portal->SetSamePSize(1);
    portal->Brush = TPriBrush{clr::clWhite, bsClear};
    portal->UpdateHandles();
    portal->ScreenToMm(mPageSize, ScreenPixelsPerInch());
    companion::PortalSetting setting{10, QString()};
    if (!companion::PortalSettingDlg(setting, FieldUnit->Names))
        return false;
    portal->Rows = setting.Rows;
    portal->Height = portal->ObjHeight * portal->Rows;
    portal->Dataname = setting.Dataname;
    portal->UpdateHandles();
    portal->ScreenToMm(mPageSize, ScreenPixelsPerInch());
    return AppendCreated(std::move(portal));
}
// The kinds below get their set-up dialogs with their own objects' editing; until then
// their tools create nothing.
bool TPriPaint::AddCalendar(const TRect&) { return false; }
bool TPriPaint::AddEffectLabel(const TRect&) { return false; }
bool TPriPaint::AddTable(const TRect&, int) { return false; }

// Refuses non-images and images with LockCheck or UndoCheck set. Nothing in the image changes
// until the scratch load has succeeded. After that, the undo snapshot is taken, then bitmaps, type
// and path are moved in, effects are reset and the display bitmap is rebuilt.
bool TPriPaint::ReplacePicture(TPriBase* object) {
    auto* image = dynamic_cast<TPriImage*>(object);
    if (!image || image->LockCheck || image->UndoCheck)
        return false;
    const QString path = pictureChooser()(this, pictureFilter(), ProgramFolder());
    update();
    if (path.isEmpty())
        return false;
    // A scratch object reads the file, so a picture that fails leaves the old one.
    TPriImage loaded;
    try {
        if (!loaded.LoadImageFile(path)) {
            ui::ShowMessage(this, messageText(OutMess, 3));
            return false;
        }
    } catch (...) {
        ui::ShowMessage(this, messageText(OutMess, 4));
        return false;
    }
    // The snapshot comes before any move so the undo step holds the old picture.
    CommitUndo();
    TakeSnapshot(kUndoProperty, image);
    image->BaseBmp = std::move(loaded.BaseBmp);
    image->BltBmp = std::move(loaded.BltBmp);
    image->ImageType = loaded.ImageType;
    image->SetImagePath(loaded.ImagePath());
    image->ResetEffects();
    image->UpdateDisplayBmp();
    SetUndoKind(kUndoProperty);
    Redraw(true, true);
    return true;
}
