/*
 * Creates a calendar in the dragged rectangle. Holidays are read and the month is built before the
 * calendar dialog edits its settings, its font and the canvas's shared custom colour list. Any
 * std::exception on the way shows the failure message and drops the object.
 */
#include "canvas/tools/CreationTools.h"

#include "canvas/CanvasSettings.h"
#include "document/PriDocument.h"
#include "canvas/commands/EditHost.h"
#include "objects/PriCarendar.h"
#include "outside/CompanionCalls.h"
#include "store/MessageNumbers.h"

#include <exception>

namespace tool {

bool AddCalendar(TEditHost& host, const TRect& r) {
    TPriDocument& doc = host.Document();
    auto calendar = std::make_unique<TPriCarendar>();
    calendar->SetBounds(r.Left, r.Top, r.width(), r.height());
    calendar->SetForcusCheck(true);
    calendar->BackImage = doc.Surface();
    try {
        calendar->LoadHolidays();
        calendar->BuildMonth();
        calendar->ScreenToMm(doc.PageSize(), TPriDocument::ScreenInch());
        TCarenSettings settings;
        calendar->GetSettings(settings);
        QString fontName = calendar->FontName;
        TCanvasSettings& canvas = host.Settings();
        QStringList colors = canvas.CustomColorList();
        if (!companion::CarendarSetDlg(settings, fontName, colors))
            return false;
        // The colours go back to the canvas settings only when the dialog is accepted.
        canvas.SetCustomColorList(colors);
        calendar->SetSettings(settings);
        calendar->FontName = fontName;
    } catch (const std::exception&) {
        host.ShowMessageNumber(msg::kFailed);
        return false;
    }
    return AppendCreated(host, std::move(calendar));
}

} // namespace tool
