// SPDX-License-Identifier: MIT
#include "editvss/command_line.h"

#include <filesystem>
#include <system_error>

#include "platform/dos/dos.h"
#include "platform/pc/options.h"
#include "platform/pc/version.h"
#include "platform/terminal/charset.h"
#include "screen/screen.h"

namespace editvss {

namespace {

// Only the first two kinds of slash matter here: "/X" has one and is a switch, while "/bbs/new"
// has a second one from position 1 onward and is a name. An argument such as "/NEW", with nothing
// but the leading slash, therefore counts as a switch, and ParseCommandLine skips it among the
// operands.
bool IsDosSwitch(const std::string& arg) {
    // "/home/bbs/styles/new" names a file; "/?" and "/X" are switches.
    return !arg.empty() && arg[0] == '/' && arg.find('/', 1) == std::string::npos;
}

// "/?" and "-?", the DOS program's help switch in both its forms.
bool AsksForUsage(const std::string& arg) {
    // The length test comes first so that index 1 is valid. Nothing after the second character is
    // looked at, so "/?x" asks for usage too.
    return arg.size() >= 2 && (arg[0] == '/' || arg[0] == '-') && arg[1] == '?';
}

// These ids tie each row of Options() to its case in ParseCommandLine; a new option needs both.
enum OptionId { HelpOption, VersionOption, HomeOption, CharsetOption };

const std::vector<platform::OptionEntry>& Options() {
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid. Options with 0 in the second field have a long form only.
    static const std::vector<platform::OptionEntry> options = {
        {"help", 'h', false, HelpOption},
        {"version", 'V', false, VersionOption},
        {"home", 0, true, HomeOption},
        {"charset", 0, true, CharsetOption},
    };
    return options;
}

// Only the file name is upper-cased: a Linux directory is kept as typed
// (the DOS layer finds names in any case anyway).
std::string::size_type NameStart(const std::string& path) {
    // Both separators count, whichever comes last: "/bbs/new" has its last slash at 4, so the name
    // starts at 5.
    auto slash = path.find_last_of("\\/");
    if (slash == std::string::npos) {
        // "C:NAME" names NAME in the current directory of the drive.
        return path.size() >= 2 && path[1] == ':' ? 2 : 0;
    }
    return slash + 1;
}

// Works on the bytes a to z alone, without the locale, so the other bytes of a UTF-8 name pass
// through unchanged.
std::string UpperCaseName(const std::string& path) {
    std::string result = path;
    for (auto i = NameStart(path); i < result.size(); ++i)
        if (result[i] >= 'a' && result[i] <= 'z') result[i] = static_cast<char>(result[i] - 32);
    return result;
}

// "/styles/NEW.VSS", "\\STYLES\\NEW.VSS", "C:NEW.VSS": not relative to a directory.
bool HasRoot(const std::string& path) {
    return !path.empty() && (path[0] == '/' || path[0] == '\\' || (path.size() >= 2 && path[1] == ':'));
}

bool EndsWithVss(const std::string& name) {
    // Matches capitals only, so the name must have been through UpperCaseName first. The size test
    // keeps the unsigned subtraction from wrapping on names shorter than four characters.
    return name.size() >= 4 && name.compare(name.size() - 4, 4, ".VSS") == 0;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    // "-?" is no option getopt could take ("?" is its own mark of a
    // mistake): the DOS switches are looked at first, up to a "--".
    std::vector<std::string> rest;
    // Remembered rather than acted on at once: a mistake in the options, --help and --version all
    // take precedence over the usage screen.
    bool usage = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--") {
            // The "--" is copied along with what follows it, so that ParseOptions also sees where
            // the options end. A "-?" after it is an operand, becomes "-?.VSS" and ends as
            // InvalidName.
            rest.insert(rest.end(), args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
            break;
        }
        if (AsksForUsage(args[i]))
            usage = true;
        else
            rest.push_back(args[i]);
    }
    const platform::ParsedCommandLine parsed = platform::ParseOptions(rest, Options());
    if (!parsed.Problem.empty()) {
        line.Action = StartAction::Invalid;
        line.Problem = parsed.Problem;
        return line;
    }
    // Fills in the result and hands back a copy of it, so that a case below can leave the whole
    // function in one statement.
    const auto invalid = [&line](std::string problem) {
        line.Action = StartAction::Invalid;
        line.Problem = std::move(problem);
        return line;
    };
    for (const platform::ParsedOption& option : parsed.Options) {
        switch (option.Id) {
            case HelpOption: line.Action = StartAction::Help; break;
            case VersionOption:
                // Help wins in either order: "-h -V" is stopped by this test, and "-V -h"
                // overwrites Version. The loop still runs on, so a bad --home after --help gives
                // Invalid.
                if (line.Action != StartAction::Help) line.Action = StartAction::Version;
                break;
            case HomeOption: {
                // With an error code the file system calls report failure as false instead of
                // throwing; the second query only chooses the wording of the problem.
                std::error_code error;
                if (option.Value.empty() || !std::filesystem::is_directory(option.Value, error)) {
                    const bool there = !option.Value.empty() && std::filesystem::exists(option.Value, error);
                    return invalid("the style directory '" + option.Value +
                                   (there ? "' is not a directory" : "' does not exist"));
                }
                line.Home = option.Value;
                break;
            }
            case CharsetOption:
                if (!platform::CharsetNamed(option.Value))
                    return invalid("invalid character set '" + option.Value + "': cp437 or utf-8");
                line.Charset = option.Value;
                break;
            default: break;
        }
    }
    // Help and Version need no file, so the operands are not examined and Path keeps its default.
    if (line.Action != StartAction::Edit) return line;
    if (usage) {
        line.Action = StartAction::Usage;
        return line;
    }
    for (const std::string& arg : parsed.Operands) {
        // What getopt leaves are names and the DOS switches ("/X"), which
        // are ignored as they always were.
        if (IsDosSwitch(arg)) continue;
        if (arg.empty()) continue;
        line.Path = UpperCaseName(arg);
        // Another extension is kept and added to: "new.old" becomes "NEW.OLD.VSS".
        if (!EndsWithVss(line.Path)) line.Path += ".VSS";
    }
    // Done after the operands, so that the default name moves too: --home /bbs alone gives
    // "/bbs/DEFAULT.VSS".
    if (!line.Home.empty() && !HasRoot(line.Path))
        line.Path = line.Home + (line.Home.back() == '/' ? "" : "/") + line.Path;
    // The whole path is searched, so a wildcard in the directory is refused as well.
    if (line.Path.find_first_of("?*") != std::string::npos) {
        line.Action = StartAction::InvalidName;
        return line;
    }
    // For "/bbs/NEW.OLD.VSS" the start is 5, Directory is "/bbs/" and Name is cut at its first dot
    // to "NEW"; Path keeps the full file name. Directory and Name joined thus need not give Path
    // back.
    auto start = NameStart(line.Path);
    line.Directory = line.Path.substr(0, start);
    line.Name = line.Path.substr(start);
    auto dot = line.Name.find('.');
    if (dot != std::string::npos) line.Name.resize(dot);
    return line;
}

namespace {

// The usage text as WriteMessage takes it: each "|" starts a new line.
std::vector<std::string> UsageMessages() {
    return {
        std::string("Vestran v") + platform::ProgramVersion + " Bulletin Style Editor||",
        "USAGE:||",
        "EDITVSS [/?] [VSSFile[.VSS]]||",
        " /?        Brings up this help screen.|",
        " VSSFile   Specify alternate .VSS file rather than the default DEFAULT.VSS.|",
    };
}

}  // namespace

void WriteUsage() {
    for (const std::string& message : UsageMessages()) screen::WriteMessage(message);
}

std::string HelpText() {
    return "Usage: editvss [OPTION]... [STYLE[.VSS]]\n"
           "Edits a bulletin style of Vestran full-screen on the terminal: its title,\n"
           "date picture, pause prompt, colours and header template. STYLE names the\n"
           "style file (DEFAULT.VSS when none is named); the name is upper-cased and\n"
           "\".VSS\" added when it lacks it; its directory, when it has one, is where\n"
           "the other styles are listed and saved.\n"
           "\n"
           "      --home DIR            the style directory: STYLE is opened there unless\n"
           "                            it has a root of its own, and styles are listed\n"
           "                            and saved there (default: the current directory)\n"
           "      --charset NAME        the terminal's character set, cp437 or utf-8\n"
           "                            (default: VESTRAN_CHARSET, else the locale's)\n"
           "  -h, --help                display this help and exit\n"
           "  -V, --version             output version information and exit\n"
           "  /?, -?                    show the usage screen of the DOS program and exit\n"
           "\n"
           "Long options may be cut to any unique beginning. Other switches of the DOS\n"
           "form (\"/X\") are ignored, as they always were.\n"
           "\n"
           "Exit status: 0 after a save or \"Abort Editing\", 64 for bad usage or a\n"
           "terminal that cannot move the cursor, 69 when standard input and output are\n"
           "no terminal, 74 when this text could not be written, 130 when Esc or Ctrl-C\n"
           "ended it at the notice of a terminal smaller than 80 x 25, or the run-time\n"
           "error number of an I/O error.\n";
}

std::string VersionText() {
    // The licence text comes last with nothing added, so it has to bring the final line end
    // itself.
    return std::string("editvss (Vestran) ") + platform::ProgramVersion + "\n" + platform::ProgramLicence;
}

std::string UsageErrorText(const std::string& problem) {
    // The problem is set between the program name and a line end, so it must contain neither.
    return "editvss: " + problem + "\n" + "Usage: editvss [OPTION]... [STYLE[.VSS]]\n" +
           "Try 'editvss --help' for more information.\n";
}

void WriteInvalidName(const std::string& path) {
    screen::WriteMessage("Invalid File Name: \"" + path + "\"||");
    screen::WriteMessage("Type \"EDITVSS /?\" For Help.|");
}

void WriteUnreadable(const std::string& path, int dosError) {
    // Only a refused access is put into words; another code is shown as its number, as in "DOS
    // Error 3".
    std::string reason = dosError == platform::dos::error::AccessDenied
                             ? "Access Denied"
                             : "DOS Error " + std::to_string(dosError);
    screen::WriteMessage("Unable To Open \"" + path + "\": " + reason + ".||");
    screen::WriteMessage("The File Was Left As It Is.|");
}

}  // namespace editvss
