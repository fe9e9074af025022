// The wizard that shares the main window: the side bar, the choice screen with its
// category buttons and catalogue of cards, and the edit screen's six input boxes that
// feed the template's fields.
#include "app/MainUnit.h"

#include "store/MessageNumbers.h"

#include "app/ImageEx.h"
#include "app/TemplateCard.h"
#include "canvas/PriPaint.h"
#include "canvas/PriRuler.h"
#include "canvas/PriScrollbox.h"
#include "canvas/UserMessages.h"
#include "objects/PriField.h"
#include "store/TemplateData.h"

#include <QTabBar>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>

namespace {

constexpr int kSideBarWidth = 214;
constexpr int kInputHeight = 84;
// The catalogue needs this much width for its two columns of cards.
constexpr int kChoiceWidth = 672;
constexpr int kChoiceSelectTop = 80;
constexpr int kChoiceSelectLeft = 12;
constexpr int kChoiceSelectWidth = 648;
// Reading the catalogue yields to the window after this long, so pointer and keys never
// wait long enough to be felt.
constexpr int kScanSliceMs = 20;

const int kCategoryTags[3] = {catalogue::kUser, catalogue::kDisc, catalogue::kCover};

// Where each input box and its caption stand on the strip, by the box's Tag, and the
// caption picture of each.
struct TInputPlace {
    const char* edit;
    const char* caption;
    int captionTag;
    int column, row;
};
const TInputPlace kInputs[6] = {
    {"Edit_Title", "Image_InputTitle", 7, 0, 0},       {"Edit_SubTitle", "Image_InputSubTitle", 8, 1, 0},
    {"Edit_Day", "Image_InputDay", 9, 2, 0},           {"Edit_Memo1", "Image_InputMemo1", 11, 0, 1},
    {"Edit_Memo2", "Image_InputMemo2", 12, 1, 1},      {"Edit_Creater", "Image_InputCreater", 10, 2, 1},
};

QSize logicalSize(const QImage& img, QSize fallback) {
    if (img.isNull())
        return fallback;
    const QSizeF s = img.deviceIndependentSize();
    return {qRound(s.width()), qRound(s.height())};
}

// The fields an input box feeds: every live field of the page, group members too.
std::vector<TPriField*> fieldsOfCategory(TPriPaint* canvas, int number) {
    std::vector<TPriField*> fields;
    if (!canvas || !canvas->CurrentPage())
        return fields;
    canvas->CurrentPage()->ForEachLive([&](TPriBase* o) {
        if (auto* f = dynamic_cast<TPriField*>(o); f && f->CategoryNum == number)
            fields.push_back(f);
    });
    return fields;
}

// Reports the input boxes' focus and the controls' size changes to the window.
class TWizardWatcher : public QObject {
public:
    TWizardWatcher(QObject* parent, std::function<void(QObject*, QEvent::Type)> seen)
        : QObject(parent), mSeen(std::move(seen)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::Resize)
            mSeen(watched, event->type());
        return false;
    }

private:
    std::function<void(QObject*, QEvent::Type)> mSeen;
};

} // namespace

bool& TPrintMainForm::WizardPressed() {
    static bool pressed = false;
    return pressed;
}

void TPrintMainForm::BuildWizard(QWidget* central) {
    auto* watcher = new TWizardWatcher(this, [this](QObject* watched, QEvent::Type type) {
        if (type == QEvent::Resize) {
            if (watched == mCentral && !mBusy)
                ArrangeWindow();
            else if (watched == mScrollBoxChoice->viewport()) {
                SizeCatalogueBackgrounds();
                PlaceVisibleCards();
            }
            return;
        }
        for (QLineEdit* e : mInputEdits)
            if (e == watched)
                Edit_TitleClick(e);
    });
    central->installEventFilter(watcher);

    // The side bar: its two backgrounds, with the side buttons over the upper one.
    mSideBar = new QWidget(central);
    mSideBar->setObjectName(QStringLiteral("ScrollBox_ToolBar"));
    auto* panel = new QWidget(mSideBar);
    panel->setObjectName(QStringLiteral("Panel_First_Wizard"));
    auto image = [](QWidget* parent, const char* name, int tag) {
        auto* i = new TImage_Ex(parent);
        i->setObjectName(QString::fromLatin1(name));
        i->Tag = tag;
        return i;
    };
    mImageBack1 = image(panel, "Image_Back1", 0);
    mImageBack2 = image(panel, "image_Back2", 1);
    mImageBack2->BltLoop = true;
    mImageSideChoice = image(panel, "Image_SideChoice", 2);
    mImageSideEdit = image(panel, "Image_SideEdit", 4);
    for (TImage_Ex* side : {mImageSideChoice, mImageSideEdit}) {
        connect(side, &TImage_Ex::MouseEnter, this, [this, side] { Image_SideMouseEnter(side); });
        connect(side, &TImage_Ex::MouseLeave, this, [this, side] { Image_SideMouseLeave(side); });
    }
    mImageSideChoice->setToolTip(QStringLiteral("テンプレートを選びます"));
    mImageSideEdit->setToolTip(QStringLiteral("選んだテンプレートに入力・編集します"));
    connect(mImageSideChoice, &TImage_Ex::MouseDown, this, [this](Qt::MouseButton b) {
        if (b == Qt::LeftButton)
            Image_SideChoiceMouseDown();
    });
    connect(mImageSideChoice, &TImage_Ex::MouseUp, this, [this](Qt::MouseButton b) {
        if (b == Qt::LeftButton)
            Image_SideChoiceMouseUp();
    });
    connect(mImageSideEdit, &TImage_Ex::MouseDown, this, [this](Qt::MouseButton b) {
        if (b == Qt::LeftButton)
            Image_SideEditMouseDown();
    });
    connect(mImageSideEdit, &TImage_Ex::MouseUp, this, [this](Qt::MouseButton b) {
        if (b == Qt::LeftButton)
            Image_SideEditMouseUp();
    });

    // The choice screen: backgrounds, the category buttons, then the cards.
    mScrollBoxChoice = new QScrollArea(central);
    mScrollBoxChoice->setObjectName(QStringLiteral("ScrollBox_Choice"));
    mScrollBoxChoice->setFrameShape(QFrame::NoFrame);
    mScrollBoxChoice->setWidgetResizable(false);
    mChoiceClient = new QWidget;
    mChoiceClient->resize(kChoiceWidth, 600);
    mScrollBoxChoice->setWidget(mChoiceClient);
    mScrollBoxChoice->viewport()->installEventFilter(watcher);
    mScrollBoxChoice->verticalScrollBar()->setSingleStep(30);
    connect(mScrollBoxChoice->verticalScrollBar(), &QScrollBar::valueChanged, this, &TPrintMainForm::PlaceVisibleCards);
    mImageChoiceBg = image(mChoiceClient, "Image_ChoiceBg", 1);
    mImageChoiceBg->BltLoop = true;
    mImageChoiceSelectBg = image(mChoiceClient, "Image_ChoiceSelectBg", 13);
    mImageChoiceSelectBg->BltLoop = true;
    // The catalogue's backgrounds grow with every card read; a tiling anchored at the top
    // left only needs its new part painted.
    for (QWidget* w : {static_cast<QWidget*>(mImageChoiceBg), static_cast<QWidget*>(mImageChoiceSelectBg),
                       mChoiceClient})
        w->setAttribute(Qt::WA_StaticContents);
    mCatalogueHint = new QLabel(mChoiceClient);
    mCatalogueHint->setObjectName(QStringLiteral("Label_CatalogueHint"));
    mCatalogueHint->setWordWrap(true);
    mCatalogueHint->setGeometry(36, 104, kChoiceSelectWidth - 48, 80);
    mCatalogueHint->setStyleSheet(QStringLiteral("color: #4a5563; font-size: 14px;"));
    mCatalogueHint->hide();
    const char* categoryNames[3] = {"Image_ChoiceUser", "Image_ChoiceDisc", "Image_ChoiceCover"};
    const QString categoryTips[3] = {QStringLiteral("保存したテンプレート"), QStringLiteral("CD・DVD のレーベル"),
                                     QStringLiteral("ケースのジャケット")};
    for (int i = 0; i < 3; ++i) {
        TImage_Ex* b = image(mChoiceClient, categoryNames[i], kCategoryTags[i]);
        b->setCursor(Qt::PointingHandCursor);
        b->setToolTip(categoryTips[i]);
        mCategoryButtons[i] = b;
        connect(b, &TImage_Ex::MouseDown, this, [this, b](Qt::MouseButton m) {
            if (m == Qt::LeftButton)
                Image_ChoiceUserMouseDown(b);
        });
        connect(b, &TImage_Ex::MouseUp, this, [this, b](Qt::MouseButton m) {
            if (m == Qt::LeftButton)
                Image_ChoiceUserMouseUp(b);
        });
        connect(b, &TImage_Ex::MouseEnter, this, [this, b] { Image_ChoiceUserMouseEnter(b); });
        connect(b, &TImage_Ex::MouseLeave, this, [this, b] { Image_ChoiceUserMouseLeave(b); });
    }

    // The edit screen's input strip above the canvas.
    mScrollBoxInput = new QWidget(central);
    mScrollBoxInput->setObjectName(QStringLiteral("ScrollBox_Input"));
    mImageInputBg = image(mScrollBoxInput, "Image_InputBg", 6);
    mImageInputBg->BltLoop = true;
    for (int tag = 0; tag < 6; ++tag) {
        const TInputPlace& place = kInputs[tag];
        mInputCaptions[tag] = image(mScrollBoxInput, place.caption, place.captionTag);
        auto* edit = new QLineEdit(mScrollBoxInput);
        edit->setObjectName(QString::fromLatin1(place.edit));
        edit->setProperty("Tag", tag);
        edit->installEventFilter(watcher);
        // Typed, pasted or committed by an input method: every change the user makes
        // reaches the fields (an input method commits without a key of its own).
        connect(edit, &QLineEdit::textEdited, this, [this, edit] { EditKeyUp(edit); });
        mInputEdits[tag] = edit;
    }

    mScan = std::make_unique<TTemplateScan>();
    mScanTimer = new QTimer(this);
    mScanTimer->setInterval(0);
    connect(mScanTimer, &QTimer::timeout, this, &TPrintMainForm::ReadCatalogueBatch);

    // Opening or making a document from the menu shows it to be edited.
    for (QAction* a : {mActionOpen, mActionNewFile})
        if (a)
            connect(a, &QAction::triggered, this, &TPrintMainForm::ActionOpenedDocument);
    if (mMenuReLoad)
        connect(mMenuReLoad, &QMenu::triggered, this, &TPrintMainForm::ActionOpenedDocument);
    PlaceWizardControls();
}

void TPrintMainForm::PlaceWizardControls() {
    // Controls take their pictures' logical sizes; a pack without a picture leaves the
    // sizes the layout was drawn for.
    mImageBack1->setGeometry(QRect(QPoint(0, 0), logicalSize(mImages.Image(0), QSize(kSideBarWidth, 300))));
    mImageSideChoice->setGeometry(QRect(QPoint(12, 168), logicalSize(mImages.Image(3), QSize(190, 50))));
    mImageSideEdit->setGeometry(QRect(QPoint(12, 228), logicalSize(mImages.Image(5), QSize(190, 50))));
    for (int i = 0; i < 3; ++i)
        mCategoryButtons[i]->setGeometry(
            QRect(QPoint(24 + 208 * i, 16), logicalSize(mImages.Image(kCategoryTags[i]), QSize(196, 56))));
    for (int tag = 0; tag < 6; ++tag) {
        const TInputPlace& place = kInputs[tag];
        const int x = 10 + 250 * place.column, y = 12 + 34 * place.row;
        const QSize caption = logicalSize(mImages.Image(place.captionTag), QSize(86, 26));
        mInputCaptions[tag]->setGeometry(QRect(QPoint(x, y), caption));
        mInputEdits[tag]->setGeometry(x + caption.width() + 4, y, 150, 26);
    }
    mImageChoiceSelectBg->move(kChoiceSelectLeft, kChoiceSelectTop);
}

void TPrintMainForm::AssignWizardImages() {
    // Any picture the pack lacks stays blank; the start goes on.
    mImageBack1->SetPicture(mImages.Image(0));
    mImageBack2->SetPicture(mImages.Image(1));
    mImageInputBg->SetPicture(mImages.Image(6));
    for (int tag = 0; tag < 6; ++tag)
        mInputCaptions[tag]->SetPicture(mImages.Image(kInputs[tag].captionTag));
    mImageChoiceBg->SetPicture(mImages.Image(1));
    mImageChoiceSelectBg->SetPicture(mImages.Image(13));
    for (TImage_Ex* b : mCategoryButtons)
        b->SetPicture(mImages.Image(b->Tag == mCategory ? b->Tag + 1 : b->Tag));
    PlaceWizardControls();
}

void TPrintMainForm::ShowScreen(TRunMode mode) {
    mRunMode = mode;
    mDocumentsSeen = mDocumentCount;
    if (mode != rmChoice && mode != rmEditScreen)
        return;
    const bool choice = mode == rmChoice;
    mScrollBoxChoice->setVisible(choice);
    mScrollBoxInput->setVisible(!choice);
    mScrollBoxMain->setVisible(!choice);
    mImageSideChoice->SetPicture(choice ? mImages.Image(mImageSideChoice->Tag + 1) : QImage());
    mImageSideEdit->SetPicture(choice ? QImage() : mImages.Image(mImageSideEdit->Tag + 1));
    UpdateDocumentActions();
}

void TPrintMainForm::ArrangeWindow() {
    if (!mCentral)
        return;
    const int w = mCentral->width(), h = mCentral->height();
    const int side = mSideBarCheck ? kSideBarWidth : 0;
    mSideBar->setVisible(mSideBarCheck);
    mSideBar->setGeometry(0, 0, side, h);
    if (QWidget* panel = mSideBar->findChild<QWidget*>(QStringLiteral("Panel_First_Wizard")))
        panel->setGeometry(0, 0, side, h);
    const int top1 = mImageBack1->height();
    mImageBack2->setGeometry(0, top1, side, std::max(0, h - top1));
    if (mRunMode == rmChoice) {
        mScrollBoxChoice->setGeometry(side, 0, std::max(0, w - side), h);
        SizeCatalogueBackgrounds();
        return;
    }
    const bool tabs = mRunMode == rmEditScreen && mPageTab && mPageTab->count() > 1;
    if (mPageTab)
        mPageTab->setVisible(tabs);
    if (mRunMode != rmEditScreen)
        return;
    const int tabHeight = tabs ? mPageTab->sizeHint().height() : 0;
    auto placeMain = [&](int left, int top) {
        if (tabs)
            mPageTab->setGeometry(left, top, std::max(0, w - left), tabHeight);
        mScrollBoxMain->setGeometry(left, top + tabHeight, std::max(0, w - left), std::max(0, h - top - tabHeight));
    };
    if (!mSideBarCheck) {
        mScrollBoxInput->hide();
        placeMain(0, 0);
        return;
    }
    mScrollBoxInput->show();
    mScrollBoxInput->setGeometry(side, 0, std::max(0, w - side), kInputHeight);
    mImageInputBg->setGeometry(0, 0, mScrollBoxInput->width(), kInputHeight);
    placeMain(side, kInputHeight);
}

void TPrintMainForm::SizeCatalogueBackgrounds() {
    if (!mScrollBoxChoice)
        return;
    const QSize view = mScrollBoxChoice->viewport()->size();
    const int needed = TTemplateCard::CatalogueHeight(int(mCatalogue.size()));
    int bgHeight, selectHeight;
    if (view.height() < needed) {
        bgHeight = needed + 10;
        selectHeight = needed - kChoiceSelectTop;
    } else {
        bgHeight = view.height();
        selectHeight = view.height() - kChoiceSelectTop - 12;
    }
    const int width = std::max(view.width(), kChoiceWidth);
    mChoiceClient->resize(width, bgHeight);
    mImageChoiceBg->setGeometry(0, 0, width, bgHeight);
    mImageChoiceSelectBg->setGeometry(kChoiceSelectLeft, kChoiceSelectTop, kChoiceSelectWidth,
                                      std::max(0, selectHeight));
}

void TPrintMainForm::BuildCatalogue() {
    const QString root = QDir(mDocumentsFolder).filePath(QStringLiteral("Sorvela"));
    QDir().mkpath(QDir(root).filePath(QStringLiteral("Thumbnail")));
    const catalogue::TFolders folders = catalogue::FoldersFor(mCategory, mExeFolder, mDocumentsFolder);
    QDir().mkpath(folders.Thumbnails);
    mScanTimer->stop();
    mCatalogue.clear();
    mScrollBoxChoice->verticalScrollBar()->setValue(0);
    if (QFileInfo(folders.Templates).isDir())
        ScanTemplateFolder(folders.Templates, folders.Thumbnails);
    else
        mScan = std::make_unique<TTemplateScan>(); // no folder, no cards, no message
    SizeCatalogueBackgrounds();
    ShowCatalogueHint();
}

void TPrintMainForm::ShowCatalogueHint() {
    // An empty screen with no word leaves a newcomer guessing.
    const bool empty = mCatalogue.empty() && !CatalogueFilling();
    mCatalogueHint->setText(mCategory == catalogue::kUser
                                ? QStringLiteral("保存したテンプレートはまだありません。\n"
                                                 "「ディスクレーベル」か「ジャケット」からテンプレートを選んで編集し、"
                                                 "保存するとここに並びます。")
                                : QStringLiteral("このフォルダにはテンプレートがありません。"));
    mCatalogueHint->setVisible(empty);
    mCatalogueHint->raise();
}

bool TPrintMainForm::ScanTemplateFolder(const QString& folder, const QString& thumbnailFolder) {
    mScanTimer->stop();
    mScan = std::make_unique<TTemplateScan>();
    if (!mScan->Start(folder, thumbnailFolder, devicePixelRatioF())) {
        ui::ShowMessage(this, Message(msg::kTemplateFolderMissing));
        return false;
    }
    // The screen shows at once; the cards follow as they are read, a slice at a time.
    if (!mScan->AtEnd())
        mScanTimer->start();
    return true;
}

bool TPrintMainForm::CatalogueFilling() const { return mScan && !mScan->AtEnd(); }

void TPrintMainForm::FinishCatalogue() {
    while (CatalogueFilling())
        ReadCatalogueBatch();
}

void TPrintMainForm::ReadCatalogueBatch() {
    QElapsedTimer slice;
    slice.start();
    while (mScan && !mScan->AtEnd()) {
        const bool firstCard = mCatalogue.empty();
        if (std::unique_ptr<TTemplateData> data = mScan->Next())
            AddCatalogueCard(std::make_unique<TTemplateCard>(std::move(data)));
        // The first card goes on screen as soon as it is read.
        if (slice.elapsed() >= kScanSliceMs || (firstCard && !mCatalogue.empty()))
            break;
    }
    SizeCatalogueBackgrounds();
    QStatusBar* bar = statusBar();
    if (CatalogueFilling()) {
        bar->showMessage(QStringLiteral("テンプレート 項目の読み込み中… %1 / %2").arg(mScan->Position()).arg(mScan->Total()));
    } else {
        mScanTimer->stop();
        bar->clearMessage();
    }
    ShowCatalogueHint();
}

void TPrintMainForm::AddCatalogueCard(std::unique_ptr<TTemplateCard> card) {
    card->Data().Index = int(mCatalogue.size());
    mCatalogue.push_back(std::move(card));
    PlaceVisibleCards();
}

void TPrintMainForm::PlaceVisibleCards() {
    // Controls for the cards in view and a screen's height around it: a folder of
    // hundreds of templates costs the window only what it shows.
    const int view = std::max(mScrollBoxChoice->height(), mScrollBoxChoice->viewport()->height());
    const int top = mScrollBoxChoice->verticalScrollBar()->value();
    const QRect near(0, top - view, kChoiceWidth, 3 * view);
    for (const auto& card : mCatalogue) {
        if (card->Placed() || !card->Area().intersects(near))
            continue;
        const QPoint at = card->Area().topLeft();
        card->PlaceCard(mChoiceClient, at.y(), at.x(), mImages);
        ConnectCardButton(card->EditButton, true);
        ConnectCardButton(card->PrintButton, false);
    }
}

void TPrintMainForm::ConnectCardButton(TImage_Ex* button, bool edit) {
    connect(button, &TImage_Ex::MouseEnter, this, [this, button] { button->SetPicture(mImages.Image(button->Tag + 2)); });
    connect(button, &TImage_Ex::MouseLeave, this, [this, button] { button->SetPicture(mImages.Image(button->Tag)); });
    connect(button, &TImage_Ex::MouseDown, this, [this, button](Qt::MouseButton b) {
        if (b != Qt::LeftButton || WizardPressed())
            return;
        WizardPressed() = true;
        button->SetPicture(mImages.Image(button->Tag + 1));
    });
    connect(button, &TImage_Ex::MouseUp, this, [this, button, edit](Qt::MouseButton b) {
        if (b != Qt::LeftButton || !WizardPressed())
            return;
        button->SetPicture(mImages.Image(button->Tag + 2));
        WizardPressed() = false;
        // The card may go while its template opens: keep the path, not the button.
        const QString path = button->Path;
        if (edit)
            OpenCardTemplate(path);
        else
            PrintCardTemplate(path);
    });
}

// --- side buttons ---

void TPrintMainForm::Image_SideChoiceMouseDown() {
    if (WizardPressed())
        return;
    WizardPressed() = true;
    mImageSideChoice->SetPicture(mImages.Image(mImageSideChoice->Tag));
}

void TPrintMainForm::Image_SideChoiceMouseUp() {
    if (!WizardPressed())
        return;
    if (mRunMode == rmChoice) {
        // Already there: the button shows it again and the next press is taken.
        WizardPressed() = false;
        mImageSideChoice->SetPicture(mImages.Image(mImageSideChoice->Tag + 1));
        return;
    }
    mImageSideChoice->SetPicture(QImage());
    WizardPressed() = false;
    if (HasUnsavedChanges()) {
        const ui::TAnswer answer = ui::AskYesNoCancel(this, Message(msg::kSaveBeforeLeaving));
        if (answer == ui::anYes)
            Action_SaveExecute();
        // Cancelled, or a save that did not happen: the edit screen stays.
        if (answer == ui::anCancel || (answer == ui::anYes && HasUnsavedChanges())) {
            mImageSideChoice->SetPicture(mImages.Image(mImageSideChoice->Tag + 1));
            return;
        }
    }
    ShowScreen(rmChoice);
    ArrangeWindow();
    // A template just saved by name belongs to the user's own category: show it there.
    if (mCategory == catalogue::kUser)
        BuildCatalogue();
}

void TPrintMainForm::Image_SideEditMouseDown() {
    if (WizardPressed())
        return;
    WizardPressed() = true;
    mImageSideEdit->SetPicture(mImages.Image(mImageSideEdit->Tag));
}

void TPrintMainForm::Image_SideEditMouseUp() {
    if (!WizardPressed())
        return;
    if (mRunMode == rmEditScreen) {
        WizardPressed() = false;
        mImageSideEdit->SetPicture(mImages.Image(mImageSideEdit->Tag + 1));
        return;
    }
    mImageSideEdit->SetPicture(QImage());
    WizardPressed() = false;
    // Back to the document being worked on: a chosen template or a new one (the first
    // document of a plain start is only the placeholder under the choice screen).
    if (mTemplateName != QLatin1String("a.tda") || mDocumentCount > 1) {
        ShowScreen(rmEditScreen);
        ArrangeWindow();
        RelayoutCanvas();
    } else {
        ui::ShowMessage(this, Message(msg::kNoTemplateChosen));
    }
}

void TPrintMainForm::Image_SideMouseEnter(TImage_Ex* button) {
    button->setCursor(Qt::PointingHandCursor);
    button->SetPicture(mImages.Image(button->Tag + 1));
}

void TPrintMainForm::Image_SideMouseLeave(TImage_Ex* button) {
    button->setCursor(Qt::ArrowCursor);
    const bool current = (button == mImageSideChoice && mRunMode == rmChoice)
                         || (button == mImageSideEdit && mRunMode == rmEditScreen);
    button->SetPicture(current ? mImages.Image(button->Tag + 1) : QImage());
}

// --- category buttons ---

void TPrintMainForm::Image_ChoiceUserMouseDown(TImage_Ex* button) {
    if (WizardPressed())
        return;
    WizardPressed() = true;
    button->SetPicture(mImages.Image(button->Tag + 2));
}

void TPrintMainForm::Image_ChoiceUserMouseUp(TImage_Ex* button) {
    if (!WizardPressed())
        return;
    if (button->Tag != mCategory) {
        for (TImage_Ex* b : mCategoryButtons)
            if (b->Tag == mCategory)
                b->SetPicture(mImages.Image(b->Tag));
        mCategory = button->Tag;
        BuildCatalogue();
    }
    button->SetPicture(mImages.Image(button->Tag == mCategory ? button->Tag + 1 : button->Tag));
    WizardPressed() = false;
}

void TPrintMainForm::Image_ChoiceUserMouseEnter(TImage_Ex* button) {
    if (button->Tag != mCategory)
        button->SetPicture(mImages.Image(button->Tag + 3));
}

void TPrintMainForm::Image_ChoiceUserMouseLeave(TImage_Ex* button) {
    button->SetPicture(mImages.Image(button->Tag == mCategory ? button->Tag + 1 : button->Tag));
}

// --- cards ---

bool TPrintMainForm::LoadCardTemplate(const QString& path) {
    if (mCanvas)
        mCanvas->CommitTextEditor();
    // The reader says why a file cannot be read; the open document then stays.
    if (!CreateDocument(true, TPriPaper(), path))
        return false;
    mTemplateName = path;
    const int inch = TPriPaint::ScreenPixelsPerInch();
    if (TPriData* page = mCanvas->CurrentPage())
        page->ForEachObject([inch](TPriBase* o) {
            if (auto* f = dynamic_cast<TPriField*>(o)) {
                f->SetBltmode(bmBrowse);
                f->RelayoutText(inch);
            }
        });
    return true;
}

void TPrintMainForm::OpenCardTemplate(const QString& path) {
    if (!QFileInfo(path).isFile()) {
        ui::ShowMessage(this, Message(msg::kTemplateMissing));
        return;
    }
    if (!LoadCardTemplate(path))
        return;
    ShowScreen(rmEditScreen);
    ArrangeWindow();
    RelayoutCanvas();
    // A template of the user's own folder is saved in place; one of the program's
    // folders is saved under a name into the user's.
    mUserSaved = mCategory == catalogue::kUser;
    for (QLineEdit* e : mInputEdits)
        e->clear();
    SetCanvasViewRect();
    mCanvas->Redraw(true, true);
}

void TPrintMainForm::PrintCardTemplate(const QString& path) {
    if (!QFileInfo(path).isFile()) {
        ui::ShowMessage(this, Message(msg::kTemplateMissing));
        return;
    }
    if (!LoadCardTemplate(path))
        return;
    mUserSaved = mCategory == catalogue::kUser;
    mDocumentsSeen = mDocumentCount; // printed from the choice screen, which stays
    Action_PrintExecute();
}

void TPrintMainForm::ActionOpenedDocument() {
    // The menu's Open and New replace the canvas; the document they made is for editing.
    if (mRunMode == rmChoice && mCanvas && mDocumentCount != mDocumentsSeen) {
        ShowScreen(rmEditScreen);
        ArrangeWindow();
        RelayoutCanvas();
    }
}

// --- input boxes ---

void TPrintMainForm::ShowDocumentInputs() {
    // Never the previous document's text: a box typed into before New or Open would
    // otherwise be taken for this document's.
    for (int tag = 0; tag < 6; ++tag) {
        if (!mInputEdits[tag])
            continue;
        const std::vector<TPriField*> fields = fieldsOfCategory(mCanvas, tag);
        mInputEdits[tag]->setText(fields.empty() ? QString() : fields.front()->DirectString);
    }
}

void TPrintMainForm::Edit_TitleClick(QLineEdit* edit) {
    if (!mCanvas || !mCanvas->CurrentPage())
        return;
    const int tag = edit->property("Tag").toInt();
    const std::vector<TPriField*> fields = fieldsOfCategory(mCanvas, tag);
    if (fields.empty())
        return;
    mCanvas->DeselectAll();
    TPriData* page = mCanvas->CurrentPage();
    bool added = false;
    for (TPriField* f : fields) {
        // Only what lies on the page itself can be selected; a grouped field is fed all the same.
        if (f->UndoCheck || page->IndexOf(f) < 0)
            continue;
        mCanvas->SelectObject(f);
        f->BeginDrag(mCanvas->PageSize(), mCanvas->ViewSize());
        added = true;
    }
    if (added) {
        mCanvas->SelectCheck = mnSearchOn;
        mCanvas->CurrentObject = mCanvas->Selection().front();
    }
    UpdateFontBoxes(fields.front());
    mCanvas->Redraw(true, false);
}

void TPrintMainForm::EditKeyUp(QLineEdit* edit) {
    if (!mCanvas)
        return;
    const int tag = edit->property("Tag").toInt();
    const QString text = edit->text();
    const int inch = TPriPaint::ScreenPixelsPerInch();
    const std::vector<TPriField*> fields = fieldsOfCategory(mCanvas, tag);
    for (TPriField* f : fields) {
        f->SetCategoryName(text);
        // What is shown is also what prints and saves: a print of a single sheet takes
        // the field's typed text.
        f->DirectString = text;
        f->RelayoutText(inch);
    }
    if (!fields.empty())
        mCanvas->Redraw(true, false);
}
