// What editvss is asked to do on its command line.
#pragma once

#include <string>
#include <vector>

namespace editvss {

enum class StartAction {
    Edit,         // edit the style in Path
    Usage,        // "/?", "-?" or "--help": the usage text, nothing else
    InvalidName,  // a wildcard in the name: refused before any file is touched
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
};

// Reads the arguments (without the program name), first to last. A later
// file name replaces an earlier one; a switch other than "?" is ignored. An
// argument that starts with "/" and holds another "/" is a Linux path, not a
// switch.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The Linux-style options, looked at before anything else: "--version",
// or an option in the "-x" or "--name" form that is not "-?" or "--help".
struct GnuOption {
    enum Kind { None, Version, Unknown } Is = None;
    std::string Problem;  // for Unknown, without the program name
};
GnuOption FindGnuOption(const std::vector<std::string>& args);

// The texts left on the terminal, written at the console cursor with
// WriteMessage's colours.
void WriteUsage();
// The usage text as plain lines, for standard output or error.
std::string UsageText();
void WriteInvalidName(const std::string& path);
// A style file that is there but cannot be opened is left alone, and the
// program says why before it ends.
void WriteUnreadable(const std::string& path, int dosError);

}  // namespace editvss
