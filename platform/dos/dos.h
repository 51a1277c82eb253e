// SPDX-License-Identifier: MIT
// DOS files on Linux. Paths are DOS names: "\" or "/" separate components,
// a drive prefix "X:" is dropped ("C:\BBS" is "/BBS"; "C:NEWS.ANS", like
// DOS, names NEWS.ANS in the current directory of the one drive), and every
// component is looked up case-insensitively, so VESTRAN.CFG finds
// vestran.cfg. A file that does not exist yet is created with the name as
// given. Every operation returns a DOS error code, 0 for success. Files are
// opened close-on-exec, so a child program never inherits them.
//
// Only regular files are files here. A device, FIFO or socket is never
// opened in a way that could block or reach the device: a reader finds it
// "not there" (2), a writer is refused (5). An open File or TextFile closes
// when it goes out of scope, so an error that ends the program leaves no
// handle behind; a replacement still in progress is abandoned then.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/runerror.h"

namespace platform::dos {

namespace error {
constexpr int None = 0;
constexpr int FileNotFound = 2;
constexpr int PathNotFound = 3;
constexpr int TooManyOpenFiles = 4;
constexpr int AccessDenied = 5;
constexpr int InvalidHandle = 6;
constexpr int NotEnoughMemory = 8;
constexpr int InvalidFileAccess = 12;
constexpr int InvalidDrive = 15;
constexpr int NotSameDevice = 17;
constexpr int NoMoreFiles = 18;
constexpr int DiskReadError = 100;
constexpr int DiskWriteError = 101;
constexpr int FileNotOpen = 103;
constexpr int NotOpenForInput = 104;
constexpr int NotOpenForOutput = 105;
constexpr int WriteProtected = 150;
constexpr int DriveNotReady = 152;
constexpr int SeekError = 156;
constexpr int DeviceWriteFault = 160;
constexpr int DeviceReadFault = 161;
constexpr int HardwareFailure = 162;
}  // namespace error

// What an operation was doing when errno was set: a failing read is a disk
// read error (100), a failing write a disk write error (101), whatever the
// device said.
enum class IoContext { General, Read, Write };

// The one table from errno to DOS error codes. A missing file (ENOENT) is 2
// here; the operations themselves say 3 when its directory is missing too.
int ErrorFromErrno(int errnoValue, IoContext context = IoContext::General);

// The host path a DOS path names, absolute: existing components found
// case-insensitively (an exact match wins, then the first match in name
// order), missing ones kept as given. A relative path starts at the current
// directory; the empty path is the current directory.
std::string HostPath(std::string_view dosPath);
// The host path of the file a failure names: the failed call's own, or the
// one its caller gave, looked for as above; empty when it names none.
std::string HostPathOf(const FileFailure& failure);

// A path typed for Linux (on the command line), as a path every call here
// takes as it is: case-sensitive, a backslash a character of the name, no
// drive letter, relative to the current directory; nothing is looked for in
// another case. HostPath gives the Linux path back.
std::string LinuxName(std::string_view linuxPath);
bool IsLinuxName(std::string_view path);

// The real path of what a DOS path names (links, "." and ".." resolved, the
// names as they are on disk), or empty when it does not exist.
std::string RealPath(std::string_view dosPath);

// ---- Record files (Pascal's "file of record") ----

namespace detail {
// The way in for the DOS layer's own code, and nobody else's.
struct Access;
}  // namespace detail

class File {
  public:
    File() = default;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    ~File();

    bool IsOpen() const { return state_.Fd >= 0; }
    // The host path written: the file itself, or the side file of a
    // replacement (the target when it is rewritten in place).
    const std::string& Path() const { return state_.Path; }
    // False when the file could only be opened for reading.
    bool Writable() const { return state_.Writable; }
    // A replacement gathered in memory and copied over its target in place
    // when committed (see BeginReplace).
    bool InPlace() const { return state_.InPlace; }
    // The open descriptor, to look at only: the file closes it.
    int Descriptor() const { return state_.Fd; }

  private:
    friend struct detail::Access;
    // Only the operations below change it: a replacement in progress is
    // never put in a state the protocol did not reach.
    struct State {
        int Fd = -1;
        std::size_t RecordSize = 128;
        std::string Path;  // host path
        bool Writable = false;
        std::string ReplaceTarget;  // host path of the target while a replacement is written
        bool InPlace = false;
        bool Synced = false;  // ReadyToCommit has flushed it
    };
    State state_;
};

// Opens an existing file for reading and writing (read only when writing is
// not allowed, so that readers still work; writes then fail with 5);
// position 0. Operations on a closed File give 103.
[[nodiscard]] int Reset(File& f, std::string_view path, std::size_t recordSize);
// Creates the file (mode 0666 less the umask), or truncates an existing one;
// position 0.
[[nodiscard]] int Rewrite(File& f, std::string_view path, std::size_t recordSize);
[[nodiscard]] int Close(File& f);
// Opens an existing file as Reset does, or creates it when, and only when,
// it is not there (2, or 3 for a missing directory, which the create then
// reports). Any other failure to open it is returned and the file is left
// as it is: an unreadable file is never started anew.
[[nodiscard]] int OpenOrCreate(File& f, std::string_view path, std::size_t recordSize);
// Number of whole records in the file; stray bytes after the last one do not count.
[[nodiscard]] int RecordCount(const File& f, long& count);
// Current position in records.
[[nodiscard]] int RecordPosition(const File& f, long& position);
// A position past the end is allowed (the next write extends the file); a
// negative one is a seek error (156).
[[nodiscard]] int Seek(File& f, long record);
// Exactly count whole records; a short read is DiskReadError (100).
[[nodiscard]] int ReadRecords(File& f, void* buffer, std::size_t count = 1);
[[nodiscard]] int WriteRecords(File& f, const void* buffer, std::size_t count = 1);
// Cuts the file at the current position.
[[nodiscard]] int Truncate(File& f);
// Raw bytes (record size 1 files, header copy in blocks): bytesRead may be short at the end.
[[nodiscard]] int ReadBytes(File& f, void* buffer, std::size_t count, std::size_t& bytesRead);

// ---- Whole-file replacement ----
// A record file that replaces a whole file is written under a fixed side
// name next to its target and renamed over it when complete, so a failed
// write never leaves a damaged file. The side name is the target's name with
// a dot before and ".new" after it (NEWS.ANS -> .NEWS.ANS.new): hidden, and
// matched by no "*.EXT" search. Leftovers of a killed run carry that side
// name and are removed by RemoveLeftoverReplacement.
//
// What a replacement may touch: a regular file, or a name that is not there
// yet. A symbolic link (a dangling one too) is followed: the file it names
// is replaced and the link stays. A directory, device, FIFO or socket is
// refused (5), as is a file this user may not write. The new file keeps
// the old one's mode, and its owner and group where this user may set them.
// Where the side file cannot be used (the directory refuses it, or the
// target has other hard links that must keep seeing the same file), the new
// bytes are gathered in memory and written over the target in place when
// committed; the old bytes are held in memory meanwhile and put back if
// that write fails, so only a kill during the copy can leave it damaged.
std::string ReplacementPath(const std::string& hostTarget);
// The host file a replacement of this DOS path writes: links followed.
std::string ReplacementTarget(std::string_view targetPath);
// Like Rewrite, but on the side file (f.Path()), or in memory (f.InPlace()).
[[nodiscard]] int BeginReplace(File& f, std::string_view targetPath, std::size_t recordSize);
// Flushes the new bytes to disk and checks that the target can still take
// them, without touching it: run it on every file of a set before the
// first commit, so that a set is replaced whole or not at all. On failure
// the replacement is abandoned.
[[nodiscard]] int ReadyToCommit(File& f);
// Puts the new file in the target's place (ReadyToCommit first when it has
// not run). On any failure the side file is removed and the target holds
// its old bytes.
[[nodiscard]] int CommitReplace(File& f);
// Closes and removes the side file; the target is untouched.
void AbandonReplace(File& f);
void RemoveLeftoverReplacement(std::string_view targetPath);
// Puts the new file in place under a name that is not there yet, instead of
// over its target: for files that must never replace another (a packet for
// a tosser, whose name only has to be new). When newPath is taken, nameTaken
// is set, 5 is returned and the new file stays ready for another name; any
// other failure abandons it.
[[nodiscard]] int CommitAsNew(File& f, std::string_view newPath, bool& nameTaken);
// Writes bytes as the whole new content of a file, through a side file.
[[nodiscard]] int ReplaceWholeFile(std::string_view targetPath, const void* data, std::size_t size);

// True when two DOS paths name one file: the same file on disk (links and
// hard links followed) when the first exists; for a file not there yet, the
// same directory on disk and the same name in it (letters folded, unless
// both are Linux names), however the two paths spell the way there.
bool SameFile(std::string_view a, std::string_view b);

// What a DOS path names, looked up once, for a path compared with many.
struct FileIdentity {
    std::string Host;  // the host path, links followed
    bool Exists = false;
    unsigned long long Device = 0;
    unsigned long long Inode = 0;
    // The directory it is in (or would be made in), when that is there,
    // and its name in it.
    bool DirectoryExists = false;
    unsigned long long DirectoryDevice = 0;
    unsigned long long DirectoryInode = 0;
    std::string Name;
    bool Literal = false;  // the path was a Linux name (LinuxName)
};
FileIdentity IdentityOf(std::string_view path);
// SameFile of the two paths the identities were taken of.
bool SameFile(const FileIdentity& a, const FileIdentity& b);

// ---- Text files ----
// Written lines end in CR LF. Reading takes CR LF, a lone LF or a lone CR as
// a line end; 1Ah ends the text. Reads and writes are buffered; a read error
// met while looking ahead for Eof is kept and returned by the next ReadLine.

class TextFile {
  public:
    // Going out of scope closes it; bytes not yet written are dropped then,
    // as only CloseText can say whether they reached the disk.
    TextFile() = default;
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;
    TextFile(TextFile&& other) noexcept;
    TextFile& operator=(TextFile&& other) noexcept;
    ~TextFile();

    bool IsOpen() const { return state_.Fd >= 0; }
    const std::string& Path() const { return state_.Path; }  // host path
    // The open descriptor, to look at only: the file closes it.
    int Descriptor() const { return state_.Fd; }

  private:
    friend struct detail::Access;
    struct State {
        int Fd = -1;
        std::string Path;
        bool ForWriting = false;
        std::vector<std::uint8_t> Buffer;
        std::size_t BufferPos = 0;
        bool AtEnd = false;  // end of file or 1Ah seen
        int PendingError = 0;
        std::size_t ReadLeft = static_cast<std::size_t>(-1);  // bytes that may still come from the disk
        bool LimitMet = false;
        bool IsOpen() const { return Fd >= 0; }
    };
    State state_;
};

[[nodiscard]] int OpenText(TextFile& t, std::string_view path);    // Reset: read
[[nodiscard]] int CreateText(TextFile& t, std::string_view path);  // Rewrite: write
// Append: the file must exist; writing goes on at its end, over a 1Ah that
// ends its text.
[[nodiscard]] int AppendText(TextFile& t, std::string_view path);
// Reads one line without its end; a line longer than maxLength is cut and
// the rest of it skipped (Pascal's ReadLn into a string[255]).
[[nodiscard]] int ReadLine(TextFile& t, std::string& line, std::size_t maxLength = 255);
// True when nothing more can be read: the end of the file, or a 1Ah next.
bool Eof(TextFile& t);
// A reader of outside text that keeps only so much: after `bytes` more bytes
// from the disk the text ends as at the end of the file, so that a huge file
// (or one long line of it) is not read through only to be skipped.
// TextLimitMet tells that the text was cut there.
void LimitTextRead(TextFile& t, std::size_t bytes);
bool TextLimitMet(const TextFile& t);
[[nodiscard]] int WriteText(TextFile& t, std::string_view bytes);
[[nodiscard]] int WriteLine(TextFile& t, std::string_view bytes);  // bytes, then CR LF
[[nodiscard]] int CloseText(TextFile& t);

// ---- Files handed to another program ----
// A text file for a child program to edit, in a directory that may be
// shared with other users. The last component of the path is taken exactly
// as given (the child is told that name), the directories as every path.

// Makes the file fresh: an entry of that name this user left behind (a
// file or a symbolic link) is removed first; one that belongs to another
// user, or is not a file or a link, is refused (5). The new file is never
// reached through a symbolic link, and only this user may read it.
[[nodiscard]] int CreatePrivateText(TextFile& t, std::string_view path);
// Opens such a file again to read it back: only a regular file of this
// user, never through a symbolic link (5 otherwise, 2 when it is gone).
[[nodiscard]] int OpenPrivateText(TextFile& t, std::string_view path);
// Removes it, if it is still this user's file (a link to it is not
// followed).
[[nodiscard]] int ErasePrivate(std::string_view path);

// ---- Directory operations ----

// As DOS does, a rename never replaces a file: 5 when the new name exists
// (found case-insensitively, like every name), 2 when the old one does not.
[[nodiscard]] int Rename(std::string_view oldPath, std::string_view newPath);
// Removes a file (or a link, not what it names); a directory, device, FIFO
// or socket is refused (5).
[[nodiscard]] int Erase(std::string_view path);
// Gives a file found under another spelling of the path's last name, in
// case only ("NEWS.ANS" for "news.ans"), exactly that name: a program that
// looks names up case-sensitively then finds it. A link is renamed itself.
// 0 also when there is nothing to do (no such file, or the name as given).
[[nodiscard]] int SpellAsGiven(std::string_view path);

namespace attr {
constexpr std::uint8_t ReadOnly = 0x01, Hidden = 0x02, System = 0x04, VolumeId = 0x08, Directory = 0x10,
                       Archive = 0x20, AnyFile = 0x3F;
}

struct SearchRec {
    std::string Name;  // as it is on disk
    std::uint32_t Size = 0;
    std::uint8_t Attr = 0;
    // Search state.
    std::vector<std::string> Pending;
    std::string Directory;  // host directory searched
    std::uint8_t Wanted = 0;
};

// DOS find-first/next: the pattern's last component may hold the wildcards
// "*" (any run of characters) and "?" (one character), matched
// case-insensitively; a pattern ending in ".*" also matches names without a
// dot ("*.*" is every name). Normal files always match; hidden entries (dot
// files), system entries (anything neither a file nor a directory) and
// directories, "." and ".." among them, only when the attribute asks for
// them. ReadOnly is set on entries without any write permission bit or that
// this user cannot write; sizes above 4 GB read as FFFFFFFFh. Entries come
// in name order, letters folded. Returns 18 (no more files) at the end, 2
// or 3 when nothing matches or the directory does not exist.
[[nodiscard]] int FindFirst(std::string_view pattern, std::uint8_t attributes, SearchRec& rec);
[[nodiscard]] int FindNext(SearchRec& rec);

// What a find-first says of a path, for a look without opening it (which
// also works for a file that is open elsewhere):
// whether a file of that name (hidden, system and read-only ones too, no
// directory) is there; a file that cannot be read is still somebody's file.
bool FileExists(std::string_view path);
// The size of the first normal file the path matches; 0 when none does.
std::uint32_t FileSize(std::string_view path);

// Current directory as a host path, and changing it.
[[nodiscard]] int GetCurrentDirectory(std::string& hostPath);
[[nodiscard]] int ChangeDirectory(std::string_view path);
// Makes a directory and any of its parents that are missing, each readable
// by the user alone; made tells whether the directory itself was made.
[[nodiscard]] int MakeDirectories(std::string_view path, bool& made);

}  // namespace platform::dos
