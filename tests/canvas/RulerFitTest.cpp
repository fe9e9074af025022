#include "app/MainUnit.h"
#include "canvas/PriPaint.h"
#include "canvas/PriRuler.h"
#include "canvas/PriScrollbox.h"
#include "support/ShownWindow.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using testing_support::MessageCatcher;

namespace {

// The rulers of the main window at 画面サイズに合わせる, on labels small and large: the
// graduation suits the zoom the fit comes to, and the top ruler reaches past the page's
// far edge with its last number readable.
class RulerFit : public ::testing::TestWithParam<QPoint> {
protected:
    void SetUp() override {
        const QPoint label = GetParam();
        ASSERT_TRUE(
            testing_support::ShowWindowWithDocument(window, dir, testing_support::SingleLabelPaper(label.x(), label.y())));
        click("MenuItem_rooler");
        click("MenuItem_BltStretch");
        canvas = window.Canvas();
        box = window.ScrollBoxMain();
    }
    void click(const char* name) { ASSERT_TRUE(testing_support::TriggerAction(window, name)); }

    MessageCatcher messages;
    QTemporaryDir dir;
    TPrintMainForm window;
    TPriPaint* canvas = nullptr;
    TPriScrollbox* box = nullptr;
};

TEST_P(RulerFit, TicksSuitTheZoomAndTheTopRulerSpansThePage) {
    ASSERT_EQ(canvas->BltSizeCheck, bsStretch);
    const QPoint label = GetParam();
    for (TPriRuler* r : {window.RulerSide(), window.RulerLong()}) {
        const bool horz = r->BltVec() == bvHorz;
        SCOPED_TRACE(horz ? "top ruler" : "left ruler");
        const std::vector<TRulerTick> ticks = r->Ticks();
        ASSERT_GE(ticks.size(), 2u);
        // The gap between ticks is what the zoom makes of the unit: never crowded, and
        // never so wide that millimetres go unmarked when there is room for them.
        const double zoom = double(r->BackSize()) / r->BltSameSize();
        const double gap = ticks[1].Pos - ticks[0].Pos;
        EXPECT_GE(gap, 6) << "zoom " << zoom;
        const double pxPerMm = zoom * 96 / 25.4;
        if (pxPerMm * 1.0 >= 9) {
            EXPECT_EQ(r->BltUnit(), bu10mm) << "zoom " << zoom;
        }
        if (pxPerMm >= 3.5) {
            EXPECT_LE(TPriRuler::StepOf(r->BltUnit()), 25) << "zoom " << zoom;
        }
        // Every centimetre of the label is numbered, the last one too.
        const int cm = (horz ? label.x() : label.y()) / 100;
        int last = -1;
        for (const TRulerTick& t : ticks)
            last = std::max(last, t.Number);
        EXPECT_EQ(last, cm);
        // The ruler reaches past the page's far edge, and the last number is drawn whole
        // inside it.
        const QPoint rulerAt = box->ClientPos(r), canvasAt = box->ClientPos(canvas);
        const int length = horz ? r->width() : r->height();
        const int end = (horz ? rulerAt.x() : rulerAt.y()) + length;
        const int pageEnd = horz ? canvasAt.x() + canvas->width() : canvasAt.y() + canvas->height();
        EXPECT_GE(end, pageEnd + 10);
        const int lastTick = r->BltStart() + ticks.back().Pos;
        EXPECT_LT(lastTick, length);
        const int start = TPriRuler::NumberStart(lastTick, 12, length);
        EXPECT_GE(start, 0);
        EXPECT_LE(start + 12, length);
    }
    // For a person to look at, when SORVELA_RENDER_DIR names a folder.
    const QString keep = qEnvironmentVariable("SORVELA_RENDER_DIR");
    if (!keep.isEmpty())
        box->grab().save(QStringLiteral("%1/ruler-fit-%2x%3.png").arg(keep).arg(label.x()).arg(label.y()));
}

INSTANTIATE_TEST_SUITE_P(Labels, RulerFit,
                         ::testing::Values(QPoint(600, 400), QPoint(2100, 2970), QPoint(1200, 1200), QPoint(5000, 300)));

} // namespace
