#pragma once

#include "document/UndoList.h"
#include "objects/PriBase.h"
#include "store/PriData.h"
#include "store/PriPaper.h"
#include "store/TemplateFormat.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// What a document tells whoever shows it. The canvas widget is one; a document drawn by a
// tool has none.
class TDocumentView {
public:
    // The current page changed: draw it again.
    virtual void DocumentChanged() = 0;
    // `object` (perhaps a group with its members) is about to be freed: every reference to
    // it must go.
    virtual void ObjectFreed(TPriBase* object) = 0;

protected:
    ~TDocumentView() = default;
};

// A template being edited: the paper, the pages (which own the objects), the selection and
// the one undoable step. It needs no widget: the window's canvas shows one, and the tools
// load, draw, print and save one alone.
//
// A loaded document is ready to draw, whoever loaded it: every object has its layout
// pixels at the screen resolution, a surface to measure on and its stored picture
// adjustments applied.
class TPriDocument final {
public:
    TPriDocument();
    ~TPriDocument();
    TPriDocument(const TPriDocument&) = delete;
    TPriDocument& operator=(const TPriDocument&) = delete;

    // The resolution layout pixels are measured at: SORVELA_SCREEN_DPI when set (tests pin
    // 96), else the primary screen's logical dots per inch.
    static int ScreenInch();
    // Page size in layout pixels for a paper, truncated toward zero.
    static QPoint PageSizeFor(const TPriPaper& paper, int screenInch);

    // --- stored with the document ---
    TPriPaper PrintPaper;
    QString TempLatePath;    // where it was read from or last written to
    int StartSeatX = 0;      // label-sheet start column and row of the last confirmed print
    int StartSeatY = 0;      // dialog, 0-based
    QByteArray Thumbnail;    // JPEG of the last page written

    // --- pages ---
    int PageCount() const { return static_cast<int>(mPages.size()); }
    TPriData* Page(int i) const { return i >= 0 && i < PageCount() ? mPages[static_cast<size_t>(i)].get() : nullptr; }
    TPriData* CurrentPage() const { return Page(mPageNum); }
    const std::vector<std::unique_ptr<TPriData>>& Pages() const { return mPages; }
    int iPageNum() const { return mPageNum; }
    // Ignored for an index out of range; otherwise commits the pending step and clears the
    // selection before the page changes.
    void SetPageNum(int value);
    // Both commit the pending step and clear the selection. A new page goes last and the
    // current one stays; deleting the last page leaves one new empty page.
    void AddPage();
    void DeletePage();
    // Leaves no page at all: only used right before pages are put in.
    void ClearDocument();
    void AppendPage(std::unique_ptr<TPriData> page);
    QPoint PageSize() const { return mPageSize; }
    void SetPageSize(int w, int h);
    // Takes `paper` and the page size it gives at the screen resolution, and readies every
    // page for it: a new document's paper, or the paper dialog's.
    void SetPaper(const TPriPaper& paper);
    // The current page's attributes; -1 or empty (getters) and nothing (setters) when
    // there is no current page.
    void SetPrintType(int n);
    int GetPrintType() const;
    void SetRecordFile1(const QString& name);
    QString GetRecordFile1() const;
    void SetRecordFile2(const QString& name);
    QString GetRecordFile2() const;
    bool HasObjects() const;
    bool HasBackground() const;
    bool IsSingleLabel() const { return PrintPaper.IsSingleLabel(); }
    bool IsWholePage() const { return PrintPaper.IsWholePage(); }
    // Loads the current page's background from a picture file (unchanged when it cannot be
    // read) and stretches it to the page; false when nothing was loaded.
    bool SetBackgroundFromFile(const QString& path);
    void RefreshBackgroundView();
    // Every object of the current page gets ListNum := its place.
    void NumberObjects();

    // --- drawing surface ---
    // The bitmap the objects measure and clip their layout drawing on (their BackImage).
    // Null gives the document's own, the size of the page; a view gives its display
    // bitmap. Every object, members included, takes it at once.
    void SetSurface(const QImage* surface);
    const QImage* Surface() const { return mSurface ? mSurface : &mOwnSurface; }
    // Prepares an object for this document: the surface, and the layout pixels of its 0.1 mm
    // geometry (groups carry their members).
    void Attach(TPriBase& object) const;
    // Every object of every page attached and its handles placed: after a load, a change
    // of page size or surface, and before a save draws thumbnails.
    void LayoutObjects();

    // --- the view ---
    void SetView(TDocumentView* view) { mView = view; }
    // Tells the view to draw the page again.
    void Changed();

    // --- selection ---
    const std::vector<TPriBase*>& Selection() const { return mSelection; }
    bool IsSelected(const TPriBase* object) const;
    // Drops every object's handles (no drag frames involved).
    void ClearSelection();
    // Drops every selected object's handles and drag frame, last first; true when anything
    // was selected.
    bool DeselectAll();
    // Adds an object of the current page to the selection and gives it its handles.
    void SelectObject(TPriBase* object);

    // --- undo (see TUndoList for the calling order and the kinds; edits make their steps
    // through TUndoStep) ---
    void TakeSnapshot(TUndoKind kind, TPriBase* object);
    // Makes the pending step permanent: deleted objects and reverted additions are freed.
    void CommitUndo();
    // Reverts the pending step, or re-applies it when it was reverted. True when the page
    // changed (the caller redraws).
    bool Undo();
    bool CanUndo() const { return mUndo.CanUndo(); }
    void FreeSnapshots() { mUndo.FreeSnapshots(); }
    TUndoKind UndoKind() const { return mUndo.Kind(); }
    void SetUndoKind(TUndoKind kind) { mUndo.SetKind(kind); }
    TUndoState UndoState() const { return mUndo.State(); }
    const TUndoList& UndoList() const { return mUndo; }

    // --- template files: the results name the messages, the caller shows them ---
    // Reads a template and, only when it reads whole, replaces the pages and paper with it
    // and readies every page for drawing; a failure leaves the document as it was. Every
    // entrance that draws, prints or saves a template loads it here.
    // `progress` hears of every object read and then laid out.
    TTemplateResult LoadTemplate(const QString& path, int contentKind = tda::ckAll,
                                 const TTemplateProgress& progress = {});
    // Lays the objects out, then writes the whole document with `margins` (layout px)
    // cropping the backgrounds of the thumbnails; a failure leaves any existing file as it
    // was. Whether or not the file was written, the selection is cleared, the pending step
    // committed and TempLatePath set.
    TTemplateResult SaveTemplate(const QString& path, const TRect& margins, int contentKind = tda::ckAll,
                                 const TTemplateProgress& progress = {});
    // Writes the whole document to `path` as SaveTemplate does, as a copy: the selection,
    // the pending undo step, the thumbnail and TempLatePath stay as they are, so it can be
    // taken while the user works (a recovery copy).
    TTemplateResult WriteCopy(const QString& path, const TRect& margins);
    // `path` is the file this document was last read from or written to, and something
    // else has written it since (another program, another copy of this one). False for
    // any other path and for a file that is gone.
    bool ChangedOnDisk(const QString& path) const;

private:
    // Every object of every page laid out at the page size with its handles, the
    // backgrounds stretched to the page, and each live object's own load-time needs met
    // (document::ReadyAfterLoad). The one place a page is readied: loading and a new
    // paper come through here, and nothing else prepares a page for drawing.
    void ReadyPages(const TTemplateProgress& progress);

    // What the undo model asks of the document: the selection it restores and the
    // references that must go before it frees an object.
    class UndoHost;
    friend class UndoHost;

    int mPageNum = 0;
    QPoint mPageSize;
    std::vector<std::unique_ptr<TPriData>> mPages;
    std::vector<TPriBase*> mSelection;
    TUndoList mUndo;
    QImage mOwnSurface;
    const QImage* mSurface = nullptr;
    TDocumentView* mView = nullptr;
    // The file last read or written and its state then (ChangedOnDisk).
    QString mStampPath;
    QByteArray mDiskStamp;
};
