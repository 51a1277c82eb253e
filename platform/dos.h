// DOS files on Linux. Paths are DOS names: "\" or "/" separate components,
// a drive prefix "X:" is dropped (the path then starts at "/"), and every
// component is looked up case-insensitively, so VESTRAN.CFG finds
// vestran.cfg. A file that does not exist yet is created with the name as
// given. Every operation returns a DOS error code, 0 for success.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::dos {

namespace error {
constexpr int None = 0;
constexpr int FileNotFound = 2;
constexpr int PathNotFound = 3;
constexpr int TooManyOpenFiles = 4;
constexpr int AccessDenied = 5;
constexpr int InvalidHandle = 6;
constexpr int NotEnoughMemory = 8;
constexpr int InvalidDrive = 15;
constexpr int NotSameDevice = 17;
constexpr int NoMoreFiles = 18;
constexpr int DiskReadError = 100;
constexpr int DiskWriteError = 101;
constexpr int FileNotOpen = 103;
constexpr int WriteProtected = 150;
constexpr int DriveNotReady = 152;
constexpr int DeviceWriteFault = 160;
constexpr int DeviceReadFault = 161;
constexpr int HardwareFailure = 162;
}  // namespace error

// The one table from errno to DOS error codes.
int ErrorFromErrno(int errnoValue);

// The host path a DOS path names: existing components found case-insensitively
// (an exact match wins), missing ones kept as given.
std::string HostPath(std::string_view dosPath);

// ---- Record files (Pascal's "file of record") ----

struct File {
    int Fd = -1;
    std::size_t RecordSize = 128;
    std::string Path;        // host path
    bool Writable = false;
    bool IsOpen() const { return Fd >= 0; }
};

// Opens an existing file for reading and writing (read only when writing is
// not allowed); position 0.
int Reset(File& f, std::string_view path, std::size_t recordSize);
// Creates the file, or truncates an existing one; position 0.
int Rewrite(File& f, std::string_view path, std::size_t recordSize);
int Close(File& f);
// Number of whole records in the file.
int RecordCount(const File& f, long& count);
// Current position in records.
int RecordPosition(const File& f, long& position);
int Seek(File& f, long record);
// Exactly count whole records; a short read is DiskReadError (100).
int ReadRecords(File& f, void* buffer, std::size_t count = 1);
int WriteRecords(File& f, const void* buffer, std::size_t count = 1);
// Cuts the file at the current position.
int Truncate(File& f);
// Raw bytes (record size 1 files, header copy in blocks): bytesRead may be short at the end.
int ReadBytes(File& f, void* buffer, std::size_t count, std::size_t& bytesRead);

// ---- Whole-file replacement ----
// A record file that replaces a whole file is written under a fixed side
// name next to its target and renamed over it when complete, so a failed
// write never leaves a damaged file. Leftovers of a killed run carry that
// side name and are removed by RemoveLeftoverReplacement.
std::string ReplacementPath(const std::string& hostTarget);
// Like Rewrite, but on the side file; f.Path is the side file.
int BeginReplace(File& f, std::string_view targetPath, std::size_t recordSize);
// Flushes, closes and renames the side file over the target.
int CommitReplace(File& f);
// Closes and removes the side file; the target is untouched.
void AbandonReplace(File& f);
void RemoveLeftoverReplacement(std::string_view targetPath);
// Writes bytes as the whole new content of a file, through a side file.
int ReplaceWholeFile(std::string_view targetPath, const void* data, std::size_t size);

// ---- Text files ----
// Written lines end in CR LF. Reading takes CR LF, a lone LF or a lone CR as
// a line end; 1Ah ends the text.

struct TextFile {
    int Fd = -1;
    std::string Path;  // host path
    bool ForWriting = false;
    std::vector<std::uint8_t> Buffer;
    std::size_t BufferPos = 0;
    bool AtEnd = false;  // end of file or 1Ah seen
    bool IsOpen() const { return Fd >= 0; }
};

int OpenText(TextFile& t, std::string_view path);    // Reset: read
int CreateText(TextFile& t, std::string_view path);  // Rewrite: write
int AppendText(TextFile& t, std::string_view path);  // Append: write at the end
// Reads one line without its end; a line longer than maxLength is cut and
// the rest of it skipped (Pascal's ReadLn into a string[255]).
int ReadLine(TextFile& t, std::string& line, std::size_t maxLength = 255);
bool Eof(TextFile& t);
int WriteText(TextFile& t, std::string_view bytes);
int WriteLine(TextFile& t, std::string_view bytes);  // bytes, then CR LF
int CloseText(TextFile& t);

// ---- Directory operations ----

int Rename(std::string_view oldPath, std::string_view newPath);
int Erase(std::string_view path);

namespace attr {
constexpr std::uint8_t ReadOnly = 0x01, Hidden = 0x02, System = 0x04, VolumeId = 0x08,
                       Directory = 0x10, Archive = 0x20, AnyFile = 0x3F;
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
// "*" and "?" (DOS rules: "*.VSS", "*.*", "?"), matched case-insensitively.
// Normal files always match; hidden, system and directory entries only when
// the attribute asks for them. Returns 18 (no more files) at the end, 2 or 3
// when nothing matches or the directory does not exist.
int FindFirst(std::string_view pattern, std::uint8_t attributes, SearchRec& rec);
int FindNext(SearchRec& rec);

// Current directory as a host path, and changing it.
int GetCurrentDirectory(std::string& hostPath);
int ChangeDirectory(std::string_view path);

}  // namespace platform::dos
