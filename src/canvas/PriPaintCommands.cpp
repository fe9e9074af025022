/*
 * Exposes the canvas's edit, arrangement, clipboard, object-menu, picture and creation commands as
 * TPriPaint methods. Each one forwards to a function in the cmd or tool namespace, passing the
 * canvas, its document or its current object. In browse mode the edit and clipboard commands act
 * on the in-place text editor instead, and only while it has focus. MoveEditorFocus walks that
 * editor across the page's label and field objects, committing the old text before it opens the
 * next object.
 */
#include "canvas/PriPaint.h"

#include "canvas/UserMessages.h"
#include "canvas/commands/ArrangeCommands.h"
#include "canvas/commands/CalendarCommands.h"
#include "canvas/commands/ClipboardCommands.h"
#include "canvas/commands/PropertyCommands.h"
#include "canvas/commands/SelectionCommands.h"
#include "canvas/tools/CreationTools.h"
#include "merge/FieldUnit.h"
#include "store/OutMessage.h"

#include <QPlainTextEdit>

// The canvas's commands under the names the window and the menus call them by. The
// document work lives in commands/ and tools/; here the canvas adds what belongs to the
// widget: the in-place editor of input mode and the signals to the window. Their callers
// refresh the command states: the window after its own commands, the right-click menu
// after its items.

// --- what the commands need of the canvas ---

void TPriPaint::ShowMessageNumber(int number) {
    // Without a loaded message table, the default text stands in for the numbered message.
    ui::ShowMessage(this, OutMess ? OutMess->GetMessage(number) : TOutMessage::DefaultText());
}

void TPriPaint::ShowMessageText(const QString& text) { ui::ShowMessage(this, text); }

// The last press point, converted into layout pixels.
QPoint TPriPaint::PastePoint() const { return ViewToLayout(PressPoint); }

// --- edit menu and keys ---

void TPriPaint::DeleteSelection() {
    // In browse mode only the editor's selected text is removed, and nothing at all when the
    // editor lacks focus; objects are never hidden from this mode.
    if (mBltMode == bmBrowse) {
        if (TextEditorFocused())
            mTextEditor->textCursor().removeSelectedText();
        return;
    }
    // Layout-mode deletion hides the selection as one undo step of the Delete kind.
    cmd::HideSelection(*this, TUndoKind::Delete);
}

void TPriPaint::SelectAll() {
    if (mBltMode == bmBrowse) {
        if (TextEditorFocused())
            mTextEditor->selectAll();
        return;
    }
    cmd::SelectAll(*this);
}

void TPriPaint::FocusPrevious() {
    if (mBltMode == bmBrowse) {
        MoveEditorFocus(-1);
        return;
    }
    cmd::MoveFocus(*this, -1);
}

void TPriPaint::FocusNext() {
    if (mBltMode == bmBrowse) {
        MoveEditorFocus(+1);
        return;
    }
    cmd::MoveFocus(*this, +1);
    // Only the forward move reports the selection again afterwards.
    ReportSelection();
}

void TPriPaint::MoveEditorFocus(int step) {
    TPriData* page = CurrentPage();
    if (!page)
        return;
    const int n = page->Count();
    // The editor's "Tag" property holds the page index of the object being edited; a value outside
    // 0..n-1 means no object.
    const int editing = mTextEditor->property("Tag").toInt();
    // From the object in the editor, else from just before the first (or after the last).
    const int start = editing >= 0 && editing < n ? editing : step > 0 ? -1 : n;
    for (int k = 1; k <= n; ++k) {
        // Worked example with n = 5, start 1 and step -1: k = 1 gives 0, and k = 2 gives ((1 - 2)
        // % 5 + 5) % 5 = 4, because the second modulo turns C++'s negative remainder into a wrap.
        // From start -1 each index 0..4 is tried once, and from a valid start the k = n turn lands
        // back on it. An empty page skips the loop, so there is never a modulo by zero.
        const int i = ((start + step * k) % n + n) % n;
        if (i == start)
            return; // round to where it began: nothing else takes input
        TPriBase* o = page->At(i);
        // Only labels and fields that are neither locked nor hidden for undo can take input.
        if ((o->ObjectNum() == OBJECT_LABEL || o->ObjectNum() == OBJECT_FIELD) && !o->LockCheck && !o->UndoCheck) {
            // The current edit is committed before the editor reopens, so its text lands on the
            // object it came from and not on the next one.
            CommitTextEditor();
            OpenTextEditor(o, i);
            return;
        }
    }
}

// The font setters act on the document, not on the widget.
void TPriPaint::SetFontName(const QString& name) { cmd::SetFontName(*mDocument, name); }
void TPriPaint::SetFontSize(int points) { cmd::SetFontSize(*mDocument, points); }
void TPriPaint::SetFontStyle(int style) { cmd::SetFontStyle(*mDocument, style); }
void TPriPaint::SetTextWidth(double ratio) { cmd::SetTextWidth(*mDocument, ratio); }

// --- arrangement ---

void TPriPaint::BringToFront() { cmd::Restack(*this, cmd::TStackMove::ToFront); }
void TPriPaint::SendToBack() { cmd::Restack(*this, cmd::TStackMove::ToBack); }
void TPriPaint::BringForward() { cmd::Restack(*this, cmd::TStackMove::Forward); }
void TPriPaint::SendBackward() { cmd::Restack(*this, cmd::TStackMove::Backward); }
void TPriPaint::GroupSelection() { cmd::GroupSelection(*this); }
// Ungroup acts on the current object only, not on the whole selection.
void TPriPaint::Ungroup() { cmd::Ungroup(*this, CurrentObject); }

// --- clipboard ---

QString TPriPaint::ClipboardFormat() { return cmd::ClipboardFormat(); }
bool TPriPaint::ClipboardHasData() { return cmd::ClipboardHasData(); }

bool TPriPaint::CopySelection(bool cut) {
    if (mBltMode == bmBrowse) {
        if (!TextEditorFocused())
            return false;
        if (cut)
            mTextEditor->cut();
        else
            mTextEditor->copy();
        return true;
    }
    return cmd::CopySelection(*this, cut);
}

bool TPriPaint::Paste() {
    if (mBltMode == bmBrowse) {
        if (!TextEditorFocused())
            return false;
        mTextEditor->paste();
        return true;
    }
    return cmd::Paste(*this);
}

// --- object commands of the menus ---

void TPriPaint::SetLock(bool value) { cmd::SetLock(*mDocument, value); }
// Printing, the proportional flag and transparency are toggled on the current object, while the
// lock and the transparent color are set through the document.
void TPriPaint::TogglePrint() { cmd::TogglePrint(*mDocument, CurrentObject); }
void TPriPaint::EditText(TPriBase* object) { cmd::EditText(*this, object); }
void TPriPaint::InsertSampleText(TPriBase* object) { cmd::InsertSampleText(*this, object); }
void TPriPaint::EditQRSettings(TPriBase* object) { cmd::EditQRSettings(*this, object); }
// Commands and tools that deal with fields also receive FieldUnit.
void TPriPaint::EditPortalRows(TPriBase* object) { cmd::EditPortalRows(*this, object, FieldUnit); }
void TPriPaint::EditCalendar(TPriBase* object) { cmd::EditCalendar(*this, object); }
void TPriPaint::ConvertToField(TPriBase* object) {
    cmd::ConvertToField(*this, object, FieldUnit, [this] {
        // The conversion asks yes or no with message 27 of the table, or with the default text
        // when there is no table, and passes the answer back to cmd::ConvertToField.
        return ui::AskYesNo(this, OutMess ? OutMess->GetMessage(27) : TOutMessage::DefaultText());
    });
}
void TPriPaint::EditPenBrush(TPriBase* object, int mode) { cmd::EditPenBrush(*this, object, mode); }

void TPriPaint::EditFont(TPriBase* object) {
    cmd::EditFont(*this, object);
    // After a font change the selection is reported again, as after moving focus forward.
    ReportSelection();
}

// --- pictures ---

void TPriPaint::SetPictureChooser(TPictureChooser chooser) { cmd::SetPictureChooser(std::move(chooser)); }
void TPriPaint::SetColorChooser(TColorChooser chooser) { cmd::SetColorChooser(std::move(chooser)); }

// Returns whatever cmd::ChooseColor gives, an empty optional included. The custom list is passed
// by reference so the chooser can change it.
std::optional<TColor> TPriPaint::ChooseColor(QWidget* parent, TColor current, QStringList& custom) {
    return cmd::ChooseColor(parent, current, custom);
}

bool TPriPaint::ReplacePicture(TPriBase* object) { return cmd::ReplacePicture(*this, object); }
void TPriPaint::ToggleProportional() { cmd::ToggleProportional(*mDocument, CurrentObject); }
void TPriPaint::ToggleTransparent() { cmd::ToggleTransparent(*mDocument, CurrentObject); }
void TPriPaint::SetTransparentColor(TColor color) { cmd::SetTransparentColor(*mDocument, color); }
void TPriPaint::ChooseTransparentColor() { cmd::ChooseTransparentColor(*this, CurrentObject); }

// --- creation tools ---

bool TPriPaint::AddLabel(const TRect& r) { return tool::AddLabel(*this, r); }
bool TPriPaint::AddImage(const TRect& r) { return tool::AddImage(*this, r); }
bool TPriPaint::AddShape(const TRect& r, int shape) { return tool::AddShape(*this, r, shape); }
bool TPriPaint::AddLine(const TRect& r, QPoint startPoint, QPoint endPoint) {
    return tool::AddLine(*this, r, startPoint, endPoint);
}
bool TPriPaint::AddQRCode(const TRect& r) { return tool::AddQRCode(*this, r); }
bool TPriPaint::AddField(const TRect& r) { return tool::AddField(*this, r, FieldUnit); }
bool TPriPaint::AddPortal(const TRect& r) { return tool::AddPortal(*this, r, FieldUnit); }
bool TPriPaint::AddCalendar(const TRect& r) { return tool::AddCalendar(*this, r); }
bool TPriPaint::AddEffectLabel(const TRect& r) { return tool::AddEffectLabel(*this, r); }
bool TPriPaint::AddTable(const TRect& r, int shape) { return tool::AddTable(*this, r, shape); }
