#include "canvas/PriPaint.h"

#include "canvas/UserMessages.h"
#include "objects/DragFeedback.h"
#include "objects/PriColor.h"
#include "objects/PriField.h"
#include "objects/PriLine.h"
#include "objects/TextEditable.h"
#include "printing/PrintPreview.h"
#include "printing/PrinterUtils.h"
#include "store/OutMessage.h"

#include <QAbstractScrollArea>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

TPriPaint::TPriPaint(QWidget* parent) : QWidget(parent), mPreview(std::make_unique<TPrintPreview>()) {
    DefaultFont = QFont(QStringLiteral("ＭＳ Ｐゴシック"));
    DefaultFont.setPointSize(10);
    for (int i = 0; i < 16; ++i)
        mCustomColors << QStringLiteral("000000");
    mPages.push_back(std::make_unique<TPriData>());
    // The page is painted whole from the display bitmap, so nothing needs erasing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The rulers follow the mouse even when no button is down.
    setMouseTracking(true);
    const int ppi = ScreenPixelsPerInch();
    mPageMetafile.SetDevice(QSize(0, 0), QPoint(ppi, ppi));
    mTextEditor = new QPlainTextEdit(parent ? parent : this);
    mTextEditor->setFocusPolicy(Qt::ClickFocus);
    mTextEditor->setProperty("Tag", -1);
    mTextEditor->hide();
    CommitTextEditor();
}

TPriPaint::~TPriPaint() {
    // The editor may belong to our parent; it must not outlive the document it edits.
    delete mTextEditor;
}

int TPriPaint::ScreenPixelsPerInch() {
    bool ok = false;
    const int env = qEnvironmentVariableIntValue("SORVELA_SCREEN_DPI", &ok);
    if (ok && env > 0)
        return env;
    if (const QScreen* s = QGuiApplication::primaryScreen())
        return std::max(1, qRound(s->logicalDotsPerInch()));
    return 96;
}

QPoint TPriPaint::PageSizeFor(const TPriPaper& paper, int screenInch) {
    return {Trunc(paper.PageWidth() / 254.0 * screenInch), Trunc(paper.PageHeight() / 254.0 * screenInch)};
}

void TPriPaint::SetBltMode(TBltMode value) {
    if (value != bmLayout) {
        ClearSelection();
        SelectCheck = mnNone;
    } else {
        CommitTextEditor();
    }
    if (TPriData* page = CurrentPage()) {
        for (auto& o : page->Objects) {
            if (o->ObjectNum() == OBJECT_FIELD) {
                if (auto* f = dynamic_cast<TPriField*>(o.get()))
                    f->SetBltmode(value);
                if (auto* t = dynamic_cast<TTextEditable*>(o.get()))
                    t->RelayoutText(ScreenPixelsPerInch());
            }
        }
    }
    mBltMode = value;
}

void TPriPaint::SetObjectMode(TObjectMode value) {
    mObjectMode = value;
    if (parentWidget())
        parentWidget()->setCursor(value == omNone ? Qt::ArrowCursor : Qt::CrossCursor);
}

void TPriPaint::SetPageNum(int value) {
    if (value < 0 || value >= PageCount())
        return;
    CommitTextEditor();
    CommitUndo();
    ClearSelection();
    mPageNum = value;
    Redraw(true, true);
}

void TPriPaint::SetCustomColorList(const QStringList& colors) {
    if (colors.size() != 16)
        return;
    for (int i = 0; i < 16; ++i)
        mCustomColors[i] = colors.at(i);
}

void TPriPaint::AddPage() {
    if (mBltMode == bmLayout)
        CommitTextEditor();
    ClearSelection();
    CommitUndo();
    mPages.push_back(std::make_unique<TPriData>());
}

void TPriPaint::DeletePage() {
    if (mBltMode == bmLayout)
        CommitTextEditor();
    ClearSelection();
    CommitUndo();
    if (mPageNum >= 0 && mPageNum < PageCount())
        mPages.erase(mPages.begin() + mPageNum);
    if (mPageNum > 0)
        --mPageNum;
    if (mPages.empty())
        mPages.push_back(std::make_unique<TPriData>());
}

void TPriPaint::ClearDocument() {
    ClearSelection();
    mUndo.Clear();
    mPages.clear();
    mPageNum = 0;
}

void TPriPaint::AppendPage(std::unique_ptr<TPriData> page) { mPages.push_back(std::move(page)); }

void TPriPaint::SetPageSize(int w, int h) {
    mPageSize = QPoint(w, h);
    const int ppi = ScreenPixelsPerInch();
    mPageMetafile.SetDevice(QSize(w, h), QPoint(ppi, ppi));
}

void TPriPaint::SetPrintType(int n) {
    if (TPriData* p = CurrentPage())
        p->PrintType = n;
}

int TPriPaint::GetPrintType() const {
    const TPriData* p = CurrentPage();
    return p ? p->PrintType : -1;
}

void TPriPaint::SetRecordFile1(const QString& name) {
    if (TPriData* p = CurrentPage())
        p->RecordFile1 = name;
}

QString TPriPaint::GetRecordFile1() const {
    const TPriData* p = CurrentPage();
    return p ? p->RecordFile1 : QString();
}

void TPriPaint::SetRecordFile2(const QString& name) {
    if (TPriData* p = CurrentPage())
        p->RecordFile2 = name;
}

QString TPriPaint::GetRecordFile2() const {
    const TPriData* p = CurrentPage();
    return p ? p->RecordFile2 : QString();
}

bool TPriPaint::HasObjects() const {
    const TPriData* p = CurrentPage();
    return p && std::any_of(p->Objects.begin(), p->Objects.end(), [](const auto& o) { return !o->UndoCheck; });
}

bool TPriPaint::HasBackground() const {
    const TPriData* p = CurrentPage();
    return p && !p->Background.isNull();
}

void TPriPaint::SetBackgroundFromFile(const QString& path) {
    TPriData* p = CurrentPage();
    if (path.isEmpty() || !p)
        return;
    p->LoadBackgroundFromFile(path);
    RefreshBackgroundView();
    Redraw(true, true);
}

void TPriPaint::RefreshBackgroundView() {
    if (TPriData* p = CurrentPage())
        p->RefreshBackgroundView(mPageSize);
}

void TPriPaint::NumberObjects() {
    if (TPriData* p = CurrentPage())
        for (int i = 0; i < p->Count(); ++i)
            p->At(i)->ListNum = i;
}

void TPriPaint::ClearSelection() {
    for (TPriBase* o : mSelection)
        o->SetForcusCheck(false);
    mSelection.clear();
}

void TPriPaint::SelectObject(TPriBase* object) {
    if (!object || std::find(mSelection.begin(), mSelection.end(), object) != mSelection.end())
        return;
    object->SetForcusCheck(true);
    mSelection.push_back(object);
}

void TPriPaint::OpenTextEditor(TPriBase* object, int index) {
    auto* text = dynamic_cast<TTextEditable*>(object);
    if (!object || !text || (object->ObjectNum() != OBJECT_LABEL && object->ObjectNum() != OBJECT_FIELD))
        return;
    if (mPageSize.x() <= 0 || mPageSize.y() <= 0)
        return;
    const double fx = static_cast<double>(width()) / mPageSize.x();
    const double fy = static_cast<double>(height()) / mPageSize.y();
    mTextEditor->setParent(parentWidget() ? parentWidget() : this);
    const int viewH = Rnd(object->Height * fy);
    const int lines = text->EditorLineCount();
    const int extra = lines > 0 ? viewH / lines / 2 : object->Height / 2;
    mTextEditor->setGeometry(x() + Rnd(object->Left * fx), y() + Rnd(object->Top * fy), Rnd(object->Width * fx),
                             viewH + extra);
    mTextEditor->clear();
    mTextEditor->setPlainText(text->EditorText());
    QFont f = text->EditorFont();
    f.setPointSize(std::max(1, Rnd(static_cast<double>(height()) / mPageSize.y() * text->EditorFontSize())));
    mTextEditor->setFont(f);
    QPalette pal = mTextEditor->palette();
    pal.setColor(QPalette::Text, Qt::black);
    pal.setColor(QPalette::Base, Qt::white);
    mTextEditor->setPalette(pal);
    mTextEditor->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    mTextEditor->setEnabled(true);
    mTextEditor->show();
    mTextEditor->raise();
    mTextEditor->setProperty("Tag", index);
    mTextEditor->setFocus();
}

bool TPriPaint::CommitTextEditor() {
    const int tag = mTextEditor->property("Tag").toInt();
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
        mTextEditor->document()->clearUndoRedoStacks();
    }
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
    for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto* area = qobject_cast<QAbstractScrollArea*>(p))
            return area;
    return nullptr;
}

bool isDragging(TMouseNum state) {
    return state == mnMove || state == mnSize || state == mnAdd || state == mnAngle || state == mnTable;
}

QString message(const TOutMessage* table, int number) {
    return table ? table->GetMessage(number) : TOutMessage::DefaultText();
}

} // namespace

QRect TPriPaint::ViewGeometry(TBltSize zoom, QPoint pageSize, QPoint label, QPoint origin, QPoint available) {
    const qint64 W = label.x(), H = label.y();
    const qint64 ax = available.x(), ay = available.y();
    if (zoom == bsStretch && W > 0 && H > 0) {
        // Integer arithmetic throughout; the products use the whole available size, the
        // 5 pixels come off only the side that is filled.
        qint64 w, h, left, top;
        if (H < W) {
            w = ax - 5;
            h = H * ax / W;
            if (ay < h) {
                h = ay;
                w = W * ay / H;
                top = origin.y();
                left = (ax - w) / 2 + origin.x();
            } else {
                left = origin.x();
                top = (ay - h) / 2 + origin.y();
            }
        } else {
            h = ay - 5;
            w = W * ay / H;
            if (ax >= w) {
                top = origin.y();
                left = (ax - w) / 2 + origin.x();
            } else {
                w = ax;
                h = H * ax / W;
                left = origin.x();
                top = (ay - h) / 2 + origin.y();
            }
        }
        return QRect(int(left), int(top), int(w), int(h));
    }
    // A label of no size cannot be fitted; it is shown at 100 % instead.
    const int z = zoom == bs200 ? 2 : zoom == bs300 ? 3 : zoom == bs400 ? 4 : 1;
    const int w = z * pageSize.x(), h = z * pageSize.y();
    // Centred when it fits and the centring margin is more than the origin's.
    auto place = [](int size, int room, int from) {
        if (size > room)
            return from;
        const int half = (room - size) / 2;
        return half > from ? from + half : from;
    };
    return QRect(place(w, available.x(), origin.x()), place(h, available.y(), origin.y()), w, h);
}

void TPriPaint::LayoutView(QPoint origin, QPoint available) {
    // Places are in the scroll box's client pixels, which are the client widget's own only
    // while the box stands at its top left.
    if (QAbstractScrollArea* area = enclosingScrollArea(this)) {
        area->horizontalScrollBar()->setValue(0);
        area->verticalScrollBar()->setValue(0);
    }
    const QRect g = ViewGeometry(BltSizeCheck, mPageSize, QPoint(PrintPaper.PageWidth(), PrintPaper.PageHeight()),
                                 origin, available);
    setGeometry(g.x(), g.y(), std::max(g.width(), 0), std::max(g.height(), 0));
    QSize bitmap = mDisplayBitmap.size();
    if (g.width() > 0)
        bitmap.setWidth(g.width());
    if (g.height() > 0)
        bitmap.setHeight(g.height());
    if (bitmap != mDisplayBitmap.size() && bitmap.width() > 0 && bitmap.height() > 0) {
        mDisplayBitmap = QImage(bitmap, QImage::Format_RGB32);
        const int dpm = qRound(ScreenPixelsPerInch() / 0.0254);
        mDisplayBitmap.setDotsPerMeterX(dpm);
        mDisplayBitmap.setDotsPerMeterY(dpm);
        mDisplayBitmap.fill(Qt::white);
        CopyStale = true;
    }
    const int ppi = ScreenPixelsPerInch();
    for (const auto& page : mPages)
        for (const auto& o : page->Objects) {
            o->BackImage = &mDisplayBitmap;
            o->MmToScreen(mPageSize, ppi);
            o->UpdateHandles();
        }
    UpdatePrintMargins();
}

void TPriPaint::SetViewRect(int x, int y, int w, int h) {
    ViewRect = {x, y, std::min(x + w, width()), std::min(y + h, height())};
    RefreshBackgroundView();
}

QPoint TPriPaint::ViewToLayout(QPoint view) const {
    if (mPageSize.x() <= 0 || mPageSize.y() <= 0 || width() <= 0 || height() <= 0)
        return view;
    const double fx = double(width()) / mPageSize.x(), fy = double(height()) / mPageSize.y();
    return {Rnd(view.x() / fx), Rnd(view.y() / fy)};
}

QPoint TPriPaint::LayoutToView(QPoint layout) const {
    if (mPageSize.x() <= 0 || mPageSize.y() <= 0)
        return layout;
    return {Rnd(double(width()) / mPageSize.x() * layout.x()), Rnd(double(height()) / mPageSize.y() * layout.y())};
}

TRect TPriPaint::MarginsFromPrinter(const TPrinterInfo& info, QPoint pageSize) {
    const double pw = info.PhysicalWidth, ph = info.PhysicalHeight;
    if (pw <= 0 || ph <= 0)
        return {};
    const int right = info.PhysicalWidth - info.PrintableWidth - info.MarginLeft;
    const int bottom = info.PhysicalHeight - info.PrintableHeight - info.MarginTop;
    return {Trunc(info.MarginLeft / pw * pageSize.x()), Trunc(info.MarginTop / ph * pageSize.y()),
            Trunc(right / pw * pageSize.x()), Trunc(bottom / ph * pageSize.y())};
}

void TPriPaint::UpdatePrintMargins() {
    PrintMargins = {};
    try {
        TPrinterInfo info;
        if (GetPrinterInfo(info))
            PrintMargins = MarginsFromPrinter(info, mPageSize);
    } catch (const std::exception&) {
        // A printer that cannot say where its page is gives no margins at all.
    }
}

void TPriPaint::SelectPrinterPaper(int width, int height, bool portrait) {
    try {
        if (SelectPaperOnPrinter(width, height, portrait) == pcNone)
            ui::ShowMessage(this, message(OutMess, 5));
    } catch (const std::exception&) {
        // The printer keeps what it had; there is nothing more to tell.
    }
    UpdatePrintMargins();
}

void TPriPaint::Redraw(bool repaint, bool wholePage) {
    const bool drawable = !mDisplayBitmap.isNull() && mPageSize.x() > 0 && mPageSize.y() > 0;
    if (drawable) {
        if (isDragging(SelectCheck))
            RestoreAndDrawFeedback();
        else
            RenderPage(wholePage);
        if (mBltMode == bmLayout && BltGridCheck)
            DrawGrid(wholePage);
    }
    if (repaint)
        update();
    emit SelectionReported(mSelection.empty() ? nullptr : mSelection.front());
}

void TPriPaint::RenderPage(bool wholePage) {
    const QPoint ps = mPageSize;
    // What is rebuilt, in layout pixels: the whole page, or what lies behind ViewRect,
    // widened to whole pixels so nothing visible is left out.
    QRect area(0, 0, ps.x(), ps.y());
    if (!wholePage && !ViewRect.isEmpty() && width() > 0 && height() > 0) {
        const double fx = double(width()) / ps.x(), fy = double(height()) / ps.y();
        const int l = int(std::floor(ViewRect.Left / fx)), t = int(std::floor(ViewRect.Top / fy));
        const int r = int(std::ceil(ViewRect.Right / fx)), b = int(std::ceil(ViewRect.Bottom / fy));
        area = QRect(l, t, r - l, b - t).intersected(area);
    }
    TPriData* page = CurrentPage();
    const int ppi = ScreenPixelsPerInch();
    mPageMetafile.SetDevice(QSize(ps.x(), ps.y()), QPoint(ppi, ppi));
    {
        QPainter rec(&mPageMetafile);
        if (page && !page->Background.isNull() && page->ShowBackground) {
            if (page->BackgroundView.size() != QSize(ps.x(), ps.y()))
                page->RefreshBackgroundView(ps);
            rec.drawImage(area.topLeft(), page->BackgroundView, area);
        } else {
            rec.fillRect(area, Qt::white);
        }
        if (mBltMode == bmLayout && BltMarginCheck && IsSingleLabel()) {
            const TRect m = PrintMargins;
            rec.setPen(QPen(toQColor(MarginColor), 1, Qt::DotLine, Qt::FlatCap, Qt::MiterJoin));
            rec.setBrush(Qt::NoBrush);
            // The frame's outline runs inside its right and bottom edges, as every
            // rectangle of the page does.
            rec.drawRect(QRect(m.Left, m.Top, ps.x() - m.Right - m.Left - 1, ps.y() - m.Bottom - m.Top - 1));
        }
        if (page) {
            const TRect bounds = TRect::fromQRect(area);
            for (const auto& o : page->Objects) {
                if (o->UndoCheck || !o->IntersectsRect(bounds))
                    continue;
                rec.save();
                o->DrawObject(mBltMode, rec);
                rec.restore();
            }
        }
    }
    CopyStale = true;
    QPainter view(&mDisplayBitmap);
    // The stretch is the zoom: the page is never laid out again for it.
    mPageMetafile.Draw(view, QRectF(0, 0, width(), height()));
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
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(visible.topLeft(), mBackgroundCopy, visible);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const QPoint viewSize = ViewSize();
    const bool lineTool = mObjectMode == omLine;
    if (SelectCheck == mnMove || ((SelectCheck == mnAdd || SelectCheck == mnSize) && lineTool)) {
        if (mSelection.empty()) {
            p.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
            p.drawLine(PressPoint, DragPoint);
        } else {
            for (TPriBase* o : mSelection) {
                auto* line = o->ObjectNum() == OBJECT_LINE ? dynamic_cast<TPriLine*>(o) : nullptr;
                if (!line)
                    continue;
                p.save();
                line->DrawDragLine(p, HandleIndex, PressPoint, DragPoint, viewSize, mPageSize, SelectCheck == mnMove,
                                   Constrain);
                p.restore();
            }
        }
    } else if (Scrolled) {
        for (TPriBase* o : mSelection) {
            p.save();
            o->DrawDragOutline(p, viewSize, mPageSize);
            p.restore();
        }
    }
    if (SelectCheck == mnAngle && CurrentObject && CurrentObject->ObjectNum() == OBJECT_EFFECTLABEL)
        if (auto* turn = dynamic_cast<TTurnFeedback*>(CurrentObject))
            turn->DrawTurnPreview(p, viewSize, mPageSize);
    if (SelectCheck == mnTable && CurrentObject && CurrentObject->ObjectNum() == OBJECT_TABLE)
        if (auto* table = dynamic_cast<TTableLineFeedback*>(CurrentObject))
            table->DrawDragLine(p, HandleIndex, mPageSize, viewSize, DragPoint);
}

void TPriPaint::DrawGrid(bool wholePage) {
    const int W = PrintPaper.PageWidth(), H = PrintPaper.PageHeight();
    const double ppi = ScreenPixelsPerInch();
    const TRect clip = wholePage || ViewRect.isEmpty() ? TRect{0, 0, width(), height()} : ViewRect;
    const double fx = double(width()) / mPageSize.x(), fy = double(height()) / mPageSize.y();
    const QColor color = toQColor(GridColor);
    // A line every 5 mm from the page's top-left; every second one, each centimetre, solid.
    const QPen solid(color, 0, Qt::SolidLine), dotted(color, 0, Qt::DotLine);
    QPainter p(&mDisplayBitmap);
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i <= W / 50; ++i) {
        const int x = Trunc(fx * (i * 50 / 254.0 * ppi));
        if (clip.Left <= x && x <= clip.Right) {
            p.setPen(i % 2 ? dotted : solid);
            p.drawLine(x, 0, x, height());
        }
    }
    for (int i = 0; i <= H / 50; ++i) {
        const int y = Trunc(fy * (i * 50 / 254.0 * ppi));
        if (clip.Top <= y && y <= clip.Bottom) {
            p.setPen(i % 2 ? dotted : solid);
            p.drawLine(0, y, width(), y);
        }
    }
}

void TPriPaint::paintEvent(QPaintEvent*) {
    try {
        if (ViewRect.isEmpty())
            ViewRect = {0, 0, width(), height()};
        QPainter p(this);
        if (mDisplayBitmap.isNull()) {
            p.fillRect(rect(), Qt::white);
            return;
        }
        // Only the visible part is copied, plainly, pixel for pixel.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        const QRect r = ViewRect.toQRect();
        p.drawImage(r.topLeft(), mDisplayBitmap, r);
        PaintDragOverlay(p);
    } catch (const std::exception&) {
        ui::ShowMessage(this, QStringLiteral("エラークリップ"));
    }
}
