#include "editvss/command_line.h"

#include "platform/dos.h"
#include "platform/version.h"
#include "screen/screen.h"

namespace editvss {

namespace {

bool IsSwitch(const std::string& arg) {
    if (arg.empty()) return false;
    if (arg[0] == '-') return true;
    // "/home/bbs/styles/new" names a file; "/?" and "/X" are switches.
    return arg[0] == '/' && arg.find('/', 1) == std::string::npos;
}

bool AsksForHelp(const std::string& arg) {
    if (arg == "--help") return true;
    return arg.size() >= 2 && arg[1] == '?';
}

// Only the file name is upper-cased: a Linux directory is kept as typed
// (the DOS layer finds names in any case anyway).
std::string::size_type NameStart(const std::string& path) {
    auto slash = path.find_last_of("\\/");
    if (slash == std::string::npos) {
        // "C:NAME" names NAME in the current directory of the drive.
        return path.size() >= 2 && path[1] == ':' ? 2 : 0;
    }
    return slash + 1;
}

std::string UpperCaseName(const std::string& path) {
    std::string result = path;
    for (auto i = NameStart(path); i < result.size(); ++i)
        if (result[i] >= 'a' && result[i] <= 'z') result[i] = static_cast<char>(result[i] - 32);
    return result;
}

bool EndsWithVss(const std::string& name) {
    return name.size() >= 4 && name.compare(name.size() - 4, 4, ".VSS") == 0;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    for (const std::string& arg : args) {
        if (IsSwitch(arg)) {
            if (AsksForHelp(arg)) {
                line.Action = StartAction::Usage;
                return line;
            }
            continue;
        }
        if (arg.empty()) continue;
        line.Path = UpperCaseName(arg);
        if (!EndsWithVss(line.Path)) line.Path += ".VSS";
    }
    if (line.Path.find_first_of("?*") != std::string::npos) {
        line.Action = StartAction::InvalidName;
        return line;
    }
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

std::string UsageText() {
    std::string text;
    for (const std::string& message : UsageMessages())
        for (char c : message) text += c == '|' ? '\n' : c;
    return text;
}

GnuOption FindGnuOption(const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        if (arg == "--version") return {GnuOption::Version, {}};
        // "/X" switches stay ignored, as they always were; an option in
        // the Linux form that editvss does not know is a mistake to report.
        if (arg.size() < 2 || arg[0] != '-' || AsksForHelp(arg)) continue;
        if (arg[1] == '-') return {GnuOption::Unknown, "unrecognized option '" + arg + "'"};
        return {GnuOption::Unknown, "invalid option -- '" + arg.substr(1) + "'"};
    }
    return {};
}

void WriteInvalidName(const std::string& path) {
    screen::WriteMessage("Invalid File Name: \"" + path + "\"||");
    screen::WriteMessage("Type \"EDITVSS /?\" For Help.|");
}

void WriteUnreadable(const std::string& path, int dosError) {
    std::string reason = dosError == platform::dos::error::AccessDenied
                             ? "Access Denied"
                             : "DOS Error " + std::to_string(dosError);
    screen::WriteMessage("Unable To Open \"" + path + "\": " + reason + ".||");
    screen::WriteMessage("The File Was Left As It Is.|");
}

}  // namespace editvss
