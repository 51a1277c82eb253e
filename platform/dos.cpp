#include "platform/dos.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <set>

#include "platform/faults.h"

namespace platform::dos {

// ---- the fault seam ----

namespace faults {
namespace {
struct SeamState {
    bool Armed = false;
    Fault Planned{};
    long Counts[4] = {};
};
SeamState& Seam() {
    static SeamState state;
    return state;
}
}  // namespace

void Arm(const Fault& fault) {
    ResetCounts();
    Seam().Planned = fault;
    Seam().Armed = true;
}
void Arm(Call on, long nth, int errnoValue, Outcome what, const std::string& name) {
    Fault fault;
    fault.On = on;
    fault.Nth = nth;
    fault.Errno = errnoValue;
    fault.What = what;
    fault.Name = name;
    Arm(fault);
}
void Disarm() { Seam().Armed = false; }
void ResetCounts() {
    for (long& c : Seam().Counts) c = 0;
}
long Count(Call call) { return Seam().Counts[static_cast<int>(call)]; }
}  // namespace faults

namespace {

// What the seam makes of the next call of a kind: nothing (null), or the
// armed fault. A kill before the call ends the process here.
bool SameIgnoringCase(std::string_view a, std::string_view b);
std::string BaseOf(std::string path);

const faults::Fault* NextCall(faults::Call call, const char* path = nullptr) {
    auto& seam = faults::Seam();
    if (seam.Armed && !seam.Planned.Name.empty() &&
        (path == nullptr || !SameIgnoringCase(BaseOf(path), seam.Planned.Name)))
        return nullptr;
    long n = ++seam.Counts[static_cast<int>(call)];
    if (!seam.Armed || seam.Planned.On != call || seam.Planned.Nth != n) return nullptr;
    if (seam.Planned.What == faults::Outcome::Kill ||
        (seam.Planned.What == faults::Outcome::TornKill && call != faults::Call::Write))
        _exit(faults::KilledExitCode);
    return &seam.Planned;
}

int SeamOpen(const char* path, int flags, mode_t mode = 0) {
    if (const faults::Fault* f = NextCall(faults::Call::Open, path)) {
        errno = f->Errno;
        return -1;
    }
    return open(path, flags | O_CLOEXEC | O_NOCTTY, mode);
}

int SeamRename(const char* from, const char* to, unsigned flags = 0) {
    if (const faults::Fault* f = NextCall(faults::Call::Rename, to)) {
        errno = f->Errno;
        return -1;
    }
    if (flags != 0) return renameat2(AT_FDCWD, from, AT_FDCWD, to, flags);
    return rename(from, to);
}

int SeamTruncate(int fd, off_t length) {
    if (const faults::Fault* f = NextCall(faults::Call::Truncate)) {
        errno = f->Errno;
        return -1;
    }
    int r;
    do r = ftruncate(fd, length);
    while (r != 0 && errno == EINTR);
    return r;
}

// ---- errno to DOS ----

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

// ---- host paths ----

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

// DOS tells a missing file (2) from a missing directory (3).
int PathError(int err, const std::string& hostPath, IoContext context = IoContext::General) {
    if (err == ENOENT && !IsDirectory(ParentOf(hostPath))) return error::PathNotFound;
    return ErrorFromErrno(err, context);
}

// ---- raw I/O ----

// Writes everything at the current position, or at offset when it is not
// negative.
int WriteAll(int fd, const void* data, std::size_t size, off_t offset = -1) {
    auto p = static_cast<const std::uint8_t*>(data);
    if (const faults::Fault* f = NextCall(faults::Call::Write)) {
        if (f->What == faults::Outcome::Short || f->What == faults::Outcome::TornKill) {
            std::size_t half = size / 2;
            if (half > 0) {
                ssize_t n = offset < 0 ? write(fd, p, half) : pwrite(fd, p, half, offset);
                (void)n;
            }
            if (f->What == faults::Outcome::TornKill) _exit(faults::KilledExitCode);
        }
        return ErrorFromErrno(f->Errno, IoContext::Write);
    }
    while (size > 0) {
        ssize_t n = offset < 0 ? write(fd, p, size) : pwrite(fd, p, size, offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            return ErrorFromErrno(errno, IoContext::Write);
        }
        if (n == 0) return error::DiskWriteError;
        p += n;
        size -= static_cast<std::size_t>(n);
        if (offset >= 0) offset += n;
    }
    return error::None;
}

int ReadAll(int fd, void* data, std::size_t size, std::size_t& got) {
    auto p = static_cast<std::uint8_t*>(data);
    got = 0;
    while (got < size) {
        ssize_t n = read(fd, p + got, size - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            return ErrorFromErrno(errno, IoContext::Read);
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

// Opens a host file that must be a regular one, never blocking on or
// reaching anything else: a directory is refused (5), a device, FIFO or
// socket gives `other` (2 "not there" for a reader, 5 for a writer).
int OpenRegular(const std::string& host, int flags, int other, int& fdOut, mode_t mode = 0666) {
    fdOut = -1;
    struct stat st;
    if (stat(host.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return S_ISDIR(st.st_mode) ? error::AccessDenied : other;
    int fd = SeamOpen(host.c_str(), flags | O_NONBLOCK, mode);
    if (fd < 0) return PathError(errno, host);
    // It may have changed between the look and the open.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        bool directory = S_ISDIR(st.st_mode);
        close(fd);
        return directory ? error::AccessDenied : other;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    fdOut = fd;
    return error::None;
}

int OpenExisting(File& f, const std::string& host) {
    int fd = -1;
    bool writable = true;
    int rc = OpenRegular(host, O_RDWR, error::FileNotFound, fd);
    if (rc == error::AccessDenied || rc == error::WriteProtected) {
        if (OpenRegular(host, O_RDONLY, error::FileNotFound, fd) == error::None) {
            rc = error::None;
            writable = false;
        }
    }
    if (rc) return rc;
    f.Fd = fd;
    f.Path = host;
    f.Writable = writable;
    return error::None;
}

// ---- replacement ----

// Follows symbolic links to the name they end at, which need not exist (a
// dangling link is followed as well, so that it is not turned into a file).
// A loop of links ends the search at the name reached.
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
    if (r != 0 && errno != EINVAL && errno != EROFS) return ErrorFromErrno(errno, IoContext::Write);
    return error::None;
}

int ReadWhole(int fd, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    std::uint8_t block[65536];
    off_t at = 0;
    for (;;) {
        ssize_t n = pread(fd, block, sizeof block, at);
        if (n < 0) {
            if (errno == EINTR) continue;
            return ErrorFromErrno(errno, IoContext::Read);
        }
        if (n == 0) return error::None;
        bytes.insert(bytes.end(), block, block + n);
        at += n;
    }
}

// Writes the whole content of `from` over the target, keeping its inode
// (and so its hard links, owner and mode). The old bytes are held here and
// put back when the new ones cannot be written whole.
int CopyInPlace(int from, const std::string& target) {
    std::vector<std::uint8_t> fresh;
    if (int rc = ReadWhole(from, fresh)) return rc;
    int fd = -1;
    if (int rc = OpenRegular(target, O_RDWR, error::AccessDenied, fd)) return rc;
    std::vector<std::uint8_t> old;
    int rc = ReadWhole(fd, old);
    if (rc == error::None) {
        rc = WriteAll(fd, fresh.data(), fresh.size(), 0);
        if (rc == error::None && SeamTruncate(fd, static_cast<off_t>(fresh.size())) != 0)
            rc = ErrorFromErrno(errno, IoContext::Write);
        if (rc == error::None) rc = SyncFd(fd);
        if (rc != error::None) {
            // Put yesterday's bytes back; the first error is the one to report.
            if (WriteAll(fd, old.data(), old.size(), 0) == error::None)
                SeamTruncate(fd, static_cast<off_t>(old.size()));
            SyncFd(fd);
        }
    }
    int closeRc = CloseFd(fd);
    return rc != error::None ? rc : closeRc;
}

// ---- text ----

constexpr std::size_t kTextBlock = 4096;

// The next byte of a text being read, refilling the buffer; false at the
// end of the file or on a read error (kept in PendingError).
bool PeekText(TextFile& t, std::uint8_t& c) {
    if (t.BufferPos >= t.Buffer.size()) {
        if (t.PendingError) return false;
        t.Buffer.resize(kTextBlock);
        std::size_t got = 0;
        ssize_t n;
        do n = read(t.Fd, t.Buffer.data(), kTextBlock);
        while (n < 0 && errno == EINTR);
        if (n < 0)
            t.PendingError = ErrorFromErrno(errno, IoContext::Read);
        else
            got = static_cast<std::size_t>(n);
        t.Buffer.resize(got);
        t.BufferPos = 0;
        if (got == 0) return false;
    }
    c = t.Buffer[t.BufferPos];
    return true;
}

int FlushText(TextFile& t) {
    if (t.Buffer.empty()) return error::None;
    int rc = WriteAll(t.Fd, t.Buffer.data(), t.Buffer.size());
    t.Buffer.clear();
    return rc;
}

void ResetText(TextFile& t) {
    t.Fd = -1;
    t.ForWriting = false;
    t.Buffer.clear();
    t.BufferPos = 0;
    t.AtEnd = false;
    t.PendingError = 0;
}

int StartText(TextFile& t, const std::string& host, int flags, bool forWriting) {
    if (t.IsOpen()) CloseText(t);
    ResetText(t);
    int fd = -1;
    if (int rc = OpenRegular(host, flags, forWriting ? error::AccessDenied : error::FileNotFound, fd))
        return rc;
    t.Fd = fd;
    t.Path = host;
    t.ForWriting = forWriting;
    return error::None;
}

// ---- find ----

// DOS wildcard match of one name, letters folded: "*" any run, "?" one
// character.
bool GlobMatch(std::string_view pattern, std::string_view name) {
    std::size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || Fold(pattern[p]) == Fold(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

bool WildcardMatch(std::string_view pattern, std::string_view name) {
    if (GlobMatch(pattern, name)) return true;
    // "NAME.*" stands for NAME with any extension, none included.
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
        name.find('.') == std::string_view::npos)
        return GlobMatch(pattern.substr(0, pattern.size() - 2), name);
    return false;
}

bool IsDotEntry(std::string_view name) { return name == "." || name == ".."; }

std::uint8_t EntryAttributes(const std::string& full, std::string_view name, const struct stat& st) {
    std::uint8_t a = 0;
    if (S_ISDIR(st.st_mode))
        a |= attr::Directory;
    else if (S_ISREG(st.st_mode))
        a |= attr::Archive;
    else
        a |= attr::System;  // devices, pipes, sockets: nothing to open as a file
    if (!name.empty() && name[0] == '.' && !IsDotEntry(name)) a |= attr::Hidden;
    if ((st.st_mode & 0222) == 0 || faccessat(AT_FDCWD, full.c_str(), W_OK, AT_EACCESS) != 0)
        a |= attr::ReadOnly;
    return a;
}

bool Wanted(std::uint8_t entryAttr, std::uint8_t wanted) {
    constexpr std::uint8_t special = attr::Hidden | attr::System | attr::Directory;
    return (entryAttr & special & ~wanted) == 0;
}

}  // namespace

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

std::string HostPath(std::string_view dosPath) {
    std::string p(dosPath);
    std::replace(p.begin(), p.end(), '\\', '/');
    // There is one drive. "C:\X" is /X; "C:X" is X in its current directory.
    if (IsDrivePrefix(p)) p.erase(0, 2);
    bool trailingSlash = p.size() > 1 && p.back() == '/';

    // Built as one character, not from a literal: GCC 12 warns falsely
    // (-Wrestrict) on assigning a one-byte literal to a string here.
    std::string result;
    if (!p.empty() && p[0] == '/') {
        result.assign(1, '/');
    } else {
        result = CurrentDirectory();
        if (result.empty()) result.assign(1, '.');
    }

    bool searching = true;
    std::size_t pos = 0;
    while (pos < p.size()) {
        std::size_t end = p.find('/', pos);
        if (end == std::string::npos) end = p.size();
        std::string_view component(p.data() + pos, end - pos);
        pos = end + 1;
        if (component.empty()) continue;
        std::string next = Join(result, component);
        if (searching && !IsDotEntry(component)) {
            struct stat st;
            if (lstat(next.c_str(), &st) != 0) {
                std::string found = FindIgnoringCase(result, component);
                if (found.empty())
                    searching = false;  // nothing below a missing name exists
                else
                    next = Join(result, found);
            }
        }
        result = std::move(next);
    }
    if (trailingSlash && result.back() != '/') result += '/';
    return result;
}

std::string RealPath(std::string_view dosPath) {
    std::string host = HostPath(dosPath);
    char* real = realpath(host.c_str(), nullptr);
    if (!real) return {};
    std::string r = real;
    std::free(real);
    return r;
}

// ---- record files ----

File::File(File&& other) noexcept
    : Fd(other.Fd),
      RecordSize(other.RecordSize),
      Path(std::move(other.Path)),
      Writable(other.Writable),
      ReplaceTarget(std::move(other.ReplaceTarget)),
      InPlace(other.InPlace),
      Synced(other.Synced) {
    other.Fd = -1;
    other.Writable = false;
    other.ReplaceTarget.clear();
    other.InPlace = false;
    other.Synced = false;
}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        AbandonReplace(*this);
        if (IsOpen()) Close(*this);
        Fd = other.Fd;
        RecordSize = other.RecordSize;
        Path = std::move(other.Path);
        Writable = other.Writable;
        ReplaceTarget = std::move(other.ReplaceTarget);
        InPlace = other.InPlace;
        Synced = other.Synced;
        other.Fd = -1;
        other.Writable = false;
        other.ReplaceTarget.clear();
        other.InPlace = false;
        other.Synced = false;
    }
    return *this;
}

File::~File() {
    // A replacement nobody committed is thrown away; the target stays.
    AbandonReplace(*this);
    if (IsOpen()) Close(*this);
}

namespace {
// Readies f for another open: a replacement in progress is abandoned.
void Recycle(File& f) {
    AbandonReplace(f);
    if (f.IsOpen()) Close(f);
    f.InPlace = false;
    f.Synced = false;
}
}  // namespace

int Reset(File& f, std::string_view path, std::size_t recordSize) {
    Recycle(f);
    if (recordSize == 0) return error::InvalidFileAccess;
    f.RecordSize = recordSize;
    return OpenExisting(f, HostPath(path));
}

int Rewrite(File& f, std::string_view path, std::size_t recordSize) {
    Recycle(f);
    if (recordSize == 0) return error::InvalidFileAccess;
    f.RecordSize = recordSize;
    std::string host = HostPath(path);
    int fd = -1;
    if (int rc = OpenRegular(host, O_RDWR | O_CREAT | O_TRUNC, error::AccessDenied, fd)) return rc;
    f.Fd = fd;
    f.Path = host;
    f.Writable = true;
    return error::None;
}

int OpenOrCreate(File& f, std::string_view path, std::size_t recordSize) {
    int rc = Reset(f, path, recordSize);
    if (rc == error::FileNotFound || rc == error::PathNotFound) return Rewrite(f, path, recordSize);
    return rc;
}

int Close(File& f) {
    if (!f.IsOpen()) return error::FileNotOpen;
    int rc = CloseFd(f.Fd);
    f.Fd = -1;
    f.Writable = false;
    return rc;
}

int RecordCount(const File& f, long& count) {
    count = 0;
    if (!f.IsOpen()) return error::FileNotOpen;
    struct stat st;
    if (fstat(f.Fd, &st) != 0) return ErrorFromErrno(errno);
    count = static_cast<long>(st.st_size / static_cast<off_t>(f.RecordSize));
    return error::None;
}

int RecordPosition(const File& f, long& position) {
    position = 0;
    if (!f.IsOpen()) return error::FileNotOpen;
    off_t at = lseek(f.Fd, 0, SEEK_CUR);
    if (at < 0) return ErrorFromErrno(errno);
    position = static_cast<long>(at / static_cast<off_t>(f.RecordSize));
    return error::None;
}

int Seek(File& f, long record) {
    if (!f.IsOpen()) return error::FileNotOpen;
    if (record < 0 || static_cast<unsigned long>(record) >
                          static_cast<unsigned long>(std::numeric_limits<off_t>::max()) / f.RecordSize)
        return error::SeekError;
    if (lseek(f.Fd, static_cast<off_t>(record) * static_cast<off_t>(f.RecordSize), SEEK_SET) < 0)
        return ErrorFromErrno(errno);
    return error::None;
}

int ReadRecords(File& f, void* buffer, std::size_t count) {
    if (!f.IsOpen()) return error::FileNotOpen;
    std::size_t want = count * f.RecordSize;
    std::size_t got = 0;
    if (int rc = ReadAll(f.Fd, buffer, want, got)) return rc;
    return got == want ? error::None : error::DiskReadError;
}

int WriteRecords(File& f, const void* buffer, std::size_t count) {
    if (!f.IsOpen()) return error::FileNotOpen;
    if (!f.Writable) return error::AccessDenied;
    return WriteAll(f.Fd, buffer, count * f.RecordSize);
}

int Truncate(File& f) {
    if (!f.IsOpen()) return error::FileNotOpen;
    if (!f.Writable) return error::AccessDenied;
    off_t at = lseek(f.Fd, 0, SEEK_CUR);
    if (at < 0) return ErrorFromErrno(errno);
    return SeamTruncate(f.Fd, at) == 0 ? error::None : ErrorFromErrno(errno, IoContext::Write);
}

int ReadBytes(File& f, void* buffer, std::size_t count, std::size_t& bytesRead) {
    bytesRead = 0;
    if (!f.IsOpen()) return error::FileNotOpen;
    return ReadAll(f.Fd, buffer, count, bytesRead);
}

// ---- whole-file replacement ----

std::string ReplacementPath(const std::string& hostTarget) {
    std::string base = BaseOf(hostTarget);
    std::string side = "." + base + ".new";
    if (hostTarget.find('/') == std::string::npos) return side;
    return Join(ParentOf(hostTarget), side);
}

std::string ReplacementTarget(std::string_view targetPath) { return FollowLinks(HostPath(targetPath)); }

namespace {
// Targets this process is replacing. A second replacement of the same target
// would share the side file with the first and lose one of them, so it is
// refused, as DOS refuses a file another handle holds.
std::set<std::string>& TargetsInUse() {
    static std::set<std::string> inUse;
    return inUse;
}

// The new file in memory: nothing on disk to leave behind.
int OpenMemoryFile() {
    int fd = memfd_create("vestran-replacement", MFD_CLOEXEC);
    if (fd < 0) return -1;
    return fd;
}

void KeepOwnerAndMode(int fd, const struct stat& old) {
    if (fchown(fd, old.st_uid, old.st_gid) != 0 && fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
        // Neither owner nor group may be given away: the file stays ours.
    }
    fchmod(fd, old.st_mode & 07777);
}

void Forget(File& f) {
    TargetsInUse().erase(f.ReplaceTarget);
    f.ReplaceTarget.clear();
    f.InPlace = false;
    f.Synced = false;
}
}  // namespace

int BeginReplace(File& f, std::string_view targetPath, std::size_t recordSize) {
    Recycle(f);
    if (recordSize == 0) return error::InvalidFileAccess;
    std::string host = HostPath(targetPath);
    // "NEWS.ANS\" names a directory that is not there, not a file.
    if (host.size() > 1 && host.back() == '/')
        return IsDirectory(host) ? error::AccessDenied : error::PathNotFound;
    std::string target = FollowLinks(host);
    std::string side = ReplacementPath(target);
    if (TargetsInUse().count(target)) return error::AccessDenied;

    struct stat st;
    bool targetExists = stat(target.c_str(), &st) == 0;
    if (!targetExists && !IsDirectory(ParentOf(target))) return error::PathNotFound;
    if (targetExists && !S_ISREG(st.st_mode)) return error::AccessDenied;
    // Renaming over a file needs only the directory's permission; a file
    // its owner made read-only stays as protected as a rewrite would leave it.
    if (targetExists && access(target.c_str(), W_OK) != 0) return ErrorFromErrno(errno);

    // Other hard links must go on naming the news, so such a file is
    // rewritten in place rather than replaced.
    bool inPlace = targetExists && st.st_nlink > 1;
    int fd = -1;
    if (!inPlace) {
        // A side file left by a killed run is replaced; it is removed first
        // so that whatever sits under that name (a link, someone else's
        // file) is never written through.
        unlink(side.c_str());
        fd = SeamOpen(side.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW,
                      targetExists ? (st.st_mode & 0777) : 0666);
        if (fd < 0) {
            // A shared folder may let this user write the file but not add
            // one beside it.
            if (!(targetExists && (errno == EACCES || errno == EPERM))) return PathError(errno, side);
            inPlace = true;
        } else if (targetExists) {
            // Owner and group where this user may set them, then the mode
            // (a change of owner clears set-id bits), which the umask must
            // not have narrowed.
            KeepOwnerAndMode(fd, st);
        }
    }
    if (inPlace) {
        fd = OpenMemoryFile();
        if (fd < 0) return ErrorFromErrno(errno);
    }

    f.Fd = fd;
    f.Path = inPlace ? target : side;
    f.RecordSize = recordSize;
    f.Writable = true;
    f.ReplaceTarget = target;
    f.InPlace = inPlace;
    f.Synced = false;
    TargetsInUse().insert(target);
    return error::None;
}

int ReadyToCommit(File& f) {
    if (!f.IsOpen()) return error::FileNotOpen;
    if (f.ReplaceTarget.empty()) return error::InvalidHandle;
    if (f.Synced) return error::None;
    int rc = f.InPlace ? error::None : SyncFd(f.Fd);
    if (rc == error::None) {
        struct stat st;
        const std::string& target = f.ReplaceTarget;
        if (stat(target.c_str(), &st) == 0) {
            if (!S_ISREG(st.st_mode)) rc = error::AccessDenied;
        } else if (f.InPlace) {
            rc = PathError(errno, target);  // the file to be rewritten has gone
        } else if (!IsDirectory(ParentOf(target))) {
            rc = error::PathNotFound;
        }
    }
    if (rc != error::None) {
        AbandonReplace(f);
        return rc;
    }
    f.Synced = true;
    return error::None;
}

namespace {
// Whether the side file's name still names the file this process writes:
// another program writing the same target (from another home directory)
// may have replaced it, and its half-written file must be neither renamed
// into place nor removed.
bool SideFileIsOurs(const File& f) {
    struct stat ours, named;
    return fstat(f.Fd, &ours) == 0 && lstat(f.Path.c_str(), &named) == 0 && ours.st_dev == named.st_dev &&
           ours.st_ino == named.st_ino;
}
}  // namespace

int CommitReplace(File& f) {
    if (int rc = ReadyToCommit(f)) return rc;
    std::string target = f.ReplaceTarget;
    int rc = error::None;
    if (f.InPlace) {
        rc = CopyInPlace(f.Fd, target);
    } else if (!SideFileIsOurs(f)) {
        rc = error::AccessDenied;
    } else if (SeamRename(f.Path.c_str(), target.c_str()) == 0) {
        SyncDirectory(ParentOf(target));
        // The side file is the target now: closed, never removed.
        int closeRc = CloseFd(f.Fd);
        f.Fd = -1;
        f.Writable = false;
        Forget(f);
        return closeRc;
    } else if (errno == EACCES || errno == EPERM) {
        // A sticky shared folder lets the file be written but not renamed over.
        rc = CopyInPlace(f.Fd, target);
    } else {
        rc = PathError(errno, target);
    }
    // Copied in place or failed: either way the side file goes.
    AbandonReplace(f);
    return rc;
}

void AbandonReplace(File& f) {
    if (f.ReplaceTarget.empty()) return;
    if (f.IsOpen()) {
        if (!f.InPlace && SideFileIsOurs(f)) unlink(f.Path.c_str());
        close(f.Fd);
        f.Fd = -1;
        f.Writable = false;
    }
    Forget(f);
}

void RemoveLeftoverReplacement(std::string_view targetPath) {
    std::string side = ReplacementPath(ReplacementTarget(targetPath));
    struct stat st;
    // Only a plain file or link is ours to remove.
    if (lstat(side.c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))) unlink(side.c_str());
}

int ReplaceWholeFile(std::string_view targetPath, const void* data, std::size_t size) {
    File f;
    if (int rc = BeginReplace(f, targetPath, 1)) return rc;
    if (size > 0) {
        if (int rc = WriteRecords(f, data, size)) return rc;  // f abandons itself
    }
    return CommitReplace(f);
}

FileIdentity IdentityOf(std::string_view path) {
    FileIdentity id;
    id.Host = ReplacementTarget(path);
    struct stat st;
    if (stat(id.Host.c_str(), &st) == 0) {
        id.Exists = true;
        id.Device = st.st_dev;
        id.Inode = st.st_ino;
    }
    return id;
}

bool SameFile(const FileIdentity& a, const FileIdentity& b) {
    if (a.Exists) return b.Exists && a.Device == b.Device && a.Inode == b.Inode;
    return SameIgnoringCase(a.Host, b.Host);
}

bool SameFile(std::string_view a, std::string_view b) { return SameFile(IdentityOf(a), IdentityOf(b)); }

// ---- text files ----

TextFile::TextFile(TextFile&& other) noexcept
    : Fd(other.Fd),
      Path(std::move(other.Path)),
      ForWriting(other.ForWriting),
      Buffer(std::move(other.Buffer)),
      BufferPos(other.BufferPos),
      AtEnd(other.AtEnd),
      PendingError(other.PendingError) {
    other.Fd = -1;
    ResetText(other);
}

TextFile& TextFile::operator=(TextFile&& other) noexcept {
    if (this != &other) {
        if (IsOpen()) close(Fd);
        Fd = other.Fd;
        Path = std::move(other.Path);
        ForWriting = other.ForWriting;
        Buffer = std::move(other.Buffer);
        BufferPos = other.BufferPos;
        AtEnd = other.AtEnd;
        PendingError = other.PendingError;
        ResetText(other);
    }
    return *this;
}

TextFile::~TextFile() {
    if (IsOpen()) close(Fd);
}

int OpenText(TextFile& t, std::string_view path) { return StartText(t, HostPath(path), O_RDONLY, false); }

int CreateText(TextFile& t, std::string_view path) {
    return StartText(t, HostPath(path), O_WRONLY | O_CREAT | O_TRUNC, true);
}

int AppendText(TextFile& t, std::string_view path) {
    std::string host = HostPath(path);
    int rc = StartText(t, host, O_RDWR, true);
    bool canRead = true;
    if (rc == error::AccessDenied || rc == error::WriteProtected) {
        rc = StartText(t, host, O_WRONLY, true);
        canRead = false;
    }
    if (rc) return rc;

    struct stat st;
    if (fstat(t.Fd, &st) != 0) {
        rc = ErrorFromErrno(errno);
        CloseText(t);
        return rc;
    }
    off_t end = st.st_size;
    // An editor of the day ended its text with 1Ah; new lines go before it,
    // or a reader would never see them.
    if (canRead && end > 0) {
        std::uint8_t tail[128];
        off_t from = end > static_cast<off_t>(sizeof tail) ? end - static_cast<off_t>(sizeof tail) : 0;
        ssize_t n;
        do n = pread(t.Fd, tail, static_cast<std::size_t>(end - from), from);
        while (n < 0 && errno == EINTR);
        if (n > 0) {
            auto* z = static_cast<std::uint8_t*>(std::memchr(tail, 0x1A, static_cast<std::size_t>(n)));
            if (z && SeamTruncate(t.Fd, from + (z - tail)) == 0) end = from + (z - tail);
        }
    }
    if (lseek(t.Fd, end, SEEK_SET) < 0) {
        rc = ErrorFromErrno(errno);
        CloseText(t);
        return rc;
    }
    return error::None;
}

int ReadLine(TextFile& t, std::string& line, std::size_t maxLength) {
    line.clear();
    if (!t.IsOpen()) return error::FileNotOpen;
    if (t.ForWriting) return error::NotOpenForInput;
    std::uint8_t c = 0;
    for (;;) {
        if (t.AtEnd) return error::None;
        if (!PeekText(t, c)) {
            if (t.PendingError) return t.PendingError;
            t.AtEnd = true;
            return error::None;
        }
        if (c == 0x1A) {
            t.AtEnd = true;
            return error::None;
        }
        ++t.BufferPos;
        if (c == '\n') return error::None;
        if (c == '\r') {
            if (PeekText(t, c) && c == '\n') ++t.BufferPos;
            return error::None;
        }
        if (line.size() < maxLength) line.push_back(static_cast<char>(c));
    }
}

bool Eof(TextFile& t) {
    if (!t.IsOpen() || t.AtEnd) return true;
    if (t.ForWriting) return true;
    std::uint8_t c = 0;
    if (!PeekText(t, c)) {
        if (!t.PendingError) t.AtEnd = true;
        return true;
    }
    if (c == 0x1A) {
        t.AtEnd = true;
        return true;
    }
    return false;
}

int WriteText(TextFile& t, std::string_view bytes) {
    if (!t.IsOpen()) return error::FileNotOpen;
    if (!t.ForWriting) return error::NotOpenForOutput;
    t.Buffer.insert(t.Buffer.end(), bytes.begin(), bytes.end());
    if (t.Buffer.size() >= kTextBlock) return FlushText(t);
    return error::None;
}

int WriteLine(TextFile& t, std::string_view bytes) {
    if (int rc = WriteText(t, bytes)) return rc;
    return WriteText(t, "\r\n");
}

int CloseText(TextFile& t) {
    if (!t.IsOpen()) return error::FileNotOpen;
    int rc = t.ForWriting ? FlushText(t) : error::None;
    int closeRc = CloseFd(t.Fd);
    if (rc == error::None) rc = closeRc;
    ResetText(t);
    return rc;
}

// ---- files handed to another program ----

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

int CreatePrivateText(TextFile& t, std::string_view path) {
    if (t.IsOpen()) CloseText(t);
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

int OpenPrivateText(TextFile& t, std::string_view path) {
    if (t.IsOpen()) CloseText(t);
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

// ---- directory operations ----

int Rename(std::string_view oldPath, std::string_view newPath) {
    std::string from = HostPath(oldPath);
    struct stat st;
    if (lstat(from.c_str(), &st) != 0) return PathError(errno, from);
    std::string to = HostPath(newPath);
    if (lstat(to.c_str(), &st) == 0) return error::AccessDenied;
    // rename() would silently replace a file that appears in between.
    if (SeamRename(from.c_str(), to.c_str(), RENAME_NOREPLACE) == 0) return error::None;
    if (errno == EINVAL || errno == ENOSYS) {
        if (rename(from.c_str(), to.c_str()) == 0) return error::None;
    }
    return PathError(errno, to);
}

int Erase(std::string_view path) {
    std::string host = HostPath(path);
    // A device, FIFO or socket is no file to erase.
    struct stat st;
    if (lstat(host.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
        return error::AccessDenied;
    if (unlink(host.c_str()) == 0) return error::None;
    return PathError(errno, host);
}

int FindFirst(std::string_view pattern, std::uint8_t attributes, SearchRec& rec) {
    std::string p(pattern);
    std::replace(p.begin(), p.end(), '\\', '/');
    std::string dirPart, namePart;
    auto slash = p.rfind('/');
    if (slash != std::string::npos) {
        dirPart = p.substr(0, slash + 1);
        namePart = p.substr(slash + 1);
    } else if (IsDrivePrefix(p)) {
        dirPart = p.substr(0, 2);
        namePart = p.substr(2);
    } else {
        namePart = p;
    }

    rec.Name.clear();
    rec.Size = 0;
    rec.Attr = 0;
    rec.Pending.clear();
    rec.Wanted = attributes;
    rec.Directory = HostPath(dirPart);
    if (!IsDirectory(rec.Directory)) return error::PathNotFound;
    // No volume labels on this machine.
    if (namePart.empty() || attributes == attr::VolumeId) return error::FileNotFound;

    DIR* d = opendir(rec.Directory.c_str());
    if (!d) return errno == ENOENT ? error::PathNotFound : ErrorFromErrno(errno);
    std::vector<std::string> found;
    while (dirent* e = readdir(d)) {
        std::string_view name = e->d_name;
        if (!WildcardMatch(namePart, name)) continue;
        std::string full = Join(rec.Directory, name);
        struct stat st;
        if (stat(full.c_str(), &st) != 0) continue;  // a dangling link names nothing
        if (Wanted(EntryAttributes(full, name, st), attributes)) found.emplace_back(name);
    }
    closedir(d);

    // Name order with letters folded, "." and ".." first as DOS lists
    // them; kept backwards so that FindNext takes from the end.
    std::sort(found.begin(), found.end(), [](const std::string& a, const std::string& b) {
        bool da = IsDotEntry(a), db = IsDotEntry(b);
        if (da != db) return da;
        auto folded = [](char x, char y) { return Fold(x) < Fold(y); };
        if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), folded)) return true;
        if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), folded)) return false;
        return a < b;
    });
    rec.Pending.assign(found.rbegin(), found.rend());
    int rc = FindNext(rec);
    return rc == error::NoMoreFiles ? error::FileNotFound : rc;
}

int FindNext(SearchRec& rec) {
    while (!rec.Pending.empty()) {
        std::string name = std::move(rec.Pending.back());
        rec.Pending.pop_back();
        std::string full = Join(rec.Directory, name);
        struct stat st;
        if (stat(full.c_str(), &st) != 0) continue;  // gone since the search began
        rec.Attr = EntryAttributes(full, name, st);
        rec.Size = S_ISDIR(st.st_mode)                           ? 0
                   : st.st_size > static_cast<off_t>(UINT32_MAX) ? UINT32_MAX
                                                                 : static_cast<std::uint32_t>(st.st_size);
        rec.Name = std::move(name);
        return error::None;
    }
    return error::NoMoreFiles;
}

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

}  // namespace platform::dos
