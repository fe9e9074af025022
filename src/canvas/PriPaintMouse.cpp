#include "canvas/PriPaint.h"

#include "canvas/commands/GestureCommands.h"
#include "canvas/commands/TableCommands.h"
#include "canvas/commands/TurnCommands.h"

#include "objects/DragFeedback.h"
#include "objects/PriLine.h"
#include "objects/PriShape.h"

#include <QAbstractScrollArea>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cstdlib>

// The mouse state machine of the layout canvas. Every gesture is a press, moves and a
// release; each routine below handles one state for one of those events, and the shared
// hit-testing and conversions sit at the end. Drag frames are not drawn onto the control
// as the gesture goes (Qt paints only inside paint events): the objects keep their frames
// and the paint event lays them over the page with exclusive-or, which looks the same.

namespace {

constexpr int kNoHandle = -100;   // after a press that hit no handle
constexpr int kHoverNone = -1;    // while hovering over no handle

bool isLine(const TPriBase* o) { return o && o->ObjectNum() == OBJECT_LINE; }

bool isTableLine(int handle) { return handle >= hnTableRowLine && handle <= hnTableLast; }

TRect spanned(QPoint a, QPoint b) {
    return {std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()), std::max(a.y(), b.y())};
}

QAbstractScrollArea* scrollAreaOf(const QWidget* w) {
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (auto* area = qobject_cast<QAbstractScrollArea*>(p))
            return area;
    return nullptr;
}

} // namespace

// --- Qt events: translated once into the routines' terms ---

void TPriPaint::mousePressEvent(QMouseEvent* event) {
    MouseDown(event->button(), event->modifiers() & Qt::ShiftModifier, false, event->position().toPoint(),
              event->globalPosition().toPoint());
}

void TPriPaint::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt delivers the second press of a double click here instead of as a press.
    MouseDown(event->button(), event->modifiers() & Qt::ShiftModifier, true, event->position().toPoint(),
              event->globalPosition().toPoint());
}

void TPriPaint::mouseMoveEvent(QMouseEvent* event) {
    MouseMove(event->modifiers() & Qt::ShiftModifier, event->position().toPoint());
}

void TPriPaint::mouseReleaseEvent(QMouseEvent* event) {
    MouseUp(event->modifiers() & Qt::ShiftModifier, event->position().toPoint());
}

// --- press ---

void TPriPaint::MouseDown(Qt::MouseButton button, bool shift, bool dbl, QPoint at, QPoint global) {
    if (mBltMode == bmBrowse) {
        if (SelectCheck == mnNone)
            BrowseDown(button, at);
        return;
    }
    if (mBltMode != bmLayout)
        return;
    // A chosen tool draws a new object whatever is selected: the press starts afresh, as
    // from an idle canvas, rather than selecting or moving what lies under it.
    if (SelectCheck == mnSearchOn && mObjectMode != omNone && button == Qt::LeftButton)
        SelectCheck = mnNone;
    if (SelectCheck == mnSearchOn)
        DownWithSelection(button, shift, dbl, at, global);
    else if (SelectCheck == mnNone)
        DownIdle(button, shift, at, global);
}

void TPriPaint::BrowseDown(Qt::MouseButton button, QPoint at) {
    PressPoint = at;
    if (button != Qt::LeftButton)
        return;
    TPriData* page = CurrentPage();
    const QPoint p = ViewToLayout(at);
    CommitTextEditor();
    if (!page)
        return;
    for (int i = page->Count() - 1; i >= 0; --i) {
        TPriBase* o = page->At(i);
        if (o->UndoCheck || (o->ObjectNum() != OBJECT_LABEL && o->ObjectNum() != OBJECT_FIELD))
            continue;
        if (o->PtInObject(p)) {
            OpenTextEditor(o, i);
            return;
        }
    }
}

void TPriPaint::DownWithSelection(Qt::MouseButton button, bool shift, bool dbl, QPoint at, QPoint global) {
    PressPoint = at;
    HandleIndex = kNoHandle;
    CurrentObject = nullptr;
    int handle = kNoHandle;
    // Locked objects let a left press through to what lies below them; the menu still
    // finds them so that it can refuse to show.
    CurrentObject = HitFromTop(ViewToLayout(at), button == Qt::LeftButton, handle);
    HandleIndex = handle;
    if (CurrentObject && IsSelected(CurrentObject))
        DownOnSelected(button, dbl, at, global);
    else
        DownElsewhere(button, shift, at, global);
}

void TPriPaint::DownOnSelected(Qt::MouseButton button, bool dbl, QPoint at, QPoint global) {
    if (button != Qt::LeftButton) {
        // The press picked the table's bands; the menu's row and column items act on them.
        if (CurrentObject->ObjectNum() == OBJECT_TABLE)
            Redraw(true, true);
        ShowObjectMenu(global);
        return;
    }
    if (CurrentObject->LockCheck)
        return;
    BeginDragAll();
    if (dbl) {
        OpenEditor(CurrentObject);
        return;
    }
    if (HandleIndex == kNoHandle) {
        SelectCheck = mnMove;
        DragPoint = PressPoint;
        return;
    }
    if (HandleIndex == hnAngle) {
        SelectCheck = mnAngle;
    } else if (isTableLine(HandleIndex)) {
        SelectCheck = mnTable;
        DragPoint = at;
        TableLineAccepted = false;
    } else if (isLine(CurrentObject)) {
        // The gesture measures from the grabbed end, not from where the press landed.
        PressPoint = LayoutToView(static_cast<TPriLine*>(CurrentObject)->DraggedEnd(HandleIndex));
        SetObjectMode(omLine);
        SelectCheck = mnSize;
    } else {
        // BeginDrag left the frames in view pixels for a move; sizing works in layout
        // pixels, so a release without any movement must find the bounds as they are.
        for (TPriBase* o : Selection())
            if (!isLine(o))
                o->DragSize(nullptr, QPoint(0, 0), PressPoint, HandleIndex, PageSize(), ViewSize());
        SelectCheck = mnSize;
    }
}

void TPriPaint::DownElsewhere(Qt::MouseButton button, bool shift, QPoint at, QPoint global) {
    const bool left = button == Qt::LeftButton;
    if (left && !shift && DeselectAll())
        Redraw(true, true);
    if (!CurrentObject) {
        if (!left) {
            emit ContextMenuRequested(nullptr, global);
        } else {
            SelectCheck = mnSearch;
            RubberRect = spanned(at, at);
        }
        return;
    }
    SelectObject(CurrentObject);
    CurrentObject->BeginDrag(PageSize(), ViewSize());
    Redraw(true, true);
    if (left) {
        BeginDragAll();
        DragPoint = PressPoint;
        SelectCheck = mnMove;
    } else {
        ShowObjectMenu(global);
    }
}

void TPriPaint::DownIdle(Qt::MouseButton button, bool shift, QPoint at, QPoint global) {
    PressPoint = at;
    const QPoint p = ViewToLayout(at);
    if (!(shift && Selection().size() <= 1))
        DeselectAll();
    if (button == Qt::LeftButton) {
        if (mObjectMode != omNone) {
            DragPoint = PressPoint;
            RubberRect = spanned(at, at);
            SelectCheck = mnAdd;
        } else if (FindObjectAt(p, true)) {
            // A selection kept with Shift moves along; its frames start where it stands.
            BeginDragAll();
            DragPoint = PressPoint;
            SelectCheck = mnMove;
        } else {
            RubberRect = spanned(at, at);
            SelectCheck = mnSearch;
        }
        Redraw(true, true);
        return;
    }
    if (!FindObjectAt(p, false))
        emit ContextMenuRequested(nullptr, global);
    else
        ShowObjectMenu(global);
}

void TPriPaint::ShowObjectMenu(QPoint global) {
    // A locked object offers only its unlocking, or the user could never free it again.
    if (CurrentObject)
        emit ContextMenuRequested(CurrentObject, global);
}

bool TPriPaint::FindObjectAt(QPoint layout, bool unlockedOnly) {
    TPriData* page = CurrentPage();
    if (!page)
        return false;
    for (int i = page->Count() - 1; i >= 0; --i) {
        TPriBase* o = page->At(i);
        if (o->UndoCheck || (unlockedOnly && o->LockCheck) || !o->PtInObject(layout))
            continue;
        SelectObject(o);
        o->BeginDrag(PageSize(), ViewSize());
        Redraw(true, true);
        CurrentObject = o;
        return true;
    }
    return false;
}

void TPriPaint::OpenEditor(TPriBase* object) {
    if (!object || object->LockCheck)
        return;
    int command = -1;
    switch (object->ObjectNum()) {
    case OBJECT_LABEL:
    case OBJECT_EFFECTLABEL: command = ecText; break;
    case OBJECT_FIELD: command = ecFont; break;
    case OBJECT_SHAPE: {
        const auto* shape = dynamic_cast<const TPriShape*>(object);
        if (shape && shape->Shape != Eraser)
            command = ecPenBrush;
        break;
    }
    case OBJECT_LINE: command = ecPen; break;
    case OBJECT_PORTAL: command = ecRows; break;
    case OBJECT_CARENDAR: command = ecCalendar; break;
    case OBJECT_TABLE: command = ecTableFormat; break;
    case OBJECT_QR: command = ecQR; break;
    default: break; // pictures and groups have no double-click action
    }
    if (command < 0)
        return;
    // The commands whose dialogs exist run here; the others are announced only.
    if (command == ecText)
        EditText(object);
    else if (command == ecFont)
        EditFont(object);
    else if (command == ecPenBrush || command == ecPen)
        EditPenBrush(object, command == ecPen ? 1 : 0);
    else if (command == ecQR)
        EditQRSettings(object);
    else if (command == ecRows)
        EditPortalRows(object);
    else if (command == ecCalendar)
        EditCalendar(object);
    else if (command == ecTableFormat)
        cmd::EditTableFormat(*this, object);
    emit EditorRequested(object, command);
}

void TPriPaint::ReportSelection() { emit SelectionReported(Selection().empty() ? nullptr : Selection().front()); }

// --- move ---

void TPriPaint::MouseMove(bool shift, QPoint at) {
    mLastMouse = at;
    if (mBltMode == bmLayout) {
        switch (SelectCheck) {
        case mnNone: MoveIdle(); break;
        case mnSearch: MoveRubber(at); break;
        case mnSearchOn: MoveHover(at); break;
        case mnMove: MoveSelection(at); break;
        case mnSize: MoveSize(shift, at); break;
        case mnAdd: MoveAdd(shift, at); break;
        case mnAngle: MoveAngle(at); break;
        case mnTable: MoveTable(at); break;
        }
    }
    emit MousePositionChanged(at);
}

void TPriPaint::MoveIdle() { SetCanvasCursor(mObjectMode != omNone ? Qt::CrossCursor : Qt::ArrowCursor); }

void TPriPaint::MoveRubber(QPoint at) {
    RubberRect = spanned(PressPoint, at);
    LastRubberRect = RubberRect;
    update();
}

void TPriPaint::MoveHover(QPoint at) {
    const QPoint p = ViewToLayout(at);
    for (TPriBase* o : Selection()) {
        int handle = kHoverNone;
        if (o->LockCheck || isLine(o) || !o->PtInHandle(p, handle))
            continue;
        CurrentObject = o;
        HandleIndex = handle;
        SetCanvasCursor(HandleCursor(o, handle));
        return;
    }
    SetCanvasCursor(Qt::ArrowCursor);
    HandleIndex = kHoverNone;
}

void TPriPaint::MoveSelection(QPoint at) {
    // Outside the control the frames stay where they were and DragPoint keeps the last
    // point seen inside, which is also what a release out there applies.
    const bool inside = InsideControl(at);
    const QPoint held = inside ? at : DragPoint;
    SetCanvasCursor(inside ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
    const QPoint offset = inside ? at - DragPoint : QPoint(0, 0);
    for (TPriBase* o : Selection())
        o->DragMove(nullptr, offset);
    Scrolled = AutoScroll(at.x(), at.y());
    for (TPriBase* o : Selection())
        o->DrawDragFrame(nullptr);
    if (SelectionHasLine() || Scrolled) {
        DragPoint = held - PressPoint;
        Redraw(true, false);
    }
    DragPoint = held;
    update();
}

void TPriPaint::MoveSize(bool shift, QPoint at) {
    QPoint offset;
    if (InsideControl(at)) {
        if (cursor().shape() == Qt::ForbiddenCursor)
            SetCanvasCursor(SavedCursor);
        if (shift) {
            QPoint value;
            if (isLine(CurrentObject)) {
                const QPoint fixed = LayoutToView(static_cast<TPriLine*>(CurrentObject)->FixedEnd(HandleIndex));
                value = std::abs(at.x() - fixed.x()) >= std::abs(at.y() - fixed.y()) ? QPoint(at.x(), 0)
                                                                                       : QPoint(0, at.y());
            } else {
                const QPoint d = at - PressPoint;
                value = std::abs(d.y()) <= std::abs(d.x()) ? QPoint(d.x(), 0) : QPoint(0, d.y());
            }
            offset = value;
            Constrain = true;
            DragPoint = ViewToLayout(value);
        } else {
            offset = at - PressPoint;
            Constrain = false;
            DragPoint = at;
        }
    } else {
        if (cursor().shape() != Qt::ForbiddenCursor)
            SavedCursor = cursor().shape();
        SetCanvasCursor(Qt::ForbiddenCursor);
        offset = DragPoint - PressPoint;
    }
    if (!isLine(CurrentObject))
        for (TPriBase* o : Selection())
            if (!isLine(o))
                o->DragSize(nullptr, offset, DragPoint, HandleIndex, PageSize(), ViewSize());
    AutoScroll(at.x(), at.y());
    // Sizing shows outlines in the buffer, not frames on the control.
    Scrolled = true;
    Redraw(true, false);
}

void TPriPaint::MoveAdd(bool shift, QPoint at) {
    SetCanvasCursor(InsideControl(at) ? Qt::CrossCursor : Qt::ForbiddenCursor);
    if (mObjectMode != omLine) {
        MoveRubber(at);
        return;
    }
    const QPoint d = at - PressPoint;
    if (shift) {
        DragPoint = std::abs(d.y()) <= std::abs(d.x()) ? QPoint(at.x(), PressPoint.y()) : QPoint(PressPoint.x(), at.y());
        Constrain = true;
    } else {
        DragPoint = at;
        Constrain = false;
    }
    Redraw(true, false);
}

void TPriPaint::MoveAngle(QPoint at) {
    // The effect label shows its turning outline from its own state in the redraw.
    cmd::FollowTurn(CurrentObject, ViewToLayout(at));
    Redraw(true, false);
}

void TPriPaint::MoveTable(QPoint at) {
    // A place that would carry the rule past its neighbour is not taken: the feedback
    // stays at the last place the table accepted.
    const auto* table = CurrentObject && CurrentObject->ObjectNum() == OBJECT_TABLE
                            ? dynamic_cast<const TTableLineFeedback*>(CurrentObject)
                            : nullptr;
    if (table && table->CanDragLine(ViewToLayout(at), HandleIndex)) {
        DragPoint = ViewToLayout(at);
        TableLineAccepted = true;
    }
    Redraw(true, false);
}

// --- release ---

void TPriPaint::MouseUp(bool shift, QPoint at) {
    try {
        if (mBltMode == bmLayout) {
            switch (SelectCheck) {
            case mnSearch: UpRubber(); break;
            case mnMove: UpMove(at); break;
            case mnSize: UpSize(shift, at); break;
            case mnAdd: UpAdd(at); break;
            case mnAngle: UpAngle(); break;
            case mnTable: UpTable(); break;
            default: break;
            }
        }
    } catch (const std::exception&) {
        // Whatever the gesture reached stays, as one undoable step (the commands make
        // their steps whole); a release must never take the program down.
    }
    Scrolled = false;
    emit MousePositionChanged(at);
    emit CommandStatesChanged();
    ReportSelection();
}

void TPriPaint::UpRubber() {
    const TRect r = ViewRectToLayout(RubberRect);
    if (TPriData* page = CurrentPage()) {
        for (int i = 0; i < page->Count(); ++i) {
            TPriBase* o = page->At(i);
            if (o->UndoCheck || o->LockCheck || !o->InRect(r))
                continue;
            SelectObject(o);
            o->BeginDrag(PageSize(), ViewSize());
        }
    }
    // A selection kept with Shift counts too: an idle canvas never holds selected objects.
    if (!Selection().empty()) {
        SelectCheck = mnSearchOn;
    } else {
        CurrentObject = nullptr;
        SelectCheck = mnNone;
    }
    RubberRect = {};
    LastRubberRect = {};
    Redraw(true, true);
}

void TPriPaint::UpMove(QPoint at) {
    const QPoint held = InsideControl(at) ? at : DragPoint;
    const QPoint offset = ViewToLayout(held - PressPoint);
    cmd::MoveObjects(*mDocument, std::vector<TPriBase*>(Selection()), offset);
    DragPoint = {};
    SetCanvasCursor(Qt::ArrowCursor);
    SelectCheck = mnSearchOn;
    Redraw(true, true);
}

void TPriPaint::UpSize(bool shift, QPoint at) {
    const std::vector<TPriBase*> sized = Selection();
    if (isLine(CurrentObject)) {
        const QPoint mouse = at - PressPoint; // PressPoint is the grabbed end
        cmd::MoveLineEnds(*mDocument, sized, HandleIndex, [&](const TPriLine& line) {
            QPoint offset = mouse;
            if (shift) {
                const QPoint fixed = LayoutToView(line.FixedEnd(HandleIndex));
                const QPoint dragged = LayoutToView(line.DraggedEnd(HandleIndex));
                if (DragPoint.x() != 0)
                    offset.setY(fixed.y() - dragged.y());
                else
                    offset.setX(fixed.x() - dragged.x());
            }
            return ViewToLayout(offset);
        });
    } else {
        cmd::ResizeObjects(*mDocument, sized, ViewSize());
    }
    SetObjectMode(omNone);
    DragPoint = {};
    HandleIndex = kNoHandle;
    SelectCheck = mnSearchOn;
    Redraw(true, true);
}

void TPriPaint::UpAdd(QPoint at) {
    (void)at; // the gesture's end is DragPoint (line) or the rubber band
    const TObjectMode tool = mObjectMode;
    // Redraws during the creation render the page, not the drag feedback.
    SelectCheck = mnSearchOn;
    const TRect band = RubberRect;
    RubberRect = {};
    LastRubberRect = {};
    update();
    try {
        if (tool == omLine) {
            QPoint from = PressPoint, to = DragPoint;
            // A line drawn up and to the left is stored from its upper-left end.
            if (to.x() <= from.x() && to.y() < from.y())
                std::swap(from, to);
            from = ViewToLayout(from);
            to = ViewToLayout(to);
            AddLine(spanned(from, to), from, to);
        } else {
            const TRect r = ViewRectToLayout(band);
            switch (tool) {
            case omLabel: AddLabel(r); break;
            case omImage: AddImage(r); break;
            case omField: AddField(r); break;
            case omSquare: AddShape(r, RectAngle); break;
            case omRoundRect: AddShape(r, RoundRect); break;
            case omEllipse: AddShape(r, Ellipse); break;
            case omEraser: AddShape(r, Eraser); break;
            case omPortal: AddPortal(r); break;
            case omCarendar: AddCalendar(r); break;
            case omEffectLabel: AddEffectLabel(r); break;
            case omTable: AddTable(r, 2); break;
            case omQRcode: AddQRCode(r); break;
            default: break;
            }
        }
    } catch (const std::exception&) {
        // The tool is reset below whatever the creation did; a creation adds its object
        // whole or not at all.
    }
    SetCanvasCursor(Qt::ArrowCursor);
    SetObjectMode(omNone);
    SelectCheck = mnSearchOn;
    Redraw(true, true);
    emit ToolFinished();
}

void TPriPaint::UpAngle() {
    cmd::EndTurn(*mDocument, CurrentObject);
    FinishTurnOrTable();
}

void TPriPaint::UpTable() {
    if (TableLineAccepted)
        cmd::DragTableLine(*mDocument, CurrentObject, DragPoint, HandleIndex);
    TableLineAccepted = false;
    FinishTurnOrTable();
}

void TPriPaint::FinishTurnOrTable() {
    DragPoint = {};
    SetCanvasCursor(Qt::ArrowCursor);
    HandleIndex = kNoHandle;
    SelectCheck = mnSearchOn;
    Redraw(true, true);
}

// --- scrolling while dragging ---

int TPriPaint::AutoScrollStep(int d) {
    if (0 <= d && d <= 50)
        return 8;
    if (50 < d && d <= 100)
        return 16;
    return 24;
}

bool TPriPaint::AutoScroll(int x, int y) {
    QAbstractScrollArea* area = scrollAreaOf(this);
    if (!area)
        return false;
    QScrollBar* hbar = area->horizontalScrollBar();
    QScrollBar* vbar = area->verticalScrollBar();
    const int PW = area->viewport()->width(), PH = area->viewport()->height();
    // The box's range is what it scrolls over: the positions run up to range - page.
    const int hRange = hbar->maximum() + PW, vRange = vbar->maximum() + PH;
    const int hPos = hbar->value(), vPos = vbar->value();
    bool scrolled = false;
    if (PH < height()) {
        if (vPos > 0 && vPos - 10 < y && y < vPos + 30) {
            const int s = AutoScrollStep(vPos - y + 30);
            ViewRect.Top = std::max(0, ViewRect.Top - s - 10);
            ViewRect.Bottom -= s;
            vbar->setValue(vPos - s);
            scrolled = true;
        } else if (vPos + PH < vRange && vPos + PH - 30 < y && y < vPos + PH) {
            const int s = AutoScrollStep(PH - y);
            ViewRect = ViewRect.translated(0, s);
            vbar->setValue(vPos + s);
            scrolled = true;
        }
    }
    if (PW < width()) {
        if (hPos > 0 && hPos - 10 < x && x < hPos + 30) {
            const int s = AutoScrollStep(hPos - x + 30);
            ViewRect.Left = std::max(0, ViewRect.Left - s - 10);
            ViewRect.Right -= s;
            hbar->setValue(hPos - s);
            scrolled = true;
        } else if (hPos + PW < hRange && hPos + PW - 30 < x && x < hPos + PW) {
            const int s = AutoScrollStep(hPos - x);
            ViewRect = ViewRect.translated(s, 0);
            hbar->setValue(hPos + s);
            scrolled = true;
        }
    }
    return scrolled;
}

// --- shared helpers ---

Qt::CursorShape TPriPaint::HandleCursor(const TPriBase* object, int handle) {
    if (object && object->ObjectNum() == OBJECT_EFFECTLABEL && handle == hnAngle)
        return Qt::SplitVCursor;
    if (object && object->ObjectNum() == OBJECT_TABLE) {
        if ((handle >= hnTableRowLine && handle < hnTableColumnLine) || handle == hnTableTopEdge ||
            handle == hnTableBottomEdge)
            return Qt::SplitVCursor;
        if ((handle >= hnTableColumnLine && handle < hnTableTopEdge) || handle == hnTableLeftEdge ||
            handle == hnTableRightEdge)
            return Qt::SplitHCursor;
    }
    switch (handle) {
    case hnTopLeft:
    case hnBottomRight: return Qt::SizeFDiagCursor;
    case hnTopRight:
    case hnBottomLeft: return Qt::SizeBDiagCursor;
    case hnTop:
    case hnBottom: return Qt::SizeVerCursor;
    case hnLeft:
    case hnRight: return Qt::SizeHorCursor;
    default: return Qt::ForbiddenCursor;
    }
}

bool TPriPaint::InsideControl(QPoint at) const {
    return 0 <= at.x() && at.x() <= width() && 0 <= at.y() && at.y() <= height();
}

TRect TPriPaint::ViewRectToLayout(const TRect& r) const {
    if (PageSize().x() <= 0 || PageSize().y() <= 0 || width() <= 0 || height() <= 0)
        return r;
    const double fx = double(width()) / PageSize().x(), fy = double(height()) / PageSize().y();
    return {Rnd(r.Left / fx), Rnd(r.Top / fy), Rnd(r.Right / fx), Rnd(r.Bottom / fy)};
}

TPriBase* TPriPaint::HitFromTop(QPoint layout, bool skipLocked, int& handle) const {
    const TPriData* page = CurrentPage();
    if (!page)
        return nullptr;
    for (int i = page->Count() - 1; i >= 0; --i) {
        TPriBase* o = page->At(i);
        if (o->UndoCheck || (skipLocked && o->LockCheck))
            continue;
        int h = kNoHandle;
        if (o->PtInHandle(layout, h)) {
            handle = h;
            return o;
        }
        if (o->PtInObject(layout))
            return o;
    }
    return nullptr;
}

bool TPriPaint::IsSelected(const TPriBase* object) const { return mDocument->IsSelected(object); }

bool TPriPaint::SelectionHasLine() const { return std::any_of(Selection().begin(), Selection().end(), isLine); }

void TPriPaint::BeginDragAll() {
    for (TPriBase* o : Selection())
        o->BeginDrag(PageSize(), ViewSize());
}

void TPriPaint::SetCanvasCursor(Qt::CursorShape shape) {
    if (cursor().shape() != shape)
        setCursor(shape);
}

void TPriPaint::PaintDragOverlay(QPainter& painter) {
    if (mBltMode != bmLayout)
        return;
    if (SelectCheck == mnSearch || (SelectCheck == mnAdd && mObjectMode != omLine))
        DrawXorFocusRect(painter, RubberRect);
    // Drawn afresh with every paint, the frames cannot go stale when the box scrolls under
    // them, so they stay on show after an automatic scroll: the user must see where the
    // objects are going.
    if (SelectCheck == mnMove)
        for (TPriBase* o : Selection())
            if (!isLine(o) && o->ForcusCheck() && !o->LockCheck)
                DrawXorFocusRect(painter, o->LastFrame);
}
