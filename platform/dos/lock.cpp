// SPDX-License-Identifier: MIT
#include "platform/dos/lock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/dos/dos.h"
#include "platform/dos/dos_internal.h"

namespace platform::lock {

namespace {

std::string DirectoryOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The lock file, opened for writing when this user may, else for reading
// (a lock needs no more); -1 with errno when it is neither.
// The lock file is written (its holder's id), so it must be the plain file
// it looks like: never followed through a link, which anyone who may write
// the directory could point at a file of the user who runs vestran.
[[nodiscard]] int OpenLockFile(const std::string& host) {
    struct stat st;
    if (lstat(host.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        errno = EACCES;
        return -1;
    }
    const int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = open(host.c_str(), O_RDWR | O_CREAT | flags, 0644);
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
        const int refused = errno;
        fd = open(host.c_str(), O_RDONLY | flags);
        if (fd < 0 && errno == ENOENT) errno = refused;  // not there, and may not be made
    }
    if (fd < 0 && errno == ELOOP) errno = EACCES;  // a link turned up meanwhile
    if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        close(fd);
        errno = EACCES;
        return -1;
    }
    return fd;
}

long ReadHolderOnce(int fd) {
    char text[32] = {};
    ssize_t n = pread(fd, text, sizeof text - 1, 0);
    if (n <= 0) return 0;
    char* end = nullptr;
    long pid = std::strtol(text, &end, 10);
    // A holder that could not write its own id (its user may only read the
    // file) leaves an earlier one's there: only a live process is named.
    if (pid <= 0 || (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)) return 0;
    return pid;
}

// The holder writes its id just after it has taken the lock: one that has
// only just taken it is given a moment to do so.
long ReadHolder(int fd) {
    constexpr int Tries = 25, PauseMs = 10;
    long pid = ReadHolderOnce(fd);
    for (int i = 1; pid == 0 && i < Tries; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(PauseMs));
        pid = ReadHolderOnce(fd);
    }
    return pid;
}

void WriteHolder(int fd) {
    // Only a file that can be nothing but a lock file is rewritten: one
    // with no other names, holding at most a process id.
    struct stat st;
    if (fstat(fd, &st) != 0 || st.st_nlink != 1 || st.st_size > 32) return;
    // The id goes over the old one before the rest is cut off, so that a
    // reader never finds the file empty meanwhile (what a longer old id
    // leaves behind the line end is not read). Read-only: the next program
    // cannot be told who holds it, nothing more.
    const std::string text = std::to_string(static_cast<long>(getpid())) + "\n";
    if (pwrite(fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) return;
    if (ftruncate(fd, static_cast<off_t>(text.size())) != 0) return;
}

}  // namespace

Lock::Lock(Lock&& other) noexcept : Fd(other.Fd), Path(std::move(other.Path)) { other.Fd = -1; }

Lock& Lock::operator=(Lock&& other) noexcept {
    if (this != &other) {
        Release(*this);
        Fd = other.Fd;
        Path = std::move(other.Path);
        other.Fd = -1;
    }
    return *this;
}

Lock::~Lock() { Release(*this); }

int Acquire(Lock& lock, std::string_view path, int waitMs, long& holderPid) {
    Release(lock);
    holderPid = 0;
    std::string host = dos::HostPath(path);
    bool isFile = true;
    int fd = OpenLockFile(host);
    if (fd < 0) {
        const int err = errno;
        if (err == ENOENT || (err != EACCES && err != EPERM && err != EROFS)) {
            dos::detail::NoteFailure("create", host, err);
            // ENOENT: its directory is not there.
            return err == ENOENT ? dos::error::PathNotFound : dos::ErrorFromErrno(err);
        }
        const std::string file = host;
        host = DirectoryOf(host);
        isFile = false;
        fd = open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            // Neither the file nor its directory: the file is the one to name.
            dos::detail::NoteFailure("create", file, err);
            return dos::ErrorFromErrno(errno);
        }
    }

    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs > 0 ? waitMs : 0);
    for (;;) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) break;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) {
            int err = errno;
            close(fd);
            return dos::ErrorFromErrno(err);
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            holderPid = isFile ? ReadHolder(fd) : 0;
            close(fd);
            return dos::error::AccessDenied;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (isFile) WriteHolder(fd);
    lock.Fd = fd;
    lock.Path = host;
    return dos::error::None;
}

void Release(Lock& lock) {
    if (lock.Fd < 0) return;
    // The file stays: removing it would let a third program lock a new file
    // of the same name while a second still waits on the old one.
    close(lock.Fd);
    lock.Fd = -1;
}

}  // namespace platform::lock
