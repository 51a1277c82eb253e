// SPDX-License-Identifier: MIT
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
constexpr int PostedSetDamaged = 65;         // EX_DATAERR: VESTRAN.PST is no list of posted bulletins
constexpr int NothingToCompile = 66;         // EX_NOINPUT: no bulletins, before or after the purges
constexpr int NoTerminal = 69;               // EX_UNAVAILABLE: the menu program has no terminal to run on
constexpr int CannotCreate = 73;             // EX_CANTCREAT: a news file or the packet could not be created
constexpr int ReportNotWritten = 74;         // EX_IOERR: standard output or error could not be written
constexpr int InUse = state::InUseExitCode;  // EX_TEMPFAIL: another vestran has the bulletins
constexpr int Configuration = 78;  // EX_CONFIG: VESTRAN.CFG missing, short or from 1.12; VESTRAN.FTN wrong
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
    std::string Home;      // --home: the home directory as typed; empty: the program's own
    std::string Charset;   // --charset: "cp437" or "utf-8" as typed; empty: the locale's
    std::string HtmlFile;  // --html: the news as a web page too
    std::string PngFile;   // --png: the news as a picture too
    std::string AtomFile;  // --atom: the news as a feed too
    std::string SiteUrl;   // --site-url: where the web page is published
    bool Post = false;     // --post: new bulletins as messages, in a packet for the tosser
    std::string Problem;   // for Invalid: one line, without the program name
};

// One option of the command line: how it is written, what --help says of it,
// and what it does to the CommandLine. A new option is one more row.
struct OptionRow {
    const char* Long;       // without its "--"
    char Short;             // 0: none
    const char* ValueName;  // "SECONDS" for an option with a value; nullptr: none
    bool CompileOnly;       // only with --compile
    const char* Help;       // for --help: lines of at most 52 characters, "\n" between
    // Takes the option into the line; returns what is wrong with the value,
    // or nothing.
    std::string (*Apply)(CommandLine& line, const std::string& value);
};
const std::vector<OptionRow>& OptionRows();

// The arguments after the program name, GNU style (getopt_long): "-q", "-w 5"
// or "-w5", "--wait 5" or "--wait=5", any unique prefix of a long option,
// "--" ends the options. vestran takes no operands.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The texts, each ending in a line end.
std::string HelpText();
std::string VersionText();
// For a bad command line, on standard error: the problem, the usage line and
// where to find more.
std::string UsageErrorText(const std::string& problem);

}  // namespace app
