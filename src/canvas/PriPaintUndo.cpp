#include "canvas/PriPaint.h"

#include <QPlainTextEdit>

void TPriPaint::Undo() {
    // While the user types into an object in input mode, undo means the typing.
    if (mBltMode == bmBrowse && TextEditorFocused() && TextEditorCanUndo()) {
        mTextEditor->undo();
        return;
    }
    if (mDocument->Undo())
        Redraw(true, true);
}
