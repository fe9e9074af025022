/*
 * Drives the calendar through the canvas while ScriptedCompanions answers the calendar dialog.
 * Each script line names the dialog, gives 1 to accept or 0 to cancel, then key=value answers, and
 * calls() records what the dialog was opened with. The tests check the tool's defaults and its
 * result, and that a cancel adds nothing. They also check that the context menu and OpenEditor
 * each leave one undoable property step, and that a locked calendar opens no dialog.
 */
#include "canvas/PriPaint.h"
#include "canvas/PriScrollbox.h"
#include "objects/PriCarendar.h"
#include "support/ShownCanvas.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QDate>
#include <QMenu>

#include <gtest/gtest.h>

// The calendar on the canvas: the tool, the context menu and the double click, each going
// through the calendar dialog (the scripted stand-in) and leaving one undoable step.

using namespace testing_support;

namespace {

struct Desk {
    TPriScrollbox box;
    TPriPaint* canvas = ShowCanvasOnLabel(box);

    // The script answers only while AddCalendar runs. On success the new calendar is taken as the
    // page's first object, so add expects an empty page; it returns nullptr when the tool fails or
    // the dialog is cancelled.
    TPriCarendar* add(const QStringList& answers) {
        ScriptedCompanions script(answers);
        if (!canvas->AddCalendar(TRect{40, 40, 390, 340}))
            return nullptr;
        return dynamic_cast<TPriCarendar*>(canvas->CurrentPage()->At(0));
    }
};

// findChildren searches the menu's whole tree, so items of submenus are found too; the caption
// must match exactly, else nullptr comes back.
QAction* itemOf(QMenu* menu, const QString& caption) {
    for (QAction* a : menu->findChildren<QAction*>())
        if (a->text() == caption)
            return a;
    return nullptr;
}

} // namespace

TEST(CalendarCanvas, TheToolAsksTheDialogAboutTheCurrentMonthAndAddsItsAnswer) {
    Desk d;
    ScriptedCompanions script({QStringLiteral("CarendarSetDlg|1|year=2024|month=2|font=ＭＳ 明朝|start=1")});
    ASSERT_TRUE(d.canvas->AddCalendar(TRect{40, 40, 390, 340}));
    const QDate today = QDate::currentDate();
    ASSERT_EQ(script.calls().size(), 1);
    EXPECT_TRUE(script.calls().front().contains(QStringLiteral("|year=%1|month=%2|").arg(today.year()).arg(today.month())))
        << script.calls().front().toStdString();
    EXPECT_TRUE(script.calls().front().contains(QStringLiteral("font=ＭＳ ゴシック")));

    ASSERT_EQ(d.canvas->CurrentPage()->Count(), 1);
    auto* cal = dynamic_cast<TPriCarendar*>(d.canvas->CurrentPage()->At(0));
    ASSERT_TRUE(cal);
    EXPECT_EQ(cal->Year, 2024);
    EXPECT_EQ(cal->Month, 2);
    EXPECT_EQ(cal->FontName, QStringLiteral("ＭＳ 明朝"));
    // 1 February 2024 is a Thursday, which is column 3 when the week starts on Monday.
    EXPECT_EQ(cal->FirstColumn, 3) << "the month is built for the answer";
    EXPECT_TRUE(cal->HolidaysLoaded);
    EXPECT_TRUE(cal->ForcusCheck());
    EXPECT_GT(cal->MmWidth, 0);
    // Undoing the add flags the calendar with UndoCheck instead of destroying it, which is why cal
    // can still be read after Undo.
    EXPECT_EQ(d.canvas->UndoKind(), TUndoKind::Add);
    d.canvas->Undo();
    EXPECT_TRUE(cal->UndoCheck);
}

TEST(CalendarCanvas, CancellingTheToolsDialogAddsNothing) {
    Desk d;
    EXPECT_EQ(d.add({QStringLiteral("CarendarSetDlg|0")}), nullptr);
    EXPECT_EQ(d.canvas->CurrentPage()->Count(), 0);
    EXPECT_FALSE(d.canvas->CanUndo());
}

TEST(CalendarCanvas, TheMenuAndTheDoubleClickEditAsOneUndoableStep) {
    Desk d;
    TPriCarendar* cal = d.add({QStringLiteral("CarendarSetDlg|1|year=2024|month=2")});
    ASSERT_TRUE(cal);
    const auto february = cal->Days;
    {
        ScriptedCompanions script({QStringLiteral("CarendarSetDlg|1|month=9|type=0|step=0|color36=255")});
        QMenu* menu = d.canvas->ContextMenuFor(cal);
        ASSERT_TRUE(menu);
        QAction* item = itemOf(menu, QStringLiteral("カレンダー修正"));
        ASSERT_TRUE(item);
        item->trigger();
        ASSERT_EQ(script.calls().size(), 1);
        EXPECT_TRUE(script.calls().front().contains(QStringLiteral("|year=2024|month=2|")));
    }
    EXPECT_EQ(cal->Month, 9);
    // step=0 in the answer gives five rows; the undo below brings back sc6.
    EXPECT_EQ(cal->StepCount, sc5);
    // The color36 answer lands in HolibackColor1, the colour the settings record keeps at offset
    // 36.
    EXPECT_EQ(cal->HolibackColor1, 255);
    // 1 September 2024 is a Sunday: column 6 from Monday.
    EXPECT_EQ(cal->FirstColumn, 6);
    EXPECT_EQ(d.canvas->UndoKind(), TUndoKind::Property);
    d.canvas->Undo();
    EXPECT_EQ(cal->Month, 2);
    EXPECT_EQ(cal->StepCount, sc6);
    EXPECT_EQ(cal->Days, february) << "undo brings back the month as it was drawn";

    // A cancelled double click changes nothing and leaves the undo alone.
    d.canvas->CommitUndo();
    {
        ScriptedCompanions script({QStringLiteral("CarendarSetDlg|0|month=5")});
        d.canvas->OpenEditor(cal);
        EXPECT_EQ(script.calls().size(), 1);
    }
    // The committed step leaves nothing to undo and the cancelled dialog adds none, so CanUndo
    // stays false.
    EXPECT_EQ(cal->Month, 2);
    EXPECT_FALSE(d.canvas->CanUndo());
    {
        ScriptedCompanions script({QStringLiteral("CarendarSetDlg|1|month=5")});
        d.canvas->OpenEditor(cal);
    }
    EXPECT_EQ(cal->Month, 5);
    EXPECT_EQ(cal->FirstColumn, 2) << "1 May 2024 is a Wednesday";
    d.canvas->Undo();
    EXPECT_EQ(cal->Month, 2);

    // A locked calendar opens no dialog.
    cal->LockCheck = true;
    ScriptedCompanions script({QStringLiteral("CarendarSetDlg|1|month=7")});
    d.canvas->OpenEditor(cal);
    EXPECT_TRUE(script.calls().isEmpty());
}
