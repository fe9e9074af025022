/*
 * Carries out the property edits: each one reads a dialog or takes a value, then records what it
 * changes through TUndoStep::Snapshot. Results that might fail are tried first on scratch copies
 * (a trial QR image, a loaded image, a font carrier label), so the step is opened only once the
 * change is known to work. The picture and colour choosers live in function-local statics that
 * tests can swap, and the last picture folder is kept between calls the same way. Custom colours
 * go from the canvas settings into a dialog and are written back only when that dialog is
 * accepted.
 */
#include "canvas/commands/PropertyCommands.h"

#include "canvas/CanvasSettings.h"
#include "document/PriDocument.h"
#include "canvas/commands/EditHost.h"
#include "document/UndoStep.h"
#include "merge/FieldUnit.h"
#include "objects/PriColor.h"
#include "objects/PriField.h"
#include "objects/PriImage.h"
#include "objects/PriLabel.h"
#include "objects/PriLine.h"
#include "objects/PriPortal.h"
#include "objects/PriQRImage.h"
#include "objects/PriShape.h"
#include "objects/ProgramFolder.h"
#include "outside/CompanionCalls.h"
#include "store/MessageNumbers.h"

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

#include <exception>

namespace {

// --- the picture and colour dialogs, replaceable by tests ---

const QString& pictureFilter() {
    // Pairs of caption and semicolon-separated patterns joined by '|', the form qtFilter converts;
    // built once so every call returns the same string.
    static const QString filter = QStringLiteral(
        "すべてのファイル(*.jpg, *.jpeg, *.bmp, *.gif, *.png)|*.jpg;*.jpeg;*.bmp;*.gif;*.png|"
        "JPEG ファイル(*.jpg, *.jpeg)|*.jpg;*.jpeg|BITMAPファイル(*.bmp)|*.bmp|GIFファイル(*.gif)|*.gif|"
        "PNGファイル(*.png)|*.png");
    return filter;
}

// "Caption|patterns|Caption|patterns…" as Qt's file dialogs write it: "Caption (p1 p2)".
QString qtFilter(const QString& filter) {
    // Worked example: "A|*.a;*.b|B|*.c" splits into four parts and becomes "A (*.a *.b);;B (*.c)".
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // The i + 1 < size test drops a trailing caption that has no patterns after it.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts.at(i + 1);
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        out << parts.at(i) + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return out.join(QStringLiteral(";;"));
}

// The default chooser. Its empty result on cancel is what ChoosePicture and ReplacePicture treat
// as no choice.
QString fileDialogChooser(QWidget* parent, const QString& filter, const QString& folder) {
    return QFileDialog::getOpenFileName(parent, QString(), folder, qtFilter(filter));
}

// Empty until first needed. PictureStartFolder fills it and ChoosePicture moves it to each chosen
// file's folder.
QString& lastPictureFolder() {
    static QString folder;
    return folder;
}

// Set once to the file dialog. SetPictureChooser assigns through this reference, so ChoosePicture
// always calls whichever chooser was set last.
cmd::TPictureChooser& pictureChooser() {
    static cmd::TPictureChooser chooser = fileDialogChooser;
    return chooser;
}

// Custom colours travel as six hex digits in the order the files keep colours: blue,
// green, red; system colours show as the desktop shows them.
std::optional<TColor> colorDialogChooser(QWidget* parent, TColor current, QStringList& custom) {
    // Only as many entries as Qt has custom slots are used. An entry that does not parse as hex,
    // such as "zz", puts black in its slot.
    for (int i = 0; i < custom.size() && i < QColorDialog::customCount(); ++i) {
        bool ok = false;
        const TColor c = static_cast<TColor>(custom[i].toUInt(&ok, 16));
        QColorDialog::setCustomColor(i, ok ? toQColor(c) : QColor(Qt::black));
    }
    QColorDialog dialog(toQColor(current), parent);
    const bool chosen = dialog.exec() == QDialog::Accepted;
    // Written back even when the dialog is cancelled. If fromQColor gives 0xFF, the entry becomes
    // "0000FF" because of the width of 6, base 16, zero fill and upper case.
    for (int i = 0; i < custom.size() && i < QColorDialog::customCount(); ++i)
        custom[i] = QStringLiteral("%1").arg(fromQColor(QColorDialog::customColor(i)), 6, 16, QLatin1Char('0')).toUpper();
    if (!chosen)
        return std::nullopt;
    return fromQColor(dialog.selectedColor());
}

// The same swappable static as pictureChooser, read by ChooseColor.
cmd::TColorChooser& colorChooser() {
    static cmd::TColorChooser chooser = colorDialogChooser;
    return chooser;
}

// --- what the dialogs start from and hand back ---

companion::QRSetting qrSettingOf(const TPriQRImage& qr) {
    // Filled by position, so the order here follows the order of QRSetting's members.
    return {qr.Carrier, qr.Mode, qr.Version, qr.ErrorMode, qr.Data};
}

// The pen and brush the dialog starts from: a shape's or table's, a portal's (which has no
// corners), a line's pen alone.
std::optional<companion::PenBrushSetting> penBrushOf(const TPriBase* object) {
    // The first cast that succeeds decides which fields are filled.
    companion::PenBrushSetting s;
    auto takePen = [&s](const TPriPen& pen, int width) {
        s.PenColor = pen.Color;
        s.PenStyle = pen.Style;
        s.PenWidth = width;
    };
    auto takeBrush = [&s](const TPriBrush& brush) {
        s.BrushColor = brush.Color;
        s.BrushStyle = brush.Style;
    };
    if (const auto* shape = dynamic_cast<const TPriShape*>(object)) {
        takePen(shape->Pen, shape->SamePSize());
        takeBrush(shape->Brush);
        // Any shape that is not a rounded rectangle answers -1. EditPenBrush reads -1 as keeping
        // each target's own corner.
        s.Corner = shape->Shape == RoundRect ? shape->RoundNum : -1;
    } else if (const auto* portal = dynamic_cast<const TPriPortal*>(object)) {
        takePen(portal->Pen, portal->SamePSize());
        takeBrush(portal->Brush);
    } else if (const auto* line = dynamic_cast<const TPriLine*>(object)) {
        takePen(line->Pen, line->SamePSize());
        // A line has no fill, so the dialog starts from a default-constructed brush.
        takeBrush(TPriBrush{});
    } else {
        // Any other kind yields nothing, and EditPenBrush returns before a dialog opens.
        return std::nullopt;
    }
    return s;
}

// Only colour and style are set here; callers apply PenWidth through SetSamePSize.
void givePen(TPriPen& pen, const companion::PenBrushSetting& s) {
    pen.Color = s.PenColor;
    pen.Style = static_cast<TPenStyle>(s.PenStyle);
}

void giveBrush(TPriBrush& brush, const companion::PenBrushSetting& s) {
    brush.Color = s.BrushColor;
    brush.Style = static_cast<TBrushStyle>(s.BrushStyle);
}

// The label the font dialog works on: a copy of the object's text settings that keeps the
// object's kind, so the dialog can tell a field from a label.
class TFontCarrier : public TPriLabel {
public:
    // Built with the source's kind, so the copy reports the same ObjectNum as the object it came
    // from.
    explicit TFontCarrier(TObjectNumber kind) : TPriLabel(kind) {}
};


} // namespace

namespace cmd {

void SetLock(TPriDocument& doc, bool value) {
    // Opened on the first snapshot, so a selection that already holds `value` opens no step at
    // all.
    TUndoStep step(doc, TUndoKind::Property, TUndoStep::TStart::OnFirstSnapshot);
    for (TPriBase* o : doc.Selection()) {
        if (o->LockCheck == value)
            continue;
        step.Snapshot(o);
        o->LockCheck = value;
    }
}

void TogglePrint(TPriDocument& doc, const TPriBase* current) {
    if (!current)
        return;
    // Taken from `current` alone, so a mixed selection ends up uniform. If `current` prints, every
    // unlocked selected object stops printing.
    const bool value = !current->PrintCheck;
    TUndoStep step(doc, TUndoKind::Property);
    for (TPriBase* o : doc.Selection()) {
        if (o->LockCheck)
            continue;
        step.Snapshot(o);
        o->PrintCheck = value;
    }
}

void ReplaceLabelText(TPriDocument& doc, TPriLabel& label, const QString& text) {
    TUndoStep step(doc, TUndoKind::Property);
    // The snapshot comes before the text changes, so undo gets the old text back.
    step.Snapshot(&label);
    label.SetDataString(text);
    label.RelayoutText(TPriDocument::ScreenInch());
}

void EditText(TEditHost& host, TPriBase* object) {
    auto* label = dynamic_cast<TPriLabel*>(object);
    if (!label || label->LockCheck)
        return;
    // An empty optional (cancel) leaves the label untouched and opens no step, because the step is
    // opened only inside ReplaceLabelText.
    if (const std::optional<QString> text = companion::StringEditDlg(label->DataString(), kStringEditBufferSize))
        ReplaceLabelText(host.Document(), *label, *text);
}

void InsertSampleText(TEditHost& host, TPriBase* object) {
    auto* label = dynamic_cast<TPriLabel*>(object);
    // Objects hidden by a pending deletion (UndoCheck) are refused, along with locked ones.
    if (!label || label->LockCheck || label->UndoCheck)
        return;
    // The list file is looked up relative to ProgramFolder, not to the working directory.
    const QString list = QDir(ProgramFolder()).filePath(QStringLiteral("StrList/StrList.tsp"));
    if (const std::optional<QString> text = companion::StrTempDlg(list))
        ReplaceLabelText(host.Document(), *label, *text);
}

void EditQRSettings(TEditHost& host, TPriBase* object) {
    auto* qr = dynamic_cast<TPriQRImage*>(object);
    if (!qr || qr->LockCheck)
        return;
    companion::QRSetting setting = qrSettingOf(*qr);
    if (!companion::QRStringCreateDlg(setting))
        return;
    // A symbol that cannot be made leaves the object as the dialog found it: the settings
    // are tried on a scratch object before the step begins.
    try {
        // MakeSymbol runs on this throwaway object. A throw here means the real object is never
        // touched.
        TPriQRImage trial;
        TakeQRSetting(trial, setting);
    } catch (const std::exception&) {
        // The failure path reports a change to the document without opening any step.
        host.Document().Changed();
        return;
    }
    // Reached only after the trial succeeded, so the same settings are expected to build on the
    // real object.
    TUndoStep step(host.Document(), TUndoKind::Property);
    step.Snapshot(qr);
    TakeQRSetting(*qr, setting);
}

void TakeQRSetting(TPriQRImage& qr, const companion::QRSetting& setting) {
    // The dialog is outside the program: what it hands back is held to the ranges a
    // stored template may carry.
    qr.Carrier = static_cast<TCarrier>(TPriQRImage::ClampCarrier(setting.Carrier));
    qr.Mode = static_cast<TStringMode>(TPriQRImage::ClampMode(setting.Mode));
    qr.Version = TPriQRImage::ClampVersion(setting.Version);
    qr.ErrorMode = TPriQRImage::ClampErrorMode(setting.Level);
    qr.Data = setting.Data;
    // This is the call whose throw EditQRSettings catches on the trial object.
    qr.MakeSymbol();
}

// The public name for the same conversion the dialog start uses.
companion::QRSetting QRSettingOf(const TPriQRImage& qr) { return qrSettingOf(qr); }

void EditPenBrush(TEditHost& host, TPriBase* object, int mode) {
    TPriDocument& doc = host.Document();
    std::optional<companion::PenBrushSetting> setting = penBrushOf(object);
    if (!setting)
        return;
    TCanvasSettings& settings = host.Settings();
    // A working copy; the settings keep the old list if the dialog is cancelled.
    QStringList colors = settings.CustomColorList();
    if (!companion::PenBrushSetDlg(*setting, mode, colors))
        return;
    settings.SetCustomColorList(colors);
    const companion::PenBrushSetting& s = *setting;
    // Mode 0 sets both flags, 1 only pen, 2 only brush. Any other value snapshots the objects but
    // changes neither.
    const bool pen = mode == 0 || mode == 1;
    const bool brush = mode == 0 || mode == 2;
    TUndoStep step(doc, TUndoKind::Property);
    for (TPriBase* o : doc.Selection()) {
        // Only hidden (deleted) objects are skipped; lock is not checked here.
        if (o->UndoCheck)
            continue;
        if (auto* shape = dynamic_cast<TPriShape*>(o)) {
            step.Snapshot(shape);
            if (brush) {
                giveBrush(shape->Brush, s);
                // A dialog started from a figure without corners answers -1: the rounded
                // rectangles in the selection keep theirs.
                if (s.Corner >= 0)
                    shape->RoundNum = s.Corner;
            }
            if (pen) {
                givePen(shape->Pen, s);
                // Width goes through SetSamePSize rather than a field, the same way penBrushOf
                // read it through SamePSize.
                shape->SetSamePSize(s.PenWidth);
            }
        } else if (auto* portal = dynamic_cast<TPriPortal*>(o)) {
            step.Snapshot(portal);
            if (brush)
                giveBrush(portal->Brush, s);
            if (pen) {
                givePen(portal->Pen, s);
                portal->SetSamePSize(s.PenWidth);
            }
        } else if (auto* line = dynamic_cast<TPriLine*>(o)) {
            step.Snapshot(line);
            if (pen) {
                givePen(line->Pen, s);
                line->SetSamePSize(s.PenWidth);
            }
        }
    }
}

void EditFont(TEditHost& host, TPriBase* object) {
    TPriDocument& doc = host.Document();
    const auto* source = dynamic_cast<const TPriLabel*>(object);
    if (!source)
        return;
    // The carrier starts as a copy of the source's text settings. The dialog edits it, and its
    // values are copied to each label below.
    TFontCarrier carrier(source->ObjectNum());
    carrier.AssignObject(*source, false);
    // Face, size, style and colour travel separately in `setting`; the remaining text settings
    // travel in the carrier.
    companion::FontSetting setting{source->FontName, source->SameFSize, source->FontStyle, source->FontColor};
    TCanvasSettings& settings = host.Settings();
    QStringList colors = settings.CustomColorList();
    if (!companion::FontEditDlg(&carrier, setting, colors))
        return;
    settings.SetCustomColorList(colors);
    // The pending step ends even when no object can take the font.
    doc.CommitUndo();
    // Opened only on the first snapshot, so a selection with no label able to take the font opens
    // no step.
    TUndoStep step(doc, TUndoKind::Property, TUndoStep::TStart::OnFirstSnapshot);
    for (TPriBase* o : doc.Selection()) {
        auto* label = dynamic_cast<TPriLabel*>(o);
        if (!label || label->LockCheck || label->UndoCheck)
            continue;
        step.Snapshot(label);
        label->FontName = setting.FontName;
        // Only bold and italic survive a save; the screen shows what the file will hold.
        label->FontStyle = static_cast<TFontStyles>(setting.Style & (fsBold | fsItalic));
        label->FontColor = setting.Color;
        label->SameFSize = setting.Size;
        // The values from here down come from the carrier as the dialog left it, not from the
        // source object.
        label->TransParent = carrier.TransParent;
        label->Color = carrier.Color;
        // Any angle other than faLong is stored as faSide.
        label->FontAngle = carrier.FontAngle == faLong ? faLong : faSide;
        label->BltAngle = carrier.BltAngle;
        label->SidePos = carrier.SidePos;
        label->LongPos = carrier.LongPos;
        label->CharSpace = carrier.CharSpace;
        label->LongSpace = carrier.LongSpace;
        label->KinsokuCheck = carrier.KinsokuCheck;
        label->LongKanaCheck = carrier.LongKanaCheck;
        label->SmallCheck = carrier.SmallCheck;
        label->RelayoutText(TPriDocument::ScreenInch());
    }
    if (!step.Begun())
        doc.Changed();
}

void SetPictureChooser(TPictureChooser chooser) {
    // An empty function puts the file dialog back.
    pictureChooser() = chooser ? std::move(chooser) : TPictureChooser(fileDialogChooser);
}

QString PictureStartFolder() {
    QString& last = lastPictureFolder();
    // The isDir checks also replace a remembered folder that no longer exists. The fallback order
    // is the pictures location, then home; the result is stored so later calls reuse it.
    if (last.isEmpty() || !QFileInfo(last).isDir()) {
        last = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        if (last.isEmpty() || !QFileInfo(last).isDir())
            last = QDir::homePath();
    }
    return last;
}

QString ChoosePicture(QWidget* parent) {
    // The user's pictures are where a photo comes from; the next choice starts where the
    // last was found.
    const QString path = pictureChooser()(parent, pictureFilter(), PictureStartFolder());
    // A cancelled choice keeps the previous folder.
    if (!path.isEmpty())
        lastPictureFolder() = QFileInfo(path).absolutePath();
    return path;
}

void SetColorChooser(TColorChooser chooser) {
    colorChooser() = chooser ? std::move(chooser) : TColorChooser(colorDialogChooser);
}

// Dispatches to whatever chooser SetColorChooser last installed.
std::optional<TColor> ChooseColor(QWidget* parent, TColor current, QStringList& custom) {
    return colorChooser()(parent, current, custom);
}

bool ReplacePicture(TEditHost& host, TPriBase* object) {
    auto* image = dynamic_cast<TPriImage*>(object);
    // Returns false without asking when the object is not an image, is locked or is hidden as
    // deleted.
    if (!image || image->LockCheck || image->UndoCheck)
        return false;
    const QString path = ChoosePicture(host.DialogParent());
    if (path.isEmpty())
        return false;
    // A scratch object reads the file, so a picture that fails leaves the old one.
    TPriImage loaded;
    try {
        // There are two failure routes. A false return shows kPictureUnreadable and an exception
        // shows kPictureAddError; either way the image keeps its old picture.
        if (!loaded.LoadImageFile(path)) {
            host.ShowMessageNumber(msg::kPictureUnreadable);
            return false;
        }
    } catch (const std::exception&) {
        host.ShowMessageNumber(msg::kPictureAddError);
        return false;
    }
    // The snapshot must come before the moves below, so undo restores the old bitmaps.
    TUndoStep step(host.Document(), TUndoKind::Property);
    step.Snapshot(image);
    image->BaseBmp = std::move(loaded.BaseBmp);
    image->BltBmp = std::move(loaded.BltBmp);
    image->ImageType = loaded.ImageType;
    image->SetImagePath(loaded.ImagePath());
    // The adjustments are reset before the display bitmap is rebuilt from the new picture.
    image->ResetEffects();
    image->UpdateDisplayBmp();
    return true;
}

void ToggleProportional(TPriDocument& doc, const TPriBase* current) {
    const auto* image = dynamic_cast<const TPriImage*>(current);
    if (!image)
        return;
    // Taken from `current` alone, so every selected image ends with the same flag.
    const bool value = !image->Proportional;
    ChangeSelected<TPriImage>(doc, [value](TPriImage& i) {
        i.Proportional = value;
        i.UpdateDisplayBmp();
    });
}

void ToggleTransparent(TPriDocument& doc, const TPriBase* current) {
    const auto* image = dynamic_cast<const TPriImage*>(current);
    if (!image)
        return;
    const bool value = !image->TransParent;
    // As in ToggleProportional, one value from `current` for all.
    ChangeSelected<TPriImage>(doc, [value](TPriImage& i) { i.TransParent = value; });
}

void SetTransparentColor(TPriDocument& doc, TColor color) {
    // Only the key colour changes; the transparency flag is left as it is.
    ChangeSelected<TPriImage>(doc, [color](TPriImage& i) { i.Color = color; });
}

void ChooseTransparentColor(TEditHost& host, const TPriBase* current) {
    const auto* image = dynamic_cast<const TPriImage*>(current);
    if (!image)
        return;
    TCanvasSettings& settings = host.Settings();
    QStringList custom = settings.CustomColorList();
    // The dialog starts at the current image's key colour.
    const std::optional<TColor> color = ChooseColor(host.DialogParent(), image->Color, custom);
    if (!color)
        return;
    // Stored only after a colour was chosen; a cancel leaves the settings' list unchanged.
    settings.SetCustomColorList(custom);
    SetTransparentColor(host.Document(), *color);
}

// --- fields and portals ---

void TakeFieldSelection(TPriField& field, const companion::FieldSelection& selection) {
    // Copies the dialog's choice field by field. The kind check below turns any number outside
    // fsText..fsQRcode into fsText.
    field.CategoryNum = selection.CategoryNum;
    field.SetCategoryName(selection.CategoryName);
    field.FileName = selection.FileName;
    // A kind the program does not know prints as text.
    field.FieldState = selection.FieldState >= fsText && selection.FieldState <= fsQRcode
                           ? static_cast<TFieldState>(selection.FieldState)
                           : fsText;
}

void EditPortalRows(TEditHost& host, TPriBase* object, const TFieldUnit* fieldUnit) {
    auto* portal = dynamic_cast<TPriPortal*>(object);
    // Without a field unit there are no definition names to offer, so nothing opens.
    if (!portal || portal->LockCheck || !fieldUnit)
        return;
    companion::PortalSetting setting{portal->Rows, portal->Dataname};
    if (!companion::PortalSettingDlg(setting, fieldUnit->Names))
        return;
    TPriDocument& doc = host.Document();
    TUndoStep step(doc, TUndoKind::Property);
    step.Snapshot(portal);
    portal->Rows = setting.Rows;
    // The total height is derived from the row height: an ObjHeight of 20 px with 3 rows gives a
    // Height of 60 px.
    portal->Height = portal->ObjHeight * portal->Rows;
    portal->Dataname = setting.Dataname;
    // The new pixel height is converted to the stored 0.1 mm values, and the handles are placed
    // around it.
    portal->ScreenToMm(doc.PageSize(), TPriDocument::ScreenInch());
    portal->UpdateHandles();
}

void ConvertToField(TEditHost& host, TPriBase* object, const TFieldUnit* fieldUnit,
                    const std::function<bool()>& confirm) {
    auto* label = dynamic_cast<TPriLabel*>(object);
    TPriDocument& doc = host.Document();
    TPriData* page = doc.CurrentPage();
    // Only the exact OBJECT_LABEL kind qualifies. A TPriLabel object reporting any other ObjectNum
    // is refused.
    if (!label || label->ObjectNum() != OBJECT_LABEL || label->LockCheck || label->UndoCheck || !page || !fieldUnit)
        return;
    // The dialog starts with nothing chosen and a kind of fsText.
    companion::FieldSelection selection{0, QString(), QString(), fsText};
    if (!companion::FieldSelectDlg(selection, doc.GetRecordFile1(), fieldUnit))
        return;
    // A null `confirm` means no question is asked.
    if (confirm && !confirm())
        return;
    // Any pending step is closed before the page is changed outside the undo list.
    doc.CommitUndo();
    doc.DeselectAll();
    auto field = std::make_unique<TPriField>();
    field->BackImage = label->BackImage;
    field->SetBounds(label->Left, label->Top, label->Width, label->Height);
    // The stored origin and size are copied directly, so the field's millimetre place matches the
    // label's and is not recomputed from pixels.
    field->SetMmOrigin(label->GetMmOrigin());
    field->MmWidth = label->MmWidth;
    field->MmHeight = label->MmHeight;
    // A field always starts with a white background, whatever the label had.
    field->Color = clr::clWhite;
    field->FontName = label->FontName;
    field->FontStyle = label->FontStyle;
    field->FontColor = label->FontColor;
    field->SameFSize = label->SameFSize;
    field->BltAngle = label->BltAngle;
    field->CharSpace = label->CharSpace;
    field->SidePos = label->SidePos;
    field->LongPos = label->LongPos;
    field->SmallCheck = label->SmallCheck;
    field->FontAngle = label->FontAngle;
    field->LongSpace = label->LongSpace;
    field->KinsokuCheck = label->KinsokuCheck;
    field->LongKanaCheck = label->LongKanaCheck;
    TakeFieldSelection(*field, selection);
    field->SetBltmode(host.EditMode());
    field->RelayoutText(TPriDocument::ScreenInch());
    // This is the count before the push, which is the index the field takes at the end: a page
    // with 7 objects gives 7.
    field->ListNum = page->Count();
    TPriField* raw = field.get();
    // The page owns the field from here; `raw` stays valid for selecting it.
    page->Objects.push_back(std::move(field));
    doc.SelectObject(raw);
    host.SetCurrent(raw);
    {
        // The label leaves as a deletion that is committed at once: it is freed, and the
        // conversion is not one undo can take back.
        TUndoStep step(doc, TUndoKind::Delete);
        // The inner scope closes this Delete step before the CommitUndo below.
        label->UndoCheck = true;
        step.Snapshot(label);
    }
    doc.CommitUndo();
    // The new field is left selected and leading, so the next gesture starts from it.
    host.SetMouseState(mnSearchOn);
}

} // namespace cmd
