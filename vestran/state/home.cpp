// SPDX-License-Identifier: MIT
#include "vestran/state/home.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/dos/dos.h"
#include "platform/dos/process.h"
#include "platform/pc/runerror.h"
#include "platform/pc/text.h"
#include "vestran/state/config.h"
#include "vestran/state/state.h"

namespace state {

namespace {

namespace dos = platform::dos;
namespace fs = std::filesystem;

// The directory part of a DOS path, "" for a bare name.
std::string DirectoryPart(const std::string& path) {
    const std::size_t cut = path.find_last_of("\\/");
    if (cut != std::string::npos) return path.substr(0, cut + 1);
    if (path.size() >= 2 && path[1] == ':') return path.substr(0, 2);
    return {};
}

bool EndsWithIgnoringCase(const std::string& text, std::string_view tail) {
    if (text.size() < tail.size()) return false;
    for (std::size_t k = 0; k < tail.size(); ++k)
        if (std::toupper(static_cast<unsigned char>(text[text.size() - tail.size() + k])) != tail[k])
            return false;
    return true;
}

}  // namespace

std::string HomeDirectoryOption;
std::string HomeDirectory;

std::string HomeDirectoryFor(const std::string& programPath) {
    auto cut = programPath.find_last_of("\\/");
    if (cut == std::string::npos) return {};
    const std::string typed = programPath.substr(0, cut + 1);
    std::string real = platform::dos::RealPath(typed);
    if (real.empty()) return typed;
    if (real.back() != '/') real += '/';
    return real;
}

bool IsSystemDirectory(const std::string& directory) {
    if (directory.empty()) return false;
    std::error_code error;
    for (const char* system : {"/bin", "/sbin", "/usr/bin", "/usr/sbin", "/usr/local/bin", "/usr/local/sbin",
                               "/usr/games", "/usr/local/games"}) {
        if (fs::equivalent(directory, system, error)) return true;
    }
    fs::path dir = fs::path(directory).lexically_normal();
    if (dir.filename().empty()) dir = dir.parent_path();
    return dir.filename() == "bin" &&
           fs::is_directory(dir.parent_path() / "share" / "doc" / "vestran", error);
}

std::string UserHomeDirectory() {
    // A directory of the user's own, named as --home names one.
    if (const auto named = platform::process::GetEnv("VESTRAN_HOME"); named && !named->empty())
        return HomeDirectoryFor(*named + "/vestran");
    std::string data;
    // A relative XDG_DATA_HOME is to be ignored, as the base directory rules say.
    if (const auto xdg = platform::process::GetEnv("XDG_DATA_HOME");
        xdg && !xdg->empty() && (*xdg)[0] == '/') {
        data = *xdg;
    } else {
        std::string user;
        if (const auto home = platform::process::GetEnv("HOME");
            home && !home->empty() && (*home)[0] == '/') {
            user = *home;
        } else if (const passwd* entry = getpwuid(getuid());
                   entry && entry->pw_dir && entry->pw_dir[0] == '/') {
            user = entry->pw_dir;
        } else {
            return {};
        }
        data = user + "/.local/share";
    }
    return HomeDirectoryFor(data + "/vestran/vestran");
}

namespace {

// The directory the program was started from: the one of its path as typed,
// else (a bare name found on PATH) the one the file itself is in.
std::string ProgramDirectory() {
    if (std::string typed = HomeDirectoryFor(platform::process::ProgramPath()); !typed.empty()) return typed;
    const std::string file = platform::process::ExecutableFile();
    return file.empty() ? std::string() : HomeDirectoryFor(file);
}

// True when this run's home is the user's own: no --home, and a program in a
// system directory.
bool HomeIsTheUsers() { return HomeDirectoryOption.empty() && IsSystemDirectory(ProgramDirectory()); }

// The home when it is not the user's own: the one --home names, else the
// program's directory.
std::string NamedOrProgramHome() {
    // As the directory of a program in it would be.
    if (!HomeDirectoryOption.empty()) return HomeDirectoryFor(HomeDirectoryOption + "/vestran");
    return HomeDirectoryFor(platform::process::ProgramPath());
}

}  // namespace

std::string ChosenHomeDirectory() { return HomeIsTheUsers() ? UserHomeDirectory() : NamedOrProgramHome(); }

int SetUpHomeDirectory(bool& made) {
    made = false;
    if (!HomeIsTheUsers()) {
        HomeDirectory = NamedOrProgramHome();
        return 0;
    }
    HomeDirectory = UserHomeDirectory();
    if (HomeDirectory.empty()) {
        platform::FileFailure failure;
        failure.Doing = "find";
        failure.Path = "a directory of the user's own";
        failure.Errno = ENOENT;
        failure.Advice = "set HOME or VESTRAN_HOME, or name a home directory with --home";
        failure.Codes[0] = dos::error::PathNotFound;
        platform::NoteFileFailure(failure);
        return dos::error::PathNotFound;
    }
    // $VESTRAN_HOME is the user's to make, as --home's directory is: a
    // misspelt one should not quietly become a second set of bulletins.
    if (const auto named = platform::process::GetEnv("VESTRAN_HOME"); named && !named->empty()) return 0;
    const int rc = dos::MakeDirectories(HomeDirectory, made);
    // Made now, it is looked up as any home is: its real path on disk.
    if (rc == 0 && made) HomeDirectory = HomeDirectoryFor(HomeDirectory + "vestran");
    return rc;
}

std::string HomePath(std::string_view name) { return HomeDirectory + std::string(name); }
std::string ConfigPath() { return HomePath(ConfigFileName); }
std::string IndexPath() { return HomePath(IndexFileName); }
std::string DataPath() { return HomePath(DataFileName); }
std::string LockPath() { return HomePath(LockFileName); }

std::string ResolveIn(const std::string& home, const std::string& name) {
    if (name.empty() || name[0] == '/' || name[0] == '\\') return name;
    if (name.size() >= 2 && name[1] == ':') return name;
    return home + name;
}

std::string ResolveInHome(const std::string& name) { return ResolveIn(HomeDirectory, name); }

// The VESTRAN.* names in the home directory, upper-cased, from one look at
// it; false when it cannot be listed.
bool PresentNames(const std::string& home, std::vector<std::string>& names) {
    dos::SearchRec rec;
    int rc = dos::FindFirst(home + "VESTRAN.*", dos::attr::AnyFile, rec);
    for (; rc == dos::error::None; rc = dos::FindNext(rec)) names.push_back(platform::UpperCase(rec.Name));
    return rc == dos::error::NoMoreFiles || rc == dos::error::FileNotFound;
}

OwnFiles::OwnFiles() : OwnFiles(HomeDirectory, Config) {}

OwnFiles::OwnFiles(const std::string& home, const ConfigRecord& config) : home_(dos::IdentityOf(home)) {
    // A name that is not there would cost a search of the directory of its
    // own; one listing tells which of them are.
    std::vector<std::string> present;
    const bool listed = PresentNames(home, present);
    for (const char* own :
         {ConfigFileName, IndexFileName, DataFileName, HeaderFileName, LockFileName, OldDataFileName,
          OldStylesFileName, ExchangeFileName, PostSettingsFileName, PostedFileName, WarningsFileName}) {
        if (!listed || std::find(present.begin(), present.end(), own) != present.end()) {
            files_.push_back(dos::IdentityOf(home + own));
        } else {
            absent_.push_back(home + own);
        }
    }
    files_.push_back(dos::IdentityOf(home + platform::TrimRight(config.StyleFileName.str())));
    // Every style of the home, as a file: a link to any of them, by
    // another name or from another directory, is that style.
    dos::SearchRec rec;
    for (int rc = dos::FindFirst(home + "*.VSS", dos::attr::AnyFile, rec); rc == dos::error::None;
         rc = dos::FindNext(rec))
        files_.push_back(dos::IdentityOf(home + rec.Name));
    files_.push_back(dos::IdentityOf(platform::process::ProgramPath()));
    if (const std::string program = platform::process::ExecutableFile(); !program.empty())
        files_.push_back(dos::IdentityOf(program));
}

bool OwnFiles::Contains(const std::string& name) const {
    // The name is looked up once and compared with each of the program's files.
    const dos::FileIdentity target = dos::IdentityOf(name);
    for (const dos::FileIdentity& own : files_) {
        if (dos::SameFile(target, own)) return true;
    }
    if (!target.Exists) {
        for (const std::string& own : absent_) {
            if (dos::SameFile(target, dos::IdentityOf(own))) return true;
        }
    }
    // Any style of the home directory.
    return EndsWithIgnoringCase(name, ".VSS") && dos::SameFile(dos::IdentityOf(DirectoryPart(name)), home_);
}

bool IsOwnFile(const std::string& name) { return OwnFiles().Contains(name); }

void RemoveLeftoversOfHome() {
    dos::RemoveLeftoverReplacement(ConfigPath());
    dos::RemoveLeftoverReplacement(IndexPath());
    dos::RemoveLeftoverReplacement(DataPath());
    dos::RemoveLeftoverReplacement(HomePath(PostedFileName));
    dos::RemoveLeftoverReplacement(HomePath(WarningsFileName));
    // Styles are replaced through side files too: ".NAME.VSS.new".
    dos::SearchRec rec;
    int rc = dos::FindFirst(HomeDirectory + ".*.VSS.new", dos::attr::Hidden, rec);
    for (; rc == dos::error::None; rc = dos::FindNext(rec)) {
        const std::string style = rec.Name.substr(1, rec.Name.size() - 1 - 4);  // without "." and ".new"
        dos::RemoveLeftoverReplacement(HomeDirectory + style);
    }
}

void RemoveLeftoversOfNewsFiles(const ConfigRecord& config) {
    for (const auto* name : {&config.AnsiFileName, &config.AsciiFileName, &config.AvatarFileName}) {
        if (!name->empty()) dos::RemoveLeftoverReplacement(ResolveInHome(name->str()));
    }
}

}  // namespace state
