// SPDX-License-Identifier: MIT
// One program at a time on a set of files: an advisory lock (flock) on a
// lock file, held for as long as the program may write. The holder writes
// its process id into the file, so that the next one can say who has it.
#pragma once

#include <string>
#include <string_view>

namespace platform::lock {

struct Lock {
    int Fd = -1;
    std::string Path;  // host path of what is locked
    bool Held() const { return Fd >= 0; }

    Lock() = default;
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    Lock(Lock&& other) noexcept;
    Lock& operator=(Lock&& other) noexcept;
    ~Lock();  // lets go
};

// Takes the lock on the file at a DOS path, creating it when it is not
// there, and waits up to waitMs for another holder to let go (0: one try).
// Returns 0 when taken; 5 (access denied) when another process holds it,
// holderPid then being its process id, or 0 when it cannot be told; another
// DOS error when the lock cannot be taken at all. Where the file can be
// neither made nor opened (a directory that refuses new names), or is not
// a regular file, the directory it would be in is locked instead.
[[nodiscard]] int Acquire(Lock& lock, std::string_view path, int waitMs, long& holderPid);
void Release(Lock& lock);

}  // namespace platform::lock
