// SPDX-License-Identifier: MIT
// Directory operations: find-first/next with DOS wildcards and attributes,
// rename and erase.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "platform/dos/dos_internal.h"

namespace platform::dos {

using namespace detail;

namespace {

// DOS wildcard match of one name, letters folded: "*" any run, "?" one
// character.
bool GlobMatch(std::string_view pattern, std::string_view name) {
    // Only the latest "*" is remembered: starP is its place in the pattern, starN where its run
    // ends in the name. On a mismatch the run grows by one character and matching resumes after
    // the star. "A*B" on "AXBB": the star first takes nothing, then X, then XB, and the last B
    // ends both strings.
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
    // Trailing stars may stand for nothing; any other pattern character left over means the name
    // was too short.
    return p == pattern.size();
}

bool WildcardMatch(std::string_view pattern, std::string_view name) {
    // "NEWS.*" fails here on NEWS because the dot has no partner; the second try, with ".*" cut
    // off, matches it. Names that contain a dot get no second try.
    if (GlobMatch(pattern, name)) return true;
    // "NAME.*" stands for NAME with any extension, none included.
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
        name.find('.') == std::string_view::npos)
        return GlobMatch(pattern.substr(0, pattern.size() - 2), name);
    return false;
}

// st must come from stat, not lstat: a symbolic link then gets the attributes of what it names.
std::uint8_t EntryAttributes(const std::string& full, std::string_view name, const struct stat& st) {
    std::uint8_t a = 0;
    if (S_ISDIR(st.st_mode))
        a |= attr::Directory;
    else if (S_ISREG(st.st_mode))
        a |= attr::Archive;
    else
        a |= attr::System;  // devices, pipes, sockets: nothing to open as a file
    if (!name.empty() && name[0] == '.' && !IsDotEntry(name)) a |= attr::Hidden;
    // The mode bits are tested as well because root passes the access check even on a file without
    // write bits. AT_EACCESS asks for the effective user, the one an open would be judged by.
    if ((st.st_mode & 0222) == 0 || faccessat(AT_FDCWD, full.c_str(), W_OK, AT_EACCESS) != 0)
        a |= attr::ReadOnly;
    return a;
}

bool Wanted(std::uint8_t entryAttr, std::uint8_t wanted) {
    constexpr std::uint8_t special = attr::Hidden | attr::System | attr::Directory;
    // Leaves the special bits the entry has but the caller did not ask for. A hidden directory
    // (12h) searched with 10h leaves 02h and is passed over. ReadOnly and Archive are not in the
    // mask, so they never exclude an entry.
    return (entryAttr & special & ~wanted) == 0;
}

}  // namespace

int Rename(std::string_view oldPath, std::string_view newPath) {
    std::string from = HostPath(oldPath);
    struct stat st;
    if (lstat(from.c_str(), &st) != 0) return PathError(errno, from);
    std::string to = HostPath(newPath);
    // HostPath ignores case, so a new name that differs from the old one in case only finds the
    // old file itself and ends here with 5; SpellAsGiven does that kind of rename.
    if (lstat(to.c_str(), &st) == 0) return error::AccessDenied;
    // rename() would silently replace a file that appears in between.
    if (SeamRename(from.c_str(), to.c_str(), RENAME_NOREPLACE) == 0) return error::None;
    // The kernel or file system does not know RENAME_NOREPLACE. Plain rename has no such guard, so
    // here the lstat above is what protects an existing file.
    if (errno == EINVAL || errno == ENOSYS) {
        if (rename(from.c_str(), to.c_str()) == 0) return error::None;
    }
    return PathError(errno, to);
}

int SpellAsGiven(std::string_view path) {
    const std::string host = HostPath(path);
    std::string given(path);
    std::replace(given.begin(), given.end(), '\\', '/');
    // Without this "C:NEWS.ANS" would keep its prefix in the last name, never equal the name
    // found, and nothing would be renamed.
    if (IsDrivePrefix(given)) given = given.substr(2);
    const std::string wanted = detail::BaseOf(given), found = detail::BaseOf(host);
    // Found as given, or not found at all (the name is then kept as given).
    if (wanted.empty() || found == wanted || !detail::SameIgnoringCase(found, wanted)) return error::None;
    struct stat st;
    // lstat, so that a dangling link still counts as present and is respelled.
    if (lstat(host.c_str(), &st) != 0) return error::None;
    // The directory part comes from the path found on disk; only the last name changes.
    const std::string to = detail::Join(detail::ParentOf(host), wanted);
    // An exact match would have been found first: nothing of that name is there.
    if (SeamRename(host.c_str(), to.c_str(), RENAME_NOREPLACE) == 0) return error::None;
    if (errno == EINVAL || errno == ENOSYS) {
        if (rename(host.c_str(), to.c_str()) == 0) return error::None;
    }
    return PathError(errno, to);
}

int Erase(std::string_view path) {
    std::string host = HostPath(path);
    // A device, FIFO or socket is no file to erase.
    struct stat st;
    // When lstat fails, control goes on to unlink, whose errno then gives the error code.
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
        // The slash stays with the directory: for "\*.*" it is "/", where an empty string would
        // mean the current directory.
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
    if (!d) {
        // Saved first, since the calls made by NoteFailure may change errno.
        const int err = errno;
        NoteFailure("list", rec.Directory, err);
        return err == ENOENT ? error::PathNotFound : ErrorFromErrno(err);
    }
    std::vector<std::string> found;
    while (dirent* e = readdir(d)) {
        std::string_view name = e->d_name;
        if (!WildcardMatch(namePart, name)) continue;
        std::string full = Join(rec.Directory, name);
        struct stat st;
        if (stat(full.c_str(), &st) != 0) continue;  // a dangling link names nothing
        // Attributes are filtered only here; FindNext hands out whatever is in Pending.
        if (Wanted(EntryAttributes(full, name, st), attributes)) found.emplace_back(name);
    }
    closedir(d);

    // Name order with letters folded, "." and ".." first as DOS lists
    // them; kept backwards so that FindNext takes from the end.
    std::sort(found.begin(), found.end(), [](const std::string& a, const std::string& b) {
        bool da = IsDotEntry(a), db = IsDotEntry(b);
        if (da != db) return da;
        auto folded = [](char x, char y) { return Fold(x) < Fold(y); };
        // Names equal but for case fall through to the plain comparison, which gives them a fixed
        // order: NEWS.ANS before news.ans.
        if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), folded)) return true;
        if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), folded)) return false;
        return a < b;
    });
    rec.Pending.assign(found.rbegin(), found.rend());
    // The first entry is delivered by FindNext itself. Its "no more files" (18) means here that
    // nothing matched, which a find-first reports as 2.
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
        // The limit is tested before the cast, which would wrap: 5 GB would read as 1 GB.
        rec.Size = S_ISDIR(st.st_mode)                           ? 0
                   : st.st_size > static_cast<off_t>(UINT32_MAX) ? UINT32_MAX
                                                                 : static_cast<std::uint32_t>(st.st_size);
        rec.Name = std::move(name);
        return error::None;
    }
    return error::NoMoreFiles;
}

bool FileExists(std::string_view path) {
    SearchRec rec;
    // Directory is left out of the mask, so a directory of that name does not count.
    return FindFirst(path, attr::ReadOnly | attr::Hidden | attr::System | attr::Archive, rec) == error::None;
}

std::uint32_t FileSize(std::string_view path) {
    SearchRec rec;
    // Without Hidden or System in the mask, a dot file or a device gives 0, just as a missing or
    // empty file does.
    if (FindFirst(path, attr::Archive, rec) != error::None) return 0;
    return rec.Size;
}

}  // namespace platform::dos
