#include "DialogDriver.h"
#include "outside/CompanionCalls.h"
#include "support/TestSupport.h"

#include <QLabel>
#include <QSpinBox>

#include <gtest/gtest.h>

// The table dialog of the real graphic-side library: a person counts rows and columns,
// the table counts the rules between them.
namespace {

using dialog_driver::Find;
using dialog_driver::WhenDialogOpens;

TEST(TableDialog, ShowsRowsAndColumnsAndHandsBackRules) {
    testing_support::RealCompanions real;
    companion::TableSetting setting{2, 0};
    int shownRows = -1, shownCols = -1;
    WhenDialogOpens([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("表形式の設定"));
        auto* rows = Find<QSpinBox>(d, "rows");
        auto* cols = Find<QSpinBox>(d, "cols");
        if (!rows || !cols)
            return false;
        shownRows = rows->value();
        shownCols = cols->value();
        rows->setValue(1);
        cols->setValue(1000); // beyond what the box allows
        return true;
    });
    ASSERT_TRUE(companion::SetTableDlg(setting));
    EXPECT_EQ(shownRows, 3) << "two rules make three rows";
    EXPECT_EQ(shownCols, 1);
    EXPECT_EQ(setting.Rows, 0);
    EXPECT_EQ(setting.Cols, kMaxTableLines);

    WhenDialogOpens([](QDialog& d) {
        Find<QSpinBox>(d, "rows")->setValue(5);
        return false; // キャンセル
    });
    EXPECT_FALSE(companion::SetTableDlg(setting));
    EXPECT_EQ(setting.Rows, 0) << "a cancel leaves the counts alone";
}

} // namespace
