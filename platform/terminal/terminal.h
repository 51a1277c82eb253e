// SPDX-License-Identifier: MIT
// The real front end: the emulated PC on the terminal the program runs in.
#pragma once

#include <memory>

#include "platform/pc/frontend.h"

namespace platform {

// Takes over the terminal: raw mode (no echo, no signals from keys, so
// Ctrl-C is key 03h), the alternate screen, and handlers that give the
// terminal back on every way out (normal end, SIGHUP, SIGTERM, SIGINT sent
// from outside, a crash, exit without Shutdown) and around a job-control
// stop (SIGTSTP, SIGTTIN, SIGTTOU), taking it again with the screen redrawn
// when continued in the foreground. Returns nullptr when standard input or
// output is not a terminal. A window smaller than the screen is dealt with
// here, before the program touches any file: it shows the notice until it
// is large enough, and Esc or Ctrl-C there gives the terminal back and
// throws LeftAtNotice.
std::unique_ptr<FrontEnd> StartTerminalFrontEnd();

}  // namespace platform
