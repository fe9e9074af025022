#pragma once

#include "canvas/CanvasSettings.h"
#include "canvas/PaintTypes.h"
#include "canvas/PageRenderer.h"
#include "document/PriDocument.h"
#include "document/UndoList.h"
#include "canvas/commands/EditHost.h"
#include "canvas/commands/PropertyCommands.h"
#include "objects/PriBase.h"
#include "printing/MetafileEx.h"
#include "store/PriData.h"
#include "store/PriPaper.h"

#include <QFont>
#include <QImage>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <map>
#include <memory>
#include <vector>

class QMenu;
class TPriQRImage;
class TPriLabel;
class TPriImage;
namespace companion {
struct QRSetting;
}
class QPlainTextEdit;
class TOutMessage;
class TFieldUnit;
class TRecordUnit;
struct TPrinterInfo;

// The canvas: the widget that shows one document (TPriDocument) and edits it with the
// mouse. It owns the view geometry, the display bitmap, the mouse state and the in-place
// text editor; the paper, the pages, the selection and the undo step are the document's,
// and the canvas's operations of those names forward to it. The main window makes a new
// canvas for every new, opened or chosen template.
//
// The editing commands (commands/) and creation tools (tools/) work on the document; the
// canvas is their host (TEditHost) and keeps the names the window and the menus call.
class TPriPaint : public QWidget, public TEditHost, private TDocumentView {
    Q_OBJECT
    // Declared first: the fields below refer into them.
    std::unique_ptr<TPriDocument> mDocument;
    std::shared_ptr<TCanvasSettings> mSettings;

public:
    // Shows `document`, or a new empty one, with the window's `settings`, or defaults of
    // its own.
    explicit TPriPaint(QWidget* parent = nullptr, std::unique_ptr<TPriDocument> document = nullptr,
                       std::shared_ptr<TCanvasSettings> settings = nullptr);
    ~TPriPaint() override;

    TPriDocument& Document() override { return *mDocument; }
    TCanvasSettings& Settings() override { return *mSettings; }
    const TPriDocument& Document() const { return *mDocument; }

    static int ScreenPixelsPerInch() { return TPriDocument::ScreenInch(); }
    static QPoint PageSizeFor(const TPriPaper& paper, int screenInch) {
        return TPriDocument::PageSizeFor(paper, screenInch);
    }

    // --- the document's stored fields, under the names the canvas has always had ---
    TPriPaper& PrintPaper;
    QString& TempLatePath;
    QByteArray& Thumbnail; // JPEG of the last page written

    // --- properties whose writers only store ---
    TFieldUnit* FieldUnit = nullptr;   // not owned
    TRecordUnit* RecordUnit = nullptr; // not owned
    TOutMessage* OutMess = nullptr;    // not owned
    TMouseNum SelectCheck = mnNone;
    TBltSize BltSizeCheck = bsNormal;
    // --- the window's preferences (TCanvasSettings), under the canvas's names ---
    bool& BltGridCheck;
    bool& BltMarginCheck;
    TColor& GridColor;
    TColor& MarginColor;
    QFont& DefaultFont;       // face and size of new text
    TColor& DefaultFontColor; // and its colour

    // --- properties with their own writers ---
    TBltMode BltMode() const { return mBltMode; }
    void SetBltMode(TBltMode value);
    TObjectMode ObjectMode() const { return mObjectMode; }
    void SetObjectMode(TObjectMode value);
    int iPageNum() const { return mDocument->iPageNum(); }
    // Commits the text editor, then the document's page change, and redraws.
    void SetPageNum(int value);
    const QStringList& CustomColorList() const { return mSettings->CustomColorList(); }
    // Takes a list of exactly 16 entries; any other list leaves the colours as they were.
    void SetCustomColorList(const QStringList& colors) { mSettings->SetCustomColorList(colors); }
    TUndoState UndoState() const { return mDocument->UndoState(); }

    // --- pages: the document's, the text editor committed first in layout mode ---
    int PageCount() const { return mDocument->PageCount(); }
    TPriData* Page(int i) const { return mDocument->Page(i); }
    TPriData* CurrentPage() const { return mDocument->CurrentPage(); }
    void AddPage();
    void DeletePage();
    void ClearDocument() { mDocument->ClearDocument(); }
    void AppendPage(std::unique_ptr<TPriData> page) { mDocument->AppendPage(std::move(page)); }
    QPoint PageSize() const { return mDocument->PageSize(); }
    // The document's page size, and the page recorder sized to it.
    void SetPageSize(int w, int h);
    // The document's paper, its page size with it (the page recorder sized to it) and
    // every page readied for it.
    void SetPaper(const TPriPaper& paper);
    void SetPrintType(int n) { mDocument->SetPrintType(n); }
    int GetPrintType() const { return mDocument->GetPrintType(); }
    void SetRecordFile1(const QString& name) { mDocument->SetRecordFile1(name); }
    QString GetRecordFile1() const { return mDocument->GetRecordFile1(); }
    void SetRecordFile2(const QString& name) { mDocument->SetRecordFile2(name); }
    QString GetRecordFile2() const { return mDocument->GetRecordFile2(); }
    bool HasObjects() const { return mDocument->HasObjects(); }
    bool HasBackground() const { return mDocument->HasBackground(); }
    bool IsWholePage() const { return mDocument->IsWholePage(); }
    void SetBackgroundFromFile(const QString& path);
    void RefreshBackgroundView() { mDocument->RefreshBackgroundView(); }
    void NumberObjects() { mDocument->NumberObjects(); }

    // --- selection and undo: the document's ---
    const std::vector<TPriBase*>& Selection() const { return mDocument->Selection(); }
    void ClearSelection() { mDocument->ClearSelection(); }
    void SelectObject(TPriBase* object) { mDocument->SelectObject(object); }
    void TakeSnapshot(TUndoKind kind, TPriBase* object) { mDocument->TakeSnapshot(kind, object); }
    void CommitUndo() { mDocument->CommitUndo(); }
    // Reverts the pending step, or re-applies it when it was reverted, and redraws. In
    // input mode the in-place editor's own undo goes first while it has the focus.
    void Undo();
    bool CanUndo() const { return mDocument->CanUndo(); }
    void FreeSnapshots() { mDocument->FreeSnapshots(); }
    TUndoKind UndoKind() const { return mDocument->UndoKind(); }
    void SetUndoKind(TUndoKind kind) { mDocument->SetUndoKind(kind); }
    const TUndoList& UndoList() const { return mDocument->UndoList(); }

    // --- in-place text editor of input mode ---
    void OpenTextEditor(TPriBase* object, int index);
    bool CommitTextEditor();
    bool TextEditorFocused() const;
    bool TextEditorCanUndo() const;
    QPlainTextEdit* TextEditor() const { return mTextEditor; }

    // --- template files: the document's, with the messages shown here ---
    // Replaces the document only on success; a failure shows its messages and leaves the
    // open document as it was.
    bool LoadTemplate(const QString& path, int contentKind = 0);
    // Writes the whole document with the printer margins cropping the thumbnails'
    // backgrounds; a failure leaves any existing file untouched.
    bool SaveTemplate(const QString& path, int contentKind = 0);
    // Both show the two-bar progress window "テンプレート" once the work has taken this long
    // (400 ms unless changed).
    static void SetTemplateProgressDelay(int milliseconds);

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

    // Sizes and places the control for BltSizeCheck: `origin` is where the canvas may start
    // and `available` the size it may use, both in the scroll box's client pixels. Scrolls
    // the box home first, sizes the display bitmap, brings every object's layout pixels up
    // to date and reads the printer margins again. A paper of no size leaves it alone.
    void LayoutView(QPoint origin, QPoint available);
    // The control's place and size LayoutView gives for a zoom. label is the label's
    // width and height in 0.1 mm as the paper reports them for its orientation.
    static QRect ViewGeometry(TBltSize zoom, QPoint pageSize, QPoint label, QPoint origin, QPoint available) {
        return page_view::ViewGeometry(zoom, pageSize, label, origin, available);
    }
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
    QPoint ViewSize() const override { return {width(), height()}; }

    // Gives the printer the paper width x height (0.1 mm) in the orientation; when no
    // listed or user-defined paper fits, message 5 and the printer keeps its paper. The
    // printer margins are read again either way.
    void SelectPrinterPaper(int width, int height, bool portrait);
    // PrintMargins from the current printer; zeros when it reports no page.
    void UpdatePrintMargins();
    // The printer's unprintable edges scaled to a page of pageSize layout pixels,
    // truncated toward zero; zeros for a printer without a physical page.
    static TRect MarginsFromPrinter(const TPrinterInfo& info, QPoint pageSize) {
        return page_view::MarginsFromPrinter(info, pageSize);
    }

    // --- editing state the drag feedback draws from (the mouse code keeps it) ---
    TPriBase* CurrentObject = nullptr;
    int HandleIndex = -1;
    QPoint PressPoint; // view px
    QPoint DragPoint;  // the point the gesture carries (see the mouse code)
    // A table rule drag has reached a place the table accepts (DragPoint holds it, layout
    // px); until then there is nothing to show or apply.
    bool TableLineAccepted = false;
    bool Constrain = false;
    TRect RubberRect;     // the rubber band being drawn, view px
    TRect LastRubberRect; // the rubber band on show, view px
    Qt::CursorShape SavedCursor = Qt::ArrowCursor; // given back when a size drag re-enters

    // --- selection and mouse editing (PriPaintMouse.cpp) ---
    // Drops every selected object's handles, last first; true when anything was selected.
    bool DeselectAll() { return mDocument->DeselectAll(); }
    // Selects the topmost object whose body holds `layout` (locked ones skipped when
    // `unlockedOnly`) and makes it CurrentObject; false when there is none.
    bool FindObjectAt(QPoint layout, bool unlockedOnly);
    // The double-click action of the object's kind; nothing for a locked object.
    void OpenEditor(TPriBase* object);
    // Tells the main window which object leads the selection.
    void ReportSelection();
    // Scrolls the enclosing scroll box when (x, y) (control px) nears an edge of what is
    // visible; moves ViewRect and the scroll positions with it. True when it scrolled.
    bool AutoScroll(int x, int y);
    // The step AutoScroll takes for a distance d into the edge zone.
    static int AutoScrollStep(int d);
    // The cursor shape a handle shows on `object` (null: a frame handle).
    static Qt::CursorShape HandleCursor(const TPriBase* object, int handle);

    // --- selection commands (PriPaintCommands.cpp) ---
    // Hides every unlocked selected object as one undoable deletion and empties the
    // selection; in input mode the in-place editor deletes its selected text instead.
    void DeleteSelection();
    // Selects every live object of the page, locked ones too (the caller redraws); in
    // input mode the in-place editor selects its text.
    void SelectAll();
    // Moves the selection to the object before or after the first selected one in page
    // order, wrapping around and passing over deleted objects; with nothing selected the
    // first object is chosen. In input mode the in-place editor moves instead, to the
    // previous or next label or field that is neither locked nor deleted, wrapping around.
    void FocusPrevious();
    void FocusNext();

    // Font boxes: every unlocked selected label, field and turned label takes the face,
    // the size in points, the style (0 regular, 1 bold, 2 italic, 3 both) or, turned labels
    // only, the width ratio, and is laid out again; one undoable step; the caller redraws.
    void SetFontName(const QString& name);
    void SetFontSize(int points);
    void SetFontStyle(int style);
    void SetTextWidth(double ratio);

    // --- stacking order and groups (PriPaintArrange.cpp) ---
    // The unlocked selected objects to the top, one up, to the bottom, one down, keeping
    // their order among themselves. One undoable step even when nothing could move.
    void BringToFront();
    void BringForward();
    void SendToBack();
    void SendBackward();
    // The selection becomes one group on top of the page, selected; undoable.
    void GroupSelection();
    // CurrentObject, when a group, gives its members back right above its place, all
    // selected; undoable. Nothing for any other object.
    void Ungroup();

    // --- clipboard (PriPaintClipboard.cpp) ---
    // The private format objects travel in, as other instances look for it.
    static QString ClipboardFormat();
    // Puts the selection (groups with their members) on the clipboard; with `cut` the
    // unlocked ones then go as one undoable step. False when nothing was written. In input
    // mode the in-place editor copies or cuts its selected text instead.
    bool CopySelection(bool cut);
    bool Copy() { return CopySelection(false); }
    bool Cut() { return CopySelection(true); }
    // Places what the clipboard holds at the last press point as one undoable step and
    // selects it: our objects, plain text as a label, a picture as an image. True when
    // anything was placed. In input mode the in-place editor pastes instead.
    bool Paste();
    // The clipboard offers anything at all.
    static bool ClipboardHasData();

    // --- right-click menus and the object commands (PriPaintMenus.cpp) ---
    // The menu to show for a right press on `object`: its kind's menu, the unlock menu
    // for a locked object, for the empty area (null) paste and select all. Owned by the
    // canvas.
    QMenu* ContextMenuFor(TPriBase* object);
    // Locks or unlocks every selected object whose lock differs, as one undoable step.
    void SetLock(bool value);
    // Every unlocked selected object takes the opposite of CurrentObject's print flag.
    void TogglePrint();
    // The text dialog on a label or turned label; the new text is laid out again.
    void EditText(TPriBase* object);
    // An example sentence from the program's list replaces a label's text; undoable.
    void InsertSampleText(TPriBase* object);
    // The QR code settings dialog; the symbol is made again from what it returns.
    void EditQRSettings(TPriBase* object);
    // The drawing-style dialog started from `object`'s pen and brush; every selected shape,
    // table, line and portal, locked ones too, takes what `mode` covers (0 pen and brush,
    // 1 pen only, 2 brush only), as one undoable step.
    void EditPenBrush(TPriBase* object, int mode);
    // The font dialog started from `object`'s font and text settings; every unlocked
    // selected text object takes them and is laid out again, as one undoable step.
    void EditFont(TPriBase* object);
    // 段数変更 on a portal, and フィールドに変換する on a label (message 27 asks first).
    void EditPortalRows(TPriBase* object);
    // カレンダー修正: the calendar dialog; OK is one undoable step.
    void EditCalendar(TPriBase* object);
    void ConvertToField(TPriBase* object);

    // --- creation tools (PriPaintCreate.cpp); R is in layout px, normalised. Each returns
    // whether an object was added to the current page as the one selected object. ---
    bool AddLabel(const TRect& r);
    bool AddImage(const TRect& r);
    bool AddField(const TRect& r);
    bool AddShape(const TRect& r, int shape);
    bool AddLine(const TRect& r, QPoint startPoint, QPoint endPoint);
    bool AddPortal(const TRect& r);
    bool AddCalendar(const TRect& r);
    bool AddEffectLabel(const TRect& r);
    bool AddTable(const TRect& r, int shape);
    bool AddQRCode(const TRect& r);
    // Asks for the picture file of a new image: the filter text and the initial folder in,
    // the chosen path (empty: cancelled) out. A file dialog unless replaced (tests do).
    using TPictureChooser = cmd::TPictureChooser;
    static void SetPictureChooser(TPictureChooser chooser);

    // The picture file dialog again for an image: its new picture replaces the old one with
    // the adjustments reset, as one undoable step; a file that fails says why and changes
    // nothing. True when the picture was replaced.
    bool ReplacePicture(TPriBase* object);
    // Every unlocked selected image takes the opposite of CurrentObject's keep-aspect or
    // transparency flag, or the key colour, as one undoable step.
    void ToggleProportional();
    void ToggleTransparent();
    void SetTransparentColor(TColor color);
    // Asks for the key colour of images, starting at `current`; the custom colours go in
    // and come back. Nothing when cancelled. A colour dialog unless replaced (tests do).
    using TColorChooser = cmd::TColorChooser;
    static void SetColorChooser(TColorChooser chooser);
    // The colour dialog every colour swatch of the program opens through.
    static std::optional<TColor> ChooseColor(QWidget* parent, TColor current, QStringList& custom);
    void ChooseTransparentColor();

    // What a double click asks the main window to run on an object.
    enum TEditorCommand : std::uint8_t { ecText, ecFont, ecPenBrush, ecPen, ecRows, ecCalendar, ecTableFormat, ecQR };

signals:
    // After every Redraw: the first selected object, or none (the status text is cleared).
    void SelectionReported(TPriBase* first);
    // The mouse moved over the control, in view pixels.
    void MousePositionChanged(QPoint view);
    // A right press asks for a context menu: `object` is the hit object, or null for the
    // empty-area menu; `global` is the pointer's screen position.
    void ContextMenuRequested(TPriBase* object, QPoint global);
    // A double click asks for the object's editor command.
    void EditorRequested(TPriBase* object, int command);
    // A creation attempt ended (successful or not): the tool buttons go back to none.
    void ToolFinished();
    // A gesture ended: the command states may have changed.
    void CommandStatesChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    // --- TEditHost ---
    QWidget* DialogParent() override { return this; }
    void ShowMessageNumber(int number) override;
    void ShowMessageText(const QString& text) override;
    TBltMode EditMode() const override { return mBltMode; }
    TPriBase* Current() const override { return CurrentObject; }
    void SetCurrent(TPriBase* object) override { CurrentObject = object; }
    void SetMouseState(TMouseNum state) override { SelectCheck = state; }
    QPoint PastePoint() const override;

private:
    // TDocumentView
    void DocumentChanged() override { Redraw(true, true); }
    void ObjectFreed(TPriBase* object) override;

    // The in-place editor's move to the next (+1) or previous (-1) object that takes input.
    void MoveEditorFocus(int step);
    // Every field of the current page, grouped ones too, shows what `mode` shows.
    void PassModeToFields(TBltMode mode);

    // The mouse state machine: one routine per state and event.
    void MouseDown(Qt::MouseButton button, bool shift, bool dbl, QPoint at, QPoint global);
    void BrowseDown(Qt::MouseButton button, QPoint at);
    void DownWithSelection(Qt::MouseButton button, bool shift, bool dbl, QPoint at, QPoint global);
    void DownOnSelected(Qt::MouseButton button, bool dbl, QPoint at, QPoint global);
    void DownElsewhere(Qt::MouseButton button, bool shift, QPoint at, QPoint global);
    void DownIdle(Qt::MouseButton button, bool shift, QPoint at, QPoint global);
    void ShowObjectMenu(QPoint global);
    void MouseMove(bool shift, QPoint at);
    void MoveIdle();
    void MoveRubber(QPoint at);
    void MoveHover(QPoint at);
    void MoveSelection(QPoint at);
    void MoveSize(bool shift, QPoint at);
    void MoveAdd(bool shift, QPoint at);
    void MoveAngle(QPoint at);
    void MoveTable(QPoint at);
    void MouseUp(bool shift, QPoint at);
    void UpRubber();
    void UpMove(QPoint at);
    void UpSize(bool shift, QPoint at);
    void UpAdd(QPoint at);
    void UpAngle();
    void UpTable();
    void FinishTurnOrTable();
    QMenu* BuildMenu(const std::vector<std::pair<QString, int>>& items);
    void RunMenuCommand(int command);
    std::map<int, QMenu*> mKindMenus;
    QMenu* mUnlockMenu = nullptr;
    QMenu* mEmptyMenu = nullptr;
    // Shared helpers of the gestures.
    bool InsideControl(QPoint at) const;
    TRect ViewRectToLayout(const TRect& r) const;
    TPriBase* HitFromTop(QPoint layout, bool skipLocked, int& handle) const;
    bool IsSelected(const TPriBase* object) const;
    bool SelectionHasLine() const;
    void BeginDragAll();
    void SetCanvasCursor(Qt::CursorShape shape);
    // Draws the exclusive-or frames of a drag over the painted page.
    void PaintDragOverlay(QPainter& painter);
    QPoint mLastMouse; // the last position the control saw, for the overlay

    // The look of the page view from the canvas's settings and mode.
    TPageLook Look() const;
    void RenderPage(bool wholePage);
    void RestoreAndDrawFeedback();
    void DrawGrid(bool wholePage);

    TBltMode mBltMode = bmLayout;
    TObjectMode mObjectMode = omNone;
    QImage mDisplayBitmap;
    QImage mBackgroundCopy;
    TMetafileEx mPageMetafile;
    QPlainTextEdit* mTextEditor = nullptr;
};
