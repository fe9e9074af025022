/*
 * Creates a table in the dragged rectangle with the given shape, a black one-pixel solid pen and a
 * clear brush. It then asks SetTableDlg for the rule counts, starting from a default TableSetting.
 * A cancel drops the table; otherwise SetLineCounts lays out the rules before AppendCreated.
 */
#include "canvas/tools/CreationTools.h"

#include "document/PriDocument.h"
#include "canvas/commands/EditHost.h"
#include "objects/PriTable.h"
#include "outside/CompanionCalls.h"

namespace tool {

bool AddTable(TEditHost& host, const TRect& r, int shape) {
    TPriDocument& doc = host.Document();
    auto table = std::make_unique<TPriTable>();
    table->SetBounds(r.Left, r.Top, r.width(), r.height());
    table->SetForcusCheck(true);
    table->BackImage = doc.Surface();
    table->Shape = static_cast<TBltShape>(shape);
    table->Pen = TPriPen{clr::clBlack, psSolid, 1};
    table->SetSamePSize(1);
    table->Brush = TPriBrush{clr::clBlack, bsClear};
    table->ScreenToMm(doc.PageSize(), TPriDocument::ScreenInch());
    companion::TableSetting setting;
    if (!companion::SetTableDlg(setting))
        return false;
    table->SetLineCounts(setting.Rows, setting.Cols);
    return AppendCreated(host, std::move(table));
}

} // namespace tool
