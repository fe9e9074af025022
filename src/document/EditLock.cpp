/*
 * Writes, reads and removes the lock line beside a template. Hold writes user, host, ISO time and
 * process id in one atomic write and remembers the absolute path only when that write succeeds.
 * Release deletes the lock only while it still names this user, host and process. OtherHolder
 * reports any other readable lock unless it names a process on this host that has ended.
 */
#include "document/EditLock.h"

#include "io/FileRead.h"
#include "io/SafeWrite.h"
#include "io/TempCleanup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

namespace {

QString userName() {
    if (const passwd* pw = ::getpwuid(::geteuid()))
        return QString::fromLocal8Bit(pw->pw_name);
    return QString::number(::geteuid());
}

QString hostName() { return QSysInfo::machineHostName(); }

// The fields are separated by commas; one inside a name is written as a space.
QString field(QString text) { return text.replace(QLatin1Char(','), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' ')); }

std::optional<TEditLock::THolder> readLock(const QString& path) {
    QByteArray bytes;
    if (!io::ReadRegularFile(path, bytes, 4096).Ok())
        return std::nullopt;
    // Fewer than four fields, or a process id that is not a number, makes the lock unreadable,
    // which OtherHolder reports as nobody; extra fields are ignored, and a bad time only leaves
    // Since invalid.
    const QStringList parts = QString::fromUtf8(bytes).trimmed().split(QLatin1Char(','));
    if (parts.size() < 4)
        return std::nullopt;
    TEditLock::THolder h;
    h.User = parts[0];
    h.Host = parts[1];
    h.Since = QDateTime::fromString(parts[2], Qt::ISODate);
    bool ok = false;
    h.Pid = parts[3].toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return h;
}

bool isOurs(const TEditLock::THolder& h) {
    return h.Host == hostName() && h.User == userName() && h.Pid == QCoreApplication::applicationPid();
}

} // namespace

QString TEditLock::LockPath(const QString& file) {
    const QFileInfo f(file);
    return f.absoluteDir().filePath(QStringLiteral(".~lock.") + f.fileName() + QLatin1Char('#'));
}

std::optional<TEditLock::THolder> TEditLock::OtherHolder(const QString& file) {
    const std::optional<THolder> h = readLock(LockPath(file));
    if (!h || isOurs(*h))
        return std::nullopt;
    if (h->Host == hostName() && io::ProcessIsGone(h->Pid))
        return std::nullopt; // left by a run that ended without closing
    return h;
}

void TEditLock::Hold(const QString& file) {
    const QString path = QFileInfo(file).absoluteFilePath();
    // Holding the same file again rewrites nothing, so the mark keeps its first time.
    if (path == mFile)
        return;
    Release();
    const QString line = QStringLiteral("%1,%2,%3,%4\n")
                             .arg(field(userName()), field(hostName()),
                                  QDateTime::currentDateTime().toString(Qt::ISODate))
                             .arg(QCoreApplication::applicationPid());
    // When the write fails, mFile stays empty from Release, so a later Release removes nothing.
    if (io::WriteFileAtomically(LockPath(path), line.toUtf8()))
        mFile = path;
}

void TEditLock::Release() {
    if (mFile.isEmpty())
        return;
    const QString path = LockPath(mFile);
    if (const std::optional<THolder> h = readLock(path); h && isOurs(*h))
        QFile::remove(path);
    mFile.clear();
}
