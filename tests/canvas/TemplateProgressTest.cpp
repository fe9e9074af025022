/*
 * Fills a canvas with two pages of 2500 small labels and shapes each, saves it as a template and
 * loads it back. Meanwhile a zero-length timer reads the progress dialog from inside the work. The
 * delay before the dialog shows is a static setting of the canvas: each step sets it for its work,
 * and a guard puts it back afterwards.
 */
#include "canvas/PriPaint.h"
#include "objects/PriLabel.h"
#include "objects/PriShape.h"
#include "printing/LabelSX.h"
#include "printing/frmPrintProgress.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

// Reading and writing a large template show the two-bar window "テンプレート" while they
// work, once the work has gone on long enough to be seen, and take it away when done.

namespace {

// A bar field left at -1 means the dialog did not have exactly two bars. cancelShown starts true
// so that a dialog never read fails the check that cancel is hidden.
struct Seen {
    bool shown = false;
    QString title, line;
    bool twoBars = false, cancelShown = true;
    int pageBar = -1, pageMax = -1, objectBar = -1, objectMax = -1;
};

// Looks at the progress window from inside the work, as soon as the work lets the window
// paint; keeps a picture of it for a person when SORVELA_RENDER_DIR names a folder.
void watch(Seen& seen, const QString& picture) {
    // A zero timeout fires at the next turn of the event loop, which comes while the save or load
    // lets events run. seen is captured by reference, so it must still exist when the timer fires.
    QTimer::singleShot(0, [&seen, picture] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dlg = qobject_cast<TPrintProgressDlg*>(w);
            if (!dlg || !dlg->isVisible())
                continue;
            seen.shown = true;
            seen.title = dlg->windowTitle();
            seen.line = dlg->Label1()->Caption();
            seen.twoBars = dlg->Mode() == pmDouble;
            seen.cancelShown = dlg->CancelButton()->isVisible();
            const auto bars = dlg->findChildren<QProgressBar*>();
            // The first bar found is taken for pages and the second for objects.
            if (bars.size() == 2) {
                seen.pageBar = bars[0]->value();
                seen.pageMax = bars[0]->maximum();
                seen.objectBar = bars[1]->value();
                seen.objectMax = bars[1]->maximum();
            }
            const QString keep = qEnvironmentVariable("SORVELA_RENDER_DIR");
            if (!keep.isEmpty())
                dlg->grab().save(keep + QLatin1Char('/') + picture + QStringLiteral(".png"));
        }
    });
}

// Returns true while any progress dialog is still visible; after the work returns the tests expect
// false.
bool progressWindowLeft() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<TPrintProgressDlg*>(w) && w->isVisible())
            return true;
    return false;
}

// Sets the show delay in milliseconds and puts back 400 on leaving scope, so an ASSERT that
// returns early restores it too.
struct DelayGuard {
    explicit DelayGuard(int ms) { TPriPaint::SetTemplateProgressDelay(ms); }
    ~DelayGuard() { TPriPaint::SetTemplateProgressDelay(400); }
};

TEST(TemplateProgress, ALargeTemplateShowsTwoBarsWhileItIsWrittenAndRead) {
    testing_support::MessageCatcher messages;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.tda"));
    // The object count of each page, and so the maximum the object bar should reach.
    constexpr int kPerPage = 2500;
    {
        TPriPaint canvas;
        canvas.SetPaper(testing_support::SingleLabelPaper(2100, 2970));
        const QPoint size = canvas.PageSize();
        canvas.LayoutView({0, 0}, {size.x(), size.y()});
        canvas.AddPage();
        // Pages 0 and 1 are filled, and the reader's PageCount of 2 below shows that exactly these
        // two were written.
        for (int p = 0; p < 2; ++p)
            for (int i = 0; i < kPerPage; ++i) {
                // Fifty objects to a row, 15 pixels apart across and 22 down, so i = 2499 sits at
                // (735, 1078).
                const int x = (i % 50) * 15, y = (i / 50) * 22;
                // Odd i makes a label and even i a shape, so each page holds both kinds.
                if (i % 2) {
                    auto l = std::make_unique<TPriLabel>();
                    l->SetBounds(x, y, 14, 20);
                    l->SetDataString(QStringLiteral("項目"));
                    l->ScreenToMm(size, 96);
                    canvas.Page(p)->Append(std::move(l));
                } else {
                    auto s = std::make_unique<TPriShape>();
                    s->SetBounds(x, y, 14, 20);
                    s->ScreenToMm(size, 96);
                    canvas.Page(p)->Append(std::move(s));
                }
            }
        // A delay of 0 shows the dialog as soon as the work starts.
        DelayGuard always(0);
        Seen saving;
        watch(saving, QStringLiteral("template-progress-save"));
        ASSERT_TRUE(canvas.SaveTemplate(path));
        EXPECT_TRUE(saving.shown);
        EXPECT_EQ(saving.title, QStringLiteral("テンプレート"));
        EXPECT_EQ(saving.line, QStringLiteral("項目の読み込み中"));
        EXPECT_TRUE(saving.twoBars);
        EXPECT_FALSE(saving.cancelShown) << "a save cannot be broken off";
        EXPECT_EQ(saving.pageMax, 2);
        EXPECT_EQ(saving.objectMax, kPerPage);
        // At least one page done and some objects counted show that the bars moved during the
        // save.
        EXPECT_GE(saving.pageBar, 1);
        EXPECT_GT(saving.objectBar, 0);
        EXPECT_FALSE(progressWindowLeft());
    }
    // Declared outside the block so that its pages can still be counted after the guard has
    // restored the delay.
    TPriPaint reader;
    {
        DelayGuard always(0);
        Seen loading;
        watch(loading, QStringLiteral("template-progress-load"));
        ASSERT_TRUE(reader.LoadTemplate(path));
        EXPECT_TRUE(loading.shown);
        EXPECT_EQ(loading.title, QStringLiteral("テンプレート"));
        EXPECT_EQ(loading.line, QStringLiteral("項目の読み込み中"));
        EXPECT_EQ(loading.pageMax, 2);
        EXPECT_EQ(loading.objectMax, kPerPage);
        EXPECT_FALSE(progressWindowLeft());
    }
    EXPECT_EQ(reader.PageCount(), 2);
    EXPECT_EQ(reader.Page(1)->Count(), kPerPage);

    // Work that ends before the delay shows nothing.
    DelayGuard never(600000);
    Seen quick;
    watch(quick, QStringLiteral("unused"));
    ASSERT_TRUE(reader.LoadTemplate(path));
    EXPECT_FALSE(quick.shown);
    // This runs while quick is still in scope, so the reference the timer captured is still valid.
    QApplication::processEvents(); // the watcher's turn comes only now
}

} // namespace
