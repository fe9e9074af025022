#include "canvas/PriPaint.h"

#include "canvas/UserMessages.h"
#include "store/OutMessage.h"

namespace {

void showResult(QWidget* parent, const TOutMessage* table, const TTemplateResult& result) {
    for (int number : result.Messages)
        ui::ShowMessage(parent, table ? table->GetMessage(number) : TOutMessage::DefaultText());
    if (!result.FixedText.isEmpty())
        ui::ShowMessage(parent, result.FixedText);
}

} // namespace

bool TPriPaint::LoadTemplate(const QString& path, int contentKind) {
    const TTemplateResult result = mDocument->LoadTemplate(path, contentKind);
    if (!result.Ok) {
        showResult(this, OutMess, result);
        return false;
    }
    const QPoint size = PageSize();
    const int ppi = ScreenPixelsPerInch();
    mPageMetafile.SetDevice(QSize(size.x(), size.y()), QPoint(ppi, ppi));
    return true;
}

bool TPriPaint::SaveTemplate(const QString& path, int contentKind) {
    CommitTextEditor();
    const TTemplateResult result = mDocument->SaveTemplate(path, PrintMargins, contentKind);
    if (!result.Ok)
        showResult(this, OutMess, result);
    Redraw(true, false);
    return result.Ok;
}
