// SPDX-License-Identifier: MIT
#include "vestran/state/lock.h"

#include "platform/dos/dos.h"
#include "platform/dos/lock.h"
#include "platform/pc/runerror.h"
#include "vestran/state/state.h"

namespace state {

namespace {

platform::lock::Lock& HomeLock() {
    static platform::lock::Lock lock;
    return lock;
}

std::string HeldFor;  // the HomeDirectory the lock was taken for

}  // namespace

bool LockHomeDirectory(int waitSeconds, long& holderPid) {
    holderPid = 0;
    // A lock held for another HomeDirectory does not count: it is let go before the new home's is
    // asked for.
    if (HomeLock().Held() && HeldFor == HomeDirectory) return true;
    UnlockHomeDirectory();
    // A negative wait counts as none; 2 seconds become 2000 ms.
    const int waitMs = waitSeconds > 0 ? waitSeconds * 1000 : 0;
    const int rc = platform::lock::Acquire(HomeLock(), LockPath(), waitMs, holderPid);
    // Only this result is reported as another holder; CheckIo gets every other, so HeldFor is set
    // just for a lock really taken.
    if (rc == platform::dos::error::AccessDenied) return false;
    platform::CheckIo(rc);
    HeldFor = HomeDirectory;
    return true;
}

void UnlockHomeDirectory() {
    platform::lock::Release(HomeLock());
    HeldFor.clear();
}

bool HomeDirectoryLocked() { return HomeLock().Held(); }

std::string InUseMessage(long holderPid) {
    std::string who = "another Vestran";
    // A holderPid of 0 means it could not be told, so no process is named.
    if (holderPid > 0) who += " (process " + std::to_string(holderPid) + ")";
    return "The bulletins are in use by " + who + ".\r\nTry again when it has finished.\r\n";
}

}  // namespace state
