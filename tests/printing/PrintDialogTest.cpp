// The print dialog's number boxes as a user types into them, and the start cell the tool
// is given.
#include "PrintFixtures.h"

#include "printing/FrmPrintDialog.h"
#include "printing/PrinterUtils.h"
#include "support/TestSupport.h"
#include "support/ToolRun.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace print_fixtures;

namespace {

// Sends a press and then a release straight to the widget with sendEvent, so each key is handled
// before this returns and no event loop has to run; `text` is the character the key types.
void key(QWidget* w, int k, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, k, mods, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, k, mods, text);
    QApplication::sendEvent(w, &release);
}

// Ctrl+A selects the whole text first, so the typed digits replace it rather than being added to
// it. An empty `digits` sends one Backspace, which leaves the box empty. Only the characters '0'
// to '9' map onto Qt::Key_0 to Qt::Key_9.
void typeOver(TNumberSpin* box, const QString& digits) {
    box->setFocus();
    key(box, Qt::Key_A, Qt::ControlModifier);
    if (digits.isEmpty())
        key(box, Qt::Key_Backspace);
    for (QChar c : digits)
        key(box, Qt::Key_0 + (c.unicode() - '0'), Qt::NoModifier, QString(c));
}

} // namespace

// Each case opens a new dialog, types over the copies box and accepts it, then reads the copy
// count back from the device mode: 99999 is expected to settle at 999, and an emptied box at 1.
TEST(PrintDialog, TypingOverASelectionReplacesItAndTheValueIsSettledOnOk) {
    SelectPdfOutput(QString(), 600);
    const struct {
        const char* name;
        int start;
        QString typed;
        int expected;
    } cases[] = {
        {"copies typed over", 1, QStringLiteral("3"), 3},
        {"copies above the limit", 1, QStringLiteral("99999"), 999},
        {"copies emptied", 4, QString(), 1},
    };
    for (const auto& c : cases) {
        TPrintDlgSX dlg;
        dlg.SetSheetLimits(2, 5);
        dlg.CopiesSpin()->setValue(c.start);
        typeOver(dlg.CopiesSpin(), c.typed);
        dlg.accept();
        EXPECT_EQ(LockDeviceMode().Copies, c.expected) << c.name;
    }
    // The start row: typing 3 over 5 is row 3, not 53 taken as the last row.
    TPrintDlgSX dlg;
    dlg.SetSheetLimits(2, 5);
    dlg.RowSpin()->setValue(5);
    typeOver(dlg.RowSpin(), QStringLiteral("3"));
    EXPECT_EQ(dlg.RowSpin()->text(), QStringLiteral("3"));
    dlg.accept();
    EXPECT_EQ(dlg.StartSeatPosY(), 3);
    // The copy count stays in the device mode after each dialog closes, so it is set back to 1
    // here for the tests that run after this one.
    TDeviceMode one = LockDeviceMode();
    one.Copies = 1;
    UnlockDeviceMode(one, true);
}

TEST(PrintDialog, TheToolRefusesAStartCellOffTheSheet) {
    QTemporaryDir dir;
    TDoc doc = qrDocument(3); // 2 columns x 3 rows
    const QString tda = dir.filePath(QStringLiteral("flow.tda"));
    ASSERT_TRUE(writeTemplate(doc, tda));
    // The template's sheet has 3 rows and 2 columns, so a start row of 4 and a start column of 3
    // each lie one past its edge. The tool must exit with status 1, name both ranges (1〜3 and 1〜2)
    // and write no PDF.
    for (const auto& [option, value] : {std::pair{"--start-row", "4"}, std::pair{"--start-col", "3"}}) {
        const testing_support::ToolRun r = testing_support::RunTool(
            {QStringLiteral("print"), tda, QStringLiteral("--pdf"), dir.filePath(QStringLiteral("o.pdf")),
             QString::fromLatin1(option), QString::fromLatin1(value)});
        EXPECT_EQ(r.status, 1) << option;
        EXPECT_TRUE(r.err.contains(QStringLiteral("1〜3")) && r.err.contains(QStringLiteral("1〜2"))) << qPrintable(r.err);
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("o.pdf"))));
    }
}

// A PDF path longer than the dialog is wide shows its beginning and its file name, and
// the whole of it in the tooltip.
TEST(PrintDialog, ALongPdfPathShowsItsFileNameAndTheWholePathInTheTooltip) {
    const QString path = QStringLiteral("/home/someone/") + QString(QStringLiteral("とても長いフォルダ名/")).repeated(8) +
                         QStringLiteral("宛名ラベル.pdf");
    SelectPdfOutput(path, 600);
    TPrintDlgSX dlg;
    dlg.RefreshPrinter();
    // At 500 pixels wide, the eight repeated folder names cannot fit, so the box has to shorten
    // the path.
    dlg.resize(500, dlg.sizeHint().height());
    dlg.show();
    QApplication::processEvents();
    EXPECT_EQ(dlg.PortName()->toolTip(), path);
    const QString shown = dlg.PortName()->text();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("/home/"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("宛名ラベル.pdf"))) << shown.toStdString();
    EXPECT_LE(dlg.PortName()->fontMetrics().horizontalAdvance(shown), dlg.PortName()->width());
    // Sets the PDF output back to an empty path, so later tests do not start with this long one.
    SelectPdfOutput(QString(), 600);
}
