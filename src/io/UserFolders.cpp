#include "io/UserFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace userfolders {
namespace {

const QString kOwn = QStringLiteral("sorvela");

QString join(const QString& folder, const QString& name) { return folder + QLatin1Char('/') + name; }

// QStandardPaths reads the XDG variable and falls back to its default below HOME; an
// absolute path is all the base directory rules accept from the variable.
QString generic(QStandardPaths::StandardLocation location) {
    return join(QStandardPaths::writableLocation(location), kOwn);
}

QString xdgHome(const char* variable, const QString& fallback) {
    const QString set = qEnvironmentVariable(variable);
    if (!set.isEmpty() && QDir::isAbsolutePath(set))
        return QDir::cleanPath(set);
    return join(QDir::homePath(), fallback);
}

} // namespace

QString ConfigFolder() { return generic(QStandardPaths::GenericConfigLocation); }
QString DataFolder() { return generic(QStandardPaths::GenericDataLocation); }
// Qt 6.4 knows no state location yet; the variable's rule is the same as the others'.
QString StateFolder() { return join(xdgHome("XDG_STATE_HOME", QStringLiteral(".local/state")), kOwn); }
QString CacheFolder() { return generic(QStandardPaths::GenericCacheLocation); }

QString DocumentsFolder() {
    const QString set = qEnvironmentVariable("SORVELA_DOCUMENTS");
    return set.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) : set;
}

QString SettingsFile() { return join(ConfigFolder(), QStringLiteral("settings.ini")); }
QString PrinterProfileFolder() { return join(ConfigFolder(), QStringLiteral("printprofile")); }
QString HistoryDatabaseFile() { return join(DataFolder(), QStringLiteral("history.db")); }
QString NumberedFolder() { return join(DataFolder(), QStringLiteral("userdata")); }
QString RecoveryFolder() { return join(StateFolder(), QStringLiteral("recovery")); }
QString SpoolFolder() { return join(CacheFolder(), QStringLiteral("temp")); }

bool MakePrivateFolder(const QString& folder, QString* why) {
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    // Parents first, each made private when it is new; existing ones are left as they are.
    const QStringList parts = clean.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString path;
    for (const QString& part : parts) {
        path += QLatin1Char('/') + part;
        const QByteArray local = QFile::encodeName(path);
        if (::mkdir(local.constData(), 0700) == 0)
            continue;
        const int error = errno;
        // What exists is taken as it is (HOME's own parent may refuse even a look at mkdir).
        struct stat info {};
        if (::stat(local.constData(), &info) == 0 && S_ISDIR(info.st_mode))
            continue;
        if (why)
            *why = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(error)));
        return false;
    }
    if (!QFileInfo(clean).isDir()) {
        if (why)
            *why = QStringLiteral("%1: %2").arg(clean, QString::fromLocal8Bit(std::strerror(ENOTDIR)));
        return false;
    }
    return true;
}

} // namespace userfolders
