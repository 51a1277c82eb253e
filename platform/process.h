// DOS process services: the program's own path, COMSPEC and child programs.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::process {

// argv[0] as the process received it.
void SetProgramPath(std::string_view argv0);
const std::string& ProgramPath();

std::optional<std::string> GetEnv(std::string_view name);

struct ExecResult {
    int DosError = 0;  // 0 started; 2 not found; 5 may not be run; 8 out of memory
    int ExitCode = 0;  // the child's exit code when it started
};

// Runs a program (a DOS or host path, looked up like a file; a bare name is
// also searched on PATH) with a command line split at blanks. The front end
// hands the terminal over before and takes it back after.
ExecResult Exec(std::string_view program, std::string_view commandLine);

// The command interpreter: COMSPEC when set, else the user's login shell.
std::string CommandInterpreter();

}  // namespace platform::process
