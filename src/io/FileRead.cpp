#include "io/FileRead.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace io {
namespace {

TReadResult fail(TReadResult::Kind kind, const QString& path, const QString& why) {
    return {kind, path + QStringLiteral(": ") + why};
}

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

TReadResult ReadRegularFile(const QString& path, QByteArray& bytes, qint64 maxBytes) {
    bytes.clear();
    // O_NONBLOCK so that opening a named pipe with no writer returns at once instead of
    // waiting; it changes nothing for a regular file.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        return fail(error == ENOENT || error == ENOTDIR ? TReadResult::rkMissing : TReadResult::rkFailed, path,
                    systemReason(error));
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        return fail(TReadResult::rkFailed, path, systemReason(error));
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return fail(TReadResult::rkNotRegular, path, QStringLiteral("not a regular file"));
    }
    if (info.st_size > maxBytes) {
        ::close(fd);
        return fail(TReadResult::rkTooLarge, path,
                    QStringLiteral("%1 bytes, more than the %2 accepted").arg(info.st_size).arg(maxBytes));
    }
    QByteArray data(static_cast<qsizetype>(info.st_size), Qt::Uninitialized);
    qsizetype done = 0;
    // A file that shrinks while being read ends early; one that grows is cut at the size it
    // had when opened, so a writer appending for ever cannot make the read endless.
    while (done < data.size()) {
        const ssize_t n = ::read(fd, data.data() + done, static_cast<size_t>(data.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            ::close(fd);
            return fail(TReadResult::rkFailed, path, systemReason(error));
        }
        if (n == 0)
            break;
        done += n;
    }
    ::close(fd);
    data.truncate(done);
    bytes = std::move(data);
    return {};
}

} // namespace io
