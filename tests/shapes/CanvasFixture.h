#pragma once

#include "ShapeFixtures.h"

#include "canvas/PriPaint.h"
#include "objects/PriGroup.h"
#include "store/PriData.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace shapes_test {

// A canvas on a two-label sheet of 210 × 150 mm labels (793 × 566 layout pixels at 96),
// with its display bitmap made, as the objects' BackImage expects.
class CanvasFixture {
public:
    CanvasFixture() {
        TPriPaper paper;
        paper.Columns = 2;
        paper.Rows = 1;
        paper.LabelWidth = 2100;
        paper.LabelHeight = 1500;
        paper.SheetWidth = 4200;
        paper.SheetHeight = 2970;
        canvas.SetPaper(paper);
        canvas.Redraw(true, false);
    }

    TPriData& page() { return *canvas.CurrentPage(); }

    // Puts an object on top of the current page, placed as a load or a creation would.
    template <typename T>
    T* add(std::unique_ptr<T> object) {
        T* raw = object.get();
        prepare(*raw);
        raw->ListNum = page().Count();
        page().Append(std::move(object));
        return raw;
    }

    void prepare(TPriBase& o) {
        o.BackImage = &canvas.DisplayBitmap();
        o.ScreenToMm(canvas.PageSize(), 96);
        if (auto* g = dynamic_cast<TPriGroup*>(&o))
            for (auto& m : g->GroupList())
                prepare(*m);
    }

    TPriPaint canvas;
};

// One object in words: kind, bounds, 0.1 mm, flags and what its kind adds; a group lists
// its members in brackets.
inline QString describe(const TPriBase& o) {
    QString s = QStringLiteral("k%1 (%2,%3 %4x%5) mm(%6,%7 %8x%9)")
                    .arg(o.ObjectNum())
                    .arg(o.Left)
                    .arg(o.Top)
                    .arg(o.Width)
                    .arg(o.Height)
                    .arg(o.MmLeft)
                    .arg(o.MmTop)
                    .arg(o.MmWidth)
                    .arg(o.MmHeight);
    if (o.UndoCheck)
        s += QStringLiteral(" hidden");
    if (o.LockCheck)
        s += QStringLiteral(" locked");
    if (!o.PrintCheck)
        s += QStringLiteral(" noprint");
    if (const auto* l = dynamic_cast<const TPriLine*>(&o))
        s += QStringLiteral(" %1,%2->%3,%4 pen %5/%6/%7")
                 .arg(l->StartPoint.x())
                 .arg(l->StartPoint.y())
                 .arg(l->EndPoint.x())
                 .arg(l->EndPoint.y())
                 .arg(l->Pen.Color)
                 .arg(l->Pen.Style)
                 .arg(l->SamePSize());
    if (const auto* sh = dynamic_cast<const TPriShape*>(&o))
        s += QStringLiteral(" fig %1 pen %2/%3/%4 brush %5/%6 r%7")
                 .arg(sh->Shape)
                 .arg(sh->Pen.Color)
                 .arg(sh->Pen.Style)
                 .arg(sh->SamePSize())
                 .arg(sh->Brush.Color)
                 .arg(sh->Brush.Style)
                 .arg(sh->RoundNum);
    if (const auto* g = dynamic_cast<const TPriGroup*>(&o)) {
        QStringList members;
        for (const auto& m : g->GroupList())
            members << describe(*m);
        s += QStringLiteral(" [") + members.join(QStringLiteral("; ")) + QLatin1Char(']');
    }
    return s;
}

// The whole page, back to front, ListNum checked against the place.
inline QStringList describe(const TPriData& page) {
    QStringList out;
    for (int i = 0; i < page.Count(); ++i) {
        const TPriBase* o = page.At(i);
        out << QStringLiteral("#%1%2 ").arg(i).arg(o->ListNum == i ? QString() : QStringLiteral(" ListNum %1").arg(o->ListNum))
                   + describe(*o);
    }
    return out;
}

} // namespace shapes_test
