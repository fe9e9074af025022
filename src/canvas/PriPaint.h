#pragma once

#include "canvas/PaintTypes.h"
#include "canvas/UndoList.h"
#include "objects/PriBase.h"
#include "printing/MetafileEx.h"
#include "store/PriData.h"
#include "store/PriPaper.h"

#include <QFont>
#include <QImage>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

class QPlainTextEdit;
class TOutMessage;
class TFieldUnit;
class TRecordUnit;
class TPrintPreview;
struct TPrinterInfo;

// The document and its canvas in one: the paper, the pages (which own the objects), the
// selection, the undo data and the view state. The main window makes a new one for every
// new, opened or chosen template.
class TPriPaint : public QWidget {
    Q_OBJECT
public:
    explicit TPriPaint(QWidget* parent = nullptr);
    ~TPriPaint() override;

    // The screen resolution the layout works at: SORVELA_SCREEN_DPI when set (tests pin
    // 96), else the primary screen's logical dots per inch.
    static int ScreenPixelsPerInch();
    // Page size in layout pixels for a paper, truncated toward zero.
    static QPoint PageSizeFor(const TPriPaper& paper, int screenInch);

    // --- properties whose writers only store ---
    TPriPaper PrintPaper;
    TFieldUnit* FieldUnit = nullptr;   // not owned
    TRecordUnit* RecordUnit = nullptr; // not owned
    TOutMessage* OutMess = nullptr;    // not owned
    TMouseNum SelectCheck = mnNone;
    bool BltGridCheck = false;
    bool BltMarginCheck = true;
    TBltSize BltSizeCheck = bsNormal;
    TColor GridColor = 0xC0C0C0;
    TColor MarginColor = 0x0000FF;
    QString TempLatePath;
    QFont DefaultFont;
    int StartSeatX = 0;
    int StartSeatY = 0;
    QStringList TempFiles;
    QByteArray Thumbnail; // JPEG of the last page written

    // --- properties with their own writers ---
    TBltMode BltMode() const { return mBltMode; }
    void SetBltMode(TBltMode value);
    TObjectMode ObjectMode() const { return mObjectMode; }
    void SetObjectMode(TObjectMode value);
    int iPageNum() const { return mPageNum; }
    void SetPageNum(int value);
    const QStringList& CustomColorList() const { return mCustomColors; }
    // Takes a list of exactly 16 entries; any other list leaves the colours as they were.
    void SetCustomColorList(const QStringList& colors);
    TUndoState UndoState() const { return mUndo.State(); }

    // --- pages ---
    int PageCount() const { return static_cast<int>(mPages.size()); }
    TPriData* Page(int i) const { return i >= 0 && i < PageCount() ? mPages[static_cast<size_t>(i)].get() : nullptr; }
    TPriData* CurrentPage() const { return Page(mPageNum); }
    void AddPage();
    void DeletePage();
    // Leaves no page at all: only used right before a load puts pages in.
    void ClearDocument();
    // For the template reader: takes the loaded pages (after ClearDocument).
    void AppendPage(std::unique_ptr<TPriData> page);
    QPoint PageSize() const { return mPageSize; }
    void SetPageSize(int w, int h);
    void SetPrintType(int n);
    int GetPrintType() const;
    void SetRecordFile1(const QString& name);
    QString GetRecordFile1() const;
    void SetRecordFile2(const QString& name);
    QString GetRecordFile2() const;
    bool HasObjects() const;
    bool HasBackground() const;
    bool IsSingleLabel() const { return PrintPaper.IsSingleLabel(); }
    void SetBackgroundFromFile(const QString& path);
    void RefreshBackgroundView();
    void NumberObjects();

    // --- selection and undo (the editing issues build on these) ---
    const std::vector<TPriBase*>& Selection() const { return mSelection; }
    void ClearSelection();
    // Adds an object of the current page to the selection and gives it its handles.
    void SelectObject(TPriBase* object);

    // --- undo: every undoable edit goes through these (the calling order and the kinds
    // are TUndoList's) ---
    // Records a copy of `object` (of the current page) before the edit changes it.
    void TakeSnapshot(int kind, TPriBase* object);
    // Makes the pending step permanent: deleted objects and reverted additions are freed.
    void CommitUndo();
    // Reverts the pending step, or re-applies it when it was reverted, and redraws. In
    // input mode the in-place editor's own undo goes first while it has the focus.
    void Undo();
    bool CanUndo() const { return mUndo.CanUndo(); }
    void FreeSnapshots() { mUndo.FreeSnapshots(); }
    std::uint8_t UndoKind() const { return mUndo.Kind(); }
    void SetUndoKind(std::uint8_t kind) { mUndo.SetKind(kind); }
    const TUndoList& UndoList() const { return mUndo; }

    // --- in-place text editor of input mode ---
    void OpenTextEditor(TPriBase* object, int index);
    bool CommitTextEditor();
    bool TextEditorFocused() const;
    bool TextEditorCanUndo() const;
    QPlainTextEdit* TextEditor() const { return mTextEditor; }

    // --- template files ---
    // Reads a template into scratch pages and replaces the document only on success; a
    // failure shows its messages and leaves the open document as it was.
    bool LoadTemplate(const QString& path, int contentKind = 0);
    // Writes the whole document; a failure leaves any existing file untouched.
    bool SaveTemplate(const QString& path, int contentKind = 0);

    // --- view ---
    // The page recorded once at layout pixels and stretched into the display bitmap,
    // which is exactly the control's size and holds every pixel the control shows.
    TRect PrintMargins;     // the printer's unprintable edges, layout px (left, top, right, bottom widths)
    TRect ViewRect;         // the part of the control visible in the scroll box, control px
    bool CopyStale = true;  // BackgroundCopy must be taken again before a drag uses it
    bool Scrolled = false;  // a drag scrolled: outlines go into the buffer, not onto the control
    QImage& DisplayBitmap() { return mDisplayBitmap; }
    const QImage& BackgroundCopy() const { return mBackgroundCopy; }
    TMetafileEx& PageMetafile() { return mPageMetafile; }
    // The page recorder of printing; owned by the document.
    TPrintPreview& Preview() { return *mPreview; }

    // Sizes and places the control for BltSizeCheck: `origin` is where the canvas may start
    // and `available` the size it may use, both in the scroll box's client pixels. Scrolls
    // the box home first, sizes the display bitmap, brings every object's layout pixels up
    // to date and reads the printer margins again. A paper of no size leaves it alone.
    void LayoutView(QPoint origin, QPoint available);
    // The control's place and size LayoutView gives for a zoom. label is the label's
    // width and height in 0.1 mm as the paper reports them for its orientation.
    static QRect ViewGeometry(TBltSize zoom, QPoint pageSize, QPoint label, QPoint origin, QPoint available);
    // Renders the current page into the display bitmap (during a drag: restores the clean
    // copy and draws the drag feedback instead) and repaints when `repaint`. `wholePage`
    // renders the whole page, else only the part behind ViewRect.
    void Redraw(bool repaint, bool wholePage);
    // ViewRect := (x, y, x + w, y + h), right and bottom kept within the control; then the
    // page background is stretched to the page size again.
    void SetViewRect(int x, int y, int w, int h);
    // View <-> layout pixels by the zoom of each axis, rounded half to even.
    QPoint ViewToLayout(QPoint view) const;
    QPoint LayoutToView(QPoint layout) const;
    QPoint ViewSize() const { return {width(), height()}; }

    // Gives the printer the paper width x height (0.1 mm) in the orientation; when no
    // listed or user-defined paper fits, message 5 and the printer keeps its paper. The
    // printer margins are read again either way.
    void SelectPrinterPaper(int width, int height, bool portrait);
    // PrintMargins from the current printer; zeros when it reports no page.
    void UpdatePrintMargins();
    // The printer's unprintable edges scaled to a page of pageSize layout pixels,
    // truncated toward zero; zeros for a printer without a physical page.
    static TRect MarginsFromPrinter(const TPrinterInfo& info, QPoint pageSize);

    // --- editing state the drag feedback draws from (the mouse code keeps it) ---
    TPriBase* CurrentObject = nullptr;
    int HandleIndex = -1;
    QPoint PressPoint; // view px
    QPoint DragPoint;  // the point the gesture carries (see the mouse code)
    bool Constrain = false;

signals:
    // After every Redraw: the first selected object, or none (the status text is cleared).
    void SelectionReported(TPriBase* first);
    // The mouse moved over the control, in view pixels.
    void MousePositionChanged(QPoint view);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void RenderPage(bool wholePage);
    void RestoreAndDrawFeedback();
    void DrawGrid(bool wholePage);

    TBltMode mBltMode = bmLayout;
    TObjectMode mObjectMode = omNone;
    int mPageNum = 0;
    QPoint mPageSize;
    QStringList mCustomColors;
    std::vector<std::unique_ptr<TPriData>> mPages;
    std::vector<TPriBase*> mSelection;
    TUndoList mUndo;
    class UndoHost;
    friend class UndoHost;
    QImage mDisplayBitmap;
    QImage mBackgroundCopy;
    TMetafileEx mPageMetafile;
    std::unique_ptr<TPrintPreview> mPreview;
    QPlainTextEdit* mTextEditor = nullptr;
};
