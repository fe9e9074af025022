/*
 * Builds the fixed add-tool toolbar and keeps its buttons in step with the canvas's creation mode.
 * Each action is stored by its mode in mToolActions, and triggering it calls AddToolExecute.
 * ToolAction looks an action up by mode, and ResetToolButtons rechecks the no-tool button.
 */
#include "app/MainUnit.h"

#include "canvas/PriPaint.h"

#include <QAction>
#include <QActionGroup>
#include <QToolBar>

// The add-tool actions: each chooses the canvas's creation tool; the canvas gives the
// tool back (ToolFinished) after every creation attempt, and the buttons follow.

void TPrintMainForm::BuildToolActions() {
    struct Tool {
        const char* name;
        const char* caption; // empty: the action shows only its picture
        int image;           // index in the action pictures
        TObjectMode mode;
    };
    // Each entry gives one button in this order; its image index is kept as the action's
    // ImageIndex property.
    static const Tool tools[] = {
        {"Action_AddNone", "", 20, omNone},
        {"Action_AddText", "文字列追加", 2, omLabel},
        {"Action_AddAngleText", "回転文字列追加", 37, omEffectLabel},
        {"Action_AddImage", "画像追加", 3, omImage},
        {"Action_AddField", "フィールド追加", 4, omField},
        {"Action_AddShape", "矩形追加", 5, omSquare},
        {"Action_AddRoundShape", "角丸矩形追加", 8, omRoundRect},
        {"Action_AddEllipse", "楕円追加", 6, omEllipse},
        {"Action_AddEraser", "消去ツール追加", 36, omEraser},
        {"Action_AddLine", "線追加", 7, omLine},
        {"Action_AddPortal", "ポータル追加", 9, omPortal},
        {"Action_AddCaren", "カレンダー追加", 34, omCarendar},
        {"Action_AddTable", "表追加", 38, omTable},
        {"Action_AddQRCode", "QRコード追加", 39, omQRcode},
    };
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar_Add"));
    bar->setMovable(false);
    auto* group = new QActionGroup(this);
    // Exclusive: checking one tool unchecks the one that was checked before.
    group->setExclusive(true);
    for (const Tool& t : tools) {
        auto* a = new QAction(QString::fromUtf8(t.caption), this);
        a->setObjectName(QString::fromLatin1(t.name));
        a->setCheckable(true);
        a->setProperty("ImageIndex", t.image);
        // Only the omNone entry has an empty caption, so only it gets this text, while its tooltip
        // stays empty.
        if (a->text().isEmpty())
            a->setText(QStringLiteral("選択")); // a button needs something to show until pictures come
        a->setToolTip(QString::fromUtf8(t.caption));
        group->addAction(a);
        bar->addAction(a);
        const TObjectMode mode = t.mode;
        connect(a, &QAction::triggered, this, [this, mode] { AddToolExecute(mode); });
        // Stored by mode, which is what ToolAction relies on to find a button from a mode.
        mToolActions[mode] = a;
    }
    addToolBar(Qt::TopToolBarArea, bar);
}

QAction* TPrintMainForm::ToolAction(TObjectMode tool) const {
    // Any mode past omQRcode has no button and gives null.
    return tool <= omQRcode ? mToolActions[tool] : nullptr;
}

void TPrintMainForm::AddToolExecute(TObjectMode tool) {
    if (!mCanvas)
        return;
    mCanvas->SetObjectMode(tool);
    // Choosing no tool also drops the selection; the redraw happens only when DeselectAll reports
    // that something was deselected.
    if (tool == omNone) {
        mCanvas->SelectCheck = mnNone;
        if (mCanvas->DeselectAll())
            mCanvas->Redraw(true, true);
    }
    // Checking here also brings the button in line when the mode was chosen from somewhere other
    // than the button.
    if (QAction* a = ToolAction(tool))
        a->setChecked(true);
}

void TPrintMainForm::ResetToolButtons() {
    if (QAction* none = ToolAction(omNone))
        none->setChecked(true);
}
