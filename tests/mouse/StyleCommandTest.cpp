/*
 * Drives the pen-and-brush and font commands on a shown canvas and checks what each one changes on
 * the selected objects. Sheet builds objects in screen pixels, converts them to mm and renumbers
 * the page. It then selects them and reaches a command by context menu, by double click or by a
 * direct canvas call. ScriptedCompanions answers each dialog in order from its list of replies and
 * records the request string the canvas sent. Each test checks that request and the resulting Look
 * or font fields, then calls Undo to see the whole change reverted as one step.
 */
#include "canvas/PriPaint.h"
#include "canvas/PriScrollbox.h"
#include "support/ShownCanvas.h"
#include "objects/PriField.h"
#include "objects/PriLabel.h"
#include "objects/PriLine.h"
#include "objects/PriShape.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <ostream>

// The drawing-style and font commands as the user reaches them: the context menu item, the
// double click, and the dialogs answered by the scripted companions.

namespace {

using testing_support::ScriptedCompanions;

struct Sheet {
    Sheet() {
        canvas = testing_support::ShowCanvasOnLabel(box);
    }
    template <typename T>
    T* add(QRect r, bool locked = false) {
        // Bounds are set in screen pixels first, and ScreenToMm at 96 dpi then stores them on the
        // page's mm scale. Renumbering comes after Append so the new object has its place before
        // its handles are built.
        auto* o = static_cast<T*>(canvas->CurrentPage()->Append(std::make_unique<T>()));
        o->SetBounds(r.x(), r.y(), r.width(), r.height());
        o->LockCheck = locked;
        // Every object draws onto the canvas's display bitmap.
        o->BackImage = &canvas->DisplayBitmap();
        canvas->NumberObjects();
        o->ScreenToMm(canvas->PageSize(), 96);
        o->UpdateHandles();
        return o;
    }
    TPriShape* shape(QRect r, TBltShape figure, bool locked = false) {
        auto* s = add<TPriShape>(r, locked);
        s->Shape = figure;
        return s;
    }
    TPriLine* line(QPoint a, QPoint b) {
        auto* l = static_cast<TPriLine*>(canvas->CurrentPage()->Append(std::make_unique<TPriLine>()));
        l->SetStartPoint(a);
        l->SetEndPoint(b);
        l->MoveEnd(1, QPoint(0, 0));
        l->ScreenToMm(canvas->PageSize(), 96);
        l->UpdateHandles();
        canvas->NumberObjects();
        return l;
    }
    template <typename T>
    T* label(QRect r, const QString& text, bool locked = false) {
        auto* l = add<T>(r, locked);
        // Every label starts in this face at size 12, which the font dialog request below echoes
        // back as font= and size=12.
        l->FontName = QStringLiteral("ＭＳ ゴシック");
        l->SameFSize = 12;
        l->SetDataString(text);
        // Laid out after the text is set so Glyphs is filled; the font test reads Glyphs.at(1)
        // from it.
        l->RelayoutText(96);
        return l;
    }
    void select(std::initializer_list<TPriBase*> objects) {
        canvas->ClearSelection();
        for (TPriBase* o : objects)
            canvas->SelectObject(o);
        // The first object given becomes the current one, whose values the dialogs are opened
        // with, so the list must not be empty.
        canvas->CurrentObject = *objects.begin();
    }
    void doubleClick(QPoint layout) {
        const QPoint at = canvas->LayoutToView(layout);
        // Press, release, double-click, release is the order in which a real double click arrives;
        // only the releases report no button held.
        for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                               QEvent::MouseButtonRelease}) {
            const Qt::MouseButtons held = t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent e(t, QPointF(at), QPointF(canvas->mapToGlobal(at)), Qt::LeftButton, held, {});
            QCoreApplication::sendEvent(canvas, &e);
        }
    }
    void runMenuItem(TPriBase* on, const QString& caption) {
        QMenu* menu = canvas->ContextMenuFor(on);
        // A fatal assertion here ends only this helper, not the calling test, which goes on with
        // the failure recorded.
        ASSERT_TRUE(menu);
        // Takes the first action whose text matches exactly, and fails if that action is disabled
        // or there is none.
        for (QAction* a : menu->findChildren<QAction*>())
            if (a->text() == caption) {
                ASSERT_TRUE(a->isEnabled()) << caption.toStdString();
                a->trigger();
                return;
            }
        FAIL() << "no item " << caption.toStdString();
    }
    TPriBase* at(int i) const { return canvas->CurrentPage()->At(i); }

    TPriScrollbox box;
    TPriPaint* canvas;
};

// Holds everything the style dialog can change; the defaulted == and PrintTo let EXPECT_EQ compare
// a whole Look and print it on a mismatch.
struct Look {
    TPriPen pen;
    TPriBrush brush;
    int width;
    int corner; // -1 for a line
    friend bool operator==(const Look&, const Look&) = default;
    friend void PrintTo(const Look& l, std::ostream* os) {
        *os << "pen " << l.pen.Color << "/" << int(l.pen.Style) << "/" << l.pen.Width << " brush " << l.brush.Color
            << "/" << int(l.brush.Style) << " width " << l.width << " corner " << l.corner;
    }
};

// Anything that is not a TPriShape is read as a TPriLine, with an empty brush and corner -1.
Look lookOf(const TPriBase* o) {
    if (const auto* s = dynamic_cast<const TPriShape*>(o))
        return {s->Pen, s->Brush, s->SamePSize(), s->RoundNum};
    const auto* l = dynamic_cast<const TPriLine*>(o);
    return {l->Pen, {}, l->SamePSize(), -1};
}

// An accepted reply: pencolor 255 is 0x0000FF and brushcolor 65280 is 0x00FF00, matching newPen
// and newBrush below, with corner 24.
const QString kAnswer = QStringLiteral(
    "PenBrushSetDlg|1|penstyle=2|penwidth=4|pencolor=255|brushstyle=6|brushcolor=65280|corner=24");

TEST(DrawingStyle, EachModeChangesItsPartOfEverySelectedFigureLockedOnesTooAsOneStep) {
    const TPriPen oldPen{}, newPen{0x0000FF, psDot, 4};
    const TPriBrush oldBrush{0x000000, bsClear}, newBrush{0x00FF00, bsCross};
    struct Case {
        int mode;
        Look round, locked, line; // after the command
    };
    // Mode 0 takes pen, brush and corner. Mode 1 takes only the pen, so the corner stays at 10.
    // Mode 2 takes brush and corner but no pen, so the width stays 1. The line only ever takes the
    // pen.
    const Case cases[] = {
        {0, {newPen, newBrush, 4, 24}, {newPen, newBrush, 4, 24}, {newPen, {}, 4, -1}},
        {1, {newPen, oldBrush, 4, 10}, {newPen, oldBrush, 4, 10}, {newPen, {}, 4, -1}},
        {2, {oldPen, newBrush, 1, 24}, {oldPen, newBrush, 1, 24}, {oldPen, {}, 1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ScriptedCompanions script({kAnswer});
        Sheet d;
        auto* round = d.shape({40, 40, 80, 50}, RoundRect);
        auto* locked = d.shape({150, 40, 80, 50}, RectAngle, true);
        auto* line = d.line({40, 200}, {200, 240});
        for (TPriShape* s : {round, locked})
            s->Brush = oldBrush;
        d.select({round, locked, line});
        const Look before[] = {lookOf(round), lookOf(locked), lookOf(line)};
        // Mode 0 comes through the context menu; the other modes are asked for directly on the
        // canvas.
        if (c.mode == 0)
            d.runMenuItem(round, QStringLiteral("描画スタイル変更"));
        else
            d.canvas->EditPenBrush(round, c.mode);
        ASSERT_EQ(script.calls().size(), 1);
        // The request echoes the current figure's values: pen width 1, corner 10, then sixteen
        // custom colours as 96 zero digits, six per colour.
        EXPECT_EQ(script.calls()[0], QStringLiteral("PenBrushSetDlg|zero=0|penstyle=0|penwidth=1|pencolor=0|"
                                                    "brushstyle=1|brushcolor=0|corner=10|mode=%1|colors=%2")
                                         .arg(c.mode)
                                         .arg(QString(96, QLatin1Char('0'))));
        EXPECT_EQ(lookOf(round), c.round);
        EXPECT_EQ(lookOf(locked), c.locked);
        EXPECT_EQ(lookOf(line), c.line);
        // Locked figures are restyled, and they stay locked.
        EXPECT_TRUE(locked->LockCheck);
        EXPECT_EQ(d.canvas->UndoKind(), TUndoKind::Property);

        // One Undo restores all three objects, so the command recorded a single step.
        d.canvas->Undo();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(lookOf(d.at(i)), before[i]) << "object " << i;
    }
}

TEST(DrawingStyle, StartsFromTheCurrentFigureAndKeepsCornersItWasNotAskedAbout) {
    // A rectangle has no corner to offer: the dialog says -1, and the rounded rectangle
    // beside it keeps its own.
    ScriptedCompanions script({QStringLiteral("PenBrushSetDlg|1|penwidth=2|corner=-1")});
    Sheet d;
    auto* rect = d.shape({40, 40, 80, 50}, RectAngle);
    rect->Pen = {0x123456, psDashDot, 3};
    rect->SetSamePSize(3);
    auto* round = d.shape({150, 40, 80, 50}, RoundRect);
    round->RoundNum = 30;
    d.select({rect, round});
    d.runMenuItem(rect, QStringLiteral("描画スタイル変更"));
    ASSERT_EQ(script.calls().size(), 1);
    // 0x123456 is sent as 1193046: the figure's own pen, not a default, seeds the dialog.
    EXPECT_TRUE(script.calls()[0].contains(QStringLiteral("penstyle=3|penwidth=3|pencolor=1193046|")));
    EXPECT_TRUE(script.calls()[0].contains(QStringLiteral("|corner=-1|mode=0|")));
    EXPECT_EQ(round->RoundNum, 30);
    // The width reply reaches every selected figure, not only the current one.
    EXPECT_EQ(rect->SamePSize(), 2);
    EXPECT_EQ(round->SamePSize(), 2);
}

TEST(DrawingStyle, DoubleClickAsksAFigureForPenAndBrushAndALineForItsPenOnly) {
    // No replies are scripted, so each dialog that opens comes back as not accepted.
    ScriptedCompanions script({});
    Sheet d;
    auto* rect = d.shape({40, 40, 80, 50}, Ellipse);
    auto* eraser = d.shape({150, 40, 80, 50}, Eraser);
    d.line({40, 200}, {200, 200});
    // These points fall inside the ellipse, inside the eraser and on the line, in that order.
    d.doubleClick({80, 65});
    d.doubleClick({190, 65});
    d.doubleClick({120, 200});
    const QStringList calls = script.calls();
    ASSERT_EQ(calls.size(), 2) << "the eraser has no drawing style";
    EXPECT_TRUE(calls[0].contains(QStringLiteral("|mode=0|")));
    EXPECT_TRUE(calls[1].contains(QStringLiteral("|mode=1|")));
    EXPECT_TRUE(calls[1].contains(QStringLiteral("|corner=-1|")));
    EXPECT_EQ(lookOf(rect).pen, TPriPen{}) << "cancelled: nothing changes";
    (void)eraser;
}

TEST(FontEdit, EveryUnlockedTextObjectTakesTheFontAndTheCurrentOnesSettingsAsOneStep) {
    // style=3 is expected to give fsBold | fsItalic and sidepos=2 to give psRight, as the checks
    // below show.
    ScriptedCompanions script({QStringLiteral("FontEditDlg|1|font=ＭＳ 明朝|size=24|style=3|color=255|sidepos=2")});
    Sheet d;
    auto* label = d.label<TPriLabel>({40, 40, 200, 80}, QStringLiteral("春の音楽会"));
    label->SidePos = psCenter;
    label->TransParent = false;
    label->Color = 0x00FFFF;
    label->RelayoutText(96);
    auto* field = d.label<TPriField>({40, 150, 200, 80}, QStringLiteral("秋"));
    auto* locked = d.label<TPriLabel>({40, 260, 200, 80}, QStringLiteral("冬"), true);
    auto* shape = d.shape({300, 40, 50, 50}, RectAngle);
    d.select({label, field, locked, shape});
    // The second glyph's x at size 12, used to show the relayout after the command and again after
    // Undo.
    const int glyphX = label->Glyphs.at(1).X;

    d.runMenuItem(label, QStringLiteral("フォント編集"));
    ASSERT_EQ(script.calls().size(), 1);
    EXPECT_EQ(script.calls()[0], QStringLiteral("FontEditDlg|zero=0|font=ＭＳ ゴシック|size=12|style=0|color=0|colors=%1")
                                     .arg(QString(96, QLatin1Char('0'))));
    // The field is checked through the TPriLabel fields, the same as the label.
    for (TPriLabel* l : {label, static_cast<TPriLabel*>(field)}) {
        EXPECT_EQ(l->FontName, QStringLiteral("ＭＳ 明朝"));
        EXPECT_EQ(l->SameFSize, 24);
        EXPECT_EQ(l->FontStyle, fsBold | fsItalic);
        EXPECT_EQ(l->FontColor, 255);
        EXPECT_EQ(l->SidePos, psRight) << "as the dialog left it";
        EXPECT_FALSE(l->TransParent) << "as the current object has it";
        EXPECT_EQ(l->Color, 0x00FFFF);
    }
    EXPECT_NE(label->Glyphs.at(1).X, glyphX) << "laid out again at the new size";
    // The locked label keeps its font, and the shape, which has none, is passed over.
    EXPECT_EQ(locked->SameFSize, 12);
    EXPECT_EQ(locked->FontName, QStringLiteral("ＭＳ ゴシック"));
    EXPECT_EQ(d.canvas->UndoKind(), TUndoKind::Property);

    d.canvas->Undo();
    // Indexes 0 and 1 are the label and the field, in the order they were appended.
    for (int i : {0, 1}) {
        auto* back = dynamic_cast<TPriLabel*>(d.at(i));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->SameFSize, 12);
        EXPECT_EQ(back->FontStyle, 0);
    }
    EXPECT_EQ(dynamic_cast<TPriLabel*>(d.at(1))->SidePos, psLeft);
    EXPECT_EQ(dynamic_cast<TPriLabel*>(d.at(0))->Glyphs.at(1).X, glyphX);
}

TEST(FontEdit, DoubleClickOnAFieldOpensTheFontDialog) {
    ScriptedCompanions script({QStringLiteral("FontEditDlg|1|size=30")});
    Sheet d;
    auto* field = d.label<TPriField>({40, 40, 200, 80}, QStringLiteral("秋"));
    d.doubleClick({100, 60});
    ASSERT_EQ(script.calls().size(), 1);
    EXPECT_TRUE(script.calls()[0].startsWith(QStringLiteral("FontEditDlg|")));
    EXPECT_EQ(dynamic_cast<TPriField*>(d.at(0))->SameFSize, 30);
    EXPECT_EQ(dynamic_cast<TPriField*>(d.at(0))->FontName, QStringLiteral("ＭＳ ゴシック"))
        << "a name the dialog leaves empty is not taken";
    (void)field;
}

TEST(StyleDialogs, CancelChangesNothingAndConfirmBringsBackTheCustomColours) {
    // 18 digits for three colours plus 78 A's make 96 characters, which is sixteen six-digit
    // colours.
    const QString colors = QStringLiteral("0000FF00FF00FF0000") + QString(78, QLatin1Char('A'));
    // Replies are used in order: two cancelled dialogs, an accepted one with colours, an accepted
    // font dialog without colours, and one whose colour string is too short.
    ScriptedCompanions script({QStringLiteral("PenBrushSetDlg|0|penwidth=9|colors=%1").arg(colors),
                               QStringLiteral("FontEditDlg|0|size=40|colors=%1").arg(colors),
                               QStringLiteral("PenBrushSetDlg|1|colors=%1").arg(colors),
                               QStringLiteral("FontEditDlg|1|size=13"),
                               QStringLiteral("PenBrushSetDlg|1|colors=short")});
    Sheet d;
    auto* shape = d.shape({40, 40, 80, 50}, RectAngle);
    auto* label = d.label<TPriLabel>({40, 150, 200, 80}, QStringLiteral("春"));
    // The list the canvas starts with, to show that cancelled dialogs leave it unchanged.
    const QStringList fresh = d.canvas->CustomColorList();

    d.select({shape});
    d.canvas->EditPenBrush(shape, 0);
    d.select({label});
    d.canvas->EditFont(label);
    EXPECT_EQ(shape->SamePSize(), 1);
    EXPECT_EQ(label->SameFSize, 12);
    // Neither cancel left an undo step.
    EXPECT_FALSE(d.canvas->CanUndo());
    EXPECT_EQ(d.canvas->CustomColorList(), fresh);

    d.select({shape});
    d.canvas->EditPenBrush(shape, 0);
    // The 96 characters split six at a time: three given colours, then thirteen AAAAAA.
    const QStringList expected{QStringLiteral("0000FF"), QStringLiteral("00FF00"), QStringLiteral("FF0000"),
                               QStringLiteral("AAAAAA"), QStringLiteral("AAAAAA"), QStringLiteral("AAAAAA"),
                               QStringLiteral("AAAAAA"), QStringLiteral("AAAAAA"), QStringLiteral("AAAAAA"),
                               QStringLiteral("AAAAAA"), QStringLiteral("AAAAAA"), QStringLiteral("AAAAAA"),
                               QStringLiteral("AAAAAA"), QStringLiteral("AAAAAA"), QStringLiteral("AAAAAA"),
                               QStringLiteral("AAAAAA")};
    EXPECT_EQ(d.canvas->CustomColorList(), expected);

    // The next dialog is handed them, and one that leaves them alone gives them back.
    d.select({label});
    d.canvas->EditFont(label);
    // The fourth call, the font dialog, is sent the colours taken from the third.
    EXPECT_TRUE(script.calls().at(3).endsWith(QStringLiteral("colors=") + colors));
    EXPECT_EQ(d.canvas->CustomColorList(), expected);
    EXPECT_EQ(label->SameFSize, 13);

    // A return too short to hold 16 colours is not taken.
    d.select({shape});
    d.canvas->EditPenBrush(shape, 0);
    EXPECT_EQ(d.canvas->CustomColorList(), expected);
}

} // namespace
