/*
 * The main window holds one canvas in a scroll box, with two rulers and two edge labels. It builds
 * the menus and tool bars and decides at start whether to edit, print unattended or end.
 * FormCreate builds the window and loads the messages and the picture pack. It then makes a blank
 * document, opens a file, or follows a start command. CreateDocument swaps in a new canvas and
 * wires its signals. RelayoutCanvas, SetupRulers, PlaceEdgeLabels and SetCanvasViewRect restore
 * consistent geometry after a resize, zoom, ruler toggle or scroll. mBusy holds back resize-driven
 * relayout while the window is building, changing documents or closing.
 */
#include "app/MainUnit.h"

#include "store/HistoryDatabase.h"
#include "store/MessageNumbers.h"
#include "store/UserDataFolder.h"

#include "app/StartCommand.h"
#include "app/TemplateCard.h"
#include "canvas/CanvasSettings.h"
#include "canvas/PriPaint.h"
#include "canvas/PriRuler.h"
#include "canvas/PriScrollbox.h"
#include "canvas/UserMessages.h"
#include "io/EarlierFiles.h"
#include "io/UserFolders.h"
#include "merge/FieldUnit.h"
#include "merge/RecordUnit.h"
#include "objects/PriColor.h"
#include "objects/ProgramFolder.h"
#include "objects/PriLabel.h"
#include "outside/CompanionCalls.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>

namespace {

// The window title prefix; a file name or state follows after " - ".
const QString kCaption = QStringLiteral("Sorvela");
// Rulers are this thick when shown; the canvas keeps 10 pixels from them.
constexpr int kRulerThickness = 25;

// An empty folder yields the name alone. A trailing slash is not doubled: join("a/", "b") and
// join("a", "b") both give "a/b".
QString join(const QString& folder, const QString& name) {
    if (folder.isEmpty())
        return name;
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

} // namespace

TPrintMainForm::TPrintMainForm(QWidget* parent)
    : QMainWindow(parent), mCanvasSettings(std::make_shared<TCanvasSettings>()) {
    setWindowTitle(kCaption);
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPixelSize(12);
    setFont(f);
    resize(1004, 820);
    setAcceptDrops(true);
}

TPrintMainForm::~TPrintMainForm() {
    // The canvas and the pictures go with the window's children and members.
    mBusy = true;
    if (mScanTimer)
        mScanTimer->stop();
    mCatalogue.clear();
    // Settings are written only when a canvas exists and the documents folder is known.
    if (mCanvas && !mDocumentsFolder.isEmpty())
        WriteSettings(mCanvas);
    // A window that closes takes its recovery copy with it: only a run that ends without
    // closing leaves one.
    DiscardRecoveryCopy();
    // The units go before the children; the canvas must not keep pointing at them.
    if (mCanvas) {
        mCanvas->FieldUnit = nullptr;
        mCanvas->RecordUnit = nullptr;
    }
}

QString TPrintMainForm::ProgramFolder() { return ::ProgramFolder(); }

void TPrintMainForm::BuildWindow() {
    // The wizard places the side bar and its screens itself (ArrangeWindow).
    auto* central = new QWidget(this);
    mCentral = central;
    central->resize(width(), height());

    mScrollBoxMain = new TPriScrollbox(central);
    mScrollBoxMain->setObjectName(QStringLiteral("ScrollBox_Main"));
    // The filter lets eventFilter relayout the canvas when the box is resized.
    mScrollBoxMain->installEventFilter(this);
    setCentralWidget(central);
    // A template of several pages (a cover's back and front) is edited page by page.
    mPageTab = new QTabBar(central);
    mPageTab->setObjectName(QStringLiteral("PageTab"));
    mPageTab->setDrawBase(false);
    mPageTab->setExpanding(false);
    mPageTab->hide();
    connect(mPageTab, &QTabBar::currentChanged, this, &TPrintMainForm::PageTabChange);

    // The edge labels keep a 10-pixel scrollable border right of and below the page.
    QWidget* client = mScrollBoxMain->Client();
    mLabelRight = new QWidget(client);
    mLabelRight->setObjectName(QStringLiteral("Label_Right"));
    mLabelBottom = new QWidget(client);
    mLabelBottom->setObjectName(QStringLiteral("Label_Bottom"));
    mRulerSide = new TPriRuler(client);
    mRulerSide->setObjectName(QStringLiteral("PriRuler_Side"));
    mRulerSide->SetBltVec(bvHorz);
    // The horizontal ruler starts right of the vertical one; the corner stays empty.
    mRulerSide->setGeometry(kRulerThickness, 0, 200, kRulerThickness);
    mRulerLong = new TPriRuler(client);
    mRulerLong->setObjectName(QStringLiteral("PriRuler_Long"));
    mRulerLong->SetBltVec(bvVert);
    mRulerLong->setGeometry(0, kRulerThickness, kRulerThickness, 200);
    // Rulers start hidden, because FormCreate clears mRulerCheck before building.
    mRulerSide->setVisible(mRulerCheck);
    mRulerLong->setVisible(mRulerCheck);
    connect(mScrollBoxMain, &TPriScrollbox::OnHorzScroll, this, &TPrintMainForm::ScrollBox_MainHorzScroll);
    connect(mScrollBoxMain, &TPriScrollbox::OnVertScroll, this, &TPrintMainForm::ScrollBox_MainVertScroll);
    // A click beside the page lets the selection go.
    connect(mScrollBoxMain, &TPriScrollbox::OnClick, this, [this] {
        if (!mCanvas)
            return;
        mCanvas->ClearSelection();
        mCanvas->SelectCheck = mnNone;
        mCanvas->Redraw(true, true);
    });
    BuildToolActions();

    BuildFileMenu();
    BuildPrintCommands();
    BuildEditMenu();
    BuildViewMenu();
    BuildSettingAndHelpMenus();
    // The file buttons and font boxes take the first row, the tools the second.
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setMovable(false);
    BuildFileButtons(bar);
    BuildFontBoxes(bar);
    // Placing the file bar before the tools bar, with a break, gives two rows. When there is no
    // tools bar, the file bar simply joins the top area.
    if (auto* tools = findChild<QToolBar*>(QStringLiteral("ToolBar_Add"))) {
        insertToolBar(tools, bar);
        insertToolBarBreak(tools);
    } else {
        addToolBar(Qt::TopToolBarArea, bar);
    }
    UpdateEditActions();
    BuildWizard(central);
}

void TPrintMainForm::BuildViewMenu() {
    mViewMenu = menuBar()->addMenu(QStringLiteral("表示(&V)"));
    mViewMenu->setObjectName(QStringLiteral("N3"));
    // Creates a checkable action whose object name other code finds it by.
    auto item = [this](const char* name, const QString& caption) {
        QAction* a = mViewMenu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        a->setCheckable(true);
        return a;
    };
    mMenuLayout = item("MenuItem_Layout", QStringLiteral("レイアウトモード"));
    mMenuLayoutSeparator = mViewMenu->addSeparator();
    mMenuGrid = item("MenuItem_Glid", QStringLiteral("グリッド表示"));
    mMenuMargin = item("MenuItem_Margin", QStringLiteral("余白線表示"));
    mMenuRuler = item("MenuItem_rooler", QStringLiteral("定規表示"));
    mViewMenu->addSeparator();
    // Tags 0 to 3 are the zooms 100 %, fit, 200 % and 300 %; the menu lists fit last.
    mMenuZoom[0] = item("MenuItem_BltSame", QStringLiteral("等倍表示"));
    mMenuZoom[2] = item("MenuItem_200", QStringLiteral("200%"));
    mMenuZoom[3] = item("MenuItem_300", QStringLiteral("300%"));
    mMenuZoom[1] = item("MenuItem_BltStretch", QStringLiteral("画面サイズに合わせる"));
    QAction* toolBarSeparator = mViewMenu->addSeparator();
    mMenuToolBar = item("menuItem_ToolBar", QStringLiteral("サイドバー表示"));
    // Items the window keeps for other commands but does not offer, with their separators.
    mMenuLayout->setVisible(false);
    mMenuLayoutSeparator->setVisible(false);
    toolBarSeparator->setVisible(false);
    mMenuToolBar->setVisible(false);
    for (int tag = 0; tag < 4; ++tag) {
        // The tag is both the action's data and the argument to MenuItem_BltSameClick.
        mMenuZoom[tag]->setData(tag);
        connect(mMenuZoom[tag], &QAction::triggered, this, [this, tag] { MenuItem_BltSameClick(tag); });
    }
    connect(mViewMenu, &QMenu::aboutToShow, this, &TPrintMainForm::ViewMenuOpening);
    connect(mMenuGrid, &QAction::triggered, this, &TPrintMainForm::MenuItem_GlidClick);
    connect(mMenuMargin, &QAction::triggered, this, &TPrintMainForm::MenuItem_MarginClick);
    connect(mMenuRuler, &QAction::triggered, this, &TPrintMainForm::MenuItem_roolerClick);
    // Hidden, but they work whenever they are shown. The check is the state before the click.
    connect(mMenuLayout, &QAction::triggered, this, [this] {
        if (!mCanvas)
            return;
        // Leaving layout mode hides the rulers; entering it toggles them. The ruler state is set
        // first, because RelayoutCanvas reads RulerThickness.
        const bool toInput = mCanvas->BltMode() == bmLayout;
        SetRulerCheck(toInput ? false : !mRulerCheck);
        SetCanvasViewRect();
        RelayoutCanvas();
        mCanvas->SetBltMode(toInput ? bmBrowse : bmLayout);
        mMenuLayout->setChecked(!toInput);
        UpdateDocumentActions();
        // This tool button is enabled only in layout mode.
        if (auto* gap = findChild<QWidget*>(QStringLiteral("ToolButton3")))
            gap->setEnabled(!toInput);
        mCanvas->Redraw(true, true);
    });
    connect(mMenuToolBar, &QAction::triggered, this, [this] {
        // The side bar changes the scroll box's size, so the window is arranged before the canvas
        // is laid out again.
        mSideBarCheck = !mSideBarCheck;
        mMenuToolBar->setChecked(mSideBarCheck);
        ArrangeWindow();
        RelayoutCanvas();
    });
}

void TPrintMainForm::CreateUnits(bool loadFieldFolder) {
    // Replaces both units, destroying any earlier ones. The canvas is repointed at once so it
    // never holds the freed pointers.
    mFieldUnit = std::make_unique<TFieldUnit>();
    if (loadFieldFolder)
        mFieldUnit->LoadFolder(join(mExeFolder, QStringLiteral("fieldfile")));
    mRecordUnit = std::make_unique<TRecordUnit>();
    if (mCanvas) {
        mCanvas->FieldUnit = mFieldUnit.get();
        mCanvas->RecordUnit = mRecordUnit.get();
    }
}

void TPrintMainForm::PlaceOnWorkArea() {
    // Fills the primary screen's available area; with no screen the geometry stays as it is.
    if (const QScreen* s = QGuiApplication::primaryScreen())
        setGeometry(s->availableGeometry());
}

void TPrintMainForm::EndProcessQuietly() {
    // Off screen first, so a window that ends at once never flashes.
    move(9000, 9000);
    // The companion program starts only for the two user-template run modes.
    if (mRunMode == rmUserTemplate || mRunMode == rmNewUserTemplate)
        LaunchCompanion();
}

// Returns false when the window should not stay: the picture pack is missing or damaged, or the
// start has ended. mStartStatus becomes 1 when a file given alone fails to open.
bool TPrintMainForm::FormCreate(const QStringList& arguments) {
    mDocumentsFolder = userfolders::DocumentsFolder();
    mTemplateName = QStringLiteral("a.tda");
    WizardPressed() = false;
    // Stays true until the window is arranged, so resizes during building do not relayout.
    mBusy = true;
    mSideBarCheck = true;
    mCanvas = nullptr;
    mRulerCheck = false;
    mExeFolder = ProgramFolder();
    BuildWindow();

    mMessages.LoadMessages(join(mExeFolder, QStringLiteral("settings/outmessage.txt")));
    mRecentFiles.clear();
    mCategory = 14;

    switch (mImages.Load(join(mExeFolder, QStringLiteral("settings/stImage.ims")))) {
    case TImagePack::Result::Ok:
        break;
    // A damaged pack shows its own message, then ends the same way a missing one does.
    case TImagePack::Result::Damaged:
        ui::ShowMessage(this, Message(msg::kPictureDamaged));
        [[fallthrough]];
    case TImagePack::Result::Missing:
        ui::ShowMessage(this, QStringLiteral("必要なファイルが見つかりません"));
        showMinimized();
        return false;
    }
    // Before the settings are read: they may be among what an earlier copy left behind.
    const QString moved = userfolders::MoveMessage(userfolders::MoveEarlierFiles(mExeFolder, mDocumentsFolder));
    if (!moved.isEmpty())
        ui::ShowMessage(this, moved);

    bool end = false;
    // No arguments start a blank document on the default paper. A single argument naming an
    // existing file opens that file. Anything else passes only the first argument to
    // ParseStartCommand.
    if (arguments.isEmpty()) {
        mRunMode = rmInteractive;
        CreateUnits(true);
        PlaceOnWorkArea();
        CreateDocument(false, TPriPaper::Default(), QString());
    } else if (arguments.size() == 1 && QFileInfo(arguments.first()).isFile()) {
        mRunMode = rmInteractive;
        CreateUnits(true);
        // The reader has already said why the file cannot be opened.
        if (!CreateDocument(true, TPriPaper(), arguments.first())) {
            end = true;
            mStartStatus = 1;
        } else {
            mTemplateName = arguments.first();
        }
    } else {
        end = ParseStartCommand(arguments.first());
    }
    if (end) {
        EndProcessQuietly();
        return false;
    }

    // A start that opened or made a template shows it to be edited (a file opened from
    // the file manager is meant to be seen); a plain start offers the catalogue.
    const bool documentGiven = mRunMode != rmInteractive || mTemplateName != QLatin1String("a.tda");
    mStartMode = mRunMode; // the screens below take RunMode over; saving still asks how we started
    ShowScreen(documentGiven ? rmEditScreen : rmChoice);
    AssignWizardImages();
    mSideBarCheck = true;
    mBusy = false;
    ArrangeWindow();
    BuildCatalogue();
    if (mCanvas) {
        // The fresh canvas views its whole area and starts in layout mode.
        mCanvas->SetViewRect(0, 0, mCanvas->width(), mCanvas->height());
        mCanvas->SetBltMode(bmLayout);
        RelayoutCanvas();
    }
    // Unattended starts have ended before this; a window the user works in keeps copies.
    mRecovery = std::make_unique<TRecoveryFile>();
    OfferRecovery();
    SetAutoSaveMinutes(mAutoSaveMinutes);
    return true;
}

bool TPrintMainForm::CreateDocument(bool fromFile, const TPriPaper& paper, const QString& path) {
    bool readOnly = false;
    // AskAboutEditLock may switch the document to read-only; a false result aborts before any
    // canvas exists.
    if (fromFile && !AskAboutEditLock(path, readOnly))
        return false;
    // The new canvas is built before the old one goes, so a failed load leaves the current
    // document untouched. mBusy is restored on both paths.
    auto* canvas = new TPriPaint(mScrollBoxMain->Client(), nullptr, mCanvasSettings);
    const bool wasBusy = mBusy;
    mBusy = true;
    // The settings file is read once, with the first canvas; the preferences it holds are
    // the window's and every later canvas shows them.
    if (mFirstCanvas && !mDocumentsFolder.isEmpty())
        ReadSettings(canvas);
    mFirstCanvas = false;
    canvas->OutMess = &mMessages;
    if (fromFile) {
        if (!canvas->LoadTemplate(path, 0)) {
            delete canvas;
            mBusy = wasBusy;
            return false;
        }
        canvas->TempLatePath = path;
        SetCaptionFromFile(path);
        AddRecentFile(path);
        if (readOnly) {
            // A read-only document keeps no path and releases the lock, whereas a writable one
            // holds it.
            canvas->TempLatePath.clear();
            setWindowTitle(windowTitle() + QStringLiteral("（読み取り専用）"));
            mEditLock.Release();
        } else {
            HoldEditLock(path);
        }
    } else {
        mEditLock.Release();
        canvas->SetPaper(paper);
        setWindowTitle(kCaption + QStringLiteral(" - ") + QStringLiteral("新規ファイル"));
    }
    if (mCanvas) {
        mCanvas->hide();
        // The old canvas is hidden now and deleted later through the event loop.
        mCanvas->deleteLater();
    }
    mCanvas = canvas;
    ++mDocumentCount;
    // A start that made no units gets them here, without loading the field folder.
    if (!mFieldUnit || !mRecordUnit)
        CreateUnits(false);
    canvas->FieldUnit = mFieldUnit.get();
    canvas->RecordUnit = mRecordUnit.get();
    AddRecordFilesOfPage();
    connect(canvas, &TPriPaint::MousePositionChanged, this, &TPrintMainForm::CanvasMouseMoved);
    connect(canvas, &TPriPaint::SelectionReported, this, &TPrintMainForm::CanvasSelectionReported);
    connect(canvas, &TPriPaint::ToolFinished, this, &TPrintMainForm::ResetToolButtons);
    connect(canvas, &TPriPaint::CommandStatesChanged, this, &TPrintMainForm::UpdateEditActions);
    connect(canvas, &TPriPaint::ContextMenuRequested, this, [canvas](TPriBase* object, QPoint global) {
        if (QMenu* menu = canvas->ContextMenuFor(object))
            menu->popup(global);
    });
    ResetToolButtons();
    canvas->show();
    // The rulers lie over the canvas when it scrolls beneath them.
    mRulerLong->raise();
    mRulerSide->raise();
    canvas->SelectPrinterPaper(canvas->PrintPaper.SheetWidth, canvas->PrintPaper.SheetHeight,
                               canvas->PrintPaper.Portrait == 1);
    RelayoutCanvas();
    // The new document becomes the undo base and counts as saved.
    canvas->CommitUndo();
    NoteSaved();
    ShowDocumentInputs();
    RebuildPageTabs();
    mBusy = wasBusy;
    return true;
}

void TPrintMainForm::RebuildPageTabs() {
    if (!mPageTab || !mCanvas)
        return;
    // Blocking signals keeps tab removal and the index change from reaching PageTabChange.
    const QSignalBlocker quiet(mPageTab);
    while (mPageTab->count() > 0)
        mPageTab->removeTab(0);
    for (int i = 0; i < mCanvas->PageCount(); ++i)
        mPageTab->addTab((QStringLiteral("    ") + QString::number(i + 1) + QStringLiteral("    ")).right(8));
    mPageTab->setCurrentIndex(mCanvas->iPageNum());
    ArrangeWindow();
}

void TPrintMainForm::PageTabChange(int index) {
    // Ignores -1 (no tabs) and the page already shown.
    if (!mCanvas || index < 0 || index == mCanvas->iPageNum())
        return;
    mCanvas->SetPageNum(index);
    ShowDocumentInputs();
    UpdateEditActions();
}

// True only when mTemplateName names an existing file.
bool TPrintMainForm::TemplateChosen() const { return QFileInfo(mTemplateName).isFile(); }

// 25 pixels with the rulers shown, 0 without them.
int TPrintMainForm::RulerThickness() const { return mRulerCheck ? kRulerThickness : 0; }

void TPrintMainForm::SetRulerCheck(bool value) {
    mRulerCheck = value;
    mRulerSide->setVisible(value);
    mRulerLong->setVisible(value);
}

void TPrintMainForm::RelayoutCanvas() {
    if (!mCanvas || !mScrollBoxMain)
        return;
    const int t = RulerThickness();
    // The page area starts 10 pixels past the rulers. For an 800x600 box with rulers, it starts at
    // (35, 35) with an extent of (755, 550).
    mCanvas->LayoutView(QPoint(t + 10, t + 10),
                        QPoint(mScrollBoxMain->width() - t - 20, mScrollBoxMain->height() - t - 25));
    mCanvas->Redraw(false, true);
    // Edges and rulers follow the canvas geometry just set. The range is updated after the edge
    // labels, which extend the scrollable area.
    PlaceEdgeLabels();
    SetupRulers();
    mScrollBoxMain->ScrollTo(0, 0);
    mScrollBoxMain->SetClientTop(mRulerSide, 0);
    mScrollBoxMain->SetClientLeft(mRulerLong, 0);
    mScrollBoxMain->UpdateRange();
    SetCanvasViewRect();
    mCanvas->CommitTextEditor();
}

void TPrintMainForm::SetCanvasViewRect() {
    if (!mCanvas)
        return;
    const int t = RulerThickness();
    const QPoint at = mScrollBoxMain->ClientPos(mCanvas);
    // The part of the canvas hidden under the rulers. A canvas scrolled to client x 10 with
    // 25-pixel rulers gives x = 15.
    const int x = std::max(0, t - at.x()), y = std::max(0, t - at.y());
    const int sw = mScrollBoxMain->width(), sh = mScrollBoxMain->height();
    // A box narrower than the canvas plus rulers and border sees sw - t + 10. With sw 800, a
    // 1000-pixel canvas and t 25, that gives 785. Otherwise the box sees the whole canvas width.
    const int w = sw < mCanvas->width() + t + 10 ? sw - t + 10 : mCanvas->width();
    const int h = sh < mCanvas->height() + t + 10 ? sh - t + 10 : mCanvas->height();
    mCanvas->SetViewRect(x, y, w, h);
}

void TPrintMainForm::PlaceEdgeLabels() {
    if (!mCanvas)
        return;
    const QRect c = mCanvas->geometry();
    // Each label is 10 pixels thick beyond the canvas edge, and at least 1 pixel long.
    mLabelRight->setGeometry(c.x() + c.width(), c.y(), 10, std::max(c.height(), 1));
    mLabelBottom->setGeometry(c.x(), c.y() + c.height(), std::max(c.width(), 1), 10);
}

void TPrintMainForm::SetupRulers() {
    if (!mCanvas)
        return;
    // bs400 leaves the unit as it was, and the vertical ruler always copies the horizontal ruler's
    // unit.
    switch (mCanvas->BltSizeCheck) {
    case bsNormal: mRulerSide->SetBltUnit(bu25mm); break;
    case bsStretch:
        // The fit comes to any zoom; centimetres alone would leave a large page bare.
        mRulerSide->SetBltUnit(TPriRuler::UnitForZoom(mCanvas->PageSize().x() > 0
                                                          ? double(mCanvas->width()) / mCanvas->PageSize().x()
                                                          : 1.0));
        break;
    case bs200: mRulerSide->SetBltUnit(bu20mm); break;
    case bs300: mRulerSide->SetBltUnit(bu10mm); break;
    case bs400: break;
    }
    mRulerLong->SetBltUnit(mRulerSide->BltUnit());
    const QPoint page = mCanvas->PageSize();
    const QPoint canvasAt = mScrollBoxMain->ClientPos(mCanvas);
    const int sw = mScrollBoxMain->width(), sh = mScrollBoxMain->height();
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);

    const QPoint sideAt = mScrollBoxMain->ClientPos(mRulerSide);
    mRulerSide->SetBltmmSize(mCanvas->PrintPaper.PageWidth());
    mRulerSide->SetBltSameSize(page.x());
    mRulerSide->SetBackSize(mCanvas->width());
    // The ruler's origin lies where the canvas starts, measured from the ruler.
    mRulerSide->SetBltStart(canvasAt.x() - sideAt.x());
    // However the box is filled, each ruler reaches as far as the border beyond the page.
    const int sideWidth = std::max(sw < mCanvas->width() + mRulerLong->width() + 20 ? mCanvas->width() + sideAt.x()
                                                                                   : sw - sideAt.x() - scrollBar - 5,
                                   canvasAt.x() + mCanvas->width() + 10 - sideAt.x());
    mRulerSide->resize(std::max(sideWidth, 1), kRulerThickness);

    // The vertical ruler is moved below the horizontal one before its position is read.
    mScrollBoxMain->SetClientTop(mRulerLong, mRulerSide->height());
    const QPoint longAt = mScrollBoxMain->ClientPos(mRulerLong);
    mRulerLong->SetBltmmSize(mCanvas->PrintPaper.PageHeight());
    mRulerLong->SetBltSameSize(page.y());
    mRulerLong->SetBackSize(mCanvas->height());
    mRulerLong->SetBltStart(canvasAt.y() - longAt.y());
    const int longHeight =
        std::max(sh < mCanvas->height() + mRulerSide->height() + 20 ? mCanvas->height() + longAt.y()
                                                                   : sh - longAt.y() - scrollBar - 5,
                 canvasAt.y() + mCanvas->height() + 10 - longAt.y());
    mRulerLong->resize(kRulerThickness, std::max(longHeight, 1));
}

void TPrintMainForm::ViewMenuOpening() {
    if (!mCanvas)
        return;
    // Menu checks are taken from the canvas each time the menu opens.
    mMenuGrid->setChecked(mCanvas->BltGridCheck);
    mMenuMargin->setChecked(mCanvas->BltMarginCheck);
    // The margin item is enabled only for a whole page.
    mMenuMargin->setEnabled(mCanvas->IsWholePage());
    mMenuToolBar->setChecked(mSideBarCheck);
    // The ruler check follows the rulers' actual visibility.
    mMenuRuler->setChecked(!mRulerSide->isHidden() && !mRulerLong->isHidden());
    const TBltSize zoomOfTag[4] = {bsNormal, bsStretch, bs200, bs300};
    for (int tag = 0; tag < 4; ++tag)
        mMenuZoom[tag]->setChecked(mCanvas->BltSizeCheck == zoomOfTag[tag]);
    // The layout item is hidden again on each opening.
    mMenuLayout->setVisible(false);
    mMenuLayoutSeparator->setVisible(false);
}

void TPrintMainForm::MenuItem_GlidClick() {
    if (mCanvas) {
        mCanvas->BltGridCheck = !mCanvas->BltGridCheck;
        mCanvas->Redraw(true, true);
    }
    ViewMenuOpening();
}

void TPrintMainForm::MenuItem_MarginClick() {
    if (mCanvas) {
        mCanvas->BltMarginCheck = !mCanvas->BltMarginCheck;
        mCanvas->Redraw(true, true);
    }
    ViewMenuOpening();
}

void TPrintMainForm::MenuItem_roolerClick() {
    if (mCanvas) {
        SetRulerCheck(!mRulerCheck);
        SetCanvasViewRect();
        RelayoutCanvas();
    }
    ViewMenuOpening();
}

void TPrintMainForm::MenuItem_BltSameClick(int tag) {
    const TBltSize zoomOfTag[4] = {bsNormal, bsStretch, bs200, bs300};
    // An unknown tag, or the zoom already shown, only refreshes the checks.
    if (!mCanvas || tag < 0 || tag > 3 || mCanvas->BltSizeCheck == zoomOfTag[tag]) {
        ViewMenuOpening();
        return;
    }
    mCanvas->BltSizeCheck = zoomOfTag[tag];
    // Scrolling home and pinning the rulers come before LayoutView here, unlike in RelayoutCanvas.
    mScrollBoxMain->ScrollTo(0, 0);
    mScrollBoxMain->SetClientLeft(mRulerLong, 0);
    mScrollBoxMain->SetClientTop(mRulerSide, 0);
    const int t = RulerThickness();
    mCanvas->LayoutView(QPoint(t + 10, t + 10),
                        QPoint(mScrollBoxMain->width() - t - 20, mScrollBoxMain->height() - t - 25));
    PlaceEdgeLabels();
    SetupRulers();
    mScrollBoxMain->UpdateRange();
    SetCanvasViewRect();
    mCanvas->CommitTextEditor();
    mCanvas->Redraw(true, true);
    ViewMenuOpening();
}

void TPrintMainForm::ScrollBox_MainHorzScroll() {
    // The vertical ruler stays at the left edge; the horizontal one scrolls with the page.
    mScrollBoxMain->SetClientLeft(mRulerLong, 0);
    SetCanvasViewRect();
}

void TPrintMainForm::ScrollBox_MainVertScroll() {
    mScrollBoxMain->SetClientTop(mRulerSide, 0);
    SetCanvasViewRect();
}

void TPrintMainForm::CanvasMouseMoved(QPoint view) {
    // Both rulers mark the pointer's position in view coordinates.
    mRulerSide->SetMarker(view);
    mRulerLong->SetMarker(view);
}

void TPrintMainForm::CanvasSelectionReported(TPriBase* first) {
    UpdateEditActions();
    // The boxes follow the first selected text object, wherever it stands in the selection.
    const TPriBase* text = nullptr;
    if (mCanvas)
        for (const TPriBase* o : mCanvas->Selection())
            if (dynamic_cast<const TPriLabel*>(o) && !o->UndoCheck) {
                text = o;
                break;
            }
    UpdateFontBoxes(text);
    // The status bar is cleared only when nothing is reported as first selected.
    if (first)
        return;
    if (auto* bar = findChild<QStatusBar*>())
        bar->clearMessage();
}

void TPrintMainForm::resizeEvent(QResizeEvent* event) {
    // The canvas follows the scroll box's own size, which the window's layout sets.
    QMainWindow::resizeEvent(event);
}

bool TPrintMainForm::eventFilter(QObject* watched, QEvent* event) {
    // Relayout also waits while mBusy is set; the event always continues to the base class.
    if (watched == mScrollBoxMain && event->type() == QEvent::Resize && !mBusy)
        RelayoutCanvas();
    return QMainWindow::eventFilter(watched, event);
}

void TPrintMainForm::SetCaptionFromFile(const QString& path) {
    // completeBaseName drops only the last suffix: "a.b.tda" gives "a.b".
    setWindowTitle(kCaption + QStringLiteral(" - ") + QFileInfo(path).completeBaseName());
}

bool TPrintMainForm::OpenTemplateForCommand(const QString& path, const TStartCommand& command) {
    if (!CreateDocument(true, TPriPaper(), path))
        return false;
    // The command's record files and print type apply only when the file opened.
    mTemplateName = path;
    mCanvas->SetRecordFile1(command.RecordFile1);
    mCanvas->SetRecordFile2(command.RecordFile2);
    mCanvas->SetPrintType(command.PrintType());
    return true;
}

// Returns true when the process should end.
bool TPrintMainForm::ParseStartCommand(const QString& argument) {
    TStartCommand cmd;
    if (!cmd.Parse(argument)) {
        ui::ShowMessage(this, QStringLiteral("引数の指定が異なります"));
        return true;
    }
    QChar code = cmd.Code;
    // The user-template codes create their own units later. Every other code gets units without
    // the field folder, its record files, and any field files that are plain names under
    // fieldfile.
    const bool inputMode = code == QChar(startcode::kUserTemplate) || code == QChar(startcode::kNewUserTemplate);
    if (!inputMode) {
        CreateUnits(false);
        for (const QString& name : {cmd.RecordFile1, cmd.RecordFile2})
            AddRecordFile(name);
        for (const QString& name : {cmd.FieldFile1, cmd.FieldFile2})
            if (IsPlainFileName(name))
                mFieldUnit->AddFile(join(join(mExeFolder, QStringLiteral("fieldfile")), name));
    }
    const QString inFolder = join(join(mExeFolder, cmd.Folder), cmd.Template);
    // A new-named template that already exists in the folder is opened for editing instead.
    if (code == QChar(startcode::kNewNamed) && QFileInfo(inFolder).isFile())
        code = QChar(startcode::kOpenEdit);

    if (code == QChar(startcode::kOpenEdit) || code == QChar(startcode::kPrint) ||
        code == QChar(startcode::kPrintQuietly)) {
        QString path;
        // The template is tried as given first, then inside Folder under the program folder.
        if (QFileInfo(cmd.Template).isFile())
            path = cmd.Template;
        else if (QFileInfo(inFolder).isFile())
            path = inFolder;
        if (path.isEmpty()) {
            ui::ShowMessage(this, Message(msg::kNamedTemplateMissing));
            showMinimized();
            return true;
        }
        if (!OpenTemplateForCommand(path, cmd))
            return true;
    } else if (code == QChar(startcode::kPrintNumbered) || code == QChar(startcode::kPreviewNumbered)) {
        int number = 0;
        const auto path = companion::SetTemplateNumDlg(HistoryDatabasePath(), history::DeployedPassword(),
                                                       NumberedTemplateFolder(), number);
        // No path or an empty one from the numbering dialog ends the start.
        if (!path || path->isEmpty()) {
            showMinimized();
            return true;
        }
        if (!OpenTemplateForCommand(*path, cmd))
            return true;
    }

    switch (code.unicode()) {
    case startcode::kOpenEdit:
        PlaceOnWorkArea();
        mRunMode = rmOpenEdit;
        // Open-for-edit is the only case that keeps the window without a further dialog.
        return false;
    case startcode::kPrint:
    case startcode::kPrintQuietly:
    case startcode::kPrintNumbered:
    case startcode::kPreviewNumbered:
        // Unattended printing with the profile in field 8 ends the process.
        mRunMode = rmDirectPrint;
        hide();
        // The dialog is shown unless printing quietly; the numbered preview code previews.
        PrintDocument(true, code != QChar(startcode::kPrintQuietly), code == QChar(startcode::kPreviewNumbered),
                      cmd.Profile);
        return true;
    case startcode::kNewNamed: {
        mTemplateName = cmd.Template;
        mRunMode = rmNewNamed;
        TPriPaper paper;
        // Cancelling the paper dialog ends the start.
        if (companion::PaperNewSettingDlg(paper, 0)) {
            CreateDocument(false, paper, QString());
            mCanvas->SetRecordFile1(cmd.RecordFile1);
            mCanvas->SetRecordFile2(cmd.RecordFile2);
            PlaceOnWorkArea();
            return false;
        }
        showMinimized();
        return true;
    }
    case startcode::kEditProfile:
        mRunMode = rmProfileEdit;
        EditPrinterProfile(cmd.Profile);
        showMinimized();
        return true;
    case startcode::kUserTemplate:
    case startcode::kNewUserTemplate: {
        const int variant = cmd.Variant();
        mRunMode = code == QChar(startcode::kUserTemplate) ? rmUserTemplate : rmNewUserTemplate;
        if (QFileInfo(cmd.Template).isFile()) {
            CreateUnits(true);
            const bool opened = CreateDocument(true, TPriPaper(), cmd.Template);
            // An opened template stays only for a non-zero variant. With variant 0, the start ends
            // and FormCreate launches the companion.
            if (opened && variant != 0)
                return false;
            showMinimized();
            return true;
        }
        if (code == QChar(startcode::kNewUserTemplate)) {
            TPriPaper paper;
            if (companion::PaperNewSettingDlg(paper, 0)) {
                CreateDocument(false, paper, QString());
                return false;
            }
        }
        showMinimized();
        return true;
    }
    // Codes not handled above end the start.
    default:
        return true;
    }
}

void TPrintMainForm::LaunchCompanion() {
    // Started detached with no arguments, in the program folder, and not waited for.
    QProcess::startDetached(join(mExeFolder, QStringLiteral("Halvern")), {}, mExeFolder);
}

void TPrintMainForm::HandOver(const QString& path) {
    // The window comes forward even when the path is then rejected.
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
    // Any program of the user can write to the socket: take only what a command-line
    // start would have sent, an absolute path of a regular file, so that a named pipe or a
    // device cannot freeze or exhaust the window that holds the user's unsaved work.
    if (path.isEmpty())
        return;
    const QFileInfo file(path);
    if (!file.isAbsolute() || !file.isFile())
        return;
    OpenAfterAsking(path);
}

void TPrintMainForm::OpenAfterAsking(const QString& path) {
    // Opens only after AskToSave agrees; a window on the choice screen then switches to editing.
    if (AskToSave() && OpenTemplate(path) && mRunMode == rmChoice) {
        ShowScreen(rmEditScreen);
        ArrangeWindow();
        RelayoutCanvas();
    }
}

void TPrintMainForm::closeEvent(QCloseEvent* event) {
    // The window is the only place the user's edits live; closing it never drops them
    // unasked. Yes that ends without a save (the name dialog cancelled) keeps the window.
    if (mCanvas && !mBusy && HasUnsavedChanges() && !AskToSave()) {
        event->ignore();
        return;
    }
    event->accept();
}

void TPrintMainForm::dragEnterEvent(QDragEnterEvent* event) {
    // Any URL drag is accepted here; the name is filtered on drop.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TPrintMainForm::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    event->acceptProposedAction();
    if (urls.isEmpty())
        return;
    // Only the first URL is used, cut to 255 characters. A non-local URL gives an empty name,
    // which fails the extension check.
    const QString name = urls.first().toLocalFile().left(255);
    // The extension is compared as written: ".TDA" is not a template.
    if (QFileInfo(name).fileName().endsWith(QLatin1String(".tda")))
        OpenAfterAsking(name);
}
