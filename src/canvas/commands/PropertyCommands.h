#pragma once

#include "objects/PriTypes.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;
class TEditHost;
class TFieldUnit;
class TPriBase;
class TPriField;
class TPriDocument;
class TPriLabel;
class TPriQRImage;
namespace companion {
struct FieldSelection;
struct QRSetting;
}

// The property edits of the right-click menus, the double clicks and the tool bar: each is
// one step of kind Property through TUndoStep. The ones that open a dialog leave the page
// as it was when the dialog is cancelled.
namespace cmd {

// Locks or unlocks every selected object whose lock differs.
void SetLock(TPriDocument& doc, bool value);
// Every unlocked selected object takes the opposite of `current`'s print flag.
void TogglePrint(TPriDocument& doc, const TPriBase* current);
// A label's text replaced and laid out again.
void ReplaceLabelText(TPriDocument& doc, TPriLabel& label, const QString& text);
// The text dialog on a label or turned label.
void EditText(TEditHost& host, TPriBase* object);
// An example sentence from the program's list (StrList/StrList.tsp) replaces a label's text.
void InsertSampleText(TEditHost& host, TPriBase* object);
// The QR code settings dialog; the symbol is made again from what it returns, held to the
// ranges a template may carry.
void EditQRSettings(TEditHost& host, TPriBase* object);
// What the QR dialog starts from, and what it hands back put into the object (held to the
// ranges a template may carry) with the symbol made again; throws when it cannot be made.
companion::QRSetting QRSettingOf(const TPriQRImage& qr);
void TakeQRSetting(TPriQRImage& qr, const companion::QRSetting& setting);
// The drawing-style dialog started from `object`'s pen and brush; every selected shape,
// table, line and portal, locked ones too, takes what `mode` covers (0 pen and brush, 1 pen
// only, 2 brush only).
void EditPenBrush(TEditHost& host, TPriBase* object, int mode);
// The font dialog started from `object`'s font and text settings; every unlocked selected
// text object takes them and is laid out again.
void EditFont(TEditHost& host, TPriBase* object);

// --- fields and portals ---
// What the field dialog chose put into a field, held to the kinds a field knows.
void TakeFieldSelection(TPriField& field, const companion::FieldSelection& selection);
// 段数変更: the portal dialog on a portal; its rows and definition file change, the row
// height stays.
void EditPortalRows(TEditHost& host, TPriBase* object, const TFieldUnit* fieldUnit);
// フィールドに変換する: after the field dialog and `confirm` (message 27), a field takes the
// label's place and text settings. The label goes for good: the step is committed at once,
// so the conversion cannot be undone.
void ConvertToField(TEditHost& host, TPriBase* object, const TFieldUnit* fieldUnit,
                    const std::function<bool()>& confirm);

// --- pictures ---
// Asks for a picture file: the filter text and the initial folder in, the chosen path
// (empty: cancelled) out. A file dialog unless replaced (tests do).
using TPictureChooser = std::function<QString(QWidget* parent, const QString& filter, const QString& folder)>;
void SetPictureChooser(TPictureChooser chooser);
QString ChoosePicture(QWidget* parent);
// Where the picture dialog opens: the folder of the last picture chosen, at first the
// user's pictures folder (home when there is none).
QString PictureStartFolder();
// Asks for a colour starting at `current`; the custom colours go in and come back.
// Nothing when cancelled. A colour dialog unless replaced (tests do).
using TColorChooser = std::function<std::optional<TColor>(QWidget* parent, TColor current, QStringList& custom)>;
void SetColorChooser(TColorChooser chooser);
std::optional<TColor> ChooseColor(QWidget* parent, TColor current, QStringList& custom);

// The picture file dialog again for an image: its new picture replaces the old one with
// the adjustments reset; a file that fails says why (message 3 or 4) and changes nothing.
// True when the picture was replaced.
bool ReplacePicture(TEditHost& host, TPriBase* object);
// Every unlocked selected image takes the opposite of `current`'s keep-aspect or
// transparency flag, or the key colour.
void ToggleProportional(TPriDocument& doc, const TPriBase* current);
void ToggleTransparent(TPriDocument& doc, const TPriBase* current);
void SetTransparentColor(TPriDocument& doc, TColor color);
// The colour dialog for the key colour of the selected images, starting at `current`'s.
void ChooseTransparentColor(TEditHost& host, const TPriBase* current);

} // namespace cmd
