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

#include <functional>
#include <optional>
#include <map>
#include <memory>
#include <vector>

class QMenu;
class TPriQRImage;
class TPriLabel;
class TPriImage;
class TPriField;
namespace companion {
struct QRSetting;
struct FieldSelection;
}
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
    QFont DefaultFont;               // face and size of new text
    TColor DefaultFontColor = 0x000000; // and its colour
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
    TRect RubberRect;     // the rubber band being drawn, view px
    TRect LastRubberRect; // the rubber band on show, view px
    Qt::CursorShape SavedCursor = Qt::ArrowCursor; // given back when a size drag re-enters

    // --- selection and mouse editing (PriPaintMouse.cpp) ---
    // Drops every selected object's handles, last first; true when anything was selected.
    bool DeselectAll();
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
    // first object is chosen.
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
    // Each unlocked selected object in turn, in selection order: to the top, one up, to
    // the bottom, one down. One undoable step even when nothing could move.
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
    // for a locked object, nothing for the empty area. Owned by the canvas.
    QMenu* ContextMenuFor(TPriBase* object);
    // Locks or unlocks every selected object whose lock differs, as one undoable step.
    void SetLock(bool value);
    // Every unlocked selected object takes the opposite of CurrentObject's print flag.
    void TogglePrint();
    // The text dialog on a label or turned label; the new text is laid out again.
    void EditText(TPriBase* object);
    // An example sentence from the program's list replaces a label's text; undoable.
    void InsertSampleText(TPriBase* object);
    // The program folder the pictures and example sentences are offered from:
    // SORVELA_HOME, else the executable's folder.
    static QString ProgramFolder();
    // The QR code settings dialog; the symbol is made again from what it returns.
    void EditQRSettings(TPriBase* object);
    // The drawing-style dialog started from `object`'s pen and brush; every selected shape,
    // table, line and portal, locked ones too, takes what `mode` covers (0 pen and brush,
    // 1 pen only, 2 brush only), as one undoable step.
    void EditPenBrush(TPriBase* object, int mode);
    // The font dialog started from `object`'s font and text settings; every unlocked
    // selected text object takes them and is laid out again, as one undoable step.
    void EditFont(TPriBase* object);
    // 段数変更: the portal dialog on a portal; its rows and definition file change as one
    // undoable step, the row height stays.
    void EditPortalRows(TPriBase* object);
    // フィールドに変換する: a field takes the label's place and text settings (message 27
    // asks first); the label is gone for good, so the step cannot be undone.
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
    // What the field dialog chose, held to the kinds a field knows.
    static void TakeFieldSelection(TPriField& field, const companion::FieldSelection& selection);
    // Asks for the picture file of a new image: the filter text and the initial folder in,
    // the chosen path (empty: cancelled) out. A file dialog unless replaced (tests do).
    using TPictureChooser = std::function<QString(QWidget* parent, const QString& filter, const QString& folder)>;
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
    using TColorChooser = std::function<std::optional<TColor>(QWidget* parent, TColor current, QStringList& custom)>;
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

private:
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
    void MoveFocus(int step);
    QMenu* BuildMenu(const std::vector<std::pair<QString, int>>& items);
    // What the QR dialog starts from, and what it hands back put into the object (held to
    // the ranges a template may carry) with the symbol made again.
    static companion::QRSetting QRSettingOf(const TPriQRImage& qr);
    static void TakeQRSetting(TPriQRImage& qr, const companion::QRSetting& setting);
    void RunMenuCommand(int command);
    enum TStackMove : std::uint8_t { smToFront, smForward, smToBack, smBackward };
    void Restack(TStackMove move);
    // A label's text replaced and laid out again as one undoable step.
    void ReplaceLabelText(TPriLabel& label, const QString& text);
    // Deletion and cut: every unlocked selected object hidden with a deletion snapshot, the
    // selection dropped, the step recorded as `undoKind`; false when nothing could go.
    bool HideSelection(std::uint8_t undoKind);
    // `change` returns whether the object must be laid out again.
    void ChangeTextObjects(const std::function<bool(TPriLabel&)>& change);
    // Every unlocked selected image through `change` as one undoable step, then a redraw.
    void ChangeImages(const std::function<void(TPriImage&)>& change);
    std::map<int, QMenu*> mKindMenus;
    QMenu* mUnlockMenu = nullptr;
    // Shared helpers of the gestures.
    bool InsideControl(QPoint at) const;
    TRect ViewRectToLayout(const TRect& r) const;
    TPriBase* HitFromTop(QPoint layout, bool skipLocked, int& handle) const;
    bool IsSelected(const TPriBase* object) const;
    bool SelectionHasLine() const;
    void BeginDragAll();
    void SetCanvasCursor(Qt::CursorShape shape);
    // Creation: the common tail of every kind.
    bool AppendCreated(std::unique_ptr<TPriBase> object);
    void PrepareCreated(TPriBase& object, const TRect& r);
    // Draws the exclusive-or frames of a drag over the painted page.
    void PaintDragOverlay(QPainter& painter);
    QPoint mLastMouse; // the last position the control saw, for the overlay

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
