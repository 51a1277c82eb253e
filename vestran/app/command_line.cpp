/*
 * Turns the arguments into a CommandLine for the caller to act on, and builds the texts for help,
 * version and bad usage. Nothing here prints or exits: the texts are returned as strings.
 * ParseCommandLine collects the switches first and settles on one action after the last argument,
 * so the order of the options does not matter. A mistake ends the parse at once with an Invalid
 * result that carries its reason.
 */
#include "vestran/app/command_line.h"

#include <cstdlib>

#include "platform/version.h"

namespace app {

namespace {

// Ends in its own line end, which HelpText and UsageErrorText rely on when they append to it.
constexpr char UsageLine[] = "Usage: vestran [--compile [--quiet] [--wait SECONDS]]\n";

// A day is as long as anybody would sensibly wait for the bulletins.
constexpr long MaxWaitSeconds = 86400;

// "0" to "86400" as typed: digits only, no sign, no blanks.
bool ParseSeconds(const std::string& text, int& seconds) {
    // Five digits hold the largest value allowed and keep strtol far from overflow. "00060" passes
    // as 60, while "086400" is refused for its length.
    if (text.empty() || text.size() > 5) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > MaxWaitSeconds) return false;
    // Written only on success, so a refused text leaves the caller's number alone.
    seconds = static_cast<int>(value);
    return true;
}

// Starts from a fresh CommandLine, so options read before the mistake do not reach the caller.
CommandLine Invalid(std::string problem) {
    CommandLine line;
    line.Do = Action::Invalid;
    line.Problem = std::move(problem);
    return line;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    bool compile = false, help = false, version = false;
    bool quietGiven = false, waitGiven = false;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // The size test comes before arg[0] is read, so an empty argument is refused without
        // indexing it. A lone "-" is refused here too, and so is everything after "--".
        if (optionsEnded || arg.size() < 2 || arg[0] != '-')
            return Invalid("unexpected argument '" + arg + "'");
        if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--compile") {
            compile = true;
        } else if (arg == "--quiet") {
            line.Quiet = quietGiven = true;
        } else if (arg == "--help") {
            help = true;
        } else if (arg == "--version") {
            version = true;
        } else if (arg == "--wait" || arg.rfind("--wait=", 0) == 0) {
            std::string value;
            if (arg == "--wait") {
                if (i + 1 >= args.size()) return Invalid("option '--wait' requires an argument");
                // Takes the next argument whatever it looks like: "--wait --quiet" fails with
                // "--quiet" as a bad number.
                value = args[++i];
            } else {
                // 7 is the length of "--wait=". With nothing after it the value is empty, and
                // ParseSeconds refuses it.
                value = arg.substr(7);
            }
            if (!ParseSeconds(value, line.WaitSeconds))
                return Invalid("invalid number of seconds for '--wait': '" + value + "'");
            waitGiven = true;
        } else if (arg.rfind("--", 0) == 0) {
            // Flags are compared whole, so "--quiet=1" ends up here.
            return Invalid("unrecognized option '" + arg + "'");
        } else {
            return Invalid("invalid option -- '" + arg.substr(1) + "'");
        }
    }
    // Help wins over version, and version over compile. The check that --quiet and --wait have
    // their --compile comes last, so "--help --quiet" still shows the help.
    if (help) {
        line.Do = Action::Help;
    } else if (version) {
        line.Do = Action::Version;
    } else if (compile) {
        line.Do = Action::Compile;
    } else if (quietGiven || waitGiven) {
        return Invalid(std::string("option '") + (quietGiven ? "--quiet" : "--wait") + "' needs '--compile'");
    }
    // With no option set, Do is still Menu, its default; a lone "--" gives the same.
    return line;
}

// The exit codes and the default of 60 seconds are typed out here, so a change to exit_code or to
// WaitSeconds must be repeated in this text.
std::string HelpText() {
    return std::string(UsageLine) +
           "Keeps a BBS's news bulletins and compiles them, through a bulletin style, into\n"
           "ANSI, ASCII and AVATAR news files. With no option, vestran runs full-screen on\n"
           "the terminal. Its files are in the directory of its own path, or in the\n"
           "current directory when it is started by its bare name.\n"
           "\n"
           "  --compile         compile with no screen and no keys, then exit: purge old\n"
           "                    bulletins, write the news files, and print a line for\n"
           "                    each bulletin purged and for each news file written\n"
           "  --quiet           with --compile: print errors only\n"
           "  --wait SECONDS    with --compile: how long to wait for another vestran to let\n"
           "                    go of the bulletins (default 60)\n"
           "  --help            display this help and exit\n"
           "  --version         output version information and exit\n"
           "\n"
           "Exit status of --compile:\n"
           "   0  the news files were written\n"
           "  66  nothing to compile: no bulletins, or none left after the purges\n"
           "  73  a news file could not be created (the others were written, and the\n"
           "      file that could not be replaced stays as it was)\n"
           "  75  the bulletins are in use by another vestran\n"
           "  78  VESTRAN.CFG is missing, too short, unreadable or from version 1.12:\n"
           "      start vestran once on the terminal to set it up\n"
           "  64  bad usage\n"
           "  any other: the run-time error number of an unexpected I/O error\n"
           "Without --compile: 0 after \"Quit To DOS\", 1 when the version 1.12 upgrade\n"
           "is declined, or the run-time error number.\n";
}

std::string VersionText() { return std::string("vestran (Vestran) ") + platform::ProgramVersion + "\n"; }

std::string UsageErrorText(const std::string& problem) {
    return "vestran: " + problem + "\n" + UsageLine + "Try 'vestran --help' for more information.\n";
}

}  // namespace app
