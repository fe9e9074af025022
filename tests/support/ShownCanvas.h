#pragma once

#include "canvas/PriPaint.h"
#include "canvas/PriScrollbox.h"
#include "support/TestSupport.h"

namespace testing_support {

// A canvas in `box` (made 1000 × 800 and shown) on one turned 100 × 80 mm label, laid out at
// 100 % with the whole control in view: the desk the dialog and command tests click on.
inline TPriPaint* ShowCanvasOnLabel(TPriScrollbox& box) {
    box.resize(1000, 800);
    auto* canvas = new TPriPaint(box.Client());
    canvas->SetPaper(SingleLabelPaper(1000, 800, false));
    canvas->LayoutView(QPoint(0, 0), QPoint(980, 775));
    canvas->SetViewRect(0, 0, canvas->width(), canvas->height());
    box.show();
    return canvas;
}

} // namespace testing_support
