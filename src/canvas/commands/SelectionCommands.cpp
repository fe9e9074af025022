/*
 * Layout-mode selection commands: hiding, selecting all, moving focus, and the font-box setters.
 * Objects with UndoCheck set count as deleted and are passed over. Each newly selected object gets
 * BeginDrag so a following gesture can start from it.
 */
#include "canvas/commands/SelectionCommands.h"

#include "document/PriDocument.h"
#include "canvas/commands/EditHost.h"
#include "document/UndoStep.h"
#include "objects/PriEffectLabel.h"
#include "objects/PriLabel.h"

#include <functional>

namespace cmd {

bool HideSelection(TEditHost& host, TUndoKind kind) {
    TPriDocument& doc = host.Document();
    // Each object is snapshotted as a Delete inside a step of `kind`. With every object locked
    // nothing is snapshotted, so Begun() stays false.
    TUndoStep step(doc, kind, TUndoStep::TStart::OnFirstSnapshot);
    for (TPriBase* o : doc.Selection()) {
        if (o->LockCheck)
            continue;
        step.Snapshot(o, TUndoKind::Delete);
        o->UndoCheck = true;
    }
    if (!step.Begun())
        return false;
    doc.DeselectAll();
    host.SetCurrent(nullptr);
    host.SetMouseState(mnNone);
    return true;
}

void SelectAll(TEditHost& host) {
    TPriDocument& doc = host.Document();
    doc.DeselectAll();
    if (const TPriData* page = doc.CurrentPage())
        for (const auto& o : page->Objects) {
            if (o->UndoCheck)
                continue;
            doc.SelectObject(o.get());
            // Locked objects are selected too; only hidden ones are skipped.
            o->BeginDrag(doc.PageSize(), host.ViewSize());
        }
    if (!doc.Selection().empty()) {
        host.SetMouseState(mnSearchOn);
        host.SetCurrent(doc.Selection().front());
    }
}

void MoveFocus(TEditHost& host, int step) {
    TPriDocument& doc = host.Document();
    TPriData* page = doc.CurrentPage();
    if (host.EditMode() != bmLayout || !page)
        return;
    const int n = page->Count();
    if (n == 0)
        return;
    int start;
    if (doc.Selection().empty()) {
        // Nothing selected: the first object, or the next live one after it.
        start = step > 0 ? n - 1 : 1;
    } else {
        start = page->IndexOf(doc.Selection().front());
        // A selected object missing from the page counts as index 0.
        if (start < 0)
            start = 0;
        doc.DeselectAll();
    }
    // Deleted objects wait hidden on the page until the step is committed; they are passed
    // over in the direction of the move.
    TPriBase* chosen = nullptr;
    for (int k = 1; k <= n && !chosen; ++k) {
        // The double modulo keeps the index non-negative. With n = 5, a step of -1 from index 0
        // gives (-1 % 5 + 5) % 5 = 4. At k = n the start object itself is tried last.
        TPriBase* o = page->At(((start + step * k) % n + n) % n);
        if (!o->UndoCheck)
            chosen = o;
    }
    if (chosen) {
        doc.SelectObject(chosen);
        chosen->BeginDrag(doc.PageSize(), host.ViewSize());
        host.SetCurrent(chosen);
        host.SetMouseState(mnSearchOn);
    }
    // Called even when no live object was found.
    doc.Changed();
}

namespace {

// `change` returns whether the object must be laid out again.
template <typename F>
void changeTextObjects(TPriDocument& doc, F change) {
    // ChangeSelected decides which labels are visited; each is laid out again only when `change`
    // returns true.
    ChangeSelected<TPriLabel>(doc, [&change](TPriLabel& label) {
        if (change(label))
            label.RelayoutText(TPriDocument::ScreenInch());
    });
}

} // namespace

void SetFontName(TPriDocument& doc, const QString& name) {
    if (name.isEmpty())
        return;
    changeTextObjects(doc, [&name](TPriLabel& l) {
        l.FontName = name;
        return true;
    });
}

void SetFontSize(TPriDocument& doc, int points) {
    if (points <= 0)
        return;
    changeTextObjects(doc, [points](TPriLabel& l) {
        l.SameFSize = points;
        return true;
    });
}

void SetFontStyle(TPriDocument& doc, int style) {
    if (style < 0 || style > 3)
        return;
    changeTextObjects(doc, [style](TPriLabel& l) {
        // Bit 1 means bold and bit 2 means italic, so 3 gives both.
        l.FontStyle = static_cast<TFontStyles>((style & 1 ? fsBold : 0) | (style & 2 ? fsItalic : 0));
        return true;
    });
}

void SetTextWidth(TPriDocument& doc, double ratio) {
    // The !(ratio > 0) form also rejects NaN.
    if (!(ratio > 0))
        return;
    changeTextObjects(doc, [ratio](TPriLabel& l) {
        auto* effect = dynamic_cast<TPriEffectLabel*>(&l);
        if (!effect)
            return false;
        effect->dWidth = ratio;
        return true;
    });
}

} // namespace cmd
