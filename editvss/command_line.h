// SPDX-License-Identifier: MIT
// What editvss is asked to do on its command line.
#pragma once

#include <string>
#include <vector>

namespace editvss {

enum class StartAction {
    Edit,         // edit the style in Path
    Usage,        // "/?" or "-?": the usage text of the DOS program, nothing else
    InvalidName,  // a wildcard in the name: refused before any file is touched
    Help,         // --help: the GNU help text
    Version,      // --version
    Invalid,      // an option in the Linux form that is wrong: Problem says why
};

struct CommandLine {
    StartAction Action = StartAction::Edit;
    // The style file as named: directory as typed, the file name upper-cased
    // and ending in ".VSS". Opened exactly so, relative to the current
    // directory or with its own path.
    std::string Path = "DEFAULT.VSS";
    // Path split for the rest of the run: Directory ends in its separator
    // (or is empty); Name is cut before its first ".".
    std::string Directory;
    std::string Name = "DEFAULT";
    std::string Problem;  // for Invalid: one line, without the program name
    std::string Home;     // --home: the style directory as typed; empty: the current one
    std::string Charset;  // --charset: "cp437" or "utf-8" as typed; empty: the locale's
};

// Reads the arguments (without the program name), first to last. The Linux
// options go through getopt_long ("-h", "--help", "-V", "--version", any
// unique prefix, "--" ends them), and one it does not know is a mistake to
// report. The DOS program's switches stay as they were: "/?" or "-?"
// anywhere gives the usage text, any other "/X" is ignored. An argument that
// starts with "/" and holds another "/" is a Linux path, not a switch. A
// later file name replaces an earlier one. With --home DIR a name without a
// root of its own is in DIR, and DIR is where styles are listed and saved.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The texts left on the terminal, written at the console cursor with
// WriteMessage's colours.
void WriteUsage();
// The texts of the Linux options, each ending in a line end.
std::string HelpText();
std::string VersionText();
// For a bad command line, on standard error: the problem and where to find more.
std::string UsageErrorText(const std::string& problem);
void WriteInvalidName(const std::string& path);
// A style file that is there but cannot be opened is left alone, and the
// program says why before it ends.
void WriteUnreadable(const std::string& path, int dosError);

}  // namespace editvss
