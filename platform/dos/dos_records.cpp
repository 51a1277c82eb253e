// SPDX-License-Identifier: MIT
// Record files (Pascal's "file of record"): open, create, seek, read and
// write whole records, cut.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <utility>

#include "platform/dos/dos_internal.h"
#include "platform/pc/runerror.h"

namespace platform::dos {

using namespace detail;

// Moving leaves the old descriptor number in the source, so the source is set back to a fresh
// state; otherwise both destructors would close the same descriptor.
File::File(File&& other) noexcept : state_(std::move(other.state_)) { other.state_ = State{}; }

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        // This must come before the close: it needs the open descriptor to tell whether the side
        // file is still ours, and it frees the target for another replacement. It closes the
        // descriptor itself, so the close below only meets ordinary files.
        AbandonReplace(*this);
        // Nothing can be reported from a move; a file written through a
        // replacement was committed or abandoned before this.
        if (IsOpen()) (void)Close(*this);
        state_ = std::move(other.state_);
        other.state_ = State{};
    }
    return *this;
}

File::~File() {
    // A replacement nobody committed is thrown away; the target stays.
    AbandonReplace(*this);
    if (IsOpen()) (void)Close(*this);  // a destructor has no one to tell
}

namespace {

// Asks for read and write first and settles for reading only when writing is refused. If that
// fails too, the first error is the one returned. The state of f is filled in only after an open
// succeeds.
[[nodiscard]] int OpenExisting(File& f, const std::string& host) {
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
    auto& s = Access::Of(f);
    s.Fd = fd;
    s.Path = host;
    s.Writable = writable;
    return error::None;
}

}  // namespace

// BeginReplace starts here too, so whatever f held is gone even when the new open then fails.
void detail::Recycle(File& f) {
    AbandonReplace(f);
    if (f.IsOpen()) (void)Close(f);  // re-used for a new open: the earlier use is over
    auto& s = Access::Of(f);
    s.InPlace = false;
    s.Synced = false;
}

int Reset(File& f, std::string_view path, std::size_t recordSize) {
    Recycle(f);
    // The size is a divisor in RecordCount, RecordPosition and Seek, so zero is refused before it
    // is stored.
    if (recordSize == 0) return error::InvalidFileAccess;
    Access::Of(f).RecordSize = recordSize;
    return OpenExisting(f, HostPath(path));
}

int Rewrite(File& f, std::string_view path, std::size_t recordSize) {
    Recycle(f);
    if (recordSize == 0) return error::InvalidFileAccess;
    auto& s = Access::Of(f);
    s.RecordSize = recordSize;
    std::string host = HostPath(path);
    int fd = -1;
    // The old content is lost as soon as this open succeeds; unlike Reset, there is no falling
    // back to reading only.
    if (int rc = OpenRegular(host, O_RDWR | O_CREAT | O_TRUNC, error::AccessDenied, fd)) return rc;
    s.Fd = fd;
    s.Path = host;
    s.Writable = true;
    return error::None;
}

int OpenOrCreate(File& f, std::string_view path, std::size_t recordSize) {
    int rc = Reset(f, path, recordSize);
    // Only a missing name leads to Rewrite. Any other error is handed back, so a file that is
    // there but cannot be opened is not emptied.
    if (rc == error::FileNotFound || rc == error::PathNotFound) return Rewrite(f, path, recordSize);
    return rc;
}

int Close(File& f) {
    if (!f.IsOpen()) return error::FileNotOpen;
    auto& s = Access::Of(f);
    int rc = CloseFd(s.Fd);
    // The descriptor is given up even when closing it reported an error, so a second Close gets
    // FileNotOpen.
    s.Fd = -1;
    s.Writable = false;
    return rc;
}

int RecordCount(const File& f, long& count) {
    count = 0;
    if (!f.IsOpen()) return error::FileNotOpen;
    const auto& s = Access::Of(f);
    struct stat st;
    if (fstat(s.Fd, &st) != 0) return ErrorFromErrno(errno);
    // Only whole records count: 1050 bytes in records of 100 give 10.
    count = static_cast<long>(st.st_size / static_cast<off_t>(s.RecordSize));
    return error::None;
}

int RecordPosition(const File& f, long& position) {
    position = 0;
    if (!f.IsOpen()) return error::FileNotOpen;
    const auto& s = Access::Of(f);
    off_t at = lseek(s.Fd, 0, SEEK_CUR);
    if (at < 0) return ErrorFromErrno(errno);
    // Rounded down as well: after ReadBytes has taken 250 bytes from the start, records of 100
    // give position 2.
    position = static_cast<long>(at / static_cast<off_t>(s.RecordSize));
    return error::None;
}

int Seek(File& f, long record) {
    if (!f.IsOpen()) return error::FileNotOpen;
    const auto& s = Access::Of(f);
    // The sign is tested first, as a negative number would turn into a huge unsigned one. Dividing
    // the largest offset by the record size keeps the product below from overflowing. A record
    // past the end of the file is accepted.
    if (record < 0 || static_cast<unsigned long>(record) >
                          static_cast<unsigned long>(std::numeric_limits<off_t>::max()) / s.RecordSize)
        return error::SeekError;
    if (lseek(s.Fd, static_cast<off_t>(record) * static_cast<off_t>(s.RecordSize), SEEK_SET) < 0)
        return ErrorFromErrno(errno);
    return error::None;
}

int ReadRecords(File& f, void* buffer, std::size_t count) {
    if (!f.IsOpen()) return error::FileNotOpen;
    const auto& s = Access::Of(f);
    std::size_t want = count * s.RecordSize;
    std::size_t got = 0;
    if (int rc = ReadAll(s.Fd, buffer, want, got)) return rc;
    // Anything short of the full count is an error: 3 records of 100 bytes with 250 left fail.
    // ReadBytes is the call that allows a short read.
    if (got == want) return error::None;
    FileFailure failure;
    failure.Doing = "read";
    failure.Path = s.Path;
    failure.Reason = "it ends inside a record";
    failure.Advice = "it was cut short or is no file of this kind: restore it from a backup or move it away";
    failure.Codes[0] = error::DiskReadError;
    NoteFileFailure(failure);
    return error::DiskReadError;
}

int WriteRecords(File& f, const void* buffer, std::size_t count) {
    if (!f.IsOpen()) return error::FileNotOpen;
    const auto& s = Access::Of(f);
    if (!s.Writable) {
        // Opened to be read only, as writing it was refused.
        NoteFailure("write", s.Path, EACCES);
        return error::AccessDenied;
    }
    return WriteAll(s.Fd, buffer, count * s.RecordSize);
}

int Truncate(File& f) {
    if (!f.IsOpen()) return error::FileNotOpen;
    const auto& s = Access::Of(f);
    if (!s.Writable) return error::AccessDenied;
    off_t at = lseek(s.Fd, 0, SEEK_CUR);
    if (at < 0) return ErrorFromErrno(errno);
    // Cuts at the byte offset where the file stands, not at a rounded record: after Seek to record
    // 3, records of 100 leave 300 bytes.
    return SeamTruncate(s.Fd, at) == 0 ? error::None : ErrorFromErrno(errno, IoContext::Write);
}

// Here count is in bytes and the record size plays no part. A short read is no error, so the
// caller must look at bytesRead.
int ReadBytes(File& f, void* buffer, std::size_t count, std::size_t& bytesRead) {
    bytesRead = 0;
    if (!f.IsOpen()) return error::FileNotOpen;
    return ReadAll(Access::Of(f).Fd, buffer, count, bytesRead);
}

}  // namespace platform::dos
