// SPDX-License-Identifier: MIT
// DOS paths on the host: the errno table, the case-insensitive lookup of
// each component, links, and the current directory.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/dos/dos_internal.h"

namespace platform::dos {

namespace detail {

bool IsDrivePrefix(std::string_view p) {
    return p.size() >= 2 && p[1] == ':' && ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'));
}

char Fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Fold(a[i]) != Fold(b[i])) return false;
    return true;
}

std::string Join(const std::string& dir, std::string_view name) {
    std::string r = dir;
    if (r.empty() || r.back() != '/') r += '/';
    r += name;
    return r;
}

std::string CurrentDirectory() {
    std::vector<char> buf(PATH_MAX);
    for (;;) {
        if (getcwd(buf.data(), buf.size())) return buf.data();
        if (errno != ERANGE) return {};
        buf.resize(buf.size() * 2);
    }
}

std::string ParentOf(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string BaseOf(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsDirectory(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int PathError(int err, const std::string& hostPath, IoContext context) {
    if (err == ENOENT && !IsDirectory(ParentOf(hostPath))) return error::PathNotFound;
    return ErrorFromErrno(err, context);
}

bool IsDotEntry(std::string_view name) { return name == "." || name == ".."; }

std::string FollowLinks(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::vector<char> buf(PATH_MAX + 1);
        ssize_t n = readlink(path.c_str(), buf.data(), buf.size() - 1);
        if (n <= 0) return path;
        std::string to(buf.data(), static_cast<std::size_t>(n));
        path = to[0] == '/' ? to : Join(ParentOf(path), to);
    }
    return path;
}

}  // namespace detail

namespace {

using detail::SameIgnoringCase;

struct ErrnoEntry {
    int Errno;
    int General;
    int Read;
    int Write;
};

// Whatever the kernel says about a failing read or write, the program only
// ever reported "disk read error" or "disk write error" for it; the other
// columns follow what DOS answered for the same situation.
constexpr ErrnoEntry kErrnoTable[] = {
    {0, error::None, error::None, error::None},
    {ENOENT, error::FileNotFound, error::FileNotFound, error::FileNotFound},
    {ENOTDIR, error::PathNotFound, error::PathNotFound, error::PathNotFound},
    {ENAMETOOLONG, error::PathNotFound, error::PathNotFound, error::PathNotFound},
    {ELOOP, error::PathNotFound, error::PathNotFound, error::PathNotFound},
    {EMFILE, error::TooManyOpenFiles, error::TooManyOpenFiles, error::TooManyOpenFiles},
    {ENFILE, error::TooManyOpenFiles, error::TooManyOpenFiles, error::TooManyOpenFiles},
    {EACCES, error::AccessDenied, error::AccessDenied, error::AccessDenied},
    {EPERM, error::AccessDenied, error::AccessDenied, error::AccessDenied},
    {EISDIR, error::AccessDenied, error::AccessDenied, error::AccessDenied},
    {EEXIST, error::AccessDenied, error::AccessDenied, error::AccessDenied},
    {ENOTEMPTY, error::AccessDenied, error::AccessDenied, error::AccessDenied},
    {EBUSY, error::AccessDenied, error::AccessDenied, error::AccessDenied},
    {ETXTBSY, error::AccessDenied, error::AccessDenied, error::AccessDenied},
    {EINVAL, error::AccessDenied, error::AccessDenied, error::AccessDenied},
    {ENOEXEC, error::AccessDenied, error::AccessDenied, error::AccessDenied},
    {EBADF, error::InvalidHandle, error::InvalidHandle, error::InvalidHandle},
    {ENOMEM, error::NotEnoughMemory, error::NotEnoughMemory, error::NotEnoughMemory},
    {E2BIG, error::NotEnoughMemory, error::NotEnoughMemory, error::NotEnoughMemory},
    {EAGAIN, error::NotEnoughMemory, error::NotEnoughMemory, error::NotEnoughMemory},
    {EXDEV, error::NotSameDevice, error::NotSameDevice, error::NotSameDevice},
    {EIO, error::HardwareFailure, error::DiskReadError, error::DiskWriteError},
    {ENOSPC, error::DiskWriteError, error::DiskReadError, error::DiskWriteError},
    {EDQUOT, error::DiskWriteError, error::DiskReadError, error::DiskWriteError},
    {EFBIG, error::DiskWriteError, error::DiskReadError, error::DiskWriteError},
    {EROFS, error::WriteProtected, error::WriteProtected, error::WriteProtected},
    {ENXIO, error::DriveNotReady, error::DriveNotReady, error::DriveNotReady},
    {ENODEV, error::DriveNotReady, error::DriveNotReady, error::DriveNotReady},
    {ENOMEDIUM, error::DriveNotReady, error::DriveNotReady, error::DriveNotReady},
    {ESPIPE, error::SeekError, error::SeekError, error::SeekError},
    {EOVERFLOW, error::SeekError, error::DiskReadError, error::DiskWriteError},
};

constexpr ErrnoEntry kUnknownErrno = {-1, error::HardwareFailure, error::DiskReadError,
                                      error::DiskWriteError};

// The entry of dir whose name matches name ignoring case; when several do,
// the first in byte order, so that the choice never depends on the order
// the file system lists them in.
std::string FindIgnoringCase(const std::string& dir, std::string_view name) {
    DIR* d = opendir(dir.c_str());
    if (!d) return {};
    std::string best;
    while (dirent* e = readdir(d)) {
        std::string_view entry = e->d_name;
        if (SameIgnoringCase(entry, name) && (best.empty() || entry < best)) best = entry;
    }
    closedir(d);
    return best;
}

}  // namespace

using namespace detail;

int ErrorFromErrno(int errnoValue, IoContext context) {
    const ErrnoEntry* entry = &kUnknownErrno;
    for (const ErrnoEntry& e : kErrnoTable)
        if (e.Errno == errnoValue) {
            entry = &e;
            break;
        }
    switch (context) {
        case IoContext::Read: return entry->Read;
        case IoContext::Write: return entry->Write;
        case IoContext::General: break;
    }
    return entry->General;
}

namespace {

// The components of a path joined onto `start`. Searching, each is looked up
// as typed and, where that is not there, as any name that differs from it
// only in case; nothing is searched below a name that is not there at all.
std::string JoinComponents(std::string start, std::string_view path, bool searching) {
    std::string result = std::move(start);
    std::size_t pos = 0;
    while (pos < path.size()) {
        std::size_t end = path.find('/', pos);
        if (end == std::string::npos) end = path.size();
        std::string_view component(path.data() + pos, end - pos);
        pos = end + 1;
        if (component.empty()) continue;
        std::string next = Join(result, component);
        if (searching && !IsDotEntry(component)) {
            struct stat st;
            if (lstat(next.c_str(), &st) != 0) {
                std::string found = FindIgnoringCase(result, component);
                if (found.empty())
                    searching = false;
                else
                    next = Join(result, found);
            }
        }
        result = std::move(next);
    }
    return result;
}

}  // namespace

namespace {
// A Linux name starts with a byte no typed path holds: any use of one that
// does not come through HostPath sees an empty path, never another file.
constexpr char LinuxNameMark = '\0';
}  // namespace

std::string LinuxName(std::string_view linuxPath) { return LinuxNameMark + std::string(linuxPath); }

bool IsLinuxName(std::string_view path) { return !path.empty() && path[0] == LinuxNameMark; }

std::string HostPath(std::string_view dosPath) {
    if (IsLinuxName(dosPath)) {
        std::string p(dosPath.substr(1));
        if (!p.empty() && p[0] == '/') return p;
        std::string start = CurrentDirectory();
        if (start.empty()) start.assign(1, '.');
        return p.empty() ? start : Join(start, p);
    }
    std::string p(dosPath);
    std::replace(p.begin(), p.end(), '\\', '/');
    // There is one drive. "C:\X" is /X; "C:X" is X in its current directory.
    if (IsDrivePrefix(p)) p.erase(0, 2);
    bool trailingSlash = p.size() > 1 && p.back() == '/';

    // Built as one character, not from a literal: GCC 12 warns falsely
    // (-Wrestrict) on assigning a one-byte literal to a string here.
    std::string start;
    if (!p.empty() && p[0] == '/') {
        start.assign(1, '/');
    } else {
        start = CurrentDirectory();
        if (start.empty()) start.assign(1, '.');
    }

    // Most names are typed as they are on disk: one look at the whole path
    // finds those, and only a path that is not there as typed is searched
    // for name by name.
    std::string result = JoinComponents(start, p, false);
    struct stat st;
    if (lstat(result.c_str(), &st) != 0) result = JoinComponents(std::move(start), p, true);
    if (trailingSlash && result.back() != '/') result += '/';
    return result;
}

std::string HostPathOf(const FileFailure& failure) {
    // A failed call notes the host's name it used; only a caller's own name
    // is still to be looked for.
    if (failure.Path.empty() || !failure.Doing.empty()) return failure.Path;
    return HostPath(failure.Path);
}

std::string RealPath(std::string_view dosPath) {
    std::string host = HostPath(dosPath);
    char* real = realpath(host.c_str(), nullptr);
    if (!real) return {};
    std::string r = real;
    std::free(real);
    return r;
}

FileIdentity IdentityOf(std::string_view path) {
    FileIdentity id;
    id.Host = ReplacementTarget(path);
    id.Literal = IsLinuxName(path);
    struct stat st;
    if (stat(id.Host.c_str(), &st) == 0) {
        id.Exists = true;
        id.Device = st.st_dev;
        id.Inode = st.st_ino;
    }
    // Where it is, or would be made: what tells two spellings of a file not
    // there yet ("out/x", "out/./x", "link-to-out/x") apart or not.
    const std::string name = BaseOf(id.Host);
    if (!name.empty() && name != "." && name != ".." && stat(ParentOf(id.Host).c_str(), &st) == 0 &&
        S_ISDIR(st.st_mode)) {
        id.DirectoryExists = true;
        id.DirectoryDevice = st.st_dev;
        id.DirectoryInode = st.st_ino;
        id.Name = name;
    }
    return id;
}

bool SameFile(const FileIdentity& a, const FileIdentity& b) {
    if (a.Exists && b.Exists) return a.Device == b.Device && a.Inode == b.Inode;
    // Two Linux names are the files of the names as typed. A name that is
    // not there is the other file when it is the same name in the same
    // directory; letters folded unless both are Linux names, as a DOS name
    // finds a file that differs from it only in case (a Linux name that
    // only differs in case from one of the program's files would be found
    // by the program as that file).
    const bool exact = a.Literal && b.Literal;
    if (exact && a.Exists != b.Exists) return false;
    if (a.DirectoryExists && b.DirectoryExists)
        return a.DirectoryDevice == b.DirectoryDevice && a.DirectoryInode == b.DirectoryInode &&
               (exact ? a.Name == b.Name : SameIgnoringCase(a.Name, b.Name));
    if (a.Exists) return false;
    return exact ? a.Host == b.Host : SameIgnoringCase(a.Host, b.Host);
}

bool SameFile(std::string_view a, std::string_view b) { return SameFile(IdentityOf(a), IdentityOf(b)); }

int GetCurrentDirectory(std::string& hostPath) {
    hostPath = CurrentDirectory();
    return hostPath.empty() ? ErrorFromErrno(errno) : error::None;
}

int ChangeDirectory(std::string_view path) {
    std::string host = HostPath(path);
    if (chdir(host.c_str()) == 0) return error::None;
    // DOS has only "path not found" for a directory it cannot find.
    if (errno == ENOENT || errno == ENOTDIR) return error::PathNotFound;
    return ErrorFromErrno(errno);
}

int MakeDirectories(std::string_view path, bool& made) {
    made = false;
    std::string host = HostPath(path);
    while (host.size() > 1 && host.back() == '/') host.pop_back();
    if (IsDirectory(host)) return error::None;
    const std::string parent = ParentOf(host);
    if (parent != host && !IsDirectory(parent)) {
        bool parentMade = false;
        if (const int rc = MakeDirectories(parent, parentMade); rc != error::None) return rc;
    }
    if (mkdir(host.c_str(), 0700) == 0) {
        made = true;
        return error::None;
    }
    if (errno == EEXIST && IsDirectory(host)) return error::None;  // made by another meanwhile
    const int err = errno;
    NoteFailure("create", host, err);
    return ErrorFromErrno(err, IoContext::General);
}

}  // namespace platform::dos
