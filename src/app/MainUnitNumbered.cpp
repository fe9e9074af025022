#include "app/MainUnit.h"

#include "store/HistoryDatabase.h"
#include "store/MessageNumbers.h"
#include "store/UserDataFolder.h"

#include "canvas/PriPaint.h"
#include "canvas/UserMessages.h"
#include "outside/CompanionCalls.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

// Saving under numbers, for windows a companion program started on a user template: the
// name is asked, the number comes from the history database, the file goes to the
// series' folder and a history row finds it again.

namespace {

bool insideFolder(const QString& path, const QString& folder) {
    const QString root = QDir(folder).absolutePath() + QLatin1Char('/');
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath()).startsWith(root);
}

} // namespace

bool TPrintMainForm::SaveRoutedByNumber(bool saveAs) {
    if (mStartMode != rmUserTemplate && mStartMode != rmNewUserTemplate)
        return false;
    const QString& current = mCanvas->TempLatePath;
    const bool hasFile = !current.isEmpty() && QFileInfo(current).isFile();
    bool numbered = saveAs;
    if (!saveAs && mStartMode == rmUserTemplate)
        // A template that is already one of the numbered files keeps its number; any other
        // (the one the companion program handed us) is copied under a new one.
        numbered = !hasFile || !insideFolder(current, NumberedTemplateFolder());
    else if (!saveAs)
        numbered = !hasFile;
    if (numbered)
        SaveNumbered();
    else
        SaveInPlace();
    return true;
}

void TPrintMainForm::SaveNumbered() {
    // The templates a companion program hands over name their series by their first letter;
    // everything else is numbered in series "z".
    const QString fileName = QFileInfo(mCanvas->TempLatePath).fileName();
    const QChar series = mStartMode == rmUserTemplate && !fileName.isEmpty() ? fileName.at(0) : QLatin1Char('z');
    const std::optional<QString> name = companion::EditDlg(QStringLiteral("テンプレートファイル保存"));
    if (!name)
        return;
    if (!IsPlainFileName(*name)) {
        ui::ShowMessage(this, QStringLiteral("ファイル名に使えない文字が含まれています"));
        return;
    }
    const std::unique_ptr<THistoryDatabase> db =
        OpenHistoryDatabase(HistoryDatabasePath(), history::DeployedPassword(), true);
    if (!db) {
        ui::ShowMessage(this, Message(msg::kDatabaseError));
        return;
    }
    mCanvas->CommitTextEditor();
    // The document's own file stays its file unless the numbered one is really made.
    const QString before = mCanvas->TempLatePath;
    const TNumberedSave saved = db->SaveNumbered(series, *name, NumberedTemplateFolder(), QDate::currentDate(),
                                                 [this](const QString& path) { return mCanvas->SaveTemplate(path, 0); });
    switch (saved.Status) {
    case TNumberedSave::nsSaved:
        SetCaptionFromFile(saved.Path);
        NoteSaved();
        ui::ShowMessage(this, QStringLiteral("保存しました。 番号は ") + saved.FileNumber + QStringLiteral(" になります"));
        return;
    case TNumberedSave::nsNotWritten:
        break; // the writer has said why
    case TNumberedSave::nsNoFolder:
        ui::ShowMessage(this, Message(msg::kFileUnwritable));
        break;
    case TNumberedSave::nsBadName:
        ui::ShowMessage(this, QStringLiteral("ファイル名に使えない文字が含まれています"));
        break;
    case TNumberedSave::nsSeriesFull:
    case TNumberedSave::nsDatabaseError:
        ui::ShowMessage(this, Message(msg::kDatabaseError));
        break;
    }
    mCanvas->TempLatePath = before;
}
