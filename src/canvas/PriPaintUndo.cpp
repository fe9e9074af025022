#include "canvas/PriPaint.h"

#include <QPlainTextEdit>

#include <algorithm>

// The canvas side of the undo model: the selection it restores and the references that
// must go before the model frees an object.
class TPriPaint::UndoHost final : public TUndoHost {
public:
    explicit UndoHost(TPriPaint& canvas) : mCanvas(canvas) {}
    void DeselectAll() override { mCanvas.ClearSelection(); }
    void SelectObject(TPriBase* object) override { mCanvas.SelectObject(object); }
    void ForgetObject(TPriBase* object) override {
        auto& selection = mCanvas.mSelection;
        selection.erase(std::remove(selection.begin(), selection.end(), object), selection.end());
    }

private:
    TPriPaint& mCanvas;
};

void TPriPaint::TakeSnapshot(int kind, TPriBase* object) {
    if (object)
        mUndo.TakeSnapshot(kind, *object);
}

void TPriPaint::CommitUndo() {
    UndoHost host(*this);
    mUndo.Commit(CurrentPage(), host);
}

void TPriPaint::Undo() {
    // While the user types into an object in input mode, undo means the typing.
    if (mBltMode == bmBrowse && TextEditorFocused() && TextEditorCanUndo()) {
        mTextEditor->undo();
        return;
    }
    TPriData* page = CurrentPage();
    if (!page)
        return;
    UndoHost host(*this);
    if (mUndo.Undo(*page, host))
        Redraw(true, true);
}
