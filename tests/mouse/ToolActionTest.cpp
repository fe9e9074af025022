/*
 * Builds the main window with a document on its edit screen and checks that its tool actions, edit
 * actions and font boxes stay in step with the canvas. Each test creates objects either by
 * choosing a tool action and clicking, or by appending them to the current page directly. It then
 * drives the window through QAction::trigger or emitted combo box signals and reads both the
 * canvas and the widgets back. A MessageCatcher is created before the window and lives through
 * each test.
 */
#include "app/MainSettingDlg.h"
#include "app/MainUnit.h"
#include "canvas/PriPaint.h"
#include "objects/PriLabel.h"
#include "objects/PriShape.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using testing_support::MessageCatcher;

// A left click without movement: with a tool chosen, a zero-size object is made.
void click(TPriPaint* canvas, QPoint at) {
    // Press and release happen at the same point, so no drag size reaches the canvas.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, QPointF(at), QPointF(canvas->mapToGlobal(at)), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &e);
    }
}

TEST(ToolActions, ChooseTheToolAndComeBackAfterACreation) {
    MessageCatcher messages;
    TPrintMainForm window;
    ASSERT_TRUE(window.FormCreate({}));
    window.ShowScreen(TPrintMainForm::rmEditScreen); // a document is shown, as the wizard leaves it
    TPriPaint* canvas = window.Canvas();
    ASSERT_NE(canvas, nullptr);

    // Thirteen tools with their captions; each trigger must set the canvas mode and leave its own
    // action checked.
    const std::pair<TObjectMode, const char*> named[] = {
        {omLabel, "文字列追加"}, {omImage, "画像追加"},   {omField, "フィールド追加"},  {omSquare, "矩形追加"},
        {omRoundRect, "角丸矩形追加"}, {omEllipse, "楕円追加"}, {omLine, "線追加"}, {omPortal, "ポータル追加"},
        {omCarendar, "カレンダー追加"}, {omEraser, "消去ツール追加"}, {omEffectLabel, "回転文字列追加"},
        {omTable, "表追加"}, {omQRcode, "QRコード追加"}};
    for (auto [tool, caption] : named) {
        QAction* a = window.ToolAction(tool);
        ASSERT_NE(a, nullptr) << caption;
        EXPECT_EQ(a->text(), QString::fromUtf8(caption));
        a->trigger();
        EXPECT_EQ(canvas->ObjectMode(), tool);
        EXPECT_TRUE(a->isChecked());
    }

    // The canvas ends every creation by handing the tool back; the buttons follow.
    window.ToolAction(omSquare)->trigger();
    // A click with the square tool makes one object and hands the tool back as omNone, which the
    // no-tool action must then show as checked.
    click(canvas, QPoint(1, 1));
    EXPECT_EQ(canvas->CurrentPage()->Count(), 1);
    EXPECT_EQ(canvas->ObjectMode(), omNone);
    EXPECT_TRUE(window.ToolAction(omNone)->isChecked());

    // The no-tool action also drops the selection and idles the canvas.
    ASSERT_EQ(canvas->Selection().size(), 1u);
    window.ToolAction(omNone)->trigger();
    EXPECT_TRUE(canvas->Selection().empty());
    EXPECT_EQ(canvas->SelectCheck, mnNone);
}

TEST(ToolActions, EditActionsFollowTheCanvas) {
    MessageCatcher messages;
    TPrintMainForm window;
    ASSERT_TRUE(window.FormCreate({}));
    window.ShowScreen(TPrintMainForm::rmEditScreen); // a document is shown, as the wizard leaves it
    TPriPaint* canvas = window.Canvas();
    auto* undo = window.findChild<QAction*>(QStringLiteral("Action1_Undo"));
    auto* del = window.findChild<QAction*>(QStringLiteral("Action_Delete"));
    auto* all = window.findChild<QAction*>(QStringLiteral("Action_AllSelect"));
    ASSERT_TRUE(undo && del && all);
    // The standard Ctrl+Z and Ctrl+A shortcuts are bound to undo and select all.
    EXPECT_EQ(undo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(all->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));
    // With an empty page there is nothing to undo or delete.
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(del->isEnabled());

    window.ToolAction(omSquare)->trigger();
    click(canvas, QPoint(1, 1));
    // The new object is selected: it can be deleted, and its creation undone.
    EXPECT_TRUE(del->isEnabled());
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_EQ(undo->text(), QStringLiteral("元に戻す"));

    // Undoing the creation leaves the object on the page with UndoCheck set, and the caption
    // switches to the redo wording; a second trigger redoes it.
    undo->trigger();
    EXPECT_TRUE(canvas->CurrentPage()->At(0)->UndoCheck);
    EXPECT_EQ(undo->text(), QStringLiteral("やり直し"));
    undo->trigger();
    EXPECT_FALSE(canvas->CurrentPage()->At(0)->UndoCheck);
    EXPECT_EQ(undo->text(), QStringLiteral("元に戻す"));

    // Select all picks the one live object. Deleting it also marks it with UndoCheck rather than
    // taking it off the page.
    all->trigger();
    ASSERT_EQ(canvas->Selection().size(), 1u);
    del->trigger();
    EXPECT_TRUE(canvas->CurrentPage()->At(0)->UndoCheck);
    EXPECT_FALSE(del->isEnabled());
    EXPECT_FALSE(all->isEnabled()) << "nothing live is left to select";
}

TEST(ToolActions, FontBoxesFollowTheFirstTextObjectAndSetTheFontOfAll) {
    MessageCatcher messages;
    TPrintMainForm window;
    ASSERT_TRUE(window.FormCreate({}));
    window.ShowScreen(TPrintMainForm::rmEditScreen); // a document is shown, as the wizard leaves it
    TPriPaint* canvas = window.Canvas();
    auto* name = window.findChild<QComboBox*>(QStringLiteral("ComboBox_FontName"));
    auto* size = window.findChild<QComboBox*>(QStringLiteral("ComboBox_FontSize"));
    auto* style = window.findChild<QComboBox*>(QStringLiteral("ComboBox_FontStyle"));
    ASSERT_TRUE(name && size && style);
    EXPECT_FALSE(name->isEnabled());
    EXPECT_GE(name->findText(QStringLiteral("ＭＳ 明朝")), 0) << "the faces templates name can be chosen";
    for (int i = 0; i < name->count(); ++i)
        EXPECT_FALSE(name->itemText(i).startsWith(QLatin1Char('@')));

    // Labels built at 96 dpi in a bold face of size 12; locked keeps b out of font changes.
    auto label = [canvas](int x, bool locked) {
        auto* l = static_cast<TPriLabel*>(canvas->CurrentPage()->Append(std::make_unique<TPriLabel>()));
        l->SetBounds(x, 10, 80, 30);
        l->ScreenToMm(canvas->PageSize(), 96);
        l->FontName = QStringLiteral("ＭＳ 明朝");
        l->SameFSize = 12;
        l->FontStyle = fsBold;
        l->LockCheck = locked;
        l->BackImage = &canvas->DisplayBitmap();
        l->SetDataString(QStringLiteral("文字"));
        l->RelayoutText(96);
        return l;
    };
    // The shape is appended first, so the labels sit at indexes 1 and 2 and the shape leads the
    // selection.
    auto* shape = canvas->CurrentPage()->Append(std::make_unique<TPriShape>());
    shape->SetBounds(0, 60, 20, 20);
    TPriLabel* a = label(10, false);
    TPriLabel* b = label(100, true);
    canvas->NumberObjects();
    canvas->SelectObject(shape);
    canvas->SelectObject(a);
    canvas->SelectObject(b);
    // The boxes are read after a redraw, which refreshes them from the selection: the first text
    // object, a, is bold and shows style index 1.
    canvas->Redraw(true, true);
    ASSERT_TRUE(name->isEnabled());
    EXPECT_EQ(name->currentText(), QStringLiteral("ＭＳ 明朝"));
    EXPECT_EQ(size->currentText(), QStringLiteral("12"));
    EXPECT_EQ(style->currentIndex(), 1);

    // A choice changes every unlocked text object, laid out again, as one step.
    const auto glyphWidth = [](const TPriLabel* l) { return l->Glyphs.size() < 2 ? 0 : l->Glyphs[1].X - l->Glyphs[0].X; };
    const auto before = glyphWidth(a);
    // activated is emitted as a user's pick would be, so the window's handler runs.
    emit size->activated(size->findText(QStringLiteral("24")));
    EXPECT_EQ(a->SameFSize, 24);
    EXPECT_GT(glyphWidth(a), before);
    EXPECT_EQ(b->SameFSize, 12) << "locked";
    // Style index 2 gives fsItalic alone, dropping the bold.
    emit style->activated(2);
    EXPECT_EQ(a->FontStyle, fsItalic);
    emit name->activated(name->findText(QStringLiteral("ＭＳ Ｐゴシック")));
    EXPECT_EQ(a->FontName, QStringLiteral("ＭＳ Ｐゴシック"));
    // Undo reverts only the last choice, the face name, while the italic style from the step
    // before stays.
    canvas->Undo();
    auto* back = static_cast<TPriLabel*>(canvas->CurrentPage()->At(1));
    EXPECT_EQ(back->FontName, QStringLiteral("ＭＳ 明朝"));
    EXPECT_EQ(back->FontStyle, fsItalic) << "each choice is its own step";

    // With nothing selected, all three boxes are greyed.
    canvas->ClearSelection();
    canvas->Redraw(true, true);
    EXPECT_FALSE(name->isEnabled() || size->isEnabled() || style->isEnabled());
}

// The tool bar's size box and the settings dialog offer the same sizes, and the greyed box
// shows what new text gets, following the settings.
TEST(ToolActions, OneListOfFontSizesAndTheGreyedBoxShowsTheDefault) {
    MessageCatcher messages;
    TPrintMainForm window;
    ASSERT_TRUE(window.FormCreate({}));
    window.ShowScreen(TPrintMainForm::rmEditScreen); // a document is shown, as the wizard leaves it
    TPriPaint* canvas = window.Canvas();
    auto* size = window.findChild<QComboBox*>(QStringLiteral("ComboBox_FontSize"));
    auto* name = window.findChild<QComboBox*>(QStringLiteral("ComboBox_FontName"));
    ASSERT_TRUE(size && name);
    QStringList bar;
    for (int i = 0; i < size->count(); ++i)
        bar << size->itemText(i);
    QStringList dialog;
    // The runner hook is static, so restore sets it back to nullptr when the test's scope ends.
    const testing_support::OnExit restore([] { TPrintMainForm::SettingDialogRunner() = nullptr; });
    // Acts as the user: it copies the dialog's size list, picks 30, presses OK and reports whether
    // the dialog was accepted.
    TPrintMainForm::SettingDialogRunner() = [&dialog](TMainSettingDlg& dlg) {
        auto* box = dlg.findChild<QComboBox*>(QStringLiteral("ComboBox_FontSize"));
        for (int i = 0; i < box->count(); ++i)
            dialog << box->itemText(i);
        box->setCurrentIndex(box->findText(QStringLiteral("30")));
        dlg.findChild<QPushButton*>(QStringLiteral("OKBtn"))->click();
        return dlg.result() == QDialog::Accepted;
    };
    // With nothing selected, the greyed boxes show the canvas default: size 10 and the default
    // family.
    canvas->Redraw(true, true);
    EXPECT_FALSE(size->isEnabled());
    EXPECT_EQ(size->currentText(), QStringLiteral("10")) << "the default size, greyed";
    EXPECT_EQ(name->currentText(), canvas->DefaultFont.family());

    window.findChild<QAction*>(QStringLiteral("MenuItem_Setting"))->trigger();
    EXPECT_EQ(bar, dialog);
    // Seventeen sizes, from 6 to 72.
    EXPECT_EQ(bar.join(u' '), QStringLiteral("6 7 8 9 10 12 14 16 18 20 22 24 28 30 36 48 72"));
    // Accepting the dialog sets the canvas default size to 30, and the greyed box follows it.
    EXPECT_EQ(canvas->DefaultFont.pointSize(), 30);
    EXPECT_FALSE(size->isEnabled());
    EXPECT_EQ(size->currentText(), QStringLiteral("30")) << "the new default, greyed";
}

} // namespace
