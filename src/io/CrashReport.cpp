/*
 * Writes a crash report when the process dies of a fatal signal. InstallCrashReport prepares the
 * file path and the header text in static buffers, warms up the unwinder, and installs onFatal on
 * its own stack. The handler then only opens the file, writes, dumps the back trace and re-raises
 * the signal. TakeCrashReports runs on a later start: it renames the reports that other processes
 * left behind to ".seen.txt" and returns their paths.
 */
#include "io/CrashReport.h"

#include "io/UserFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <array>
#include <csignal>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace io {
namespace {

constexpr std::array<int, 5> kFatal{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

char gPath[4096];
char gHead[512];
size_t gHeadSize = 0;
// The handler's own stack: a stack overflow leaves none to run on.
alignas(16) char gStack[64 * 1024];

// Loops over partial writes; an error or a zero-length write ends it without retrying.
void writeAll(int fd, const char* text, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, text, size);
        if (n <= 0)
            return;
        text += n;
        size -= size_t(n);
    }
}

// Formats the number from the right into a stack array, so nothing is allocated inside the
// handler; signal 11 writes "11".
void writeNumber(int fd, int value) {
    char digits[16];
    int at = sizeof digits;
    unsigned v = value < 0 ? unsigned(-value) : unsigned(value);
    do {
        digits[--at] = char('0' + v % 10);
        v /= 10;
    } while (v != 0 && at > 0);
    if (value < 0 && at > 0)
        digits[--at] = '-';
    writeAll(fd, digits + at, sizeof digits - size_t(at));
}

void onFatal(int sig) {
    const int fd = ::open(gPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
        writeAll(fd, gHead, gHeadSize);
        writeAll(fd, "signal ", 7);
        writeNumber(fd, sig);
        writeAll(fd, "\n\n", 2);
        void* frames[64];
        const int n = ::backtrace(frames, 64);
        ::backtrace_symbols_fd(frames, n, fd);
        ::close(fd);
    }
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

} // namespace

void InstallCrashReport(const QString& version) {
    const QString folder = userfolders::StateFolder();
    if (!userfolders::MakePrivateFolder(folder))
        return;
    const QByteArray path =
        QFile::encodeName(QDir(folder).filePath(QStringLiteral("crash-%1.txt").arg(QCoreApplication::applicationPid())));
    const QByteArray head = QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(), version).toUtf8();
    // The path needs room for its '\0', which is copied along with it below (size + 1).
    if (size_t(path.size()) >= sizeof gPath || size_t(head.size()) >= sizeof gHead)
        return;
    std::memcpy(gPath, path.constData(), size_t(path.size()) + 1);
    std::memcpy(gHead, head.constData(), size_t(head.size()));
    gHeadSize = size_t(head.size());
    // The first back trace loads the unwinder, which may allocate: done here, not in the
    // handler.
    void* warm[1];
    ::backtrace(warm, 1);
    stack_t stack{};
    stack.ss_sp = gStack;
    stack.ss_size = sizeof gStack;
    ::sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_handler = onFatal;
    // SA_ONSTACK runs the handler on gStack; SA_RESETHAND restores the default action on entry, so
    // a fault inside the handler ends the process.
    action.sa_flags = SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int sig : kFatal)
        ::sigaction(sig, &action, nullptr);
}

QStringList TakeCrashReports() {
    QStringList reports;
    const QDir folder(userfolders::StateFolder());
    const QString own = QStringLiteral("crash-%1.txt").arg(QCoreApplication::applicationPid());
    // Newest files come first. This process's own report and reports already marked seen are
    // skipped.
    for (const QString& name : folder.entryList({QStringLiteral("crash-*.txt")}, QDir::Files, QDir::Time)) {
        if (name == own || name.endsWith(QStringLiteral(".seen.txt")))
            continue;
        // "crash-123.txt" becomes "crash-123.seen.txt"; an older file with that name is removed
        // first so the rename can succeed.
        const QString seen = folder.filePath(name.chopped(4) + QStringLiteral(".seen.txt"));
        QFile::remove(seen);
        if (QFile::rename(folder.filePath(name), seen))
            reports << seen;
    }
    return reports;
}

} // namespace io
