#include "canvas/PriPaint.h"

#include <QPlainTextEdit>

// The selection commands the main window's edit menu and keys run on the canvas. Their
// callers refresh the command states: the window after its own commands, the right-click
// menu after its items.

namespace {
constexpr std::uint8_t kUndoDelete = 1;
} // namespace

void TPriPaint::DeleteSelection() {
    if (mBltMode == bmBrowse) {
        if (TextEditorFocused())
            mTextEditor->textCursor().removeSelectedText();
        return;
    }
    CommitUndo();
    bool any = false;
    for (TPriBase* o : mSelection) {
        if (o->LockCheck)
            continue;
        o->UndoCheck = true;
        TakeSnapshot(kUndoDelete, o);
        any = true;
    }
    if (!any)
        return;
    DeselectAll();
    CurrentObject = nullptr;
    SelectCheck = mnNone;
    SetUndoKind(kUndoDelete);
    Redraw(true, true);
}

void TPriPaint::SelectAll() {
    if (mBltMode == bmBrowse) {
        if (TextEditorFocused())
            mTextEditor->selectAll();
        return;
    }
    DeselectAll();
    TPriData* page = CurrentPage();
    if (page)
        for (int i = 0; i < page->Count(); ++i) {
            TPriBase* o = page->At(i);
            if (o->UndoCheck)
                continue;
            SelectObject(o);
            o->BeginDrag(mPageSize, ViewSize());
        }
    if (!mSelection.empty()) {
        SelectCheck = mnSearchOn;
        CurrentObject = mSelection.front();
    }
}

void TPriPaint::FocusPrevious() { MoveFocus(-1); }

void TPriPaint::FocusNext() {
    MoveFocus(+1);
    ReportSelection();
}

void TPriPaint::MoveFocus(int step) {
    TPriData* page = CurrentPage();
    if (mBltMode != bmLayout || !page)
        return;
    const int n = page->Count();
    if (n == 0)
        return;
    int start;
    if (mSelection.empty()) {
        // Nothing selected: the first object, or the next live one after it.
        start = step > 0 ? n - 1 : 1;
    } else {
        start = page->IndexOf(mSelection.front());
        if (start < 0)
            start = 0;
        DeselectAll();
    }
    // Deleted objects wait hidden on the page until the step is committed; they are passed
    // over in the direction of the move.
    TPriBase* chosen = nullptr;
    for (int k = 1; k <= n && !chosen; ++k) {
        TPriBase* o = page->At(((start + step * k) % n + n) % n);
        if (!o->UndoCheck)
            chosen = o;
    }
    if (!chosen) {
        Redraw(true, true);
        return;
    }
    SelectObject(chosen);
    chosen->BeginDrag(mPageSize, ViewSize());
    CurrentObject = chosen;
    SelectCheck = mnSearchOn;
    Redraw(true, true);
}
