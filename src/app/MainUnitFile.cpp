#include "app/MainUnit.h"

#include "store/MessageNumbers.h"
#include "store/TemplateWriter.h"

#include "app/SmallDialogs.h"
#include "canvas/PriPaint.h"
#include "canvas/UserMessages.h"
#include "io/FileNames.h"
#include "io/SafeWrite.h"
#include "merge/RecordUnit.h"
#include "outside/CompanionCalls.h"

#include <QAction>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

// The file menu and the tool bar's file buttons: saving into the user folder, saving in
// place, opening, the recent files, paper and record settings, and the version dialog.

namespace {

const QString kCaptionLead = QStringLiteral("Sorvela - ");
const QString kTemplateFilter = QStringLiteral("テンプレートファイル(*.tda)");
constexpr int kRecentLimit = 10;

QString join(const QString& folder, const QString& name) {
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

} // namespace

void TPrintMainForm::BuildFileMenu() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    file->setObjectName(QStringLiteral("N1"));
    auto action = [this](const char* name, const QString& caption) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    auto item = [file](QAction* a, bool shown) {
        file->addAction(a);
        a->setVisible(shown);
        return a;
    };
    mActionNewFile = action("Action_NewFile", QStringLiteral("新規作成"));
    mActionNewFile->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    mActionOpen = action("Action_Open", QStringLiteral("開く"));
    mActionOpen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    mActionSave = action("Action_Save", QStringLiteral("保存"));
    mActionSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    mActionPrint = action("Action_Print", QStringLiteral("印刷"));
    mActionPreview = action("Action_Preview", QStringLiteral("印刷プレビュー"));
    mActionPreview->setToolTip(QStringLiteral("印刷プレビュー"));
    QAction* exit = action("Action_Exit", QStringLiteral("終了"));
    // Shortcuts work whether or not the menu shows their item.
    addActions({mActionNewFile, mActionOpen, mActionSave, mActionPrint, mActionPreview, exit});

    // New, Open, the recent files and Save As are where every desktop program has them.
    item(mActionNewFile, true);
    item(mActionOpen, true);
    mMenuReLoad = new QMenu(QStringLiteral("開き直す"), file);
    mMenuReLoad->setObjectName(QStringLiteral("MenuItem_ReLoad"));
    item(mMenuReLoad->menuAction(), true);
    mMenuNameSave = item(action("MenuItem_NameSave", QStringLiteral("名前を付けて保存")), true);
    item(mActionSave, true);
    // A template of the user's own is bound to its records and its paper changed here:
    // without them only templates that already name their records could merge.
    item(file->addSeparator(), true);
    QAction* recordSet = item(action("MenuItem_PrintRecordSet", QStringLiteral("印刷レコード設定")), true);
    QAction* paperSet = item(action("MenuItem_PaperSetting", QStringLiteral("用紙設定")), true);
    item(action("Action_Twain", QStringLiteral("TWAIN機器から読み込み")), false)->setEnabled(false);
    file->addSeparator();
    item(action("MenuItem_PrintPreview", QStringLiteral("印刷プレビュー")), true);
    item(action("MenuItem_PrintSetting", QStringLiteral("プリンタ設定")), false);
    item(mActionPrint, true);
    file->addSeparator();
    item(exit, true);

    connect(file, &QMenu::aboutToShow, this, &TPrintMainForm::RebuildRecentMenu);
    connect(mActionNewFile, &QAction::triggered, this, &TPrintMainForm::Action_NewFileExecute);
    connect(mActionOpen, &QAction::triggered, this, &TPrintMainForm::Action_OpenExecute);
    connect(mActionSave, &QAction::triggered, this, &TPrintMainForm::Action_SaveExecute);
    connect(mMenuNameSave, &QAction::triggered, this, &TPrintMainForm::MenuItem_NameSaveClick);
    connect(recordSet, &QAction::triggered, this, &TPrintMainForm::MenuItem_PrintRecordSetClick);
    connect(paperSet, &QAction::triggered, this, &TPrintMainForm::MenuItem_PaperSettingClick);
    connect(exit, &QAction::triggered, this, &QWidget::close);
}

void TPrintMainForm::BuildSettingAndHelpMenus() {
    QMenu* setting = menuBar()->addMenu(QStringLiteral("設定(&S)"));
    setting->setObjectName(QStringLiteral("T1"));
    QAction* settings = setting->addAction(QStringLiteral("環境設定"));
    settings->setObjectName(QStringLiteral("MenuItem_Setting"));
    connect(settings, &QAction::triggered, this, &TPrintMainForm::MenuItem_SettingClick);

    QMenu* help = menuBar()->addMenu(QStringLiteral("ヘルプ(&H)"));
    help->setObjectName(QStringLiteral("herupu1"));
    QAction* version = help->addAction(QStringLiteral("バージョン情報"));
    version->setObjectName(QStringLiteral("MenuItem_Version"));
    connect(version, &QAction::triggered, this, [this] { TVersionDlg(this).exec(); });
}

void TPrintMainForm::BuildFileButtons(QToolBar* bar) {
    auto* save = new QAction(QStringLiteral("保存"), this);
    save->setObjectName(QStringLiteral("ToolButton_Save"));
    save->setToolTip(QStringLiteral("保存"));
    connect(save, &QAction::triggered, this, &TPrintMainForm::Action_SaveExecute);
    bar->addAction(save);
    bar->addSeparator();
    bar->addAction(mActionPreview);
    bar->addAction(mActionPrint);
}

void TPrintMainForm::RebuildRecentMenu() {
    mMenuReLoad->clear();
    mMenuReLoad->setEnabled(!mRecentFiles.isEmpty());
    int n = 0;
    for (int i = int(mRecentFiles.size()) - 1; i >= 0; --i) {
        const QString path = mRecentFiles[i];
        if (!QFileInfo(path).isFile())
            continue;
        QAction* a = mMenuReLoad->addAction(QString::number(n++) + QStringLiteral(" : ") + path);
        a->setData(i);
        connect(a, &QAction::triggered, this, [this, path] {
            if (QFileInfo(path).isFile() && AskToSave())
                OpenTemplate(path);
        });
    }
}

void TPrintMainForm::AddRecentFile(const QString& path) {
    if (mRecentFiles.size() >= kRecentLimit)
        mRecentFiles.removeFirst();
    mRecentFiles.append(path);
}

void TPrintMainForm::Action_NewFileExecute() {
    // The new canvas replaces the document whole: unsaved edits are asked about first.
    if (HasUnsavedChanges() && !AskToSave())
        return;
    TPriPaper paper;
    if (!companion::PaperNewSettingDlg(paper, 0))
        return;
    if (!CreateDocument(false, paper, QString()))
        return;
    mUserSaved = false; // a new document has no file yet: Save asks for a name
    // A new document is made to be worked on: from the choice screen it is shown.
    if (mRunMode == rmChoice) {
        ShowScreen(rmEditScreen);
        ArrangeWindow();
        RelayoutCanvas();
    }
}

bool TPrintMainForm::InsideFolder(const QString& path, const QString& folder) {
    const QString file = QFileInfo(path).canonicalFilePath();
    const QString root = QFileInfo(folder).canonicalFilePath();
    return !file.isEmpty() && !root.isEmpty() && file.startsWith(root + QLatin1Char('/'));
}

void TPrintMainForm::Action_OpenExecute() {
    if (!AskToSave())
        return;
    // The user's own templates are what is opened; the next 開く starts where the last
    // one was found.
    if (mOpenFolder.isEmpty() || !QFileInfo(mOpenFolder).isDir()) {
        mOpenFolder = QDir(mDocumentsFolder).filePath(QStringLiteral("Sorvela/UserData"));
        if (!QFileInfo(mOpenFolder).isDir())
            mOpenFolder = mDocumentsFolder;
    }
    QFileDialog dialog(this, QString(), mOpenFolder, kTemplateFilter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("tda"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().first();
    mOpenFolder = QFileInfo(path).absolutePath();
    if (QFileInfo(path).isFile())
        OpenTemplate(path);
}

bool TPrintMainForm::OpenTemplate(const QString& path) {
    if (mCanvas)
        mCanvas->CommitTextEditor();
    // A new canvas reads the file; the open document stays as it was when the file
    // cannot be read.
    if (!CreateDocument(true, TPriPaper(), path))
        return false;
    // Opening a template chooses it. A file of the user's saves back where it came from;
    // the templates that ship with the program are kept as shipped and ask for a name.
    mTemplateName = path;
    mUserSaved = !InsideFolder(path, mExeFolder);
    return true;
}

bool TPrintMainForm::AskToSave() {
    // Asked only when something changed since the last save; キャンセル leaves the window
    // and the document as they were.
    if (!mCanvas || !HasUnsavedChanges())
        return true;
    switch (ui::AskYesNoCancel(this, Message(msg::kAskSave))) {
    case ui::anCancel: return false;
    case ui::anNo: return true;
    case ui::anYes: break;
    }
    if (!mCanvas->TempLatePath.isEmpty() && QFileInfo(mCanvas->TempLatePath).isFile())
        Action_SaveExecute();
    else
        MenuItem_NameSaveClick();
    return !HasUnsavedChanges();
}

namespace {

// What the user would lose: the paper, and each page's settings, background and objects
// as the file keeps them (objects deleted for undo left out). Thumbnails are left out, so
// taking it costs no drawing.
QByteArray fingerprint(const TPriDocument& doc) {
    QByteArray bytes;
    try {
        TStreamWriter w(bytes);
        doc.PrintPaper.WritePaper(w, tda::kVersion);
        for (const auto& page : doc.Pages()) {
            w.writeInt32(page->PrintType);
            w.writeStr32(page->RecordFile1);
            w.writeStr32(page->RecordFile2);
            w.writeInt32(page->ShowBackground);
            w.writeInt64(page->Background.cacheKey());
            for (const TPriBase* o : TTemplateWriter::SaveList(*page)) {
                w.writeInt32(o->ObjectNum());
                if (!o->SaveToStream(w, tda::kVersion))
                    return {};
            }
        }
    } catch (const std::exception&) {
        return {}; // cannot be told: counts as changed
    }
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

} // namespace

void TPrintMainForm::NoteSaved() {
    mSavedFingerprint = mCanvas ? fingerprint(mCanvas->Document()) : QByteArray();
}

bool TPrintMainForm::HasUnsavedChanges() const {
    if (!mCanvas)
        return false;
    const QByteArray now = fingerprint(mCanvas->Document());
    return now.isEmpty() || now != mSavedFingerprint;
}

void TPrintMainForm::Action_SaveExecute() {
    // A document without a file (a new one, or one taken from the program's folders) is
    // saved by name; only one saved by name is written in place.
    if (!mCanvas || SaveRoutedByNumber(false))
        return;
    if (mUserSaved)
        SaveInPlace();
    else
        MenuItem_NameSaveClick();
}

void TPrintMainForm::SaveInPlace() {
    const QFileInfo target(mCanvas->TempLatePath);
    if (mCanvas->TempLatePath.isEmpty() || !target.isFile()) {
        MenuItem_NameSaveClick();
        return;
    }
    // The owner's write bit is what a user sets to protect a file; root passes the
    // access check, so the bit is read as well.
    if (!target.permissions().testFlag(QFileDevice::WriteOwner) || !target.isWritable()) {
        ui::ShowMessage(this, Message(msg::kReadOnly));
        return;
    }
    if (!MayOverwrite(mCanvas->TempLatePath))
        return;
    mCanvas->CommitTextEditor();
    if (mCanvas->SaveTemplate(mCanvas->TempLatePath, 0)) {
        NoteSaved();
        SaveThumbnailCache();
        ui::ShowMessage(this, Message(msg::kSaved));
    } else {
        ui::ShowMessage(this, Message(msg::kFailed));
    }
}

bool TPrintMainForm::IsPlainFileName(const QString& name) { return io::IsPlainFileName(name); }

void TPrintMainForm::MenuItem_NameSaveClick() {
    if (!mCanvas || SaveRoutedByNumber(true))
        return;
    if (!mCanvas->HasObjects() && !mCanvas->HasBackground()) {
        ui::ShowMessage(this, Message(msg::kNothingToSave));
        return;
    }
    const std::optional<QString> name = TSaveTempLateDlg::AskName(this);
    if (!name)
        return;
    // The name becomes one file in the user folder: separators or a bare dot would put it
    // somewhere else.
    if (!IsPlainFileName(*name)) {
        ui::ShowMessage(this, QStringLiteral("ファイル名に使えない文字が含まれています"));
        return;
    }
    const QString folder = join(join(mDocumentsFolder, QStringLiteral("Sorvela")), QStringLiteral("UserData"));
    if (!QDir().mkpath(folder)) {
        ui::ShowMessage(this, Message(msg::kFailed));
        return;
    }
    const QString path = join(folder, *name + QStringLiteral(".tda"));
    // A file the user made read-only is refused, not offered for overwriting (as in place).
    if (const QFileInfo existing(path);
        existing.exists() && (!existing.permissions().testFlag(QFileDevice::WriteOwner) || !existing.isWritable())) {
        ui::ShowMessage(this, Message(msg::kReadOnly));
        return;
    }
    if (QFileInfo::exists(path)
        && !ui::AskYesNo(this, QStringLiteral("既にファイルが存在します。\r\n上書き保存しますか？"), ui::IconInformation))
        return;
    mCanvas->CommitTextEditor();
    if (!mCanvas->SaveTemplate(path, 0))
        return; // the writer has said why
    mCanvas->TempLatePath = path;
    mTemplateName = path; // what the window now holds: its prints are named after it
    mUserSaved = true;
    HoldEditLock(path);
    NoteSaved();
    AddRecentFile(path); // it can be opened again from 開き直す
    setWindowTitle(kCaptionLead + *name);
    SaveThumbnailCache();
    ui::ShowMessage(this, Message(msg::kSaved));
}

void TPrintMainForm::SaveThumbnailCache() {
    const QString root = join(join(mDocumentsFolder, QStringLiteral("Sorvela")), QStringLiteral("Thumbnail"));
    const QString folder = join(root, QStringLiteral("UserData"));
    if (!QDir().mkpath(folder) || mCanvas->Thumbnail.isEmpty())
        return;
    QString name = windowTitle();
    if (name.startsWith(kCaptionLead))
        name.remove(0, kCaptionLead.size());
    if (!IsPlainFileName(name))
        return;
    // The catalogue reads this picture; a half-written one would show as damaged.
    io::WriteFileAtomically(join(folder, name + QStringLiteral(".jpg")), mCanvas->Thumbnail);
}

void TPrintMainForm::MenuItem_PaperSettingClick() {
    if (!mCanvas)
        return;
    TPriPaper paper = mCanvas->PrintPaper;
    if (!companion::PaperNewSettingDlg(paper, 1))
        return;
    // A paper taken without its page size would leave the page, the rulers and every
    // object measured for the old one.
    mCanvas->SetPaper(paper);
    RelayoutCanvas();
    mCanvas->Redraw(true, true);
}

void TPrintMainForm::MenuItem_PrintRecordSetClick() {
    if (!mCanvas)
        return;
    companion::RecordSetting setting;
    setting.RecordFile1 = mCanvas->GetRecordFile1();
    setting.RecordFile2 = mCanvas->GetRecordFile2();
    setting.PrintType = mCanvas->GetPrintType();
    if (!companion::RecordSettingDlg(setting))
        return;
    mCanvas->SetRecordFile1(setting.RecordFile1);
    mCanvas->SetRecordFile2(setting.RecordFile2);
    AddRecordFilesOfPage();
    mCanvas->SetPrintType(setting.PrintType);
}

void TPrintMainForm::AddRecordFile(const QString& name) {
    // Names come from templates and other programs: they stay inside the record folder.
    if (!mRecordUnit || !IsPlainFileName(name))
        return;
    const QString path = join(join(mExeFolder, QStringLiteral("recordfile")), name);
    if (QFileInfo(path).isFile())
        mRecordUnit->AddFile(path);
}

void TPrintMainForm::AddRecordFilesOfPage() {
    if (!mCanvas)
        return;
    AddRecordFile(mCanvas->GetRecordFile1());
    AddRecordFile(mCanvas->GetRecordFile2());
}
