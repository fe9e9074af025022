#pragma once

#include <QPoint>

#include <cstdint>
#include <functional>

class TEditHost;
class TPriBase;
class TPriDocument;

// The table's own edits: its format dialog, the row and column commands of the 表配置
// menu, a rule dragged with the mouse and the split into a shape and lines. Each is one
// undoable step; each does nothing for an object that is not an unlocked live table.
namespace cmd {

// 表形式変更: "SetTableDlg" from the table's rule counts; an axis whose count changed gets
// evenly spaced rules, the other keeps its own.
void EditTableFormat(TEditHost& host, TPriBase* object);

enum class TTableEdit : std::uint8_t {
    InsertRow,     // 1行追加する
    InsertColumn,  // 1列追加する
    DeleteRow,     // 選択した行を削除する
    DeleteColumn,  // 選択した列を削除する
    JoinRows,      // 下の行との合成をする
    JoinColumns,   // 右の列との合成をする
    SpreadRows,    // 行を等間隔にする
    SpreadColumns, // 列を等間隔にする
};
// One row or column command on the band the mouse last picked; the table's size in
// 0.1 mm and its handles follow what the command did to it.
void EditTable(TPriDocument& doc, TPriBase* object, TTableEdit edit);

// A rule or edge `code` let go at `p` (layout px), when the table accepts that place.
// The step keeps whole copies: the rules are what a line drag changes, and a copy of
// the bounds alone could not bring them back. True when the table changed.
bool DragTableLine(TPriDocument& doc, TPriBase* object, QPoint p, int code);

// 表を分割する: after `confirm`, the table becomes a shape of its frame and one line per
// rule, all selected. Like any conversion, the table goes for good: the step is committed
// at once. Nothing for a table without rules. True when it was split.
bool SplitTable(TEditHost& host, TPriBase* object, const std::function<bool()>& confirm);

} // namespace cmd
