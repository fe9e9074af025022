/*
 * Tests the canvas TPriPaint by itself: the state of a new canvas, the page size taken from the
 * paper, adding and deleting pages, which objects count, the custom colour list, and how a mode
 * change ends the selection and the in-place text editor. Two small fakes stand in for real
 * objects. One is a bare shape. The other implements TTextEditable, so a test can see what the
 * editor reads and writes back and how often the text is laid out again. Each test builds its own
 * canvas, so the tests share no state.
 */
#include "canvas/PriPaint.h"
#include "objects/TextEditable.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace {

// The smallest object a page takes, of the shape kind and with nothing to edit, used where only
// its presence matters or where the editor must refuse it.
class FakeShape : public TPriBase {
public:
    FakeShape() : TPriBase(OBJECT_SHAPE) {}
};

// Stands in for a text label: what the in-place editor reads and writes.
class FakeLabel : public TPriBase, public TTextEditable {
public:
    FakeLabel() : TPriBase(OBJECT_LABEL) {}
    // A known starting text, so the test can see that opening the editor loads it.
    QString text = QStringLiteral("元の文字");
    // Counts calls to RelayoutText, so a test can see that committing the editor lays the text out
    // again.
    int relayouts = 0;
    QString EditorText() const override { return text; }
    void SetEditorText(const QString& t) override { text = t; }
    int EditorLineCount() const override { return 1; }
    QFont EditorFont() const override { return QFont(); }
    int EditorFontSize() const override { return 10; }
    void RelayoutText(int) override { ++relayouts; }
};

TEST(PriPaint, NewCanvasHasOneEmptyPage) {
    TPriPaint c;
    EXPECT_EQ(c.PageCount(), 1);
    EXPECT_EQ(c.iPageNum(), 0);
    EXPECT_EQ(c.PageSize(), QPoint(0, 0));
    EXPECT_EQ(c.BltMode(), bmLayout);
    EXPECT_TRUE(c.BltMarginCheck);
    EXPECT_EQ(c.GridColor, 0xC0C0C0);
    EXPECT_EQ(c.MarginColor, 255);
    EXPECT_EQ(c.CustomColorList(), QStringList(16, QStringLiteral("000000")));
    EXPECT_EQ(c.DefaultFont.family(), QStringLiteral("ＭＳ Ｐゴシック"));
    EXPECT_FALSE(c.HasObjects());
    EXPECT_FALSE(c.TextEditor()->isVisible());
}

TEST(PriPaint, PageSizeIsTruncatedFromThePaper) {
    TPriPaper p;
    p.Columns = 2; p.Rows = 1; p.LabelWidth = 1000; p.LabelHeight = 500;
    // Each label dimension is taken times 96 over 254 and cut down, not rounded: 1000 gives
    // 377.95, so 377, and 500 gives 188.98, so 188. The two columns do not double the width.
    EXPECT_EQ(TPriPaint::PageSizeFor(p, 96), QPoint(377, 188));
}

TEST(PriPaint, DeletePageMovesToThePreviousPageAndNeverLeavesNone) {
    struct Case {
        int current;
        int expectCurrent;
        QString expectFirstRecord;
    };
    // Three pages p0, p1, p2. Deleting page 0 keeps index 0, which now holds p1. Deleting page 2
    // or page 1 moves back to the page before it, and page 0 stays p0.
    const Case cases[] = {{0, 0, QStringLiteral("p1")}, {2, 1, QStringLiteral("p0")}, {1, 0, QStringLiteral("p0")}};
    for (const Case& k : cases) {
        TPriPaint c;
        c.AddPage();
        c.AddPage();
        for (int i = 0; i < 3; ++i)
            c.Page(i)->RecordFile1 = QStringLiteral("p%1").arg(i);
        c.SetPageNum(k.current);
        c.DeletePage();
        EXPECT_EQ(c.PageCount(), 2);
        EXPECT_EQ(c.iPageNum(), k.expectCurrent);
        EXPECT_EQ(c.Page(0)->RecordFile1, k.expectFirstRecord);
    }
    // With only one page, DeletePage leaves a fresh page in its place rather than none, so the
    // record file set here is gone.
    TPriPaint one;
    one.CurrentPage()->RecordFile1 = QStringLiteral("old");
    one.DeletePage();
    EXPECT_EQ(one.PageCount(), 1);
    EXPECT_TRUE(one.GetRecordFile1().isEmpty());
}

TEST(PriPaint, AddPageKeepsTheCurrentPageAndInvalidIndexesAreIgnored) {
    TPriPaint c;
    c.SetPrintType(3);
    // AddPage appends without moving the current page, and the new page starts with PrintType 0,
    // not the current page's 3.
    c.AddPage();
    EXPECT_EQ(c.iPageNum(), 0);
    EXPECT_EQ(c.GetPrintType(), 3);
    EXPECT_EQ(c.Page(1)->PrintType, 0);
    // An index past the last page is ignored, so the current page stays 0.
    c.SetPageNum(5);
    EXPECT_EQ(c.iPageNum(), 0);
    // After ClearDocument there is no page: getters give -1 or an empty string, and the setters
    // below must do nothing.
    c.ClearDocument();
    EXPECT_EQ(c.GetPrintType(), -1);
    EXPECT_TRUE(c.GetRecordFile2().isEmpty());
    c.SetPrintType(2); // no page: nothing happens, nothing crashes
    c.SetRecordFile1(QStringLiteral("x"));
    EXPECT_FALSE(c.HasObjects());
}

TEST(PriPaint, DeletedObjectsDoNotCount) {
    TPriPaint c;
    auto* o = c.CurrentPage()->Append(std::make_unique<FakeShape>());
    EXPECT_TRUE(c.HasObjects());
    // UndoCheck marks an object as deleted, so HasObjects no longer counts it even though it is
    // still on the page.
    o->UndoCheck = true;
    EXPECT_FALSE(c.HasObjects());
}

TEST(PriPaint, CustomColoursTakeOnlyAListOfSixteen) {
    TPriPaint c;
    // A list of 15 is refused whole, so the default black entries stay.
    c.SetCustomColorList(QStringList(15, QStringLiteral("FFFFFF")));
    EXPECT_EQ(c.CustomColorList().first(), QStringLiteral("000000"));
    QStringList sixteen(16, QStringLiteral("00FF00"));
    sixteen[15] = QStringLiteral("ABCDEF");
    c.SetCustomColorList(sixteen);
    EXPECT_EQ(c.CustomColorList(), sixteen);
}

TEST(PriPaint, ModeChangesDropTheSelectionAndCommitTheEditor) {
    QWidget host;
    auto* c = new TPriPaint(&host);
    c->SetPageSize(200, 200);
    c->resize(200, 200);
    auto* label = static_cast<FakeLabel*>(c->CurrentPage()->Append(std::make_unique<FakeLabel>()));
    label->SetBounds(10, 10, 50, 20);
    // Pressed on and held: a move under way.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(30, 20), QPointF(c->mapToGlobal(QPoint(30, 20))),
                      Qt::LeftButton, Qt::LeftButton, {});
    // A left press on the label selects it and starts a move, which the mode change below must
    // cancel.
    QCoreApplication::sendEvent(c, &press);
    ASSERT_EQ(c->Selection(), std::vector<TPriBase*>{label});
    ASSERT_EQ(c->SelectCheck, mnMove);
    // Leaving layout mode clears the selection, the label's focus and the move state together.
    c->SetBltMode(bmBrowse);
    EXPECT_TRUE(c->Selection().empty());
    EXPECT_FALSE(label->ForcusCheck());
    EXPECT_EQ(c->SelectCheck, mnNone);
    // Opening the editor on a TTextEditable object shows it with that object's EditorText.
    c->OpenTextEditor(label, 0);
    EXPECT_TRUE(c->TextEditor()->isVisibleTo(&host));
    EXPECT_EQ(c->TextEditor()->toPlainText(), QStringLiteral("元の文字"));
    c->TextEditor()->setPlainText(QStringLiteral("新しい文字"));
    // Going back to layout mode commits the edited text through SetEditorText, lays the text out
    // again and hides the editor. The editor's Tag returns to -1.
    c->SetBltMode(bmLayout);
    EXPECT_EQ(label->text, QStringLiteral("新しい文字"));
    EXPECT_GE(label->relayouts, 1);
    EXPECT_FALSE(c->TextEditor()->isVisibleTo(&host));
    EXPECT_EQ(c->TextEditor()->property("Tag").toInt(), -1);

    // A shape is never given the editor.
    auto* shape = c->CurrentPage()->Append(std::make_unique<FakeShape>());
    // A shape does not implement TTextEditable, so the editor is never opened and Tag stays -1.
    c->OpenTextEditor(shape, 1);
    EXPECT_EQ(c->TextEditor()->property("Tag").toInt(), -1);
}

} // namespace
