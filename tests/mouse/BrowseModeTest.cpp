/*
 * Runs a shown canvas in input mode (bmBrowse). Fields show their DirectString there and their
 * category name in layout mode, and grouped fields and other pages follow the mode too. FocusNext
 * and FocusPrevious move the in-place editor through the labels and fields that take input,
 * passing over shapes and locked or deleted objects and wrapping at both ends. Leaving an object,
 * or returning to layout mode, writes the editor's text back into it.
 */
#include "canvas/PriPaint.h"
#include "canvas/PriScrollbox.h"
#include "objects/PriField.h"
#include "objects/PriGroup.h"
#include "objects/PriLabel.h"
#include "objects/PriShape.h"
#include "support/ShownCanvas.h"

#include <QPlainTextEdit>

#include <gtest/gtest.h>

// Input mode (bmBrowse) on the shown canvas: fields show the text typed for them, and the
// focus moves walk the in-place editor through the labels and fields that take input.

namespace {

// Places objects in one row across the page and reads which object the editor is on.
struct InputDesk {
    InputDesk() : canvas(testing_support::ShowCanvasOnLabel(box)) {}

    template <typename T>
    T* put(std::unique_ptr<T> o, int x) {
        // The pixel bounds are set first and ScreenToMm then stores the 96 dpi millimetre values
        // from them.
        o->SetBounds(x, 20, 30, 30);
        o->ScreenToMm(canvas->PageSize(), 96);
        o->BackImage = &canvas->DisplayBitmap();
        T* raw = o.get();
        canvas->CurrentPage()->Append(std::move(o));
        // Objects are renumbered after each append, so the index put places an object at is the
        // one the editor reports.
        canvas->NumberObjects();
        return raw;
    }
    TPriLabel* label(int x, const QString& text) {
        auto l = std::make_unique<TPriLabel>();
        l->SetDataString(text);
        return put(std::move(l), x);
    }
    static std::unique_ptr<TPriField> field(const QString& name, const QString& typed) {
        auto f = std::make_unique<TPriField>();
        f->SetCategoryName(name);
        f->DirectString = typed;
        return f;
    }
    // The editor's "Tag" property holds the index of the object being edited, or -1 when none is.
    int editing() const { return canvas->TextEditor()->property("Tag").toInt(); }

    TPriScrollbox box;
    TPriPaint* canvas;
};

TEST(InputMode, FieldsShowTheirTypedTextGroupedOnesToo) {
    InputDesk d;
    TPriField* top = d.put(InputDesk::field(QStringLiteral("氏名"), QStringLiteral("山田太郎")), 10);
    auto group = std::make_unique<TPriGroup>();
    auto inner = InputDesk::field(QStringLiteral("住所"), QStringLiteral("東京都"));
    TPriField* grouped = inner.get();
    // put only places the group, so the member's own bounds are set by hand.
    grouped->SetBounds(60, 20, 30, 30);
    group->AddMember(std::move(inner));
    d.put(std::move(group), 60);

    d.canvas->SetBltMode(bmBrowse);
    EXPECT_EQ(top->DataString(), QStringLiteral("山田太郎"));
    EXPECT_EQ(grouped->DataString(), QStringLiteral("東京都"));
    EXPECT_EQ(grouped->Bltmode(), bmBrowse);
    d.canvas->SetBltMode(bmLayout);
    EXPECT_EQ(top->DataString(), QStringLiteral("氏名"));
    EXPECT_EQ(grouped->DataString(), QStringLiteral("住所"));
    EXPECT_EQ(grouped->DirectString, QStringLiteral("東京都"));

    // A page shown while in input mode shows its fields' typed text as well.
    d.canvas->AddPage();
    // Page 1 is showing when input mode is switched on. Going back to page 0 must still show the
    // typed text.
    d.canvas->SetPageNum(1);
    d.canvas->SetBltMode(bmBrowse);
    d.canvas->SetPageNum(0);
    EXPECT_EQ(top->DataString(), QStringLiteral("山田太郎"));
    EXPECT_EQ(grouped->DataString(), QStringLiteral("東京都"));
}

TEST(InputMode, FocusMovesWalkTheLabelsAndFieldsThatTakeInput) {
    InputDesk d;
    d.label(10, QStringLiteral("一"));                                                  // 0
    d.put(std::make_unique<TPriShape>(), 50);                                          // 1 a shape: passed over
    TPriField* f = d.put(InputDesk::field(QStringLiteral("氏名"), QStringLiteral("")), 90); // 2
    d.label(130, QStringLiteral("錠"))->LockCheck = true;                              // 3 locked
    d.label(170, QStringLiteral("消"))->UndoCheck = true;                              // 4 deleted
    TPriLabel* last = d.label(210, QStringLiteral("六"));                               // 5
    d.canvas->SetBltMode(bmBrowse);
    ASSERT_EQ(d.editing(), -1);

    // Forward from nothing starts at the first; it wraps round after the last.
    std::vector<int> seen;
    for (int k = 0; k < 4; ++k) {
        d.canvas->FocusNext();
        seen.push_back(d.editing());
    }
    // Indexes 1, 3 and 4 are passed over: a shape, a locked label and a deleted one. The fourth
    // step wraps back to 0.
    EXPECT_EQ(seen, (std::vector<int>{0, 2, 5, 0}));
    EXPECT_TRUE(d.canvas->TextEditor()->isVisible());
    EXPECT_EQ(d.canvas->TextEditor()->toPlainText(), QStringLiteral("一"));

    // What was typed goes into the object the editor leaves.
    d.canvas->FocusNext();
    ASSERT_EQ(d.editing(), 2);
    // The editor is on the field, so this text is written into the field when focus moves away.
    d.canvas->TextEditor()->setPlainText(QStringLiteral("佐藤"));
    d.canvas->FocusPrevious();
    EXPECT_EQ(d.editing(), 0);
    EXPECT_EQ(f->DataString(), QStringLiteral("佐藤"));
    d.canvas->FocusPrevious();
    EXPECT_EQ(d.editing(), 5) << "backward wraps to the last";

    // Layout mode writes the editor back and walks the selection again.
    d.canvas->TextEditor()->setPlainText(QStringLiteral("七"));
    // Returning to layout mode writes "七" into label 5, which the editor was on, and closes the
    // editor.
    d.canvas->SetBltMode(bmLayout);
    EXPECT_EQ(last->DataString(), QStringLiteral("七"));
    EXPECT_EQ(d.editing(), -1);
    // In layout mode FocusNext selects an object instead of opening the editor, starting from
    // object 0.
    d.canvas->FocusNext();
    ASSERT_EQ(d.canvas->Selection().size(), 1u);
    EXPECT_EQ(d.canvas->Selection().front(), d.canvas->CurrentPage()->At(0));
}

TEST(InputMode, WithOneObjectTakingInputTheFocusStaysAndWithNoneNothingOpens) {
    InputDesk d;
    d.put(std::make_unique<TPriShape>(), 10);
    d.canvas->SetBltMode(bmBrowse);
    d.canvas->FocusNext();
    d.canvas->FocusPrevious();
    // With only a shape on the page, neither direction opens the editor.
    EXPECT_EQ(d.editing(), -1);
    d.label(50, QStringLiteral("唯一"));
    d.canvas->FocusPrevious();
    // With one label at index 1, both moves land on it and the editor stays open.
    EXPECT_EQ(d.editing(), 1);
    d.canvas->FocusNext();
    EXPECT_EQ(d.editing(), 1);
    EXPECT_TRUE(d.canvas->TextEditor()->isVisible());
}

} // namespace
