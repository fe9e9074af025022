/*
 * Keeps a fixed table of 32 slots naming temporaries that a signal handler removes before letting
 * SIGTERM, SIGINT or SIGHUP end the process. The first registration installs the handler, and only
 * for signals still at their default. RememberTemporary fills a slot, ForgetTemporary frees it,
 * and TTempGuard ties that pair to a scope. A crash or SIGKILL skips the handler, so
 * SweepLeftovers later deletes matching entries whose process id has ended or that are a day old.
 */
#include "io/TempCleanup.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace io {
namespace {

// A slot is free (0), being filled (1) or armed (2); the handler reads armed slots only.
struct TSlot {
    // A thread claims a slot by moving it from 0 to 1 with compare-exchange, so two threads never
    // share one. The release store of 2 comes after the path is written, so the handler's acquire
    // load never reads a half-copied path.
    std::atomic<int> State{0};
    TTempKind Kind = TTempKind::File;
    // Holds at most 4095 path bytes plus the terminating zero; RememberTemporary refuses anything
    // longer.
    char Path[4096] = {};
};

std::array<TSlot, 32> gSlots;
constexpr std::array<int, 3> kSignals{SIGTERM, SIGINT, SIGHUP};

// Only calls that are safe inside a signal handler: the folder is listed with the system
// call itself, since opendir may allocate.
void emptyAndRemoveFolder(const char* path) {
    const int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (fd >= 0) {
        // The records are read in place through the Entry struct below, which has 8-byte fields,
        // so the buffer must be 8-byte aligned.
        alignas(8) char buffer[4096];
        for (;;) {
            const long n = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            for (long at = 0; at < n;) {
                // Laid out as the kernel's getdents64 record; Reclen is the full record size,
                // which is how the loop steps to the next entry.
                struct Entry {
                    unsigned long long Ino;
                    long long Off;
                    unsigned short Reclen;
                    unsigned char Type;
                    char Name[1];
                };
                const auto* e = reinterpret_cast<const Entry*>(buffer + at);
                const bool dot = e->Name[0] == '.' && (e->Name[1] == 0 || (e->Name[1] == '.' && e->Name[2] == 0));
                if (!dot)
                    ::unlinkat(fd, e->Name, 0);
                at += e->Reclen;
            }
        }
        ::close(fd);
    }
    ::rmdir(path);
}

void onSignal(int sig) {
    const int saved = errno;
    for (TSlot& s : gSlots) {
        if (s.State.load(std::memory_order_acquire) != 2)
            continue;
        if (s.Kind == TTempKind::Folder)
            emptyAndRemoveFolder(s.Path);
        else
            ::unlink(s.Path);
    }
    errno = saved;
    // End the process the way the signal would have.
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

void installOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (int sig : kSignals) {
            struct sigaction old {};
            // A signal that is ignored or already has a handler is left untouched.
            if (::sigaction(sig, nullptr, &old) != 0 || old.sa_handler != SIG_DFL)
                continue; // someone else looks after this signal (or it is ignored)
            struct sigaction act {};
            act.sa_handler = onSignal;
            ::sigemptyset(&act.sa_mask);
            // The other two signals are blocked too, so a second signal cannot run the handler
            // again over the same slots.
            for (int other : kSignals)
                ::sigaddset(&act.sa_mask, other);
            ::sigaction(sig, &act, nullptr);
        }
    });
}

QString pidPart() { return QString::number(::getpid()); }

} // namespace

int RememberTemporary(const QByteArray& localPath, TTempKind kind) {
    // For example, a 4095-byte path fits and a 4096-byte one returns -1.
    if (localPath.isEmpty() || localPath.size() >= int(sizeof(TSlot::Path)))
        return -1;
    installOnce();
    for (size_t i = 0; i < gSlots.size(); ++i) {
        int expected = 0;
        if (!gSlots[i].State.compare_exchange_strong(expected, 1))
            continue;
        std::memcpy(gSlots[i].Path, localPath.constData(), size_t(localPath.size()));
        gSlots[i].Path[localPath.size()] = 0;
        gSlots[i].Kind = kind;
        gSlots[i].State.store(2, std::memory_order_release);
        return int(i);
    }
    return -1;
}

void ForgetTemporary(int slot) {
    if (slot >= 0 && size_t(slot) < gSlots.size())
        gSlots[size_t(slot)].State.store(0, std::memory_order_release);
}

TTempGuard::TTempGuard(const QString& path, TTempKind kind) { Reset(path, kind); }

TTempGuard::~TTempGuard() { ForgetTemporary(mSlot); }

void TTempGuard::Reset(const QString& path, TTempKind kind) {
    ForgetTemporary(mSlot);
    mSlot = path.isEmpty() ? -1 : RememberTemporary(QFile::encodeName(path), kind);
}

QString RunName(const QString& prefix, const QString& suffix) { return prefix + pidPart() + suffix; }

bool ProcessIsGone(qint64 pid) {
    if (pid <= 0 || pid > 0x3fffffff)
        return true;
    // Signal 0 only tests whether the process exists; EPERM means it lives under another account,
    // so it counts as alive.
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

void SweepLeftovers(const QString& folder, const QString& pattern) {
    // Once a run: a spool folder of a thousand pages is not listed a thousand times.
    static std::mutex lock;
    static QSet<QString> swept;
    {
        const std::lock_guard<std::mutex> hold(lock);
        // The key joins folder and pattern with a newline; the mutex keeps two threads from both
        // sweeping the same pair.
        if (swept.contains(folder + QLatin1Char('\n') + pattern))
            return;
        swept.insert(folder + QLatin1Char('\n') + pattern);
    }
    // Anchored, so the whole file name must match, not just part of it.
    const QRegularExpression re(QRegularExpression::anchoredPattern(pattern));
    const QDateTime dayAgo = QDateTime::currentDateTimeUtc().addDays(-1);
    const QDir dir(folder);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo& e : entries) {
        const QRegularExpressionMatch m = re.match(e.fileName());
        if (!m.hasMatch())
            continue;
        struct stat st {};
        // Only the user's own: in a shared folder another account's runs are none of ours.
        if (::lstat(QFile::encodeName(e.absoluteFilePath()).constData(), &st) != 0 || st.st_uid != ::geteuid())
            continue;
        const qint64 pid = m.captured(1).toLongLong();
        const bool stale = e.lastModified().toUTC() < dayAgo;
        // For an entry named for pid 1234: if 1234 has ended it goes; if 1234 is alive, including
        // this run, it stays unless untouched for over a day.
        if (pid == ::getpid() && !stale)
            continue;
        if (!ProcessIsGone(pid) && !stale)
            continue;
        // Anything that is neither a folder nor a regular file is left.
        if (S_ISDIR(st.st_mode))
            QDir(e.absoluteFilePath()).removeRecursively();
        else if (S_ISREG(st.st_mode))
            QFile::remove(e.absoluteFilePath());
    }
}

} // namespace io
