// SPDX-License-Identifier: MIT
// The raw descriptor calls every kind of DOS file shares: whole reads,
// closes, flushes, and the open that touches regular files only.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>

#include "platform/dos/dos_internal.h"
#include "platform/dos/file_kind.h"
#include "platform/pc/runerror.h"

namespace platform::dos::detail {

// Wraps raw descriptor calls so that they finish partial transfers, retry when a signal interrupts
// them, and return DOS error codes instead of errno. Failures are recorded through NoteFailure
// before the code is returned, since the code alone no longer tells the file or the errno.
// OpenRegular goes through the fault seam for its open, while the reads, flushes and closes here
// call the kernel directly.
void NoteFailure(const char* doing, const std::string& hostPath, int err) {
    FileFailure failure;
    failure.Doing = doing;
    failure.Path = hostPath;
    failure.Errno = err;
    const std::string base = BaseOf(hostPath);
    // The length check leaves at least one character for the name: ".A.DAT.new" has 10 characters,
    // and the 5 from index 1 give "A.DAT".
    if (base.size() > 5 && base[0] == '.' && base.compare(base.size() - 4, 4, ".new") == 0) {
        failure.Doing = "replace";
        failure.Path = Join(ParentOf(hostPath), base.substr(1, base.size() - 5));
    }
    failure.Codes[0] = ErrorFromErrno(err, IoContext::General);
    failure.Codes[1] = ErrorFromErrno(err, IoContext::Read);
    failure.Codes[2] = ErrorFromErrno(err, IoContext::Write);
    // PathError answers PathNotFound for ENOENT when the parent directory is absent, a code none
    // of the three contexts above gives for it.
    if (err == ENOENT || err == ENOTDIR) failure.Codes[3] = error::PathNotFound;
    NoteFileFailure(failure);
}

const char* DoingOf(int flags) {
    if (flags & O_CREAT) return "create";
    // O_RDONLY is zero on Linux, so it cannot be tested as a bit; the access mode is masked out
    // and compared.
    return (flags & O_ACCMODE) == O_RDONLY ? "read" : "open";
}

void NoteFailure(const char* doing, int fd, int err) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[PATH_MAX];
    // readlink adds no terminating zero, so the name is built from the returned length.
    const ssize_t n = readlink(link, target, sizeof target - 1);
    NoteFailure(doing, n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string("an open file"),
                err);
}

// End of file is no error: asking for 128 bytes with 100 left returns None and got 100, so callers
// must compare got with size.
int ReadAll(int fd, void* data, std::size_t size, std::size_t& got) {
    auto p = static_cast<std::uint8_t*>(data);
    got = 0;
    while (got < size) {
        ssize_t n = read(fd, p + got, size - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            NoteFailure("read", fd, err);
            return ErrorFromErrno(err, IoContext::Read);
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return error::None;
}

int CloseFd(int fd) {
    // Linux closes the descriptor even when close reports an error, so a
    // retry on EINTR could close someone else's file.
    if (close(fd) != 0 && errno != EINTR) return ErrorFromErrno(errno, IoContext::Write);
    return error::None;
}

int OpenRegular(const std::string& host, int flags, int other, int& fdOut, mode_t mode) {
    fdOut = -1;
    struct stat st;
    // A failing stat falls through, so that the open itself creates the file or supplies the
    // errno.
    if (stat(host.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        if (!S_ISDIR(st.st_mode)) {
            NoteNotRegular(DoingOf(flags), host, other);
            return other;
        }
        NoteFailure(DoingOf(flags), host, EISDIR);
        return error::AccessDenied;
    }
    // Non-blocking, so that a FIFO put there after the stat cannot hang the open.
    int fd = SeamOpen(host.c_str(), flags | O_NONBLOCK, mode);
    if (fd < 0) return PathError(errno, host);
    // It may have changed between the look and the open.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        bool directory = S_ISDIR(st.st_mode);
        close(fd);
        return directory ? error::AccessDenied : other;
    }
    // The flag was wanted for the open only; the other status flags are kept.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    fdOut = fd;
    return error::None;
}

// Best effort: failures are dropped, and as the open bypasses SeamOpen it neither counts towards a
// planned fault nor meets one.
void SyncDirectory(const std::string& dir) {
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

int SyncFd(int fd) {
    int r;
    do r = fsync(fd);
    while (r != 0 && errno == EINTR);
    // A memory file or a file system without fsync has nothing to flush.
    if (r != 0 && errno != EINVAL && errno != EROFS) {
        const int err = errno;
        NoteFailure("write", fd, err);
        return ErrorFromErrno(err, IoContext::Write);
    }
    return error::None;
}

int ReadWhole(int fd, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    std::uint8_t block[65536];
    off_t at = 0;
    for (;;) {
        // Reads by offset, leaving the descriptor's position alone. Only a zero read ends the
        // loop: 100000 bytes may come as 65536, 34464 and then 0. After an error, bytes keeps what
        // was read so far.
        ssize_t n = pread(fd, block, sizeof block, at);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            NoteFailure("read", fd, err);
            return ErrorFromErrno(err, IoContext::Read);
        }
        if (n == 0) return error::None;
        bytes.insert(bytes.end(), block, block + n);
        at += n;
    }
}

}  // namespace platform::dos::detail
