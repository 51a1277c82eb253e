// SPDX-License-Identifier: MIT
// The fault seam: the one place where the DOS layer opens, writes, renames
// and truncates, so that a test can make any one of those calls fail, cut a
// write short, or end the process right there.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/dos/dos_internal.h"
#include "platform/dos/faults.h"

namespace platform::dos {

namespace faults {
namespace {
// Keeps one planned fault and four call counts in a single process-wide state, and wraps the
// kernel calls that consult it. Arm stores the plan, and each wrapper asks NextCall first: null
// means the real call goes ahead, a pointer means the call fails with the planned errno. Planned
// failures are noted through NoteFailure as the kernel's own are, so the code above takes the same
// path for both.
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
    // Counting restarts here, so Nth is relative to the latest Arm: 1 hits the first matching call
    // after it.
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

namespace {
// What the seam makes of the next call of a kind: nothing (null), or the
// armed fault. A kill before the call ends the process here.
const Fault* NextCall(Call call, const char* path = nullptr) {
    auto& seam = Seam();
    // Under a named fault, calls on other files return before they are counted, so Nth 2 means the
    // second call on that file. Writes and truncates pass no path, so such a fault passes them by
    // uncounted.
    if (seam.Armed && !seam.Planned.Name.empty() &&
        (path == nullptr || !detail::SameIgnoringCase(detail::BaseOf(path), seam.Planned.Name)))
        return nullptr;
    // Counted before the comparison, so a fault fires once: with Nth 2 the third call goes through
    // again.
    long n = ++seam.Counts[static_cast<int>(call)];
    if (!seam.Armed || seam.Planned.On != call || seam.Planned.Nth != n) return nullptr;
    // A torn kill on a write is handed back instead, because WriteAll must first put down half the
    // data.
    if (seam.Planned.What == Outcome::Kill || (seam.Planned.What == Outcome::TornKill && call != Call::Write))
        _exit(KilledExitCode);
    return &seam.Planned;
}
}  // namespace
}  // namespace faults

namespace detail {

int SeamOpen(const char* path, int flags, mode_t mode) {
    int fd = -1;
    if (const faults::Fault* f = faults::NextCall(faults::Call::Open, path)) {
        errno = f->Errno;
    } else {
        fd = open(path, flags | O_CLOEXEC | O_NOCTTY, mode);
    }
    if (fd < 0) {
        // Saved around NoteFailure, whose own calls may change errno; callers such as OpenRegular
        // read it after the return.
        const int err = errno;
        NoteFailure(DoingOf(flags), path, err);
        errno = err;
    }
    return fd;
}

int SeamRename(const char* from, const char* to, unsigned flags) {
    int r = -1;
    // Matched by the target's name, not the source's.
    if (const faults::Fault* f = faults::NextCall(faults::Call::Rename, to)) {
        errno = f->Errno;
    } else {
        r = flags != 0 ? renameat2(AT_FDCWD, from, AT_FDCWD, to, flags) : rename(from, to);
    }
    if (r != 0) {
        const int err = errno;
        NoteFailure("replace", to, err);
        errno = err;
    }
    return r;
}

int SeamTruncate(int fd, off_t length) {
    int r = -1;
    if (const faults::Fault* f = faults::NextCall(faults::Call::Truncate)) {
        errno = f->Errno;
    } else {
        do r = ftruncate(fd, length);
        while (r != 0 && errno == EINTR);
    }
    if (r != 0) {
        const int err = errno;
        NoteFailure("write", fd, err);
        errno = err;
    }
    return r;
}

int WriteAll(int fd, const void* data, std::size_t size, off_t offset) {
    auto p = static_cast<const std::uint8_t*>(data);
    if (const faults::Fault* f = faults::NextCall(faults::Call::Write)) {
        if (f->What == faults::Outcome::Short || f->What == faults::Outcome::TornKill) {
            // Rounded down: 9 bytes leave 4 on disk, and a single byte leaves none.
            std::size_t half = size / 2;
            if (half > 0) {
                ssize_t n = offset < 0 ? write(fd, p, half) : pwrite(fd, p, half, offset);
                (void)n;
            }
            if (f->What == faults::Outcome::TornKill) _exit(faults::KilledExitCode);
        }
        NoteFailure("write", fd, f->Errno);
        return ErrorFromErrno(f->Errno, IoContext::Write);
    }
    while (size > 0) {
        ssize_t n = offset < 0 ? write(fd, p, size) : pwrite(fd, p, size, offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            NoteFailure("write", fd, err);
            return ErrorFromErrno(err, IoContext::Write);
        }
        // Without this a write that makes no progress would loop forever.
        if (n == 0) return error::DiskWriteError;
        p += n;
        size -= static_cast<std::size_t>(n);
        // pwrite does not move the file position, so the offset advances by hand; a negative one
        // must stay as it is to keep choosing write.
        if (offset >= 0) offset += n;
    }
    return error::None;
}

}  // namespace detail
}  // namespace platform::dos
