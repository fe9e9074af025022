#pragma once

#include "canvas/PaintTypes.h"
#include "objects/PriBase.h"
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
    std::uint8_t UndoKind = 0;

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
    TUndoState UndoState() const { return mUndoState; }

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
    // Frees the pending undo data and the objects it kept deleted.
    void CommitUndo();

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
    QImage& DisplayBitmap() { return mDisplayBitmap; }
    // Sizes the control for the zoom within `area` (view pixels).
    void LayoutView(QSize area);
    // Draws the current page into the display bitmap and repaints.
    void Redraw(bool full, bool report);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TBltMode mBltMode = bmLayout;
    TObjectMode mObjectMode = omNone;
    TUndoState mUndoState = usNone;
    int mPageNum = 0;
    QPoint mPageSize;
    QStringList mCustomColors;
    std::vector<std::unique_ptr<TPriData>> mPages;
    std::vector<TPriBase*> mSelection;
    std::vector<std::unique_ptr<TPriBase>> mUndoList;
    QImage mDisplayBitmap;
    QPlainTextEdit* mTextEditor = nullptr;
};
