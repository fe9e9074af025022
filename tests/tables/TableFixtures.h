#pragma once

#include "objects/PriTable.h"

#include <QRect>

#include <memory>
#include <vector>

namespace table_test {

// A table at `bounds` (layout px) with the given rule fractions and a black pen of
// `pen` pixels, no fill.
inline std::unique_ptr<TPriTable> table(QRect bounds, std::vector<double> rows, std::vector<double> cols,
                                        int pen = 1) {
    auto t = std::make_unique<TPriTable>();
    t->SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
    t->Shape = RoundRect;
    t->Pen = TPriPen{clr::clBlack, psSolid, pen};
    t->SetSamePSize(pen);
    t->Brush = TPriBrush{clr::clBlack, bsClear};
    t->SetLineCounts(static_cast<int>(rows.size()), static_cast<int>(cols.size()));
    t->RowLines = std::move(rows);
    t->ColLines = std::move(cols);
    return t;
}

} // namespace table_test
