// SPDX-License-Identifier: MIT
// A seam in the DOS file layer for tests: make the k-th open, write, rename
// or truncate fail with a chosen errno, cut a write short, or end the
// process right there as a kill would (no destructors, no exit actions).
// Unarmed, it only counts calls. Every file the DOS layer opens, writes,
// renames or truncates goes through it; directory reads and closes do not.
#pragma once

#include <string>

namespace platform::dos::faults {

enum class Call { Open, Write, Rename, Truncate };

enum class Outcome {
    Fail,      // the call does nothing and fails with Errno
    Short,     // a write puts half its bytes on disk, then fails with Errno
    Kill,      // the process ends before the call does anything
    TornKill,  // a write puts half its bytes on disk, then the process ends
};

struct Fault {
    Call On = Call::Open;
    long Nth = 1;  // counted from 1 since the last Arm or ResetCounts
    int Errno = 0;
    Outcome What = Outcome::Fail;
    // When set, only opens and renames of a file of this name (letters
    // folded, directory left out) count and fail.
    std::string Name;
};

// The exit code of a process ended by Kill or TornKill.
constexpr int KilledExitCode = 86;

// Arms one fault and sets every count back to zero.
void Arm(const Fault& fault);
void Arm(Call on, long nth, int errnoValue, Outcome what = Outcome::Fail, const std::string& name = {});
void Disarm();
void ResetCounts();
// Calls of that kind made since the last Arm or ResetCounts.
long Count(Call call);

}  // namespace platform::dos::faults
