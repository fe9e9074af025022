#pragma once

#include "canvas/PaintTypes.h"
#include "document/EditLock.h"
#include "document/RecoveryFile.h"
#include "store/ImagePack.h"
#include "store/OutMessage.h"
#include "store/PriPaper.h"

#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QTabBar;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QTimer;
class TImage_Ex;
class TTemplateCard;
class TTemplateScan;
class QMenu;
class QToolBar;
class TCanvasSettings;
class TMainSettingDlg;
class TPriBase;
class TPriPaint;
class TPriRuler;
class TPriScrollbox;
class TStartCommand;
class TFieldUnit;
class TRecordUnit;

// The main window: start-up, the resources loaded before anything is shown, the start
// command of a companion program, hand-over from a second start and file drops.
class TPrintMainForm : public QMainWindow {
    Q_OBJECT
public:
    enum TRunMode : std::uint8_t {
        rmOpenEdit = 0,
        rmDirectPrint = 1,
        rmNewNamed = 2,
        rmProfileEdit = 3,
        rmInteractive = 5,
        rmUserTemplate = 6,
        rmNewUserTemplate = 7,
        rmChoice = 8,
        rmEditScreen = 9
    };

    explicit TPrintMainForm(QWidget* parent = nullptr);
    ~TPrintMainForm() override;

    // The program folder: SORVELA_HOME when set, else the executable's folder. Ends in '/'.
    static QString ProgramFolder();

    // Runs the start-up for the process arguments (without the program name). False when
    // the process is to end: an unattended job finished, or the start failed.
    bool FormCreate(const QStringList& arguments);
    // The status the process ends with when FormCreate was false: 1 when the one template
    // it was started with could not be read (nothing else was asked), else 0.
    int StartStatus() const { return mStartStatus; }
    // The one routine that makes a new canvas; false only when a template could not be read.
    bool CreateDocument(bool fromFile, const TPriPaper& paper, const QString& path);
    // Handles the nine-field argument; true when the process is to end.
    bool ParseStartCommand(const QString& argument);
    // Starts "Halvern" beside the executable, detached; failure is ignored.
    void LaunchCompanion();
    // Another start asked us forward, with a template path or nothing.
    void HandOver(const QString& path);
    // Asks whether to save (message 10), saves on Yes, then opens `path`.
    void OpenAfterAsking(const QString& path);

    TPriPaint* Canvas() const { return mCanvas; }
    TPriScrollbox* ScrollBoxMain() const { return mScrollBoxMain; }
    TPriRuler* RulerSide() const { return mRulerSide; }
    TPriRuler* RulerLong() const { return mRulerLong; }
    // Rulers shown; writing it shows or hides both at once.
    bool RulerCheck() const { return mRulerCheck; }
    void SetRulerCheck(bool value);
    // The template chosen in the wizard; commands that act on a template need an existing
    // file here.
    void SetTemplateName(const QString& path) { mTemplateName = path; }
    // Where "Sorvela" with its user templates and thumbnails is made; the user's documents
    // folder unless told otherwise.
    void SetDocumentsFolder(const QString& path) { mDocumentsFolder = path; }
    // The current template was saved by name into the user folder: Save writes in place.
    bool UserSaved() const { return mUserSaved; }
    // Reads a template into a new canvas and makes it the chosen one; the open document
    // stays when the file cannot be read.
    bool OpenTemplate(const QString& path);
    // A name the user typed stays one file inside the folder it is joined to.
    static bool IsPlainFileName(const QString& name);
    bool TemplateChosen() const;
    // The document differs from what was last read or written: closing, or starting a new
    // one, asks first.
    bool HasUnsavedChanges() const;

    // The canvas in its scroll box: laid out for the zoom from the rulers' corner, drawn,
    // framed by the edge labels and the rulers, scrolled home, its visible part noted.
    void RelayoutCanvas();
    void SetCanvasViewRect();
    void SetupRulers();
    void PlaceEdgeLabels();
    int RulerThickness() const;
    // The add-tool action of a tool (Action_AddNone for omNone); null for a tool that has
    // no action of its own.
    QAction* ToolAction(TObjectMode tool) const;
    TRunMode RunMode() const { return mRunMode; }
    QTabBar* PageTabs() const { return mPageTab; }
    // The mode the start-up decided, kept after the wizard's screens take RunMode over: a
    // window started for a companion program's user template (rmUserTemplate,
    // rmNewUserTemplate) saves under numbers for as long as it runs.
    TRunMode StartMode() const { return mStartMode; }
    const TOutMessage& Messages() const { return mMessages; }
    const TImagePack& Images() const { return mImages; }
    QString ExeFolder() const { return mExeFolder; }
    QString DocumentsFolder() const { return mDocumentsFolder; }
    QString TemplateName() const { return mTemplateName; }
    const QStringList& RecentFiles() const { return mRecentFiles; }
    TFieldUnit* FieldUnit() const { return mFieldUnit.get(); }
    // settings.ini in the user's configuration folder (userfolders::SettingsFile): read into
    // the window and the first canvas
    // (false when there is none yet), written when the window goes.
    QString SettingsPath() const;
    bool ReadSettings(TPriPaint* canvas);
    bool WriteSettings(TPriPaint* canvas);
    // The settings dialog from its menu item: filled from the window and the canvas, and
    // what OK leaves applied at once.
    void MenuItem_SettingClick();
    // Shows the settings dialog; true for OK. Tests put a runner of their own in place.
    using TDialogRunner = std::function<bool(TMainSettingDlg&)>;
    static TDialogRunner& SettingDialogRunner();
    TRecordUnit* RecordUnit() const { return mRecordUnit.get(); }

    // --- autosave and recovery (MainUnitRecovery.cpp) ---
    // Every AutoSaveMinutes (0: never; settings key AutoSave/Minutes, 5 by default) a
    // document with unsaved changes is copied to the user's state folder, never over its own
    // file; a clean close removes the copy, and the next start after a run that did not
    // close offers the copies such runs left.
    int AutoSaveMinutes() const { return mAutoSaveMinutes; }
    void SetAutoSaveMinutes(int minutes);
    // One round of the timer: copies the document when it has unsaved changes, removes the
    // copy when it has none.
    void AutoSave();

    // --- the wizard (MainUnitWizard.cpp) ---
    // 14 user, 18 disc, 22 cover templates.
    int Category() const { return mCategory; }
    // RunMode := mode; the choice screen or the edit screen shows with its side button.
    void ShowScreen(TRunMode mode);
    // Places the side bar and the screen being shown in the window.
    void ArrangeWindow();
    // Frees the cards and starts reading the current category's folder; the cards come
    // one after another while the window goes on (CatalogueFilling).
    void BuildCatalogue();
    // Starts reading `folder` into the catalogue; message 35 and false when it is gone.
    bool ScanTemplateFolder(const QString& folder, const QString& thumbnailFolder);
    bool CatalogueFilling() const;
    // Reads what is left of the folder now (tests, tools).
    void FinishCatalogue();
    const std::vector<std::unique_ptr<TTemplateCard>>& Catalogue() const { return mCatalogue; }
    // The one press flag of all wizard buttons: a press is taken only when it is clear,
    // a release acts only when it is set.
    static bool& WizardPressed();
    // A card's edit and print buttons: open the template for editing, or print it from
    // the choice screen. Message 1 when the file is gone.
    void OpenCardTemplate(const QString& path);
    void PrintCardTemplate(const QString& path);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Asks to save unsaved changes; the window stays when they could not be saved.
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString Message(int number) const { return mMessages.GetMessage(number); }
    bool OpenTemplateForCommand(const QString& path, const TStartCommand& command);
    void CreateUnits(bool loadFieldFolder);
    void PlaceOnWorkArea();
    void EndProcessQuietly();
    void AddRecentFile(const QString& path);
    // File menu and file buttons (MainUnitFile.cpp).
    void BuildFileMenu();
    void BuildSettingAndHelpMenus();
    void BuildFileButtons(QToolBar* bar);
    void RebuildRecentMenu();
    void Action_NewFileExecute();
    void Action_OpenExecute();
    void Action_SaveExecute();
    void MenuItem_NameSaveClick();
    void SaveInPlace();
    static bool InsideFolder(const QString& path, const QString& folder);
    // Numbered saving (MainUnitNumbered.cpp). True when the window's start mode makes the
    // save (Save As when `saveAs`) a numbered one or one in place, and it has been done.
    bool SaveRoutedByNumber(bool saveAs);
    // Asks for a name and saves the document under the next number of its series.
    void SaveNumbered();
    // Message 10, saving on Yes; false when Yes left changes unsaved (the name dialog was
    // cancelled or the save failed), so the caller keeps the document.
    bool AskToSave();
    // What HasUnsavedChanges compares with, taken when a document is read or written.
    void NoteSaved();
    void SaveThumbnailCache();
    void MenuItem_PaperSettingClick();
    void MenuItem_PrintRecordSetClick();
    void AddRecordFilesOfPage();
    bool RunSettingDialog(TMainSettingDlg& dlg);
    // Loads a record file of the record folder by its name once; other names are passed over.
    void AddRecordFile(const QString& name);
    // Font boxes on the tool bar (MainUnitFont.cpp): they show the font of `object` when
    // it is a text object and rest disabled otherwise.
    void BuildFontBoxes(QToolBar* bar);
    void UpdateFontBoxes(const TPriBase* object);
    void SetCaptionFromFile(const QString& path);
    void BuildWindow();
    void BuildViewMenu();
    // Edit menu: its actions, the states they take from the canvas, the commands
    // (MainUnitEdit.cpp).
    void BuildEditMenu();
    void UpdateEditActions();
    // A document is shown when the edit screen is: on the choice screen (and under it the
    // placeholder page of a plain start) the commands that act on a document are off.
    bool DocumentShown() const { return mCanvas && mRunMode == rmEditScreen; }
    void UpdateDocumentActions();
    // One tab a page above the page, shown when there is more than one; a tab shows its
    // page.
    void RebuildPageTabs();
    void PageTabChange(int index);
    void Action1_UndoExecute();
    void Action_DeleteExecute();
    void Action_CutExecute();
    void Action_CopyExecute();
    void Action_PasteExecute();
    void Action_AllSelectExecute();
    void Action_PrevForcusExecute();
    void Action_NextForcusExecute();
    void AssignWizardImages();
    void BuildWizard(QWidget* central);
    void PlaceWizardControls();
    void ReadCatalogueBatch();
    void AddCatalogueCard(std::unique_ptr<TTemplateCard> card);
    void PlaceVisibleCards();
    void SizeCatalogueBackgrounds();
    void ConnectCardButton(TImage_Ex* button, bool edit);
    // Side and category buttons: press, release, pointer in and out.
    void Image_SideChoiceMouseDown();
    void Image_SideChoiceMouseUp();
    void Image_SideEditMouseDown();
    void Image_SideEditMouseUp();
    void Image_SideMouseEnter(TImage_Ex* button);
    void Image_SideMouseLeave(TImage_Ex* button);
    void Image_ChoiceUserMouseDown(TImage_Ex* button);
    void Image_ChoiceUserMouseUp(TImage_Ex* button);
    void Image_ChoiceUserMouseEnter(TImage_Ex* button);
    void Image_ChoiceUserMouseLeave(TImage_Ex* button);
    // The six input boxes: entering one selects its fields, typing feeds them.
    void Edit_TitleClick(QLineEdit* edit);
    // The input boxes show what the current document's fields of their number hold.
    void ShowDocumentInputs();
    void EditKeyUp(QLineEdit* edit);
    // The card's document made from its file, its fields showing their input text.
    bool LoadCardTemplate(const QString& path);
    void ActionOpenedDocument();
    // View menu: checks on opening, then the commands.
    void ViewMenuOpening();
    void MenuItem_GlidClick();
    void MenuItem_MarginClick();
    void MenuItem_roolerClick();
    void MenuItem_BltSameClick(int tag);
    void ScrollBox_MainHorzScroll();
    void ScrollBox_MainVertScroll();
    // Add tools: the actions, their tool bar and what they run (MainUnitTools.cpp).
    void BuildToolActions();
    void AddToolExecute(TObjectMode tool);
    // A creation ended on the canvas: the buttons show no tool again.
    void ResetToolButtons();
    void CanvasMouseMoved(QPoint view);
    void CanvasSelectionReported(TPriBase* first);
    // Printing (MainUnitPrint.cpp): the print, preview and printer commands, the printing
    // start commands and the printer profile edit.
    void BuildPrintCommands();
    void OfferRecovery();
    bool RestoreRecovered(const TRecoveryFile::TLeftover& left);
    void DiscardRecoveryCopy();
    // One editor per file (MainUnitRecovery.cpp): a template another run edits is opened
    // read-only (without a file of its own, so it is saved by name), anyway, or not at all;
    // false for not at all.
    bool AskAboutEditLock(const QString& path, bool& readOnly);
    void HoldEditLock(const QString& path);
    bool TakesEditLock(const QString& path) const;
    // A save over the document's own file that another program wrote since asks first.
    bool MayOverwrite(const QString& path);
    void Action_PrintExecute();
    void MenuItem_PrintPreviewClick();
    void MenuItem_PrintSettingClick();
    bool PrintDocument(bool hideWindow, bool showDialog, bool preview, const QString& profilePath);
    // Names for a PDF print whose file exists: the next free "NAME (n).pdf" beside it, or
    // the name the user gives (empty when they cancel).
    static QString FreePdfName(const QString& taken);
    QString AskPdfName(const QString& taken);
    void EditPrinterProfile(const QString& name);

    QString mExeFolder;
    QString mDocumentsFolder;
    QString mOpenFolder; // where 開く starts: the user's templates, then the last folder opened
    TRunMode mRunMode = rmInteractive;
    TRunMode mStartMode = rmInteractive;
    TPriPaint* mCanvas = nullptr;
    bool mBusy = true;
    int mStartStatus = 0;
    bool mRulerCheck = false;
    bool mSideBarCheck = true;
    bool mFirstCanvas = true;
    TOutMessage mMessages;
    TImagePack mImages;
    QString mTemplateName = QStringLiteral("a.tda");
    QStringList mRecentFiles; // oldest first
    bool mUserSaved = false;
    QByteArray mSavedFingerprint;
    // The grid, margin frame, font of new text and custom colours: the window's, shared by
    // every canvas it makes, so a new or opened template keeps them.
    std::shared_ptr<TCanvasSettings> mCanvasSettings;
    std::unique_ptr<TFieldUnit> mFieldUnit;
    std::unique_ptr<TRecordUnit> mRecordUnit;
    std::unique_ptr<TRecoveryFile> mRecovery; // only in a window the user works in
    QTimer* mAutoSaveTimer = nullptr;
    int mAutoSaveMinutes = 5;
    TEditLock mEditLock;
    int mCategory = 14;

    TPriScrollbox* mScrollBoxMain = nullptr;
    TPriRuler* mRulerSide = nullptr; // horizontal, along the top
    TPriRuler* mRulerLong = nullptr; // vertical, along the left
    QWidget* mLabelRight = nullptr;
    QWidget* mLabelBottom = nullptr;
    QAction* mActionNewFile = nullptr;
    QAction* mActionOpen = nullptr;
    QAction* mActionSave = nullptr;
    QAction* mActionPrint = nullptr;
    QAction* mActionPreview = nullptr;
    QAction* mMenuNameSave = nullptr;
    QMenu* mMenuReLoad = nullptr;
    QComboBox* mFontName = nullptr;
    QComboBox* mFontStyle = nullptr;
    QComboBox* mTextWidth = nullptr;
    QComboBox* mFontSize = nullptr;
    QMenu* mEditMenu = nullptr;
    QAction* mActionUndo = nullptr;
    QAction* mActionDelete = nullptr;
    QAction* mActionCut = nullptr;
    QAction* mActionCopy = nullptr;
    QAction* mActionPaste = nullptr;
    QAction* mActionAllSelect = nullptr;
    QAction* mActionPrevForcus = nullptr;
    QAction* mActionNextForcus = nullptr;
    QMenu* mViewMenu = nullptr;
    QAction* mMenuLayout = nullptr;
    QAction* mMenuLayoutSeparator = nullptr;
    QAction* mMenuGrid = nullptr;
    QAction* mMenuMargin = nullptr;
    QAction* mMenuRuler = nullptr;
    QAction* mMenuZoom[4] = {}; // by Tag: 等倍, 画面サイズ, 200%, 300%
    QAction* mMenuToolBar = nullptr;
    QWidget* mCentral = nullptr;
    QTabBar* mPageTab = nullptr;
    QWidget* mSideBar = nullptr;
    TImage_Ex* mImageBack1 = nullptr;
    TImage_Ex* mImageBack2 = nullptr;
    TImage_Ex* mImageSideChoice = nullptr;
    TImage_Ex* mImageSideEdit = nullptr;
    QScrollArea* mScrollBoxChoice = nullptr;
    QWidget* mChoiceClient = nullptr;
    TImage_Ex* mImageChoiceBg = nullptr;
    TImage_Ex* mImageChoiceSelectBg = nullptr;
    TImage_Ex* mCategoryButtons[3] = {};
    QLabel* mCatalogueHint = nullptr; // says why the catalogue is empty
    void ShowCatalogueHint();
    QWidget* mScrollBoxInput = nullptr;
    TImage_Ex* mImageInputBg = nullptr;
    TImage_Ex* mInputCaptions[6] = {};
    QLineEdit* mInputEdits[6] = {}; // by Tag: title, subtitle, date, memo 1, memo 2, author
    std::vector<std::unique_ptr<TTemplateCard>> mCatalogue;
    std::unique_ptr<TTemplateScan> mScan;
    QTimer* mScanTimer = nullptr;
    // Canvases made so far, and how many the wizard had seen when it last chose a screen:
    // a menu command that made one brings the edit screen.
    int mDocumentCount = 0;
    int mDocumentsSeen = 0;
    QAction* mToolActions[omQRcode + 1] = {};
};
