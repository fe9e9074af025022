/*
 * Edits a table object in place or splits it apart. Every command first passes the object through
 * editableTable, then opens a TUndoStep and snapshots the table before its first change, so a
 * rejected or cancelled call records no step. Edits that move rules or change size in layout
 * pixels end in settle, which converts the geometry back through ScreenToMm and rebuilds the
 * handles. SplitTable instead appends a frame shape and one line per rule to the current page,
 * then records the table under a Delete step that it commits at once.
 */
#include "canvas/commands/TableCommands.h"

#include "document/PriDocument.h"
#include "canvas/commands/EditHost.h"
#include "document/UndoStep.h"
#include "objects/PriLine.h"
#include "objects/PriTable.h"
#include "outside/CompanionCalls.h"

#include <memory>

namespace cmd {

namespace {

// The kind is checked through ObjectNum before the cast. Null, any other kind, a locked table and
// one already marked UndoCheck all give null.
TPriTable* editableTable(TPriBase* object) {
    auto* table = object && object->ObjectNum() == OBJECT_TABLE ? dynamic_cast<TPriTable*>(object) : nullptr;
    return table && !table->LockCheck && !table->UndoCheck ? table : nullptr;
}

// After the rules or the size changed in layout pixels.
void settle(TPriDocument& doc, TPriTable& table) {
    table.ScreenToMm(doc.PageSize(), TPriDocument::ScreenInch());
    table.UpdateHandles();
}

} // namespace

void EditTableFormat(TEditHost& host, TPriBase* object) {
    TPriTable* table = editableTable(object);
    if (!table)
        return;
    // Negative counts reach the dialog as 0.
    companion::TableSetting setting{std::max(table->iRows(), 0), std::max(table->iCuls(), 0)};
    if (!companion::SetTableDlg(setting))
        return;
    // The step opens only after the dialog is accepted, so a cancel records nothing.
    TUndoStep step(host.Document(), TUndoKind::Property);
    step.Snapshot(table);
    table->SetLineCounts(setting.Rows, setting.Cols);
}

void EditTable(TPriDocument& doc, TPriBase* object, TTableEdit edit) {
    TPriTable* table = editableTable(object);
    if (!table)
        return;
    TUndoStep step(doc, TUndoKind::Property);
    step.Snapshot(table);
    switch (edit) {
    case TTableEdit::InsertRow: table->InsertRow(); break;
    case TTableEdit::InsertColumn: table->InsertColumn(); break;
    case TTableEdit::DeleteRow: table->DeleteRow(); break;
    case TTableEdit::DeleteColumn: table->DeleteColumn(); break;
    case TTableEdit::JoinRows: table->JoinRows(); break;
    case TTableEdit::JoinColumns: table->JoinColumns(); break;
    case TTableEdit::SpreadRows: table->SpreadRows(); break;
    case TTableEdit::SpreadColumns: table->SpreadColumns(); break;
    }
    settle(doc, *table);
}

bool DragTableLine(TPriDocument& doc, TPriBase* object, QPoint p, int code) {
    TPriTable* table = editableTable(object);
    // A place the table refuses returns false before any step is opened.
    if (!table || !table->CanDragLine(p, code))
        return false;
    TUndoStep step(doc, TUndoKind::Property);
    step.SkipRedraw(); // the gesture draws once it has put its own state back
    step.Snapshot(table);
    table->DragLine(p, code);
    settle(doc, *table);
    return true;
}

bool SplitTable(TEditHost& host, TPriBase* object, const std::function<bool()>& confirm) {
    TPriTable* table = editableTable(object);
    TPriDocument& doc = host.Document();
    TPriData* page = doc.CurrentPage();
    if (!table || !page || (table->RowLines.empty() && table->ColLines.empty()))
        return false;
    if (confirm && !confirm())
        return false;
    doc.CommitUndo();
    doc.DeselectAll();
    const auto place = [&](std::unique_ptr<TPriBase> o) {
        o->BackImage = table->BackImage;
        o->ScreenToMm(doc.PageSize(), TPriDocument::ScreenInch());
        // The index is the page's count before the push, so it matches the object's position. On a
        // page of 5 objects the frame gets 5 and the first rule gets 6.
        o->ListNum = page->Count();
        TPriBase* raw = o.get();
        page->Objects.push_back(std::move(o));
        // Each piece is selected as it lands, so after the split all of them are selected.
        doc.SelectObject(raw);
    };
    auto frame = std::make_unique<TPriShape>();
    frame->SetBounds(table->Left, table->Top, table->Width, table->Height);
    frame->Shape = table->Shape;
    frame->Pen = table->Pen;
    frame->Brush = table->Brush;
    frame->SetSamePSize(table->SamePSize());
    frame->RoundNum = table->RoundNum;
    // Kept before the move, because the frame is made current at the end.
    TPriBase* first = frame.get();
    place(std::move(frame));
    const auto rule = [&](QPoint from, QPoint to) {
        auto line = std::make_unique<TPriLine>();
        line->SetBounds(from.x(), from.y(), to.x() - from.x(), to.y() - from.y());
        line->SetStartPoint(from);
        line->SetEndPoint(to);
        line->Pen = table->Pen;
        line->SetSamePSize(table->SamePSize());
        line->UpdateHandles();
        place(std::move(line));
    };
    QPoint p1, p2;
    // Row rules run horizontally at p1's height out to p2's x. The loop stops at the first index
    // GetRowLineRect rejects.
    for (int i = 0; table->GetRowLineRect(i, p1, p2); ++i)
        rule(p1, QPoint(p2.x(), p1.y()));
    // Column rules run vertically at p1's x down to p2's y.
    for (int j = 0; table->GetColLineRect(j, p1, p2); ++j)
        rule(p1, QPoint(p1.x(), p2.y()));
    host.SetCurrent(first);
    {
        // The table leaves as a deletion committed at once, as the question warned.
        TUndoStep step(doc, TUndoKind::Delete);
        // With UndoCheck set, editableTable refuses this table from now on.
        table->UndoCheck = true;
        step.Snapshot(table);
    }
    doc.CommitUndo();
    host.SetMouseState(mnSearchOn);
    return true;
}

} // namespace cmd
