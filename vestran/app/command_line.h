// vestran's command line. With no arguments it is the full-screen program;
// --compile runs the compile for a script, with nobody at the keyboard.
#pragma once

#include <string>
#include <vector>

#include "vestran/state/lock.h"

namespace app {

// Exit codes of a run from a script. None is a run-time error number (those
// are 1-18, 100-106, 150-162 and 200-216), so a script can tell them apart;
// they are the <sysexits.h> numbers of the same meaning.
namespace exit_code {
constexpr int NewsWritten = 0;
constexpr int Usage = 64;                    // EX_USAGE: an unknown option or a bad value
constexpr int NothingToCompile = 66;         // EX_NOINPUT: no bulletins, before or after the purges
constexpr int CannotCreate = 73;             // EX_CANTCREAT: a news file could not be created
constexpr int InUse = state::InUseExitCode;  // EX_TEMPFAIL: another vestran has the bulletins
constexpr int Configuration = 78;            // EX_CONFIG: VESTRAN.CFG missing, short or from 1.12
}  // namespace exit_code

enum class Action {
    Menu,     // no arguments: the program as it always was
    Compile,  // --compile
    Help,     // --help
    Version,  // --version
    Invalid,  // Problem says why
};

struct CommandLine {
    Action Do = Action::Menu;
    bool Quiet = false;    // --quiet: errors only
    int WaitSeconds = 60;  // --wait: for another vestran to let go of the bulletins
    std::string Problem;   // for Invalid: one line, without the program name
};

// The arguments after the program name, GNU style: long options only,
// "--wait SECONDS" or "--wait=SECONDS", "--" ends the options. vestran takes
// no operands.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The texts, each ending in a line end.
std::string HelpText();
std::string VersionText();
// For a bad command line, on standard error: the problem, the usage line and
// where to find more.
std::string UsageErrorText(const std::string& problem);

}  // namespace app
