#include "canvas/PriPaint.h"

#include "objects/PriEffectLabel.h"
#include "objects/PriLabel.h"

#include <QPlainTextEdit>

// The selection commands the main window's edit menu and keys run on the canvas. Their
// callers refresh the command states: the window after its own commands, the right-click
// menu after its items.

namespace {
constexpr std::uint8_t kUndoDelete = 1;
constexpr std::uint8_t kUndoProperty = 9;
} // namespace

void TPriPaint::DeleteSelection() {
    if (mBltMode == bmBrowse) {
        if (TextEditorFocused())
            mTextEditor->textCursor().removeSelectedText();
        return;
    }
    HideSelection(kUndoDelete);
}

bool TPriPaint::HideSelection(std::uint8_t undoKind) {
    CommitUndo();
    bool any = false;
    for (TPriBase* o : Selection()) {
        if (o->LockCheck)
            continue;
        o->UndoCheck = true;
        TakeSnapshot(kUndoDelete, o);
        any = true;
    }
    if (!any)
        return false;
    // Locked objects stay where they are, unselected like the rest.
    DeselectAll();
    CurrentObject = nullptr;
    SelectCheck = mnNone;
    SetUndoKind(undoKind);
    Redraw(true, true);
    return true;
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
            o->BeginDrag(PageSize(), ViewSize());
        }
    if (!Selection().empty()) {
        SelectCheck = mnSearchOn;
        CurrentObject = Selection().front();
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
    if (Selection().empty()) {
        // Nothing selected: the first object, or the next live one after it.
        start = step > 0 ? n - 1 : 1;
    } else {
        start = page->IndexOf(Selection().front());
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
    chosen->BeginDrag(PageSize(), ViewSize());
    CurrentObject = chosen;
    SelectCheck = mnSearchOn;
    Redraw(true, true);
}

// Font boxes of the main window: each command changes every unlocked selected label,
// field and turned label as one undoable step; the window redraws.
void TPriPaint::ChangeTextObjects(const std::function<bool(TPriLabel&)>& change) {
    bool begun = false;
    for (TPriBase* o : Selection()) {
        auto* label = dynamic_cast<TPriLabel*>(o);
        if (!label || label->LockCheck || label->UndoCheck)
            continue;
        if (!begun) {
            CommitUndo();
            begun = true;
        }
        TakeSnapshot(kUndoProperty, label);
        if (change(*label))
            label->RelayoutText(ScreenPixelsPerInch());
    }
    if (begun)
        SetUndoKind(kUndoProperty);
}

void TPriPaint::SetFontName(const QString& name) {
    if (name.isEmpty())
        return;
    ChangeTextObjects([&name](TPriLabel& l) {
        l.FontName = name;
        return true;
    });
}

void TPriPaint::SetFontSize(int points) {
    if (points <= 0)
        return;
    ChangeTextObjects([points](TPriLabel& l) {
        l.SameFSize = points;
        return true;
    });
}

void TPriPaint::SetFontStyle(int style) {
    if (style < 0 || style > 3)
        return;
    ChangeTextObjects([style](TPriLabel& l) {
        l.FontStyle = static_cast<TFontStyles>((style & 1 ? fsBold : 0) | (style & 2 ? fsItalic : 0));
        return true;
    });
}

void TPriPaint::SetTextWidth(double ratio) {
    if (!(ratio > 0))
        return;
    ChangeTextObjects([ratio](TPriLabel& l) {
        auto* effect = dynamic_cast<TPriEffectLabel*>(&l);
        if (!effect)
            return false;
        effect->dWidth = ratio;
        return true;
    });
}
