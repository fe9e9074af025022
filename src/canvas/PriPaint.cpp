/*
 * Implements the canvas's view side: building the widget around a document and the window's
 * settings, display mode and page changes, the in-place text editor, layout and zoom, and
 * redrawing. Everything shown passes through a display bitmap the size of the control. Redraw
 * either renders the page into it through page_view, or during a drag restores a clean copy of the
 * last render and draws the feedback over it. paintEvent then copies only ViewRect onto the
 * widget. CopyStale ties the two together: each full render and each new bitmap set it, and the
 * next feedback draw takes a fresh copy.
 */
#include "canvas/PriPaint.h"

#include "canvas/PageRenderer.h"
#include "canvas/UserMessages.h"
#include "objects/DragFeedback.h"
#include "objects/PriColor.h"
#include "objects/PriField.h"
#include "objects/PriLine.h"
#include "objects/TextEditable.h"
#include "printing/PrinterUtils.h"
#include "store/MessageNumbers.h"

#include <QAbstractScrollArea>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

// A null document or null settings is replaced by a fresh default, so the reference members bound
// here always have something to refer to.
TPriPaint::TPriPaint(QWidget* parent, std::unique_ptr<TPriDocument> document,
                     std::shared_ptr<TCanvasSettings> settings)
    : QWidget(parent), mDocument(document ? std::move(document) : std::make_unique<TPriDocument>()),
      mSettings(settings ? std::move(settings) : std::make_shared<TCanvasSettings>()), PrintPaper(mDocument->PrintPaper), TempLatePath(mDocument->TempLatePath),
      Thumbnail(mDocument->Thumbnail),
      BltGridCheck(mSettings->BltGridCheck), BltMarginCheck(mSettings->BltMarginCheck), GridColor(mSettings->GridColor),
      MarginColor(mSettings->MarginColor), DefaultFont(mSettings->DefaultFont),
      DefaultFontColor(mSettings->DefaultFontColor) {
    // The document reports back through this view (DocumentChanged, ObjectFreed) and draws on the
    // display bitmap; the destructor unhooks both.
    mDocument->SetView(this);
    mDocument->SetSurface(&mDisplayBitmap);
    // The page is painted whole from the display bitmap, so nothing needs erasing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The rulers follow the mouse even when no button is down.
    setMouseTracking(true);
    const int ppi = ScreenPixelsPerInch();
    const QPoint page = mDocument->PageSize();
    mPageMetafile.SetDevice(QSize(page.x(), page.y()), QPoint(ppi, ppi));
    // A child of the parent when there is one, so it can lie over the canvas. Its "Tag" property
    // holds the edited object's index on the current page, and -1 means closed.
    mTextEditor = new QPlainTextEdit(parent ? parent : this);
    mTextEditor->setFocusPolicy(Qt::ClickFocus);
    mTextEditor->setProperty("Tag", -1);
    mTextEditor->hide();
    // With Tag at -1 this only hides, disables and clears the editor, which leaves it in its
    // closed state.
    CommitTextEditor();
}

TPriPaint::~TPriPaint() {
    // The editor may belong to our parent; it must not outlive the document it edits.
    delete mTextEditor;
    // Unhooked so the document no longer calls into or draws through a canvas that is going away.
    mDocument->SetView(nullptr);
    mDocument->SetSurface(nullptr);
}

void TPriPaint::ObjectFreed(TPriBase* object) {
    // Drops the pointer before the object is freed, so the drag code never follows a dangling
    // CurrentObject.
    if (CurrentObject == object)
        CurrentObject = nullptr;
}

void TPriPaint::SetBltMode(TBltMode value) {
    // Leaving layout mode drops the selection and any gesture. Returning to layout mode commits
    // and closes the in-place editor.
    if (value != bmLayout) {
        ClearSelection();
        SelectCheck = mnNone;
    } else {
        CommitTextEditor();
    }
    PassModeToFields(value);
    mBltMode = value;
}

void TPriPaint::PassModeToFields(TBltMode mode) {
    TPriData* page = CurrentPage();
    if (!page)
        return;
    // Fields inside groups show their typed text too.
    page->ForEachObject([&](TPriBase* o) {
        if (o->ObjectNum() != OBJECT_FIELD)
            return;
        auto* f = dynamic_cast<TPriField*>(o);
        // Only fields whose mode actually changes are laid out again.
        if (!f || f->Bltmode() == mode)
            return;
        f->SetBltmode(mode);
        f->RelayoutText(ScreenPixelsPerInch());
    });
}

void TPriPaint::SetObjectMode(TObjectMode value) {
    mObjectMode = value;
    if (parentWidget())
        parentWidget()->setCursor(value == omNone ? Qt::ArrowCursor : Qt::CrossCursor);
}

void TPriPaint::SetPageNum(int value) {
    // An index outside the pages is ignored.
    if (value < 0 || value >= PageCount())
        return;
    // The editor must commit before the page changes, because its Tag is an index into the current
    // page and would otherwise land on an object of the new page.
    CommitTextEditor();
    mDocument->SetPageNum(value);
    // The page now shown takes the mode as the one before it did.
    PassModeToFields(mBltMode);
    Redraw(true, true);
}

void TPriPaint::AddPage() {
    if (mBltMode == bmLayout)
        CommitTextEditor();
    mDocument->AddPage();
}

void TPriPaint::DeletePage() {
    if (mBltMode == bmLayout)
        CommitTextEditor();
    mDocument->DeletePage();
}

void TPriPaint::SetPageSize(int w, int h) {
    mDocument->SetPageSize(w, h);
    const int ppi = ScreenPixelsPerInch();
    // The page recorder always matches the page, or Render would record at the old size.
    mPageMetafile.SetDevice(QSize(w, h), QPoint(ppi, ppi));
}

void TPriPaint::SetPaper(const TPriPaper& paper) {
    mDocument->SetPaper(paper);
    const QPoint size = PageSize();
    const int ppi = ScreenPixelsPerInch();
    mPageMetafile.SetDevice(QSize(size.x(), size.y()), QPoint(ppi, ppi));
}

void TPriPaint::SetBackgroundFromFile(const QString& path) {
    if (path.isEmpty() || !CurrentPage())
        return;
    mDocument->SetBackgroundFromFile(path);
    Redraw(true, true);
}

void TPriPaint::OpenTextEditor(TPriBase* object, int index) {
    auto* text = dynamic_cast<TTextEditable*>(object);
    // Only labels and fields that offer TTextEditable can be edited in place.
    if (!object || !text || (object->ObjectNum() != OBJECT_LABEL && object->ObjectNum() != OBJECT_FIELD))
        return;
    if (PageSize().x() <= 0 || PageSize().y() <= 0)
        return;
    // fx and fy are view pixels per layout pixel on each axis.
    const double fx = static_cast<double>(width()) / PageSize().x();
    const double fy = static_cast<double>(height()) / PageSize().y();
    mTextEditor->setParent(parentWidget() ? parentWidget() : this);
    const int viewH = Rnd(object->Height * fy);
    const int lines = text->EditorLineCount();
    // Half a line of extra height: an object 60 view px high with 3 lines gets 10 more, 70 in all.
    // With no lines it is half the object's layout height, unscaled.
    const int extra = lines > 0 ? viewH / lines / 2 : object->Height / 2;
    // Offset by the canvas's own position, because the editor belongs to the parent's coordinates.
    mTextEditor->setGeometry(x() + Rnd(object->Left * fx), y() + Rnd(object->Top * fy), Rnd(object->Width * fx),
                             viewH + extra);
    mTextEditor->clear();
    mTextEditor->setPlainText(text->EditorText());
    QFont f = text->EditorFont();
    // The point size follows the vertical zoom, never below 1. Size 10 on a 1100 px page shown
    // 2200 px high becomes 20.
    f.setPointSize(std::max(1, Rnd(static_cast<double>(height()) / PageSize().y() * text->EditorFontSize())));
    mTextEditor->setFont(f);
    QPalette pal = mTextEditor->palette();
    pal.setColor(QPalette::Text, Qt::black);
    pal.setColor(QPalette::Base, Qt::white);
    mTextEditor->setPalette(pal);
    mTextEditor->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    mTextEditor->setEnabled(true);
    mTextEditor->show();
    mTextEditor->raise();
    // The Tag is set last; from here on CommitTextEditor writes back to object `index`.
    mTextEditor->setProperty("Tag", index);
    mTextEditor->setFocus();
}

bool TPriPaint::CommitTextEditor() {
    const int tag = mTextEditor->property("Tag").toInt();
    // Only an open editor writes back, and only when its index still names an object of the
    // current page that is a label or field.
    if (tag >= 0) {
        TPriData* page = CurrentPage();
        if (page && tag < page->Count()) {
            TPriBase* o = page->At(tag);
            if (o->ObjectNum() == OBJECT_LABEL || o->ObjectNum() == OBJECT_FIELD) {
                if (auto* t = dynamic_cast<TTextEditable*>(o)) {
                    t->SetEditorText(mTextEditor->toPlainText());
                    t->RelayoutText(ScreenPixelsPerInch());
                    Redraw(true, true);
                }
            }
        }
        // The editor's undo history is dropped, so TextEditorCanUndo never reports edits of an
        // earlier object.
        mTextEditor->document()->clearUndoRedoStacks();
    }
    // The editor ends closed whatever happened above, and the result is always true.
    mTextEditor->setEnabled(false);
    mTextEditor->hide();
    mTextEditor->clear();
    mTextEditor->setProperty("Tag", -1);
    return true;
}

bool TPriPaint::TextEditorFocused() const { return mTextEditor->isEnabled() && mTextEditor->hasFocus(); }

bool TPriPaint::TextEditorCanUndo() const { return mTextEditor->document()->isUndoAvailable(); }

namespace {

// The scroll box the canvas sits in, through its client widget and viewport.
QAbstractScrollArea* enclosingScrollArea(const QWidget* w) {
    // The search starts at the parent, so the canvas itself is never returned.
    for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto* area = qobject_cast<QAbstractScrollArea*>(p))
            return area;
    return nullptr;
}

// The gestures during which Redraw draws feedback over the clean copy instead of rendering the
// page.
bool isDragging(TMouseNum state) {
    return state == mnMove || state == mnSize || state == mnAdd || state == mnAngle || state == mnTable;
}

} // namespace

void TPriPaint::LayoutView(QPoint origin, QPoint available) {
    // Places are in the scroll box's client pixels, which are the client widget's own only
    // while the box stands at its top left.
    if (QAbstractScrollArea* area = enclosingScrollArea(this)) {
        area->horizontalScrollBar()->setValue(0);
        area->verticalScrollBar()->setValue(0);
    }
    const QRect g = ViewGeometry(BltSizeCheck, PageSize(), QPoint(PrintPaper.PageWidth(), PrintPaper.PageHeight()),
                                 origin, available);
    // Negative sizes from ViewGeometry become 0.
    setGeometry(g.x(), g.y(), std::max(g.width(), 0), std::max(g.height(), 0));
    // An axis that came out as 0 keeps the bitmap's old length. For example, g = 0 x 600 with an
    // 800 x 500 bitmap asks for 800 x 600.
    QSize bitmap = mDisplayBitmap.size();
    if (g.width() > 0)
        bitmap.setWidth(g.width());
    if (g.height() > 0)
        bitmap.setHeight(g.height());
    // The bitmap is made again only for a new, non-empty size. A new bitmap makes the clean copy
    // stale.
    if (bitmap != mDisplayBitmap.size() && bitmap.width() > 0 && bitmap.height() > 0) {
        mDisplayBitmap = page_view::MakeViewBitmap(bitmap);
        CopyStale = true;
    }
    // Object layout pixels and the margins are brought up to date after the bitmap, so the next
    // Redraw uses both.
    mDocument->LayoutObjects();
    UpdatePrintMargins();
}

void TPriPaint::SetViewRect(int x, int y, int w, int h) {
    // Only the right and bottom are clipped: x = 100 and w = 900 on an 800 px control give right =
    // 800.
    ViewRect = {x, y, std::min(x + w, width()), std::min(y + h, height())};
    RefreshBackgroundView();
}

QPoint TPriPaint::ViewToLayout(QPoint view) const {
    // Any zero size returns the point unchanged rather than dividing by it.
    if (PageSize().x() <= 0 || PageSize().y() <= 0 || width() <= 0 || height() <= 0)
        return view;
    const double fx = double(width()) / PageSize().x(), fy = double(height()) / PageSize().y();
    // Example: a 1600 px control over an 800 px page gives fx = 2, so view 100 becomes layout 50.
    return {Rnd(view.x() / fx), Rnd(view.y() / fy)};
}

QPoint TPriPaint::LayoutToView(QPoint layout) const {
    if (PageSize().x() <= 0 || PageSize().y() <= 0)
        return layout;
    return {Rnd(double(width()) / PageSize().x() * layout.x()), Rnd(double(height()) / PageSize().y() * layout.y())};
}

void TPriPaint::UpdatePrintMargins() {
    // Reset first, so a printer that reports nothing or throws leaves zeros.
    PrintMargins = {};
    try {
        TPrinterInfo info;
        if (GetPrinterInfo(info))
            PrintMargins = MarginsFromPrinter(info, PageSize());
    } catch (const std::exception&) {
        // A printer that cannot say where its page is gives no margins at all.
    }
}

void TPriPaint::SelectPrinterPaper(int width, int height, bool portrait) {
    try {
        // pcNone means no paper fitted, and only then is the message shown.
        if (SelectPaperOnPrinter(width, height, portrait) == pcNone)
            ShowMessageNumber(msg::kNoPrinterPaper);
    } catch (const std::exception&) {
        // The printer keeps what it had; there is nothing more to tell.
    }
    UpdatePrintMargins();
}

void TPriPaint::Redraw(bool repaint, bool wholePage) {
    // Nothing is drawn without a bitmap and a page of positive size, but the repaint and the
    // signal still follow.
    const bool drawable = !mDisplayBitmap.isNull() && PageSize().x() > 0 && PageSize().y() > 0;
    if (drawable) {
        if (isDragging(SelectCheck))
            RestoreAndDrawFeedback();
        else
            RenderPage(wholePage);
        // The grid goes on after the page or the feedback, in both cases.
        if (mBltMode == bmLayout && BltGridCheck)
            DrawGrid(wholePage);
    }
    if (repaint)
        update();
    // Sent on every call, drawable or not.
    emit SelectionReported(Selection().empty() ? nullptr : Selection().front());
}

TPageLook TPriPaint::Look() const {
    TPageLook look;
    look.Mode = mBltMode;
    look.Grid = BltGridCheck;
    look.MarginFrame = BltMarginCheck;
    look.GridColor = GridColor;
    look.MarginColor = MarginColor;
    look.PrintMargins = PrintMargins;
    return look;
}

void TPriPaint::RenderPage(bool wholePage) {
    const QPoint ps = PageSize();
    // What is rebuilt, in layout pixels: the whole page, or what lies behind ViewRect,
    // widened to whole pixels so nothing visible is left out.
    QRect area(0, 0, ps.x(), ps.y());
    // Example: fx = 2 and ViewRect (101, 0, 501, 300) give l = floor(50.5) = 50 and r =
    // ceil(250.5) = 251.
    if (!wholePage && !ViewRect.isEmpty() && width() > 0 && height() > 0) {
        const double fx = double(width()) / ps.x(), fy = double(height()) / ps.y();
        const int l = int(std::floor(ViewRect.Left / fx)), t = int(std::floor(ViewRect.Top / fy));
        const int r = int(std::ceil(ViewRect.Right / fx)), b = int(std::ceil(ViewRect.Bottom / fy));
        area = QRect(l, t, r - l, b - t).intersected(area);
    }
    page_view::Render(*mDocument, mPageMetafile, mDisplayBitmap, Look(), area);
    // The bitmap now differs from the clean copy, so the next drag takes a new one.
    CopyStale = true;
}

void TPriPaint::RestoreAndDrawFeedback() {
    // The clean copy is taken once per drag, from the last full render, before any
    // feedback is drawn on top of it.
    if (CopyStale || mBackgroundCopy.size() != mDisplayBitmap.size()) {
        mBackgroundCopy = mDisplayBitmap.copy();
        CopyStale = false;
    }
    const QRect visible = (ViewRect.isEmpty() ? rect() : ViewRect.toQRect()).intersected(mDisplayBitmap.rect());
    QPainter p(&mDisplayBitmap);
    // Source mode puts back the clean pixels exactly, which erases the previous frame's feedback.
    // SourceOver then draws the new feedback on top.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(visible.topLeft(), mBackgroundCopy, visible);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const QPoint viewSize = ViewSize();
    const bool lineTool = mObjectMode == omLine;
    // Moves, and adds or size drags with the line tool. With nothing selected this is the line
    // being created, drawn from PressPoint to DragPoint.
    if (SelectCheck == mnMove || ((SelectCheck == mnAdd || SelectCheck == mnSize) && lineTool)) {
        if (Selection().empty()) {
            p.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
            p.drawLine(PressPoint, DragPoint);
        } else {
            for (TPriBase* o : Selection()) {
                // Only lines of the selection draw here; other kinds are passed over.
                auto* line = o->ObjectNum() == OBJECT_LINE ? dynamic_cast<TPriLine*>(o) : nullptr;
                if (!line)
                    continue;
                p.save();
                line->DrawDragLine(p, HandleIndex, PressPoint, DragPoint, viewSize, PageSize(), SelectCheck == mnMove,
                                   Constrain);
                p.restore();
            }
        }
    } else if (Scrolled) {
        for (TPriBase* o : Selection()) {
            p.save();
            o->DrawDragOutline(p, viewSize, PageSize());
            p.restore();
        }
    }
    // The turn preview appears only for an effect label in an angle drag.
    if (SelectCheck == mnAngle && CurrentObject && CurrentObject->ObjectNum() == OBJECT_EFFECTLABEL)
        if (auto* turn = dynamic_cast<TTurnFeedback*>(CurrentObject))
            turn->DrawTurnPreview(p, viewSize, PageSize());
    // The table rule is drawn only once the table has accepted the place.
    if (SelectCheck == mnTable && TableLineAccepted && CurrentObject && CurrentObject->ObjectNum() == OBJECT_TABLE)
        if (auto* table = dynamic_cast<TTableLineFeedback*>(CurrentObject))
            table->DrawDragLine(p, HandleIndex, PageSize(), viewSize, DragPoint);
}

void TPriPaint::DrawGrid(bool wholePage) {
    // The whole control when asked for, or when no visible part is known yet.
    const TRect clip = wholePage || ViewRect.isEmpty() ? TRect{0, 0, width(), height()} : ViewRect;
    page_view::DrawGrid(*mDocument, mDisplayBitmap, Look(), clip);
}

void TPriPaint::paintEvent(QPaintEvent*) {
    try {
        // An empty ViewRect is taken as the whole control and kept for later calls.
        if (ViewRect.isEmpty())
            ViewRect = {0, 0, width(), height()};
        QPainter p(this);
        // With no bitmap the control is simply white.
        if (mDisplayBitmap.isNull()) {
            p.fillRect(rect(), Qt::white);
            return;
        }
        // Only the visible part is copied, plainly, pixel for pixel.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        const QRect r = ViewRect.toQRect();
        p.drawImage(r.topLeft(), mDisplayBitmap, r);
        // The drag overlay goes on after the page copy, so it appears over it.
        PaintDragOverlay(p);
    } catch (const std::exception&) {
        // Any standard exception while painting shows this message instead of escaping the paint
        // event.
        ui::ShowMessage(this, QStringLiteral("エラークリップ"));
    }
}
