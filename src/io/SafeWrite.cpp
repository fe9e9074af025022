#include "io/SafeWrite.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace io {
namespace {

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

TWriteResult failed(const QString& what, int error) {
    return {false, what + QStringLiteral(": ") + systemReason(error)};
}

// Writes everything or reports why not: a short write on a full disk comes back as a
// count smaller than asked, and only the next call says ENOSPC.
bool writeAll(int fd, const char* data, qsizetype size, int& error) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

mode_t currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// Makes the rename itself durable; a folder that cannot be synced (some network file
// systems) has still been renamed, so this is best effort.
void syncFolder(const QByteArray& folder) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

TWriteResult WriteFileAtomically(const QString& path, const QByteArray& bytes) {
    QString target = path;
    const QFileInfo info(path);
    if (info.isSymLink())
        target = info.symLinkTarget();
    const QFileInfo targetInfo(target);
    if (targetInfo.exists() && !targetInfo.isFile())
        return {false, target + QStringLiteral(": not a regular file")};

    const QByteArray folder = QFile::encodeName(targetInfo.absolutePath());
    QByteArray pattern = QFile::encodeName(targetInfo.absoluteFilePath()) + ".XXXXXX";
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        return failed(QFile::decodeName(folder), errno);

    struct stat old {};
    const mode_t mode = ::stat(QFile::encodeName(target).constData(), &old) == 0
                            ? (old.st_mode & 07777)
                            : (0666 & ~currentUmask());
    // Each step runs only while all before it succeeded; the first failure keeps its errno.
    int error = 0;
    const auto step = [&error](bool done) {
        if (!done && error == 0)
            error = errno != 0 ? errno : EIO;
        return done;
    };
    const QByteArray finalName = QFile::encodeName(target);
    bool ok = step(::fchmod(fd, mode) == 0) && writeAll(fd, bytes.constData(), bytes.size(), error)
              && step(::fsync(fd) == 0);
    const bool closed = step(::close(fd) == 0);
    ok = ok && closed && step(::rename(pattern.constData(), finalName.constData()) == 0);
    if (!ok) {
        ::unlink(pattern.constData());
        return failed(target, error);
    }
    syncFolder(folder);
    return {};
}

} // namespace io
