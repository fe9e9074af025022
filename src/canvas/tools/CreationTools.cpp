/*
 * Builds the objects of the creation tools and adds them to the page. Each Add function sets
 * bounds, focus and background through prepare, fills in its kind's defaults, converts through
 * toMm and asks its dialog. On a cancel or an error the function returns false while it still owns
 * the object, so the object is destroyed and nothing reaches the page. Only AppendCreated touches
 * the page and the undo history.
 */
#include "canvas/tools/CreationTools.h"

#include "canvas/CanvasSettings.h"
#include "document/PriDocument.h"
#include "canvas/commands/EditHost.h"
#include "canvas/commands/PropertyCommands.h"
#include "document/UndoStep.h"
#include "merge/FieldUnit.h"
#include "objects/PriField.h"
#include "objects/PriImage.h"
#include "objects/PriLabel.h"
#include "objects/PriLine.h"
#include "objects/PriPortal.h"
#include "objects/PriQRImage.h"
#include "objects/PriShape.h"
#include "outside/CompanionCalls.h"
#include "store/MessageNumbers.h"

#include <exception>

namespace tool {

namespace {

// Bounds are in layout pixels. BackImage takes the document's Surface().
void prepare(TEditHost& host, TPriBase& object, const TRect& r) {
    object.SetBounds(r.Left, r.Top, r.width(), r.height());
    object.SetForcusCheck(true);
    object.BackImage = host.Document().Surface();
}

void toMm(TEditHost& host, TPriBase& object) {
    object.ScreenToMm(host.Document().PageSize(), TPriDocument::ScreenInch());
}

} // namespace

bool AppendCreated(TEditHost& host, std::unique_ptr<TPriBase> object) {
    TPriDocument& doc = host.Document();
    TPriData* page = doc.CurrentPage();
    if (!page || !object)
        return false;
    TUndoStep step(doc, TUndoKind::Add);
    step.SkipRedraw(); // the tool's gesture redraws once it has reset itself
    TPriBase* raw = object.get();
    // The step commits first, which may free objects: the new index is taken after it.
    raw->ListNum = page->Count();
    // Into the page first: a snapshot of an object the page does not hold would make the
    // step hide or free whatever else comes to stand at its index.
    page->Objects.push_back(std::move(object));
    step.Snapshot(raw);
    // The object is selected and made current so it leads the selection, and the mouse returns to
    // the search state.
    doc.SelectObject(raw);
    host.SetCurrent(raw);
    host.SetMouseState(mnSearchOn);
    return true;
}

bool AddLabel(TEditHost& host, const TRect& r) {
    const int ppi = TPriDocument::ScreenInch();
    const TCanvasSettings& settings = host.Settings();
    auto label = std::make_unique<TPriLabel>();
    prepare(host, *label, r);
    label->SmallCheck = true;
    label->Color = clr::clWhite;
    label->SameFSize = settings.DefaultFont.pointSize();
    label->FontName = settings.DefaultFont.family();
    label->FontColor = settings.DefaultFontColor;
    // The label is laid out once with the default font before the dialog, and again once the text
    // is set.
    label->RelayoutText(ppi);
    toMm(host, *label);
    const std::optional<QString> text = companion::StringEditDlg(QString(), kStringEditBufferSize);
    // Only a cancel gives no value; an empty text is still added.
    if (!text)
        return false;
    label->SetDataString(*text);
    label->RelayoutText(ppi);
    return AppendCreated(host, std::move(label));
}

bool AddImage(TEditHost& host, const TRect& r) {
    auto image = std::make_unique<TPriImage>();
    prepare(host, *image, r);
    toMm(host, *image);
    const QString path = cmd::ChoosePicture(host.DialogParent());
    // An empty path means the chooser was cancelled.
    if (path.isEmpty())
        return false;
    try {
        // A file that will not load and a thrown error show different messages.
        if (!image->LoadImageFile(path)) {
            host.ShowMessageNumber(msg::kPictureUnreadable);
            return false;
        }
    } catch (const std::exception&) {
        host.ShowMessageNumber(msg::kPictureAddError);
        return false;
    }
    return AppendCreated(host, std::move(image));
}

bool AddShape(TEditHost& host, const TRect& r, int shape) {
    auto figure = std::make_unique<TPriShape>();
    prepare(host, *figure, r);
    // The tool's number is cast straight to TBltShape.
    figure->Shape = static_cast<TBltShape>(shape);
    // A black, one-pixel solid pen with a clear brush, so only the outline shows.
    figure->Pen = TPriPen{clr::clBlack, psSolid, 1};
    figure->SetSamePSize(1);
    figure->Brush = TPriBrush{clr::clBlack, bsClear};
    toMm(host, *figure);
    return AppendCreated(host, std::move(figure));
}

bool AddLine(TEditHost& host, const TRect& r, QPoint startPoint, QPoint endPoint) {
    auto line = std::make_unique<TPriLine>();
    prepare(host, *line, r);
    line->Pen = TPriPen{clr::clBlack, psSolid, 1};
    line->SetSamePSize(1);
    line->SetStartPoint(startPoint);
    line->SetEndPoint(endPoint);
    // The handles follow the end points and are built before the conversion.
    line->UpdateHandles();
    toMm(host, *line);
    return AppendCreated(host, std::move(line));
}

bool AddQRCode(TEditHost& host, const TRect& r) {
    auto qr = std::make_unique<TPriQRImage>();
    prepare(host, *qr, r);
    toMm(host, *qr);
    // The dialog starts from the new object's own QR settings.
    companion::QRSetting setting = cmd::QRSettingOf(*qr);
    if (!companion::QRStringCreateDlg(setting))
        return false;
    cmd::TakeQRSetting(*qr, setting);
    return AppendCreated(host, std::move(qr));
}

bool AddField(TEditHost& host, const TRect& r, const TFieldUnit* fieldUnit) {
    // This is checked before anything is built. Without a unit or its files, the message shows and
    // no dialog opens.
    if (!fieldUnit || fieldUnit->Files.empty()) {
        host.ShowMessageNumber(msg::kNoFieldDefinitions);
        return false;
    }
    const int ppi = TPriDocument::ScreenInch();
    const TCanvasSettings& settings = host.Settings();
    auto field = std::make_unique<TPriField>();
    prepare(host, *field, r);
    field->Color = clr::clWhite;
    field->SameFSize = settings.DefaultFont.pointSize();
    field->FontName = settings.DefaultFont.family();
    field->FontColor = settings.DefaultFontColor;
    field->RelayoutText(ppi);
    toMm(host, *field);
    companion::FieldSelection selection{field->CategoryNum, QString(), QString(), fsText};
    if (!companion::FieldSelectDlg(selection, host.Document().GetRecordFile1(), fieldUnit))
        return false;
    cmd::TakeFieldSelection(*field, selection);
    // The field takes the host's current edit mode before its final layout.
    field->SetBltmode(host.EditMode());
    field->RelayoutText(ppi);
    return AppendCreated(host, std::move(field));
}

bool AddPortal(TEditHost& host, const TRect& r, const TFieldUnit* fieldUnit) {
    if (!fieldUnit || fieldUnit->Files.empty()) {
        host.ShowMessageNumber(msg::kNoFieldDefinitions);
        return false;
    }
    auto portal = std::make_unique<TPriPortal>();
    prepare(host, *portal, r);
    // One row's height is the dragged height plus one, so a 20 px drag gives 21.
    portal->ObjHeight = r.height() + 1;
    portal->Pen = TPriPen{clr::clBlack, psSolid, 1};
    portal->SetSamePSize(1);
    portal->Brush = TPriBrush{clr::clWhite, bsClear};
    portal->UpdateHandles();
    toMm(host, *portal);
    // The dialog starts at 10 rows.
    companion::PortalSetting setting{10, QString()};
    if (!companion::PortalSettingDlg(setting, fieldUnit->Names))
        return false;
    portal->Rows = setting.Rows;
    // The total height is the row height times the rows: 21 × 10 = 210 px. The portal can
    // therefore grow well past the dragged rectangle, so handles and toMm run again.
    portal->Height = portal->ObjHeight * portal->Rows;
    portal->Dataname = setting.Dataname;
    portal->UpdateHandles();
    toMm(host, *portal);
    return AppendCreated(host, std::move(portal));
}

} // namespace tool
