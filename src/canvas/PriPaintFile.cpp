#include "canvas/PriPaint.h"

#include "canvas/UserMessages.h"
#include "objects/PriGroup.h"
#include "store/OutMessage.h"
#include "store/TemplateReader.h"
#include "store/TemplateWriter.h"

namespace {

QString message(const TOutMessage* table, int number) {
    return table ? table->GetMessage(number) : TOutMessage::DefaultText();
}

void showResult(QWidget* parent, const TOutMessage* table, const TTemplateResult& result) {
    for (int number : result.Messages)
        ui::ShowMessage(parent, message(table, number));
    if (!result.FixedText.isEmpty())
        ui::ShowMessage(parent, result.FixedText);
}

// Every object of a page, group members included.
template <typename F>
void forEachObject(TPriData& page, F f) {
    std::vector<TPriBase*> pending;
    for (auto& o : page.Objects)
        pending.push_back(o.get());
    while (!pending.empty()) {
        TPriBase* o = pending.back();
        pending.pop_back();
        f(o);
        if (auto* g = dynamic_cast<TPriGroup*>(o))
            for (auto& m : g->GroupList())
                pending.push_back(m.get());
    }
}

} // namespace

bool TPriPaint::LoadTemplate(const QString& path, int contentKind) {
    TTemplateDocument doc;
    const TTemplateResult result = TTemplateReader::ReadFile(path, contentKind, doc);
    if (!result.Ok) {
        // Nothing of the open document has been touched yet.
        showResult(this, OutMess, result);
        return false;
    }
    ClearDocument();
    for (auto& page : doc.Pages)
        AppendPage(std::move(page));
    for (mPageNum = 0; mPageNum < PageCount(); ++mPageNum)
        NumberObjects();
    mPageNum = 0;
    const int inch = ScreenPixelsPerInch();
    const QPoint size = PageSizeFor(doc.Paper, inch);
    SetPageSize(size.x(), size.y());
    CopyPaper(PrintPaper, doc.Paper);
    for (auto& page : mPages) {
        forEachObject(*page, [this](TPriBase* o) { o->BackImage = &mDisplayBitmap; });
        // Groups carry their members along.
        for (auto& o : page->Objects)
            o->MmToScreen(size, inch);
        page->RefreshBackgroundView(size);
    }
    return true;
}

bool TPriPaint::SaveTemplate(const QString& path, int contentKind) {
    CommitTextEditor();
    TTemplateWriter writer(PrintPaper, mPages);
    writer.ContentKind = contentKind;
    writer.PageSize = mPageSize;
    writer.PrintMargins = PrintMargins;
    writer.ScreenInch = ScreenPixelsPerInch();
    QByteArray image;
    TTemplateResult result = writer.Build(image);
    if (!result.Ok) {
        // The file on disk has not been touched.
        showResult(this, OutMess, result);
        return false;
    }
    Thumbnail = writer.LastThumbnail();
    result = TTemplateWriter::WriteFile(path, image);
    if (!result.Ok)
        showResult(this, OutMess, result);
    ClearSelection();
    CommitUndo();
    TempLatePath = path;
    Redraw(true, false);
    return result.Ok;
}
