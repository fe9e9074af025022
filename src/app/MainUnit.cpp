#include "app/MainUnit.h"

#include "app/StartCommand.h"
#include "canvas/PriPaint.h"
#include "canvas/UserMessages.h"
#include "outside/CompanionCalls.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral("Sorvela");

QString join(const QString& folder, const QString& name) {
    if (folder.isEmpty())
        return name;
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

} // namespace

TPrintMainForm::TPrintMainForm(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(kCaption);
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPixelSize(12);
    setFont(f);
    resize(1004, 820);
    setAcceptDrops(true);
}

TPrintMainForm::~TPrintMainForm() {
    // The settings file is written here once it exists; the canvas and the pictures go
    // with the window's children and members.
    mBusy = true;
}

QString TPrintMainForm::ProgramFolder() {
    QString folder = qEnvironmentVariable("SORVELA_HOME");
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

void TPrintMainForm::BuildWindow() {
    auto* central = new QWidget(this);
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    mSideBar = new QWidget(central);
    mSideBar->setObjectName(QStringLiteral("ScrollBox_ToolBar"));
    auto* side = new QVBoxLayout(mSideBar);
    side->setContentsMargins(0, 0, 0, 0);
    side->setSpacing(0);
    mImageBack1 = new QLabel(mSideBar);
    mImageBack1->setObjectName(QStringLiteral("Image_Back1"));
    mImageBack2 = new QLabel(mSideBar);
    mImageBack2->setObjectName(QStringLiteral("image_Back2"));
    mImageBack2->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    side->addWidget(mImageBack1);
    side->addWidget(mImageBack2, 1);
    row->addWidget(mSideBar);

    mScrollBoxMain = new QScrollArea(central);
    mScrollBoxMain->setObjectName(QStringLiteral("ScrollBox_Main"));
    mScrollBoxMain->setAlignment(Qt::AlignCenter);
    mScrollBoxMain->setBackgroundRole(QPalette::Dark);
    row->addWidget(mScrollBoxMain, 1);
    setCentralWidget(central);

    QMenu* file = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    QAction* quit = file->addAction(QStringLiteral("終了(&X)"));
    connect(quit, &QAction::triggered, this, &QWidget::close);
}

void TPrintMainForm::AssignWizardImages() {
    const QImage top = mImages.Image(0);
    if (!top.isNull()) {
        mImageBack1->setPixmap(QPixmap::fromImage(top));
        mImageBack1->setFixedSize(top.size());
        mSideBar->setFixedWidth(top.width());
    }
    const QImage tile = mImages.Image(1);
    if (!tile.isNull()) {
        QPalette pal = mImageBack2->palette();
        pal.setBrush(QPalette::Window, QBrush(QPixmap::fromImage(tile)));
        mImageBack2->setAutoFillBackground(true);
        mImageBack2->setPalette(pal);
    }
}

void TPrintMainForm::CreateUnits(bool) {
    // Field definitions and record data are loaded here once their readers exist.
}

void TPrintMainForm::PlaceOnWorkArea() {
    if (const QScreen* s = QGuiApplication::primaryScreen())
        setGeometry(s->availableGeometry());
}

void TPrintMainForm::EndProcessQuietly() {
    // Off screen first, so a window that ends at once never flashes.
    move(9000, 9000);
    if (mRunMode == rmUserTemplate || mRunMode == rmNewUserTemplate)
        LaunchCompanion();
}

bool TPrintMainForm::FormCreate(const QStringList& arguments) {
    mDocumentsFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    mTemplateName = QStringLiteral("a.tda");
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
    case TImagePack::Result::Damaged:
        ui::ShowMessage(this, Message(15));
        [[fallthrough]];
    case TImagePack::Result::Missing:
        ui::ShowMessage(this, QStringLiteral("必要なファイルが見つかりません"));
        showMinimized();
        return false;
    }

    bool end = false;
    if (arguments.isEmpty()) {
        mRunMode = rmInteractive;
        CreateUnits(true);
        PlaceOnWorkArea();
        CreateDocument(false, TPriPaper::Default(), QString());
    } else if (arguments.size() == 1 && QFileInfo(arguments.first()).isFile()) {
        mRunMode = rmInteractive;
        CreateUnits(true);
        if (!CreateDocument(true, TPriPaper(), arguments.first())) {
            ui::ShowMessage(this, Message(31));
            end = true;
        }
    } else {
        end = ParseStartCommand(arguments.first());
    }
    if (end) {
        EndProcessQuietly();
        return false;
    }

    mRunMode = rmChoice;
    AssignWizardImages();
    mSideBarCheck = true;
    mBusy = false;
    if (mCanvas) {
        mCanvas->SetBltMode(bmLayout);
        ArrangeCanvas();
    }
    return true;
}

bool TPrintMainForm::CreateDocument(bool fromFile, const TPriPaper& paper, const QString& path) {
    auto* canvas = new TPriPaint(mScrollBoxMain);
    const bool wasBusy = mBusy;
    mBusy = true;
    // The settings file is read into the first canvas only; later canvases start from
    // their own defaults and inherit nothing from the one they replace.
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
    } else {
        const QPoint size = TPriPaint::PageSizeFor(paper, TPriPaint::ScreenPixelsPerInch());
        canvas->SetPageSize(size.x(), size.y());
        canvas->PrintPaper = paper;
        setWindowTitle(kCaption + QStringLiteral(" - ") + QStringLiteral("新規ファイル"));
    }
    if (mCanvas) {
        mScrollBoxMain->takeWidget();
        mCanvas->deleteLater();
    }
    mCanvas = canvas;
    mScrollBoxMain->setWidget(canvas);
    ArrangeCanvas();
    canvas->CommitUndo();
    mBusy = wasBusy;
    return true;
}

void TPrintMainForm::ArrangeCanvas() {
    if (!mCanvas || !mScrollBoxMain)
        return;
    mCanvas->LayoutView(mScrollBoxMain->viewport()->size());
}

void TPrintMainForm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (!mBusy)
        ArrangeCanvas();
}

void TPrintMainForm::SetCaptionFromFile(const QString& path) {
    setWindowTitle(kCaption + QStringLiteral(" - ") + QFileInfo(path).completeBaseName());
}

void TPrintMainForm::AddRecentFile(const QString& path) {
    mRecentFiles.removeAll(path);
    mRecentFiles.prepend(path);
    while (mRecentFiles.size() > 10)
        mRecentFiles.removeLast();
}

bool TPrintMainForm::OpenTemplateForCommand(const QString& path, const TStartCommand& command) {
    if (!CreateDocument(true, TPriPaper(), path))
        return false;
    mCanvas->SetRecordFile1(command.RecordFile1);
    mCanvas->SetRecordFile2(command.RecordFile2);
    mCanvas->SetPrintType(command.PrintType());
    return true;
}

bool TPrintMainForm::ParseStartCommand(const QString& argument) {
    TStartCommand cmd;
    if (!cmd.Parse(argument)) {
        ui::ShowMessage(this, QStringLiteral("引数の指定が異なります"));
        return true;
    }
    QChar code = cmd.Code;
    const bool inputMode = code == QLatin1Char('6') || code == QLatin1Char('7');
    if (!inputMode) {
        // Record and field files of the command are added here once their readers exist.
        CreateUnits(false);
    }
    const QString inFolder = join(join(mExeFolder, cmd.Folder), cmd.Template);
    if (code == QLatin1Char('2') && QFileInfo(inFolder).isFile())
        code = QLatin1Char('0');

    if (code == QLatin1Char('0') || code == QLatin1Char('1') || code == QLatin1Char('4')) {
        QString path;
        if (QFileInfo(cmd.Template).isFile())
            path = cmd.Template;
        else if (QFileInfo(inFolder).isFile())
            path = inFolder;
        if (path.isEmpty()) {
            ui::ShowMessage(this, Message(23));
            showMinimized();
            return true;
        }
        if (!OpenTemplateForCommand(path, cmd))
            return true;
    } else if (code == QLatin1Char('8') || code == QLatin1Char('9')) {
        int number = 0;
        const auto path = companion::SetTemplateNumDlg(join(mExeFolder, QStringLiteral("settings/history.db")), number);
        if (!path || path->isEmpty()) {
            showMinimized();
            return true;
        }
        if (!OpenTemplateForCommand(*path, cmd))
            return true;
    }

    switch (code.unicode()) {
    case '0':
        PlaceOnWorkArea();
        mRunMode = rmOpenEdit;
        return false;
    case '1':
    case '4':
    case '8':
    case '9':
        // Unattended printing with the profile in field 8 ends the process; the printing
        // itself joins here when the print pipeline exists.
        mRunMode = rmDirectPrint;
        hide();
        return true;
    case '2': {
        mTemplateName = cmd.Template;
        mRunMode = rmNewNamed;
        TPriPaper paper;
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
    case '3':
        mRunMode = rmProfileEdit;
        if (cmd.Profile.isEmpty())
            ui::ShowMessage(this, Message(25));
        // The printer setting dialog joins here; until then the edit counts as cancelled.
        showMinimized();
        return true;
    case '6':
    case '7': {
        const int variant = cmd.Variant();
        mRunMode = code == QLatin1Char('6') ? rmUserTemplate : rmNewUserTemplate;
        if (QFileInfo(cmd.Template).isFile()) {
            CreateUnits(true);
            const bool opened = CreateDocument(true, TPriPaper(), cmd.Template);
            if (opened && variant != 0)
                return false;
            showMinimized();
            return true;
        }
        if (code == QLatin1Char('7')) {
            TPriPaper paper;
            if (companion::PaperNewSettingDlg(paper, 0)) {
                CreateDocument(false, paper, QString());
                return false;
            }
        }
        showMinimized();
        return true;
    }
    default:
        return true;
    }
}

void TPrintMainForm::LaunchCompanion() {
    QProcess::startDetached(join(mExeFolder, QStringLiteral("Halvern")), {}, mExeFolder);
}

void TPrintMainForm::HandOver(const QString& path) {
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
    if (!path.isEmpty())
        OpenAfterAsking(path);
}

bool TPrintMainForm::SaveCurrent() {
    if (!mCanvas)
        return false;
    if (!mCanvas->TempLatePath.isEmpty() && QFileInfo(mCanvas->TempLatePath).isFile())
        return mCanvas->SaveTemplate(mCanvas->TempLatePath, 0);
    if (!qEnvironmentVariableIsEmpty("SORVELA_MESSAGE_LOG"))
        return false; // nobody is there to choose a file name
    const QString path = QFileDialog::getSaveFileName(this, QString(), mDocumentsFolder,
                                                      QStringLiteral("テンプレートファイル(*.tda)"));
    if (path.isEmpty())
        return false;
    return mCanvas->SaveTemplate(path.endsWith(QLatin1String(".tda")) ? path : path + QStringLiteral(".tda"), 0);
}

void TPrintMainForm::OpenAfterAsking(const QString& path) {
    if (ui::AskYesNo(this, Message(10)))
        SaveCurrent();
    CreateDocument(true, TPriPaper(), path);
}

void TPrintMainForm::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TPrintMainForm::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    event->acceptProposedAction();
    if (urls.isEmpty())
        return;
    const QString name = urls.first().toLocalFile().left(255);
    // The extension is compared as written: ".TDA" is not a template.
    if (QFileInfo(name).fileName().endsWith(QLatin1String(".tda")))
        OpenAfterAsking(name);
}
