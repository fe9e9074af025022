// The print, preview and printer commands of the window, the printing start commands and
// the printer profile edit.
#include "app/MainUnit.h"

#include "canvas/PriPaint.h"
#include "canvas/UserMessages.h"
#include "io/UserFolders.h"
#include "printing/DialogRunner.h"
#include "printing/FrmPrinterSetting.h"
#include "printing/PrintPipeline.h"
#include "printing/PrinterUtils.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>

void TPrintMainForm::BuildPrintCommands() {
    connect(mActionPrint, &QAction::triggered, this, &TPrintMainForm::Action_PrintExecute);
    connect(mActionPreview, &QAction::triggered, this, &TPrintMainForm::MenuItem_PrintPreviewClick);
    if (auto* item = findChild<QAction*>(QStringLiteral("MenuItem_PrintPreview")))
        connect(item, &QAction::triggered, this, &TPrintMainForm::MenuItem_PrintPreviewClick);
    if (auto* item = findChild<QAction*>(QStringLiteral("MenuItem_PrintSetting")))
        connect(item, &QAction::triggered, this, &TPrintMainForm::MenuItem_PrintSettingClick);
}

void TPrintMainForm::Action_PrintExecute() {
    if (mCanvas)
        PrintDocument(false, true, false, QString());
}

void TPrintMainForm::MenuItem_PrintPreviewClick() {
    if (mCanvas)
        PrintDocument(false, true, true, QString());
}

void TPrintMainForm::MenuItem_PrintSettingClick() {
    QPrintDialog dialog(&CurrentPrinter(), this);
    dialog.setWindowTitle(QStringLiteral("プリンタ設定"));
    if (!RunPrintingDialog(dialog) || !mCanvas)
        return;
    RefreshDeviceMode();
    mCanvas->SelectPrinterPaper(mCanvas->PrintPaper.SheetWidth, mCanvas->PrintPaper.SheetHeight,
                                mCanvas->PrintPaper.Portrait == 1);
    mCanvas->Redraw(true, true);
}

QString TPrintMainForm::FreePdfName(const QString& taken) {
    const QFileInfo info(taken);
    for (int n = 2;; ++n) {
        const QString candidate =
            info.dir().filePath(QStringLiteral("%1 (%2).pdf").arg(info.completeBaseName()).arg(n));
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

QString TPrintMainForm::AskPdfName(const QString& taken) {
    QFileDialog dialog(this, QStringLiteral("PDF ファイルの保存先"), taken, QStringLiteral("PDF (*.pdf)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.selectFile(FreePdfName(taken));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

bool TPrintMainForm::PrintDocument(bool hideWindow, bool showDialog, bool preview, const QString& profileName) {
    if (!mCanvas || !mCanvas->CurrentPage())
        return false;
    mCanvas->CommitTextEditor();
    // A profile name is one file of the profile folder; anything else names no profile.
    // The user's own profiles come before those shipped with the program.
    QString profile;
    if (IsPlainFileName(profileName)) {
        profile = QDir(userfolders::PrinterProfileFolder()).filePath(profileName);
        if (!QFileInfo(profile).isFile())
            profile = QDir(mExeFolder).filePath(QStringLiteral("printprofile/") + profileName);
    }
    // Without a printer the print becomes a PDF in the user's Sorvela folder, named after
    // the template.
    if (PrinterIsPdfStandIn()) {
        const QString folder = QDir(mDocumentsFolder).filePath(QStringLiteral("Sorvela"));
        QDir().mkpath(folder);
        const QString name = QFileInfo(mTemplateName).completeBaseName();
        QString target = QDir(folder).filePath((name.isEmpty() ? QStringLiteral("Sorvela") : name) +
                                               QStringLiteral(".pdf"));
        // An earlier print is the user's file: it is replaced only when they say so. An
        // unattended print, or one from the preview (whose message names the file), takes
        // a name of its own beside it.
        if (QFileInfo::exists(target)) {
            target = hideWindow || preview ? FreePdfName(target) : AskPdfName(target);
            if (target.isEmpty())
                return false;
        }
        SelectPdfOutput(target, CurrentPrinter().resolution());
    }
    TPrintPipeline pipeline(TPrintDocument(mCanvas->Document(), mCanvas->iPageNum()));
    pipeline.Document.FieldUnit = mFieldUnit.get();
    pipeline.Document.RecordUnit = mRecordUnit.get();
    pipeline.Document.Messages = &mMessages;
    pipeline.Document.MarginColor = mCanvas->MarginColor;
    pipeline.Parent = this;
    pipeline.Report = [this](const QString& text) { ui::ShowMessage(this, text); };
    bool printed = false;
    if (preview) {
        pipeline.PreviewPages(profile);
        printed = pipeline.PrintedSheets() > 0;
    } else {
        if (!hideWindow)
            mCanvas->Redraw(true, true);
        printed = pipeline.PrintPages(hideWindow, false, showDialog, profile);
    }
    mCanvas->Document().StartSeatX = pipeline.StartSeatX;
    mCanvas->Document().StartSeatY = pipeline.StartSeatY;
    // A label program that prints blank symbols without a word is no help: say how many
    // cells lost theirs, and where the first one was.
    if (printed && pipeline.LostSymbols() > 0 && !hideWindow)
        ui::ShowMessage(this, QStringLiteral("%1 か所の画像・バーコード・QRコードを印刷できませんでした。\n最初の箇所: %2")
                                  .arg(pipeline.LostSymbols())
                                  .arg(pipeline.LostSymbolCells().value(0)));
    if (printed && PrinterIsPdfStandIn() && !hideWindow)
        ui::ShowMessage(this, QStringLiteral("PDF ファイルに印刷しました。\n%1").arg(pipeline.OutputName()));
    // The canvas shows the margins of the paper the printer is left with.
    mCanvas->UpdatePrintMargins();
    return printed;
}

void TPrintMainForm::EditPrinterProfile(const QString& name) {
    if (name.isEmpty() || !IsPlainFileName(name)) {
        ui::ShowMessage(this, Message(25));
        return;
    }
    TFrmPrinterSettingDlg dialog(this);
    dialog.PrepareBins();
    if (!RunPrintingDialog(dialog))
        return;
    const QString folder = userfolders::PrinterProfileFolder();
    userfolders::MakePrivateFolder(folder);
    ui::ShowMessage(this, Message(dialog.SaveProfile(QDir(folder).filePath(name)) ? 6 : 7));
}
