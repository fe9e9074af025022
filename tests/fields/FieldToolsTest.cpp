/*
 * Tests the canvas commands that create and edit fields and portals, with the companion dialogs
 * answered by ScriptedCompanions. Script entries read as a dialog name, 1 to accept or 0 to
 * cancel, then key=value results. Each test calls AddField, AddPortal, EditPortalRows or
 * ConvertToField on the CanvasFixture's canvas, then checks the page objects, the recorded dialog
 * calls and undo. The fixture writes a three-name field file, adds it to the TFieldUnit the canvas
 * uses, and names it as the page's first record file.
 */
#include "shapes/CanvasFixture.h"

#include "canvas/PriPaint.h"
#include "merge/FieldUnit.h"
#include "objects/PriField.h"
#include "objects/PriPortal.h"
#include "objects/ProgramFolder.h"
#include "store/OutMessage.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The field and portal tools and commands of the canvas, with the dialogs answered by the
// scripted companions.

namespace {

using testing_support::MessageCatcher;
using testing_support::ScriptedCompanions;

QString u8(const char* s) { return QString::fromUtf8(s); }

class FieldTools : public ::testing::Test {
protected:
    void SetUp() override {
        QFile f(QDir(mDir.path()).filePath(u8("住所録.csv")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("No\r\nZip\r\nAddress\r\n");
        f.close();
        // The field unit must hold the file before the canvas is pointed at it, so the dialog
        // calls list it.
        ASSERT_TRUE(mFields.AddFile(f.fileName()));
        d.canvas.FieldUnit = &mFields;
        d.page().RecordFile1 = u8("住所録.csv");
    }

    QTemporaryDir mDir;
    TFieldUnit mFields;
    shapes_test::CanvasFixture d;
};

TEST_F(FieldTools, AddFieldTakesTheDialogsChoiceAndIsOneUndoStep) {
    // Accepts with category 2, name 住所 and state 2; the test expects state 2 to come back as
    // fsBarcode.
    ScriptedCompanions scripted({u8("FieldSelectDlg|1|category=2|name=住所|file=住所録.csv|state=2")});
    ASSERT_TRUE(d.canvas.AddField(TRect{40, 40, 240, 100}));
    auto* f = dynamic_cast<TPriField*>(d.page().At(0));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->CategoryNum, 2);
    EXPECT_EQ(f->CategoryName(), u8("住所"));
    EXPECT_EQ(f->DataString(), u8("住所"));
    EXPECT_EQ(f->FileName, u8("住所録.csv"));
    EXPECT_EQ(f->FieldState, fsBarcode);
    EXPECT_EQ(f->Color, clr::clWhite);
    EXPECT_FALSE(f->BltStrings.isEmpty());
    const QStringList calls = scripted.calls();
    ASSERT_EQ(calls.size(), 1);
    // The recorded call carries the page's RecordFile1 and one=1.
    EXPECT_TRUE(calls[0].contains(u8("record=住所録.csv"))) << calls[0].toStdString();
    EXPECT_TRUE(calls[0].contains(u8("one=1")));
    // Undo leaves the field at index 0 but marks it with UndoCheck rather than removing it.
    d.canvas.Undo();
    EXPECT_TRUE(d.page().At(0)->UndoCheck);
}

TEST_F(FieldTools, CancelledOrForeignAnswersAddNothingOrText) {
    {
        ScriptedCompanions scripted({u8("FieldSelectDlg|0")});
        EXPECT_FALSE(d.canvas.AddField(TRect{40, 40, 240, 100}));
        EXPECT_EQ(d.page().Count(), 0);
    }
    // State 77 matches no known state and falls back to fsText.
    ScriptedCompanions scripted({u8("FieldSelectDlg|1|category=1|name=Zip|file=住所録.csv|state=77")});
    ASSERT_TRUE(d.canvas.AddField(TRect{40, 40, 240, 100}));
    EXPECT_EQ(dynamic_cast<TPriField*>(d.page().At(0))->FieldState, fsText);
}

TEST_F(FieldTools, AddPortalMakesRowsOfTheDraggedHeight) {
    {
        ScriptedCompanions scripted({u8("PortalSettingDlg|0")});
        EXPECT_FALSE(d.canvas.AddPortal(TRect{40, 40, 240, 60}));
        EXPECT_EQ(d.page().Count(), 0);
    }
    // Each row takes the dragged height, 21 here, and Height is Rows times it: 3 × 21 = 63. The
    // dialog is opened with rows=10 and with the field unit's files as groups.
    ScriptedCompanions scripted({u8("PortalSettingDlg|1|rows=3|name=住所録.csv")});
    ASSERT_TRUE(d.canvas.AddPortal(TRect{40, 40, 240, 60}));
    auto* p = dynamic_cast<TPriPortal*>(d.page().At(0));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->ObjHeight, 21);
    EXPECT_EQ(p->Height, 63);
    EXPECT_EQ(p->Rows, 3);
    EXPECT_EQ(p->Dataname, u8("住所録.csv"));
    EXPECT_EQ(p->Brush.Style, bsClear);
    EXPECT_TRUE(scripted.calls().at(0).contains(u8("rows=10")));
    EXPECT_TRUE(scripted.calls().at(0).contains(u8("groups=住所録.csv")));
}

TEST_F(FieldTools, RowsCommandChangesRowsAndUndoBringsThemBack) {
    auto portal = std::make_unique<TPriPortal>();
    portal->SetBounds(40, 40, 200, 60);
    portal->Rows = 3;
    portal->ObjHeight = 20;
    TPriPortal* p = d.add(std::move(portal));
    // Rows 0 is raised to 1, so Height becomes 1 × 20. Undo restores the 3-row, 60-high portal.
    ScriptedCompanions scripted({u8("PortalSettingDlg|1|rows=0|name=住所録.csv")});
    d.canvas.EditPortalRows(p);
    // A count below one from the dialog still leaves one row.
    EXPECT_EQ(p->Rows, 1);
    EXPECT_EQ(p->Height, 20);
    d.canvas.Undo();
    auto* back = dynamic_cast<TPriPortal*>(d.page().At(0));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Rows, 3);
    EXPECT_EQ(back->Height, 60);
}

TEST_F(FieldTools, ConvertToFieldAsksFirstAndReplacesTheLabel) {
    auto label = std::make_unique<TPriLabel>();
    label->SetBounds(40, 40, 200, 60);
    label->FontName = u8("ＭＳ 明朝");
    label->SameFSize = 20;
    label->SidePos = psCenter;
    TPriLabel* l = d.add(std::move(label));
    // The question is the table's message 27, as the window's canvas asks it.
    TOutMessage table;
    ASSERT_TRUE(table.LoadMessages(ProgramFolder() + QStringLiteral("settings/outmessage.txt")));
    d.canvas.OutMess = &table;
    const QStringList question{table.GetMessage(27)};
    {
        // Answering no to the question leaves the page with just the label.
        MessageCatcher no(false);
        ScriptedCompanions scripted({u8("FieldSelectDlg|1|category=1|name=Zip|file=住所録.csv|state=0")});
        d.canvas.ConvertToField(l);
        EXPECT_EQ(no.asked, question);
        EXPECT_EQ(d.page().Count(), 1);
    }
    MessageCatcher yes(true);
    ScriptedCompanions scripted({u8("FieldSelectDlg|1|category=1|name=Zip|file=住所録.csv|state=0")});
    d.canvas.ConvertToField(l);
    EXPECT_EQ(yes.asked, question);
    TPriField* field = nullptr;
    int labels = 0;
    // Objects hidden by UndoCheck are skipped, so only the field should remain visible. It keeps
    // the label's font, size, alignment and left edge.
    for (const auto& o : d.page().Objects) {
        if (o->UndoCheck)
            continue;
        if (auto* f = dynamic_cast<TPriField*>(o.get()))
            field = f;
        else
            ++labels;
    }
    ASSERT_TRUE(field);
    EXPECT_EQ(labels, 0);
    EXPECT_EQ(field->CategoryName(), u8("Zip"));
    EXPECT_EQ(field->FontName, u8("ＭＳ 明朝"));
    EXPECT_EQ(field->SameFSize, 20);
    EXPECT_EQ(field->SidePos, psCenter);
    EXPECT_EQ(field->Left, 40);
    // The test expects conversion to leave nothing on the undo stack.
    EXPECT_FALSE(d.canvas.CanUndo());
}

} // namespace
