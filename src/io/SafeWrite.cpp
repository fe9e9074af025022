#include "io/SafeWrite.h"

#include "io/TempCleanup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <algorithm>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace io {
namespace {

constexpr int kNameMax = 255; // bytes in one name, on every file system we write to
constexpr int kLinkHops = 40; // as many as the kernel follows

QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

TWriteResult failed(const QString& what, int error) {
    return {false, what + QStringLiteral(": ") + systemReason(error)};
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

QByteArray folderOf(const QByteArray& path) {
    const int slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

QByteArray nameOf(const QByteArray& path) { return path.mid(path.lastIndexOf('/') + 1); }

// The file a write to `path` lands in, following links one at a time the way the kernel
// would let the user follow them. Empty with `result` set when the write must not happen.
QByteArray resolveTarget(const QString& path, TWriteResult& result) {
    QByteArray current = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    for (int hop = 0; hop <= kLinkHops; ++hop) {
        struct stat link {};
        if (::lstat(current.constData(), &link) != 0) {
            if (errno == ENOENT)
                return current; // a new file
            result = failed(QFile::decodeName(current), errno);
            return {};
        }
        if (!S_ISLNK(link.st_mode))
            return current;
        const QByteArray folder = folderOf(current);
        struct stat dir {};
        if (::stat(folder.constData(), &dir) != 0) {
            result = failed(QFile::decodeName(folder), errno);
            return {};
        }
        const bool shared = (dir.st_mode & S_ISVTX) && (dir.st_mode & S_IWOTH);
        if (shared && link.st_uid != ::geteuid() && link.st_uid != dir.st_uid) {
            result = {false, QStringLiteral("%1: 共有フォルダにほかのアカウントが置いたリンクはたどりません (%2)")
                                 .arg(QFile::decodeName(current), systemReason(EACCES))};
            return {};
        }
        QByteArray target(PATH_MAX, Qt::Uninitialized);
        const ssize_t n = ::readlink(current.constData(), target.data(), size_t(target.size()));
        if (n < 0) {
            result = failed(QFile::decodeName(current), errno);
            return {};
        }
        target.truncate(n);
        if (!target.startsWith('/'))
            target = folder + '/' + target;
        current = QFile::encodeName(QDir::cleanPath(QFile::decodeName(target)));
    }
    result = failed(path, ELOOP);
    return {};
}

// ".NAME.PID.XXXXXX.part": hidden, named after its run so a later run can sweep it, and
// short enough for the file system however long the target's name is.
QByteArray temporaryPattern(const QByteArray& target) {
    const QByteArray tail = '.' + QByteArray::number(::getpid()) + ".XXXXXX.part";
    QByteArray name = nameOf(target);
    if (name.size() + tail.size() + 1 > kNameMax)
        name.truncate(kNameMax - tail.size() - 1);
    return folderOf(target) + "/." + name + tail;
}

const QString kLeftoverPattern = QStringLiteral("\\..*\\.(\\d+)\\.[A-Za-z0-9]{6}\\.part");

} // namespace

TAtomicFile::~TAtomicFile() { Abandon(); }

QString TAtomicFile::TemporaryPath() const { return QFile::decodeName(mTemporary); }

QString TAtomicFile::ErrorText() const { return mError == 0 ? QString() : failed(mTarget, mError).Error; }

TWriteResult TAtomicFile::Open(const QString& path) {
    Abandon();
    mError = 0;
    mWritten = 0;
    TWriteResult result;
    const QByteArray target = resolveTarget(path, result);
    if (target.isEmpty())
        return result;
    mTarget = QFile::decodeName(target);
    struct stat old {};
    if (::stat(target.constData(), &old) == 0) {
        if (!S_ISREG(old.st_mode))
            return {false, mTarget + QStringLiteral(": not a regular file")};
        // The rename would replace it anyway; the user's read-only mark says not to. A file
        // without any write bit is read-only for root as well, whom the access check passes.
        if (::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0)
            return failed(mTarget, errno);
        if ((old.st_mode & 0222) == 0)
            return failed(mTarget, EACCES);
        mMode = int(old.st_mode & 07777);
    } else {
        mMode = int(0666 & ~currentUmask());
    }
    SweepLeftovers(QFile::decodeName(folderOf(target)), kLeftoverPattern);
    QByteArray pattern = temporaryPattern(target);
    const int fd = ::mkostemps(pattern.data(), 5, O_CLOEXEC);
    if (fd < 0)
        return failed(QFile::decodeName(folderOf(target)), errno);
    mFd = fd;
    mTemporary = pattern;
    mGuard = RememberTemporary(mTemporary, TTempKind::File);
    return {};
}

bool TAtomicFile::Write(const char* data, qint64 size) {
    if (mFd < 0 || mError != 0)
        return false;
    // A short write on a full disk comes back as a count smaller than asked, and only the
    // next call says ENOSPC.
    while (size > 0) {
        const ssize_t n = ::write(mFd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            mError = errno;
            return false;
        }
        data += n;
        size -= n;
        mWritten += n;
    }
    return true;
}

TWriteResult TAtomicFile::Commit() {
    if (mFd < 0)
        return {false, mTarget + QStringLiteral(": ") + systemReason(EBADF)};
    // Each step runs only while all before it succeeded; the first failure keeps its errno.
    int error = mError;
    const auto step = [&error](bool done) {
        if (!done && error == 0)
            error = errno != 0 ? errno : EIO;
        return done;
    };
    struct stat written {};
    bool ok = error == 0 && step(::fchmod(mFd, mode_t(mMode)) == 0) && step(::fsync(mFd) == 0)
              && step(::fstat(mFd, &written) == 0);
    if (ok && written.st_size != mWritten) {
        error = EIO; // the file system kept less than it accepted
        ok = false;
    }
    const bool closed = step(::close(mFd) == 0);
    mFd = -1;
    ok = ok && closed && step(::rename(mTemporary.constData(), QFile::encodeName(mTarget).constData()) == 0);
    if (!ok) {
        mError = error;
        const TWriteResult result = failed(mTarget, error);
        Abandon();
        return result;
    }
    ForgetTemporary(mGuard);
    mGuard = -1;
    mTemporary.clear();
    syncFolder(folderOf(QFile::encodeName(mTarget)));
    return {};
}

void TAtomicFile::Abandon() {
    if (mFd >= 0)
        ::close(mFd);
    mFd = -1;
    if (!mTemporary.isEmpty())
        ::unlink(mTemporary.constData());
    mTemporary.clear();
    ForgetTemporary(mGuard);
    mGuard = -1;
}

TWriteResult WriteFileAtomically(const QString& path, const QByteArray& bytes) {
    TAtomicFile file;
    if (TWriteResult opened = file.Open(path); !opened)
        return opened;
    file.Write(bytes.constData(), bytes.size());
    return file.Commit();
}

TAtomicFileDevice::~TAtomicFileDevice() = default;

TWriteResult TAtomicFileDevice::Open(const QString& path) {
    mTail.clear();
    TWriteResult result = mFile.Open(path);
    if (result)
        QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    return result;
}

qint64 TAtomicFileDevice::readData(char*, qint64) { return -1; }

bool TAtomicFileDevice::Flush() {
    const bool ok = mFile.Write(mBlock.constData(), mBlock.size());
    mBlock.clear();
    return ok;
}

qint64 TAtomicFileDevice::writeData(const char* data, qint64 size) {
    constexpr qsizetype kBlock = 256 * 1024;
    if (mFile.Failed())
        return -1;
    mBlock.append(data, qsizetype(size));
    if (mBlock.size() >= kBlock && !Flush())
        return -1;
    constexpr qsizetype kTail = 1024;
    const qint64 take = std::min<qint64>(size, kTail);
    mTail.append(data + (size - take), qsizetype(take));
    if (mTail.size() > kTail)
        mTail.remove(0, mTail.size() - kTail);
    return size;
}

} // namespace io
