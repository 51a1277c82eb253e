// SPDX-License-Identifier: MIT
// One vestran at a time on a home directory: a second one, or a nightly
// compile, would move records under the first one's table. The lock is an
// advisory lock on VESTRAN.LCK, taken at start-up and held for as long as the
// program may write there.
#pragma once

#include <string>

#include "vestran/state/home.h"

namespace state {

// The exit code of a run that found the bulletins in use: not a run-time
// error number, so a script can tell "try again later" from a failure.
constexpr int InUseExitCode = 75;

// Takes the lock of HomeDirectory, waiting up to waitSeconds. True when it
// is held (also when it already was); false when another process holds it,
// holderPid then being its process id, or 0 when that cannot be told. Any
// other failure ends the run through RunError.
[[nodiscard]] bool LockHomeDirectory(int waitSeconds, long& holderPid);
void UnlockHomeDirectory();
bool HomeDirectoryLocked();

// What a program that did not get the lock tells its user, two lines.
std::string InUseMessage(long holderPid);

}  // namespace state
