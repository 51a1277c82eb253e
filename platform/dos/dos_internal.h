// SPDX-License-Identifier: MIT
// What the pieces of the DOS file layer share among themselves: the fault
// seam's calls, path helpers, the raw descriptor calls, and the way into a
// File's or TextFile's state. Nothing outside platform/dos_*.cpp includes it.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos.h"

namespace platform::dos::detail {

struct Access {
    using FileState = File::State;
    using TextState = TextFile::State;
    static File::State& Of(File& f) { return f.state_; }
    static const File::State& Of(const File& f) { return f.state_; }
    static TextFile::State& Of(TextFile& t) { return t.state_; }
    static const TextFile::State& Of(const TextFile& t) { return t.state_; }
};

// ---- the fault seam (dos_faults.cpp) ----
// Every open, write, rename and truncate of the layer goes through these, so
// that a test can fail or kill any one of them.

[[nodiscard]] int SeamOpen(const char* path, int flags, mode_t mode = 0);
[[nodiscard]] int SeamRename(const char* from, const char* to, unsigned flags = 0);
[[nodiscard]] int SeamTruncate(int fd, off_t length);
// Writes everything at the current position, or at offset when it is not
// negative.
[[nodiscard]] int WriteAll(int fd, const void* data, std::size_t size, off_t offset = -1);

// ---- paths (dos_paths.cpp) ----

bool IsDrivePrefix(std::string_view p);
char Fold(char c);
bool SameIgnoringCase(std::string_view a, std::string_view b);
std::string Join(const std::string& dir, std::string_view name);
std::string CurrentDirectory();
std::string ParentOf(std::string path);
std::string BaseOf(std::string path);
bool IsDirectory(const std::string& path);
bool IsDotEntry(std::string_view name);
// DOS tells a missing file (2) from a missing directory (3).
[[nodiscard]] int PathError(int err, const std::string& hostPath, IoContext context = IoContext::General);
// Follows symbolic links to the name they end at, which need not exist (a
// dangling link is followed as well, so that it is not turned into a file).
// A loop of links ends the search at the name reached.
std::string FollowLinks(std::string path);

// ---- failures named (dos_io.cpp) ----

// Notes a failed call (errno err) on a host path, for the report of the
// run-time error it may lead to; a replacement's side file (".NAME.new")
// is noted as its target, which is the file the user knows.
void NoteFailure(const char* doing, const std::string& hostPath, int err);
// The same for a call on an open descriptor, named by what it is open on.
void NoteFailure(const char* doing, int fd, int err);
// What an open with these flags does, in a word: "create", "open", "read".
const char* DoingOf(int flags);

// ---- raw descriptor calls (dos_io.cpp) ----

[[nodiscard]] int ReadAll(int fd, void* data, std::size_t size, std::size_t& got);
// The whole content of a file, read from its start.
[[nodiscard]] int ReadWhole(int fd, std::vector<std::uint8_t>& bytes);
[[nodiscard]] int CloseFd(int fd);
[[nodiscard]] int SyncFd(int fd);
void SyncDirectory(const std::string& dir);
// Opens a host file that must be a regular one, never blocking on or
// reaching anything else: a directory is refused (5), a device, FIFO or
// socket gives `other` (2 "not there" for a reader, 5 for a writer).
[[nodiscard]] int OpenRegular(const std::string& host, int flags, int other, int& fdOut, mode_t mode = 0666);

// ---- record files (dos_records.cpp) ----

// Readies f for another open: a replacement in progress is abandoned.
void Recycle(File& f);

// ---- text files (dos_text.cpp) ----

// Forgets a text file's descriptor and buffer (the descriptor is not closed).
void ResetText(Access::TextState& t);

}  // namespace platform::dos::detail
