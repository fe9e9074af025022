/*
 * Applies picture flags and the transparent colour to the selected images as one undo step, and
 * runs the colour dialog. ChangeImages skips non-images and locked or undo-checked images. It
 * commits the pending undo only when the first eligible image appears, snapshots each image before
 * changing it, and redraws once at the end. The toggles read the current object's flag and give
 * every eligible image its opposite, so a mixed selection ends up alike.
 */
#include "canvas/PriPaint.h"

#include "objects/PriColor.h"
#include "objects/PriImage.h"

#include <QColorDialog>

// The picture items of an image's menu that need no image edit dialog: keep the aspect,
// transparency and its key colour.

namespace {

constexpr std::uint8_t kUndoProperty = 9;

// Custom colours travel as six hex digits in the order the files keep colours: blue,
// green, red.
QColor fromTColor(TColor c) { return toQColor(c); } // system colours as the desktop shows them

// Custom colours are copied into the dialog's slots before it opens and written back after it
// closes, even when cancelled, as six upper-case hex digits. An entry that does not parse as hex
// becomes black.
std::optional<TColor> colorDialogChooser(QWidget* parent, TColor current, QStringList& custom) {
    for (int i = 0; i < custom.size() && i < QColorDialog::customCount(); ++i) {
        bool ok = false;
        const TColor c = static_cast<TColor>(custom[i].toUInt(&ok, 16));
        QColorDialog::setCustomColor(i, ok ? fromTColor(c) : QColor(Qt::black));
    }
    QColorDialog dialog(fromTColor(current), parent);
    const bool chosen = dialog.exec() == QDialog::Accepted;
    for (int i = 0; i < custom.size() && i < QColorDialog::customCount(); ++i)
        custom[i] = QStringLiteral("%1").arg(fromQColor(QColorDialog::customColor(i)), 6, 16, QLatin1Char('0')).toUpper();
    if (!chosen)
        return std::nullopt;
    return fromQColor(dialog.selectedColor());
}

// Replaceable like the picture chooser; SetColorChooser with an empty function restores the
// dialog.
TPriPaint::TColorChooser& colorChooser() {
    static TPriPaint::TColorChooser chooser = colorDialogChooser;
    return chooser;
}

} // namespace

void TPriPaint::SetColorChooser(TColorChooser chooser) {
    colorChooser() = chooser ? std::move(chooser) : TColorChooser(colorDialogChooser);
}

std::optional<TColor> TPriPaint::ChooseColor(QWidget* parent, TColor current, QStringList& custom) {
    return colorChooser()(parent, current, custom);
}

void TPriPaint::ChangeImages(const std::function<void(TPriImage&)>& change) {
    bool begun = false;
    for (TPriBase* o : Selection()) {
        auto* image = dynamic_cast<TPriImage*>(o);
        if (!image || image->LockCheck || image->UndoCheck)
            continue;
        if (!begun) {
            CommitUndo();
            begun = true;
        }
        TakeSnapshot(kUndoProperty, image);
        change(*image);
    }
    // With no eligible image, no undo step is opened and nothing is redrawn.
    if (!begun)
        return;
    SetUndoKind(kUndoProperty);
    Redraw(true, true);
}

void TPriPaint::ToggleProportional() {
    auto* current = dynamic_cast<TPriImage*>(CurrentObject);
    if (!current)
        return;
    const bool value = !current->Proportional;
    ChangeImages([value](TPriImage& i) {
        i.Proportional = value;
        i.UpdateDisplayBmp();
    });
}

void TPriPaint::ToggleTransparent() {
    auto* current = dynamic_cast<TPriImage*>(CurrentObject);
    if (!current)
        return;
    const bool value = !current->TransParent;
    ChangeImages([value](TPriImage& i) { i.TransParent = value; });
}

void TPriPaint::SetTransparentColor(TColor color) {
    ChangeImages([color](TPriImage& i) { i.Color = color; });
}

void TPriPaint::ChooseTransparentColor() {
    auto* current = dynamic_cast<TPriImage*>(CurrentObject);
    if (!current)
        return;
    // The dialog works on a copy, and the custom colours are stored only when a colour is actually
    // chosen.
    QStringList custom = mCustomColors;
    const std::optional<TColor> color = colorChooser()(this, current->Color, custom);
    if (!color)
        return;
    SetCustomColorList(custom);
    SetTransparentColor(*color);
}
