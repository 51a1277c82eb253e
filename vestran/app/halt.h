// SPDX-License-Identifier: MIT
// Ending the program on purpose with an exit code, from anywhere below main.
// Halt unwinds to main, which restores the terminal and returns the code,
// so a deliberate end leaves the terminal as clean as a normal one.
#pragma once

namespace app {

struct ProgramHalt {
    int ExitCode;
};

[[noreturn]] void Halt(int exitCode);

}  // namespace app
