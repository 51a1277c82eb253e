// SPDX-License-Identifier: MIT
// Whole-file replacement, the protocol the data-safety promises rest on,
// read from top to bottom in the order a replacement runs:
//   BeginReplace   a side file beside the target (.NAME.new), or, where the
//                  side file cannot be used, a file in memory;
//   WriteRecords   the new bytes, into that file only;
//   ReadyToCommit  flushed, and the target checked to still take them;
//   CommitReplace  the side file renamed over the target, or the memory
//                  copied over it in place with the old bytes held to put
//                  back;
//   AbandonReplace the side file removed, the target untouched.
// At every point before the rename the target holds its old bytes whole.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "platform/dos/dos_internal.h"

namespace platform::dos {

using namespace detail;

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
[[nodiscard]] int OpenMemoryFile() {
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
    auto& s = Access::Of(f);
    TargetsInUse().erase(s.ReplaceTarget);
    s.ReplaceTarget.clear();
    s.InPlace = false;
    s.Synced = false;
}

// Whether the side file's name still names the file this process writes:
// another program writing the same target (from another home directory)
// may have replaced it, and its half-written file must be neither renamed
// into place nor removed.
bool SideFileIsOurs(const File& f) {
    const auto& s = Access::Of(f);
    struct stat ours, named;
    return fstat(s.Fd, &ours) == 0 && lstat(s.Path.c_str(), &named) == 0 && ours.st_dev == named.st_dev &&
           ours.st_ino == named.st_ino;
}

// Writes the whole content of `from` over the target, keeping its inode
// (and so its hard links, owner and mode). The old bytes are held here and
// put back when the new ones cannot be written whole.
[[nodiscard]] int CopyInPlace(int from, const std::string& target) {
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
            // Put yesterday's bytes back; the first error is the one to report,
            // so a failure of the putting back has nothing more to tell.
            if (WriteAll(fd, old.data(), old.size(), 0) == error::None)
                (void)SeamTruncate(fd, static_cast<off_t>(old.size()));
            (void)SyncFd(fd);
        }
    }
    int closeRc = CloseFd(fd);
    return rc != error::None ? rc : closeRc;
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
    // One file however its path is spelt ("NEWS.ANS", "./NEWS.ANS", a link
    // to its directory): its directory as it really is and its name, so
    // that a second replacement of it is refused before either is written.
    if (char* real = realpath(ParentOf(target).c_str(), nullptr)) {
        const std::string name = BaseOf(target);
        if (name != "." && name != "..") target = Join(real, name);
        std::free(real);
    }
    std::string side = ReplacementPath(target);
    if (TargetsInUse().count(target)) return error::AccessDenied;

    struct stat st;
    bool targetExists = stat(target.c_str(), &st) == 0;
    // A link that leads round in a circle is there, only no file: it is
    // refused as a directory is, not replaced by a new file.
    if (!targetExists && errno == ELOOP) return error::AccessDenied;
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

    auto& s = Access::Of(f);
    s.Fd = fd;
    s.Path = inPlace ? target : side;
    s.RecordSize = recordSize;
    s.Writable = true;
    s.ReplaceTarget = target;
    s.InPlace = inPlace;
    s.Synced = false;
    TargetsInUse().insert(target);
    return error::None;
}

int ReadyToCommit(File& f) {
    if (!f.IsOpen()) return error::FileNotOpen;
    auto& s = Access::Of(f);
    if (s.ReplaceTarget.empty()) return error::InvalidHandle;
    if (s.Synced) return error::None;
    int rc = s.InPlace ? error::None : SyncFd(s.Fd);
    if (rc == error::None) {
        struct stat st;
        const std::string& target = s.ReplaceTarget;
        if (stat(target.c_str(), &st) == 0) {
            if (!S_ISREG(st.st_mode)) rc = error::AccessDenied;
        } else if (s.InPlace) {
            rc = PathError(errno, target);  // the file to be rewritten has gone
        } else if (!IsDirectory(ParentOf(target))) {
            rc = error::PathNotFound;
        }
    }
    if (rc != error::None) {
        AbandonReplace(f);
        return rc;
    }
    s.Synced = true;
    return error::None;
}

int CommitReplace(File& f) {
    if (int rc = ReadyToCommit(f)) return rc;
    auto& s = Access::Of(f);
    std::string target = s.ReplaceTarget;
    int rc = error::None;
    if (s.InPlace) {
        rc = CopyInPlace(s.Fd, target);
    } else if (!SideFileIsOurs(f)) {
        rc = error::AccessDenied;
    } else if (SeamRename(s.Path.c_str(), target.c_str()) == 0) {
        SyncDirectory(ParentOf(target));
        // The side file is the target now: closed, never removed.
        int closeRc = CloseFd(s.Fd);
        s.Fd = -1;
        s.Writable = false;
        Forget(f);
        return closeRc;
    } else if (errno == EACCES || errno == EPERM) {
        // A sticky shared folder lets the file be written but not renamed over.
        rc = CopyInPlace(s.Fd, target);
    } else {
        rc = PathError(errno, target);
    }
    // Copied in place or failed: either way the side file goes.
    AbandonReplace(f);
    return rc;
}

int CommitAsNew(File& f, std::string_view newPath, bool& nameTaken) {
    nameTaken = false;
    if (int rc = ReadyToCommit(f)) return rc;
    auto& s = Access::Of(f);
    // Only a side file can take a new name; one gathered in memory has none.
    if (s.InPlace || !SideFileIsOurs(f)) {
        AbandonReplace(f);
        return error::AccessDenied;
    }
    const std::string host = HostPath(newPath);
    struct stat st;
    // The name is looked up as every name is, letters folded; the rename
    // itself refuses a file that appears in between.
    bool taken = lstat(host.c_str(), &st) == 0;
    if (!taken && SeamRename(s.Path.c_str(), host.c_str(), RENAME_NOREPLACE) != 0 &&
        !((errno == EINVAL || errno == ENOSYS) && rename(s.Path.c_str(), host.c_str()) == 0)) {
        if (errno != EEXIST) {
            int rc = PathError(errno, host);
            AbandonReplace(f);
            return rc;
        }
        taken = true;
    }
    if (taken) {
        nameTaken = true;
        return error::AccessDenied;
    }
    SyncDirectory(ParentOf(host));
    int closeRc = CloseFd(s.Fd);
    s.Fd = -1;
    s.Writable = false;
    Forget(f);
    return closeRc;
}

void AbandonReplace(File& f) {
    auto& s = Access::Of(f);
    if (s.ReplaceTarget.empty()) return;
    if (f.IsOpen()) {
        if (!s.InPlace && SideFileIsOurs(f)) unlink(s.Path.c_str());
        close(s.Fd);
        s.Fd = -1;
        s.Writable = false;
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

}  // namespace platform::dos
