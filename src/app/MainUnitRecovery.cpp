// Keeping the user's work: autosave and recovery (a changed document is copied to the
// user's state folder every few minutes, a clean close removes the copy, and a start after
// a run that ended without closing offers what that run left), the mark that a template is
// being edited, and the question before overwriting a file another program wrote.
#include "app/MainUnit.h"

#include "canvas/PriPaint.h"
#include "canvas/UserMessages.h"
#include "document/RecoveryFile.h"
#include "io/CrashReport.h"
#include "io/UserFolders.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>

void TPrintMainForm::SetAutoSaveMinutes(int minutes) {
    mAutoSaveMinutes = std::clamp(minutes, 0, 24 * 60);
    if (!mAutoSaveTimer) {
        mAutoSaveTimer = new QTimer(this);
        mAutoSaveTimer->setObjectName(QStringLiteral("AutoSaveTimer"));
        connect(mAutoSaveTimer, &QTimer::timeout, this, &TPrintMainForm::AutoSave);
    }
    if (mAutoSaveMinutes == 0) {
        mAutoSaveTimer->stop();
        return;
    }
    mAutoSaveTimer->start(mAutoSaveMinutes * 60 * 1000);
}

void TPrintMainForm::AutoSave() {
    // Not while a dialog or a print has the document in hand: the next round comes soon.
    if (!mCanvas || !mRecovery || mBusy || QApplication::activeModalWidget())
        return;
    // Saved since: nothing to recover.
    if (!HasUnsavedChanges()) {
        mRecovery->Discard();
        return;
    }
    // A failure is left to the next round: a box every few minutes would only disturb the
    // work it protects, and the user's own file is untouched either way.
    mRecovery->Write(mCanvas->Document(), mCanvas->PrintMargins, mCanvas->TempLatePath);
}

void TPrintMainForm::DiscardRecoveryCopy() {
    if (mRecovery)
        mRecovery->Discard();
}

void TPrintMainForm::OfferRecovery() {
    // A run that ended on a fatal signal left a report: said once, before its work is offered.
    if (const QStringList reports = io::TakeCrashReports(); !reports.isEmpty())
        ui::ShowMessage(this, QStringLiteral("前回 Sorvela は異常終了しました。原因を調べるための報告を保存しました。\n%1")
                                  .arg(reports.join(QLatin1Char('\n'))));
    for (const TRecoveryFile::TLeftover& left : TRecoveryFile::Leftovers()) {
        const QString name = left.OriginalPath.isEmpty() ? QStringLiteral("新規ファイル")
                                                         : QFileInfo(left.OriginalPath).fileName();
        const QString text =
            QStringLiteral("前回 Sorvela が正しく終了しなかったため、保存されていない文書が残っています。\n\n%1\n（%2 に自動保存）\n\n"
                           "復元しますか？\n「いいえ」を選ぶと、この文書は削除されます。")
                .arg(name, QLocale().toString(left.Saved, QStringLiteral("yyyy/MM/dd HH:mm")));
        if (!ui::AskYesNo(this, text, ui::IconInformation)) {
            TRecoveryFile::Remove(left);
            continue;
        }
        // One window shows one document: the rest wait for the next start.
        if (RestoreRecovered(left))
            return;
    }
}

bool TPrintMainForm::RestoreRecovered(const TRecoveryFile::TLeftover& left) {
    const QStringList recent = mRecentFiles;
    if (!CreateDocument(true, TPriPaper(), left.File))
        return false; // the reader has said why; the copy stays for a later look
    // The copy is not a file of the user's: the document is the original's, unsaved.
    mRecentFiles = recent;
    mCanvas->TempLatePath = left.OriginalPath;
    if (left.OriginalPath.isEmpty()) {
        mTemplateName = QStringLiteral("a.tda");
        setWindowTitle(QStringLiteral("Sorvela - 新規ファイル"));
    } else {
        mTemplateName = left.OriginalPath;
        SetCaptionFromFile(left.OriginalPath);
    }
    mUserSaved = false;
    mSavedFingerprint.clear(); // matches no document: counts as changed
    if (!left.OriginalPath.isEmpty() && !TEditLock::OtherHolder(left.OriginalPath))
        HoldEditLock(left.OriginalPath);
    // This run keeps the work now; its own copy takes the place of the one it came from.
    AutoSave();
    TRecoveryFile::Remove(left);
    ShowScreen(rmEditScreen);
    return true;
}

bool TPrintMainForm::TakesEditLock(const QString& path) const {
    // A recovery copy is this program's own file, never edited by another; a template the
    // program ships is never saved in place, and its folder is only read.
    const QFileInfo file(path);
    if (file.absolutePath() == QFileInfo(userfolders::RecoveryFolder()).absoluteFilePath())
        return false;
    const QString program = QFileInfo(mExeFolder).canonicalFilePath() + QLatin1Char('/');
    return !file.canonicalFilePath().startsWith(program);
}

bool TPrintMainForm::AskAboutEditLock(const QString& path, bool& readOnly) {
    readOnly = false;
    if (!TakesEditLock(path))
        return true;
    const std::optional<TEditLock::THolder> holder = TEditLock::OtherHolder(path);
    if (!holder)
        return true;
    const QString text =
        QStringLiteral("「%1」は、%2（%3）が %4 から編集中です。\n\n"
                       "「はい」: 読み取り専用で開く\n「いいえ」: かまわず編集する\n「キャンセル」: 開かない")
            .arg(QFileInfo(path).fileName(), holder->User, holder->Host,
                 QLocale().toString(holder->Since, QStringLiteral("yyyy/MM/dd HH:mm")));
    switch (ui::AskYesNoCancel(this, text)) {
    case ui::anYes:
        readOnly = true;
        return true;
    case ui::anNo:
        return true;
    case ui::anCancel:
        break;
    }
    return false;
}

void TPrintMainForm::HoldEditLock(const QString& path) {
    if (TakesEditLock(path))
        mEditLock.Hold(path);
    else
        mEditLock.Release();
}

bool TPrintMainForm::MayOverwrite(const QString& path) {
    if (!mCanvas || !mCanvas->Document().ChangedOnDisk(path))
        return true;
    return ui::AskYesNo(this,
                        QStringLiteral("「%1」は、読み込んだ後でほかのプログラムによって書き換えられています。\n"
                                       "上書き保存しますか？")
                            .arg(QFileInfo(path).fileName()));
}
