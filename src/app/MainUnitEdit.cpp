/*
 * Builds the edit actions and keeps their enabled state in step with the shown canvas.
 * UpdateEditActions reads the canvas whenever the menu opens or the clipboard changes, and every
 * command handler runs it again after acting, so the shortcuts follow the new selection.
 * UpdateDocumentActions does the same for the save, print, preview and add-tool actions, switching
 * them by whether the edit screen shows a document. In layout mode the states come from the
 * canvas's objects, selection and undo state; in any other mode they come from its text editor.
 */
#include "app/MainUnit.h"

#include "canvas/PriPaint.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>

// The edit menu and its actions. Undo, the clipboard commands and delete are not offered in
// the menu (the menu shows select all and the focus moves); their actions live on the window
// so that Ctrl+Z, Ctrl+X, Ctrl+C, Ctrl+V and the Delete key work as on any editor.

void TPrintMainForm::BuildEditMenu() {
    mEditMenu = menuBar()->addMenu(QStringLiteral("編集(&E)"));
    mEditMenu->setObjectName(QStringLiteral("N2"));
    // Makes one action carrying an object name and, only when a key is given, a shortcut; the
    // focus moves pass an empty QKeySequence and so get none.
    auto action = [this](const char* name, const QString& caption, const QKeySequence& key, auto handler) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty()) {
            a->setShortcut(key);
            // Qt::WindowShortcut keeps the key live while any widget of this window has focus, not
            // only while the menu is open.
            a->setShortcutContext(Qt::WindowShortcut);
        }
        connect(a, &QAction::triggered, this, handler);
        addAction(a); // the keys work whether or not the menu offers the action
        return a;
    };
    mActionUndo = action("Action1_Undo", QStringLiteral("元に戻す"), QKeySequence(Qt::CTRL | Qt::Key_Z),
                         &TPrintMainForm::Action1_UndoExecute);
    mActionCut = action("Action_Cut", QStringLiteral("切り取り"), QKeySequence(Qt::CTRL | Qt::Key_X),
                        &TPrintMainForm::Action_CutExecute);
    mActionCopy = action("Action_Copy", QStringLiteral("コピー"), QKeySequence(Qt::CTRL | Qt::Key_C),
                         &TPrintMainForm::Action_CopyExecute);
    mActionPaste = action("Action_Paste", QStringLiteral("貼り付け"), QKeySequence(Qt::CTRL | Qt::Key_V),
                          &TPrintMainForm::Action_PasteExecute);
    mActionDelete = action("Action_Delete", QStringLiteral("削除"), QKeySequence(Qt::Key_Delete),
                           &TPrintMainForm::Action_DeleteExecute);
    mActionAllSelect = action("Action_AllSelect", QStringLiteral("全て選択"), QKeySequence(Qt::CTRL | Qt::Key_A),
                              &TPrintMainForm::Action_AllSelectExecute);
    mActionAllSelect->setToolTip(QStringLiteral("すべて選択"));
    mActionPrevForcus = action("Action_PrevForcus", QStringLiteral("前にフォーカス移動"), QKeySequence(),
                               &TPrintMainForm::Action_PrevForcusExecute);
    mActionNextForcus = action("Action_NextForcus", QStringLiteral("次にフォーカス移動"), QKeySequence(),
                               &TPrintMainForm::Action_NextForcusExecute);

    // Only these three go into the menu; undo, cut, copy, paste and delete are reached by their
    // keys alone.
    mEditMenu->addAction(mActionAllSelect);
    mEditMenu->addAction(mActionPrevForcus);
    mEditMenu->addAction(mActionNextForcus);
    connect(mEditMenu, &QMenu::aboutToShow, this, &TPrintMainForm::UpdateEditActions);
    // Another program may fill the clipboard at any time; Ctrl+V must follow it.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &TPrintMainForm::UpdateEditActions);
}

void TPrintMainForm::UpdateEditActions() {
    TPriPaint* c = mCanvas;
    bool undo = false, selection = false, all = false, paste = false;
    QString undoCaption = QStringLiteral("元に戻す");
    // With no document shown every flag stays false, so all edit actions and their shortcuts are
    // off.
    if (!DocumentShown()) {
        // nothing to act on
    } else if (c && c->BltMode() == bmLayout) {
        undo = c->CanUndo();
        // In the usEnter undo state the same action is offered as redo (やり直し); in any other state
        // it keeps the undo caption.
        if (c->UndoState() == usEnter)
            undoCaption = QStringLiteral("やり直し");
        selection = !c->Selection().empty();
        all = c->HasObjects();
        paste = TPriPaint::ClipboardHasData();
    } else if (c) {
        undo = c->TextEditorCanUndo();
        selection = all = paste = c->TextEditorFocused();
    }
    mActionUndo->setEnabled(undo);
    mActionUndo->setText(undoCaption);
    mActionDelete->setEnabled(selection);
    mActionCut->setEnabled(selection);
    mActionCopy->setEnabled(selection);
    mActionPaste->setEnabled(paste);
    mActionPrevForcus->setEnabled(selection);
    mActionNextForcus->setEnabled(selection);
    mActionAllSelect->setEnabled(all);
}

void TPrintMainForm::UpdateDocumentActions() {
    // Both are null until their builders have run, so a call made while the window is being built
    // changes nothing.
    if (!mActionPrint || !mActionUndo)
        return; // the window is still being built
    // DocumentShown is true only with a canvas, which the BltMode call below relies on.
    const bool shown = DocumentShown();
    // Actions are found by object name; a name with no matching action is passed over.
    for (const char* name : {"Action_Save", "ToolButton_Save", "ToolButton_ImageChange", "MenuItem_NameSave",
                             "MenuItem_PrintRecordSet", "MenuItem_PaperSetting", "Action_Preview",
                             "MenuItem_PrintPreview"})
        if (auto* a = findChild<QAction*>(QString::fromLatin1(name)))
            a->setEnabled(shown);
    // Input mode prints from the window's own command only.
    mActionPrint->setEnabled(shown && mCanvas->BltMode() == bmLayout);
    // Slots for tools that have no action of their own stay null and are skipped.
    for (QAction* tool : mToolActions)
        if (tool)
            tool->setEnabled(shown);
    UpdateEditActions();
}

void TPrintMainForm::Action1_UndoExecute() {
    if (mCanvas)
        mCanvas->Undo();
    // Each command ends by refreshing the edit actions, because undo, selection and clipboard may
    // all have changed.
    UpdateEditActions();
}

void TPrintMainForm::Action_DeleteExecute() {
    if (mCanvas)
        mCanvas->DeleteSelection();
    UpdateEditActions();
}

void TPrintMainForm::Action_CutExecute() {
    if (mCanvas)
        mCanvas->Cut();
    UpdateEditActions();
}

void TPrintMainForm::Action_CopyExecute() {
    if (mCanvas)
        mCanvas->Copy();
    UpdateEditActions();
}

void TPrintMainForm::Action_PasteExecute() {
    if (mCanvas)
        mCanvas->Paste();
    UpdateEditActions();
}

void TPrintMainForm::Action_AllSelectExecute() {
    if (!mCanvas)
        return;
    mCanvas->SelectAll();
    // Only in layout mode is the canvas redrawn after selecting everything.
    if (mCanvas->BltMode() == bmLayout)
        mCanvas->Redraw(true, true);
    UpdateEditActions();
}

void TPrintMainForm::Action_PrevForcusExecute() {
    if (mCanvas)
        mCanvas->FocusPrevious();
    UpdateEditActions();
}

void TPrintMainForm::Action_NextForcusExecute() {
    if (mCanvas)
        mCanvas->FocusNext();
    UpdateEditActions();
}
