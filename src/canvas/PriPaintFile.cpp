#include "canvas/PriPaint.h"

#include "canvas/UserMessages.h"
#include "printing/LabelSX.h"
#include "printing/frmPrintProgress.h"
#include "store/OutMessage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPushButton>

namespace {

void showResult(QWidget* parent, const TOutMessage* table, const TTemplateResult& result) {
    for (int number : result.Messages)
        ui::ShowMessage(parent, table ? table->GetMessage(number) : TOutMessage::DefaultText());
    if (!result.FixedText.isEmpty())
        ui::ShowMessage(parent, result.FixedText);
}

int gProgressDelay = 400;

// The two bars of a long read or write: pages, and the objects of the page at hand. The
// window appears only once the work has gone on long enough to be seen, and the window
// keeps painting meanwhile; it cannot be cancelled.
class TTemplateProgressWindow {
public:
    explicit TTemplateProgressWindow(QWidget* parent) : mParent(parent) { mClock.start(); }

    void operator()(int page, int pages, int done, int objects) {
        // Looking at the clock for every object would cost more than the object.
        if (++mCalls % 64 != 0 && done != objects)
            return;
        const qint64 now = mClock.elapsed();
        if (!mDialog && now >= gProgressDelay) {
            mDialog = std::make_unique<TPrintProgressDlg>(mParent ? mParent->window() : nullptr);
            mDialog->setWindowTitle(QStringLiteral("テンプレート"));
            mDialog->SetMode(pmDouble);
            mDialog->Label1()->SetCaption(QStringLiteral("項目の読み込み中"));
            mDialog->CancelButton()->hide();
            mDialog->show();
            mLastPump = -30; // painted at once: the window is there the moment it is shown
        }
        if (!mDialog)
            return;
        mDialog->SetProgress(page + 1, pages);
        mDialog->SetProgress2(done, objects);
        if (now - mLastPump >= 30) {
            mLastPump = now;
            // Only painting and timers: no click may reach a document half read.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    }

private:
    QWidget* mParent;
    QElapsedTimer mClock;
    std::unique_ptr<TPrintProgressDlg> mDialog;
    qint64 mLastPump = 0;
    unsigned mCalls = 0;
};

} // namespace

void TPriPaint::SetTemplateProgressDelay(int milliseconds) { gProgressDelay = milliseconds; }

bool TPriPaint::LoadTemplate(const QString& path, int contentKind) {
    TTemplateResult result;
    {
        TTemplateProgressWindow progress(this);
        result = mDocument->LoadTemplate(path, contentKind, std::ref(progress));
    }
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
    TTemplateResult result;
    {
        TTemplateProgressWindow progress(this);
        result = mDocument->SaveTemplate(path, PrintMargins, contentKind, std::ref(progress));
    }
    if (!result.Ok)
        showResult(this, OutMess, result);
    Redraw(true, false);
    return result.Ok;
}
