#include "io/EarlierFiles.h"

#include "io/FileRead.h"
#include "io/SafeWrite.h"
#include "io/UserFolders.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace userfolders {
namespace {

enum class TOutcome { Moved, Left, Failed };

// Copies first and removes after, so a failure half way loses nothing; a rename is tried
// first since it keeps the file's times and costs nothing on one file system.
TOutcome moveFile(const QString& from, const QString& to, bool keepOriginal, QString& why) {
    if (QFileInfo::exists(to))
        return TOutcome::Left;
    if (!MakePrivateFolder(QFileInfo(to).path(), &why))
        return TOutcome::Failed;
    if (!keepOriginal && QFile::rename(from, to))
        return TOutcome::Moved;
    QByteArray bytes;
    const io::TReadResult read = io::ReadRegularFile(from, bytes);
    if (!read.Ok()) {
        why = read.Error;
        return TOutcome::Failed;
    }
    const io::TWriteResult written = io::WriteFileAtomically(to, bytes);
    if (!written) {
        why = written.Error;
        return TOutcome::Failed;
    }
    if (!keepOriginal)
        QFile::remove(from); // a read-only program folder keeps its copy
    return TOutcome::Moved;
}

void note(TMoveReport& report, const QString& from, const QString& to, bool keepOriginal) {
    QString why;
    switch (moveFile(from, to, keepOriginal, why)) {
    case TOutcome::Moved:
        if (!keepOriginal)
            report.Moved << QStringLiteral("%1 → %2").arg(from, to);
        break;
    case TOutcome::Left:
        break;
    case TOutcome::Failed:
        report.Failed << QStringLiteral("%1: %2").arg(from, why);
        break;
    }
}

// Every regular file below `from` (hidden ones, such as a folder's keep-me file, are no
// user's work) to the same place below `to`.
void moveTree(TMoveReport& report, const QString& from, const QString& to) {
    if (!QFileInfo(from).isDir())
        return;
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(from).relativeFilePath(path);
        if (relative.startsWith(QLatin1Char('.')) || relative.contains(QStringLiteral("/.")))
            continue;
        note(report, path, QDir(to).filePath(relative), false);
    }
}

} // namespace

TMoveReport MoveEarlierFiles(const QString& programFolder, const QString& documentsFolder) {
    TMoveReport report;
    const QString marker = QDir(StateFolder()).filePath(QStringLiteral("moved-from-program-folder"));
    if (QFileInfo::exists(marker))
        return report;
    report.Ran = true;
    const QDir program(programFolder);
    moveTree(report, program.filePath(QStringLiteral("userdata")), NumberedFolder());
    moveTree(report, program.filePath(QStringLiteral("printprofile")), PrinterProfileFolder());
    if (!documentsFolder.isEmpty()) {
        const QString settings = QDir(documentsFolder).filePath(QStringLiteral("Sorvela/settings/settings.ini"));
        if (QFileInfo(settings).isFile())
            note(report, settings, SettingsFile(), false);
    }
    const QString history = program.filePath(QStringLiteral("settings/history.db"));
    if (QFileInfo(history).isFile())
        note(report, history, HistoryDatabaseFile(), true);
    // Noted even when something failed: the message says what stayed, and asking at every
    // start would not move it either.
    if (MakePrivateFolder(StateFolder()))
        io::WriteFileAtomically(marker, QFile::encodeName(programFolder) + '\n');
    return report;
}

QString MoveMessage(const TMoveReport& report) {
    QString text;
    if (!report.Moved.isEmpty())
        text += QStringLiteral("以前のバージョンがプログラムのフォルダなどに保存したファイルを、ユーザーのフォルダへ移しました。\n") +
                report.Moved.join(QLatin1Char('\n'));
    if (!report.Failed.isEmpty()) {
        if (!text.isEmpty())
            text += QStringLiteral("\n\n");
        text += QStringLiteral("次のファイルは移せませんでした。\n") + report.Failed.join(QLatin1Char('\n'));
    }
    return text;
}

} // namespace userfolders
