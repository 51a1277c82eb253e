// SPDX-License-Identifier: MIT
// DOS process services: the program's own path, COMSPEC and child programs.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::process {

// A file grown past the size limit (ulimit -f) is a write that fails, like
// one to a full disk: the write reports EFBIG, which is a disk write error,
// and whatever was being replaced stays. The limit's signal would end the
// program in the middle of the write, side files and terminal and all.
// Called at the start of every program; children start with it undone.
void TreatFileSizeLimitAsWriteError();

// argv[0] as the process received it.
void SetProgramPath(std::string_view argv0);
const std::string& ProgramPath();
// The host path of the file this process runs, whatever name started it.
std::string ExecutableFile();

std::optional<std::string> GetEnv(std::string_view name);

struct ExecResult {
    int DosError = 0;  // 0 started; 2 not found; 5 may not be run; 8 out of memory
    int ExitCode = 0;  // the child's exit code when it started
};

// Runs a program (a DOS or host path, looked up like a file; a bare name
// without a directory is searched on PATH, not in the current directory)
// with a command line split at blanks and handed over word by word, no
// shell in between. The front end hands the terminal over before and takes
// it back after; a program that does not exist is refused before that.
// While the child runs, SIGINT and SIGQUIT are ignored here, as system()
// does; the child starts with default signal handling and an empty mask.
// ExitCode is 128 + the signal number for a child killed by a signal.
// A full-screen program (an editor) is handed the terminal bare, a command
// interpreter with the program's last screen above its prompt.
enum class Handover { WithScreen, Bare };
[[nodiscard]] ExecResult Exec(std::string_view program, std::string_view commandLine,
                              Handover handover = Handover::WithScreen);

// The command interpreter: COMSPEC when set and not empty, else the user's
// login shell, else /bin/sh.
std::string CommandInterpreter();

}  // namespace platform::process
