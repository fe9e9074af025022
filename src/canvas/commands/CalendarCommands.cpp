/*
 * Edits a calendar object through the companion dialog, working on a copy so nothing changes
 * unless the dialog is confirmed. On confirmation the custom colour list goes back to the canvas
 * settings. The copy's settings and font are then written into the real object inside one Property
 * undo step.
 */
#include "canvas/commands/CalendarCommands.h"

#include "canvas/CanvasSettings.h"
#include "document/PriDocument.h"
#include "canvas/commands/EditHost.h"
#include "document/UndoStep.h"
#include "objects/PriCarendar.h"
#include "outside/CompanionCalls.h"

namespace cmd {

void EditCalendar(TEditHost& host, TPriBase* object) {
    auto* calendar = dynamic_cast<TPriCarendar*>(object);
    if (!calendar || calendar->LockCheck || calendar->UndoCheck)
        return;
    // The dialog works on a copy: cancelling leaves the object and the undo list untouched.
    TPriCarendar trial;
    trial.AssignObject(*calendar, false);
    TCarenSettings settings;
    trial.GetSettings(settings);
    QString fontName = trial.FontName;
    TCanvasSettings& canvas = host.Settings();
    QStringList colors = canvas.CustomColorList();
    if (!companion::CarendarSetDlg(settings, fontName, colors))
        return;
    canvas.SetCustomColorList(colors);
    trial.FontName = fontName;
    trial.SetSettings(settings);
    // The step opens only after confirmation, and the snapshot comes before the assignment so undo
    // restores the old calendar.
    TUndoStep step(host.Document(), TUndoKind::Property);
    step.Snapshot(calendar);
    calendar->AssignObject(trial, false);
    calendar->BuildMonth();
}

} // namespace cmd
