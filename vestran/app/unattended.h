// SPDX-License-Identifier: MIT
// vestran --compile: the compile run of the main menu for a BBS's nightly
// event, cron or a systemd timer. No screen, no keys: what it does goes to
// the log as lines of text, and the exit code tells the outcome.
#pragma once

#include <ostream>

#include "vestran/app/command_line.h"

namespace app {

// Finds the home directory from the program's path, as the menu program
// does, takes the bulletins (waiting up to line.WaitSeconds for another
// vestran), loads the configuration, style and index as they are (nothing
// is set up or converted here), purges and writes the news files. Reports
// go to out (not with line.Quiet), errors to err. Returns an exit_code, or
// the run-time error number of an unexpected I/O error.
int RunUnattendedCompile(const CommandLine& line, std::ostream& out, std::ostream& err);

}  // namespace app
