#include "canvas/PriPaint.h"

#include "objects/PriColor.h"
#include "objects/TextEditable.h"

#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>

#include <algorithm>

TPriPaint::TPriPaint(QWidget* parent) : QWidget(parent) {
    DefaultFont = QFont(QStringLiteral("ＭＳ Ｐゴシック"));
    DefaultFont.setPointSize(10);
    for (int i = 0; i < 16; ++i)
        mCustomColors << QStringLiteral("000000");
    mPages.push_back(std::make_unique<TPriData>());
    // The page is painted whole from the display bitmap, so nothing needs erasing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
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
            if (o->ObjectNum() == OBJECT_FIELD)
                if (auto* t = dynamic_cast<TTextEditable*>(o.get()))
                    t->RelayoutText(ScreenPixelsPerInch());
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
    mUndoList.clear();
    mUndoState = usNone;
    mPages.clear();
    mPageNum = 0;
}

void TPriPaint::AppendPage(std::unique_ptr<TPriData> page) { mPages.push_back(std::move(page)); }

void TPriPaint::SetPageSize(int w, int h) { mPageSize = QPoint(w, h); }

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

void TPriPaint::CommitUndo() {
    mUndoList.clear();
    mUndoState = usNone;
    UndoKind = 0;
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

void TPriPaint::LayoutView(QSize area) {
    if (mPageSize.x() <= 0 || mPageSize.y() <= 0)
        return;
    QSize s(mPageSize.x(), mPageSize.y());
    switch (BltSizeCheck) {
    case bsNormal: break;
    case bs200: s *= 2; break;
    case bs300: s *= 3; break;
    case bs400: s *= 4; break;
    case bsStretch:
        // Fit the whole page into the area, keeping its proportions.
        s.scale(std::max(area.width(), 1), std::max(area.height(), 1), Qt::KeepAspectRatio);
        break;
    }
    resize(std::max(s.width(), 1), std::max(s.height(), 1));
    Redraw(true, false);
}

void TPriPaint::Redraw(bool, bool) {
    if (mPageSize.x() <= 0 || mPageSize.y() <= 0) {
        update();
        return;
    }
    if (mDisplayBitmap.size() != QSize(mPageSize.x(), mPageSize.y()))
        mDisplayBitmap = QImage(mPageSize.x(), mPageSize.y(), QImage::Format_RGB32);
    mDisplayBitmap.fill(Qt::white);
    QPainter p(&mDisplayBitmap);
    if (TPriData* page = CurrentPage()) {
        if (!page->BackgroundView.isNull() && page->ShowBackground)
            p.drawImage(0, 0, page->BackgroundView);
        const TRect all{0, 0, mPageSize.x(), mPageSize.y()};
        for (auto& o : page->Objects) {
            if (!o->UndoCheck && o->IntersectsRect(all))
                o->DrawObject(mBltMode, p);
        }
    }
    p.end();
    update();
}

void TPriPaint::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (mDisplayBitmap.isNull()) {
        p.fillRect(rect(), Qt::white);
        return;
    }
    p.drawImage(rect(), mDisplayBitmap);
}
