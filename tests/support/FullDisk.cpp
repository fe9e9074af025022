#include "support/FullDisk.h"

#include <QFile>

#include <csignal>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

namespace testing_support {

TFullDisk::TFullDisk() {
    if (::geteuid() == 0)
        mMounted = ::mount("tmpfs", QFile::encodeName(mRoot.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                           "size=64k,mode=0700") == 0;
}

TFullDisk::~TFullDisk() {
    if (mMounted)
        ::umount2(QFile::encodeName(mRoot.path()).constData(), MNT_DETACH);
}

void TFullDisk::Full(const std::function<void()>& body) {
    if (mMounted) {
        const QByteArray filler = QFile::encodeName(FilePath(QStringLiteral(".filler")));
        const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd >= 0) {
            char block[4096] = {};
            while (::write(fd, block, sizeof block) > 0) {
            }
            // The last partial block, byte by byte, so not even a small file fits.
            while (::write(fd, block, 1) > 0) {
            }
            ::close(fd);
        }
        body();
        ::unlink(filler.constData());
        return;
    }
    // Past the limit the kernel sends SIGXFSZ, which would end the test; ignored, the write
    // fails with EFBIG as a write on a full disk fails with ENOSPC.
    struct sigaction ignore {}, old {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &old);
    rlimit saved {};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit tiny = saved;
    tiny.rlim_cur = 1;
    ::setrlimit(RLIMIT_FSIZE, &tiny);
    body();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::sigaction(SIGXFSZ, &old, nullptr);
}

} // namespace testing_support
