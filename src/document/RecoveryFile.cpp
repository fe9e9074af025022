/*
 * Keeps one recovery copy per process: the template as "PID.tda" and a note "PID.info" holding the
 * original path and the save time. Write puts the template down first and the note after it, so a
 * listed copy always has its template. Leftovers scans the notes, keeps only those whose process
 * is gone and whose template is still a file, and sorts them newest first. Discard and Remove
 * delete the note before the template.
 */
#include "document/RecoveryFile.h"

#include "io/FileRead.h"
#include "io/SafeWrite.h"
#include "io/TempCleanup.h"
#include "io/UserFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

const QString kOriginal = QStringLiteral("original=");
const QString kSaved = QStringLiteral("saved=");

QString infoFor(const QString& templatePath) {
    // Swaps the last four characters for ".info": "1234.tda" gives "1234.info".
    return templatePath.left(templatePath.size() - 4) + QStringLiteral(".info");
}

} // namespace

TRecoveryFile::TRecoveryFile() {
    const QDir folder(userfolders::RecoveryFolder());
    mTemplate = folder.filePath(QStringLiteral("%1.tda").arg(QCoreApplication::applicationPid()));
    mInfo = infoFor(mTemplate);
}

// Fails early when the private recovery folder cannot be made, with the reason in `why`.
bool TRecoveryFile::Write(TPriDocument& doc, const TRect& margins, const QString& originalPath, QString* why) {
    if (!userfolders::MakePrivateFolder(userfolders::RecoveryFolder(), why))
        return false;
    const TTemplateResult written = doc.WriteCopy(mTemplate, margins);
    if (!written.Ok) {
        if (why)
            *why = written.Detail;
        return false;
    }
    // The note comes last: a copy with a note is a whole one.
    const QString note = kOriginal + originalPath + QLatin1Char('\n') + kSaved +
                         QDateTime::currentDateTime().toString(Qt::ISODate) + QLatin1Char('\n');
    const io::TWriteResult info = io::WriteFileAtomically(mInfo, note.toUtf8());
    if (!info && why)
        *why = info.Error;
    return info.Ok;
}

void TRecoveryFile::Discard() {
    // Removing the note first means a half-removed pair is never listed again, because Leftovers
    // starts from the notes.
    QFile::remove(mInfo);
    QFile::remove(mTemplate);
}

bool TRecoveryFile::Exists() const { return QFileInfo::exists(mInfo); }

std::vector<TRecoveryFile::TLeftover> TRecoveryFile::Leftovers() {
    std::vector<TLeftover> found;
    const QDir folder(userfolders::RecoveryFolder());
    for (const QString& name : folder.entryList({QStringLiteral("*.info")}, QDir::Files)) {
        bool number = false;
        // chopped(5) drops ".info", so "1234.info" gives pid 1234; a name that is not a number is
        // skipped.
        const qint64 pid = name.chopped(5).toLongLong(&number);
        if (!number || !io::ProcessIsGone(pid))
            continue; // a running copy's, or no copy of ours
        TLeftover l;
        l.File = folder.filePath(QStringLiteral("%1.tda").arg(pid));
        QByteArray bytes;
        // The note is read only up to 64 KiB.
        if (!io::ReadRegularFile(folder.filePath(name), bytes, 64 * 1024).Ok() || !QFileInfo(l.File).isFile())
            continue;
        for (const QString& line : QString::fromUtf8(bytes).split(QLatin1Char('\n'))) {
            if (line.startsWith(kOriginal))
                l.OriginalPath = line.mid(kOriginal.size());
            else if (line.startsWith(kSaved))
                l.Saved = QDateTime::fromString(line.mid(kSaved.size()), Qt::ISODate);
        }
        // A note with no valid saved= line is dropped, while a missing original= line just leaves
        // OriginalPath empty.
        if (l.Saved.isValid())
            found.push_back(l);
    }
    std::sort(found.begin(), found.end(), [](const TLeftover& a, const TLeftover& b) { return a.Saved > b.Saved; });
    return found;
}

void TRecoveryFile::Remove(const TLeftover& leftover) {
    QFile::remove(infoFor(leftover.File));
    QFile::remove(leftover.File);
}
