// SPDX-License-Identifier: MIT
// Files handed to another program to edit, in a directory that may be
// shared with other users: made fresh, never reached through a link, and
// only ever this user's.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/dos/dos_internal.h"

namespace platform::dos {

using namespace detail;

namespace {

std::string PrivateHostPath(std::string_view path) {
    std::string p(path);
    std::replace(p.begin(), p.end(), '\\', '/');
    auto slash = p.rfind('/');
    if (slash == std::string::npos) {
        std::string directory = HostPath(IsDrivePrefix(p) ? p.substr(0, 2) : std::string());
        std::string name = IsDrivePrefix(p) ? p.substr(2) : p;
        return directory + (directory.back() == '/' ? "" : "/") + name;
    }
    std::string directory = HostPath(p.substr(0, slash + 1));
    return directory + (directory.back() == '/' ? "" : "/") + p.substr(slash + 1);
}

}  // namespace

int CreatePrivateText(TextFile& file, std::string_view path) {
    // A file variable opened again is closed first, as the run time does;
    // what that close says belongs to the earlier use, which is over.
    if (file.IsOpen()) (void)CloseText(file);
    auto& t = Access::Of(file);
    ResetText(t);
    std::string host = PrivateHostPath(path);
    struct stat st;
    if (lstat(host.c_str(), &st) == 0) {
        // A leftover of a run that was killed is ours to replace; nothing
        // of anybody else's is touched.
        if (st.st_uid != geteuid() || !(S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)))
            return error::AccessDenied;
        if (unlink(host.c_str()) != 0) return PathError(errno, host);
    } else if (errno != ENOENT) {
        return PathError(errno, host);
    }
    // O_EXCL: a file or link that appears in between is never written.
    int fd = SeamOpen(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return errno == EEXIST ? error::AccessDenied : PathError(errno, host);
    t.Fd = fd;
    t.Path = host;
    t.ForWriting = true;
    return error::None;
}

int OpenPrivateText(TextFile& file, std::string_view path) {
    // A file variable opened again is closed first, as the run time does;
    // what that close says belongs to the earlier use, which is over.
    if (file.IsOpen()) (void)CloseText(file);
    auto& t = Access::Of(file);
    ResetText(t);
    std::string host = PrivateHostPath(path);
    int fd = SeamOpen(host.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ELOOP ? error::AccessDenied : PathError(errno, host);
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
        close(fd);
        return error::AccessDenied;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    t.Fd = fd;
    t.Path = host;
    return error::None;
}

int ErasePrivate(std::string_view path) {
    std::string host = PrivateHostPath(path);
    struct stat st;
    if (lstat(host.c_str(), &st) != 0) return PathError(errno, host);
    if (!S_ISREG(st.st_mode) || st.st_uid != geteuid()) return error::AccessDenied;
    if (unlink(host.c_str()) != 0) return PathError(errno, host);
    return error::None;
}

}  // namespace platform::dos
