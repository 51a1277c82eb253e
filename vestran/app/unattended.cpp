// SPDX-License-Identifier: MIT
#include "vestran/app/unattended.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/dos/dos.h"
#include "platform/dos/process.h"
#include "platform/pc/cp437.h"
#include "platform/pc/runerror.h"
#include "platform/pc/text.h"
#include "style/dates.h"
#include "style/style.h"
#include "vestran/app/compile_window.h"
#include "vestran/app/error_report.h"
#include "vestran/app/load_style.h"
#include "vestran/news/bbs_codes.h"
#include "vestran/news/compile.h"
#include "vestran/news/web_outputs.h"
#include "vestran/state/home.h"
#include "vestran/state/lock.h"
#include "vestran/state/state.h"
#include "vestran/store/bulletins.h"

namespace app {

namespace {

namespace dos = platform::dos;

// A log is read on Linux: the CP437 of subjects and names is shown as UTF-8.
std::string Shown(const std::string& cp437) { return platform::Cp437ToUtf8(cp437); }

// Where a file is on Linux, as a sysop would write it ("/bbs/./NEWS.ANS" is
// /bbs/NEWS.ANS).
std::string ShownPath(const std::string& dosPath) {
    return Shown(std::filesystem::path(dos::HostPath(dosPath)).lexically_normal().string());
}

std::string IsoDate(style::DayNumber day) {
    const style::CalendarDate d = style::DayNumberToDate(day);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.Year, d.Month, d.Day);
    return text;
}

// The configuration as it stands: a script never sets one up, and never
// converts version 1.12 files (that asks the sysop a question). Returns what
// is wrong, or nothing.
std::string ReadConfiguration() {
    const std::string path = state::ConfigPath();
    const std::string shown = ShownPath(path);
    const std::string startOnce = "; start vestran once on the terminal to set it up";
    dos::File f;
    if (const int error = dos::Reset(f, path, sizeof(state::ConfigRecord)); error != 0) {
        if (error == dos::error::FileNotFound || error == dos::error::PathNotFound)
            return "no configuration: " + shown + " is missing" + startOnce;
        return "cannot read " + shown + ": " + ErrorInWords(error);
    }
    long records = 0;
    platform::CheckIo(dos::RecordCount(f, records));
    if (records < 1) {
        platform::CheckIo(dos::Close(f));
        return shown + " is too short to be a configuration" + startOnce;
    }
    if (state::IsVersion112Config()) {
        platform::CheckIo(dos::Close(f));
        return shown + " is from version 1.12 of Vestran; start vestran once on the terminal to convert it";
    }
    platform::CheckIo(dos::ReadRecords(f, &state::Config, 1));
    platform::CheckIo(dos::Close(f));
    return {};
}

// The current style, as the menu program loads it; but the log says when
// the configured one could not be read and the default stands in for it.
void ReadStyle(std::ostream& err) {
    const std::string name = platform::TrimRight(state::Config.StyleFileName.str());
    style::StyleRecord probe;
    if (!style::ReadStyleFile(state::HomeDirectory + name, probe)) {
        err << "vestran: the style " << Shown(name) << " cannot be read; the default style is used\n";
    }
    LoadStyle();
}

int NoBulletins(const CommandLine& line, std::ostream& out) {
    if (!line.Quiet) out << "nothing to compile: there are no bulletins\n";
    return exit_code::NothingToCompile;
}

// The home directory as the log shows it: a full path, without the "/" at
// its end (the current directory's when vestran was started by its bare name).
std::string ShownHome() {
    std::error_code error;
    std::filesystem::path home = state::HomeDirectory.empty() ? std::filesystem::current_path(error)
                                                              : std::filesystem::path(state::HomeDirectory);
    std::string shown = Shown(home.lexically_normal().string());
    while (shown.size() > 1 && shown.back() == '/') shown.pop_back();
    return shown;
}

// "2027-01-01 04:30:00", the local time now.
std::string Now() {
    const std::time_t now = std::time(nullptr);
    char text[32] = "";
    if (const std::tm* local = std::localtime(&now))
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", local);
    return text;
}

// What the last line of the log says of a run that ended with this code.
std::string Outcome(int code) {
    switch (code) {
        case exit_code::NewsWritten: return "news written";
        case exit_code::NothingToCompile: return "nothing to compile";
        case exit_code::CannotCreate: return "a news file could not be created";
        case exit_code::InUse: return "the bulletins are in use";
        case exit_code::Configuration: return "no usable configuration";
        default: return "run-time error " + std::to_string(code);
    }
}

// The log's first line: when the run started and on which home, and, once
// the configuration is read, which BBS package the news is written for.
// Written before anything else goes to standard output.
struct FirstLine {
    const CommandLine& Line;
    std::ostream& Out;
    std::string Started;  // "2027-01-01 04:30:00 vestran --compile in /home/bbs/news"
    bool Written = false;
    void Write(const std::string& package = {}) {
        if (Written) return;
        Written = true;
        if (Line.Quiet) return;
        Out << Started;
        if (!package.empty()) Out << " for " << package;
        Out << "\n";
    }
};

int Compile(const CommandLine& line, FirstLine& first, std::ostream& out, std::ostream& err) {
    // Where there is no configuration there are no bulletins either: leave
    // such a directory as it is (no lock file) and say where we looked.
    if (!platform::dos::FileExists(state::ConfigPath())) {
        err << "vestran: no configuration: " << ShownPath(state::ConfigPath()) << " is missing; ";
        if (line.Home.empty() && platform::process::ProgramPath().find('/') != std::string::npos)
            err << "started by its path, vestran keeps its files beside itself: name the bulletins'"
                   " directory with --home DIR\n";
        else
            err << "start vestran once on the terminal to set it up there, or name the bulletins'"
                   " directory with --home DIR\n";
        return exit_code::Configuration;
    }
    // A run that finds nothing to do creates nothing, not even the lock.
    if (!platform::dos::FileExists(state::IndexPath())) {
        first.Write();
        return NoBulletins(line, out);
    }

    // Nothing is read before the bulletins are ours: the menu program may be
    // in the middle of moving them.
    long holder = 0;
    if (!state::LockHomeDirectory(line.WaitSeconds, holder)) {
        err << "vestran: the bulletins are in use by another vestran";
        if (holder > 0) err << " (process " << holder << ")";
        err << "; gave up after " << line.WaitSeconds << " seconds\n";
        return exit_code::InUse;
    }

    if (const std::string problem = ReadConfiguration(); !problem.empty()) {
        err << "vestran: " << problem << "\n";
        return exit_code::Configuration;
    }
    first.Write(Shown(std::string(news::CodesOf(news::ConfiguredPackage(state::Config)).Name)));
    // What a run killed midway may have left beside the files it replaces.
    state::RemoveLeftoversOfHome();
    state::RemoveLeftoversOfNewsFiles(state::Config);
    // Made by nobody while it waited for the lock: there is still nothing
    // to do, and an empty index is not made for it.
    if (!platform::dos::FileExists(state::IndexPath())) return NoBulletins(line, out);
    ReadStyle(err);
    store::Table.LoadIndex();
    store::Table.CompactData();

    const auto onPurge = [&](const store::PurgedBulletin& b) {
        if (line.Quiet) return;
        out << "purged: \"" << Shown(b.Subject) << "\" of " << IsoDate(b.Date) << " (";
        if (b.Reason == store::PurgeReason::TooMany)
            out << "more than " << int{state::Config.MaximumBulletins} << " bulletins)\n";
        else
            out << "older than " << int{state::Config.DaysOld} << " days)\n";
    };
    const bool hadBulletins = store::Table.Count() > 0;
    const news::WebTargets web{line.HtmlFile, line.PngFile};
    for (const std::string& name : {web.HtmlFile, web.PngFile})
        if (!name.empty()) dos::RemoveLeftoverReplacement(name);
    const news::UnattendedCompile result = news::CompileWithoutScreen(ProgramCompileInputs(), onPurge, web);
    if (result.Bulletins == 0) {
        if (!line.Quiet)
            out << (hadBulletins ? "nothing to compile: every bulletin was purged\n"
                                 : "nothing to compile: there are no bulletins\n");
        return exit_code::NothingToCompile;
    }

    int code = exit_code::NewsWritten;
    for (const news::NewsFileResult& file : result.Files) {
        const std::string shown = ShownPath(file.Name);
        if (file.Error != 0) {
            err << "vestran: unable to create " << shown << ": "
                << CannotCreateInWords(file.Error, file.OwnFile) << "\n";
            code = exit_code::CannotCreate;
        } else if (!line.Quiet) {
            out << shown << ": " << file.Bytes << " bytes, " << result.Bulletins
                << (result.Bulletins == 1 ? " bulletin\n" : " bulletins\n");
        }
    }
    if (result.Files.empty() && !line.Quiet)
        out << "no news file is configured: " << result.Bulletins << " bulletins compiled into none\n";
    return code;
}

}  // namespace

int RunUnattendedCompile(const CommandLine& line, std::ostream& out, std::ostream& err) {
    state::FreshConfig = false;
    state::UpgradingFrom112 = false;
    state::SetUpHomeDirectory();
    // The log of many nights: each run says when it ran and on which home,
    // and how it ended.
    // The time is the start's, even when the line waits for the package.
    FirstLine first{line, out, Now() + " vestran --compile in " + ShownHome()};
    int code = 0;
    {
        // However the run ends, the bulletins are free again for the next one.
        struct Unlock {
            ~Unlock() { state::UnlockHomeDirectory(); }
        } unlock;
        try {
            code = Compile(line, first, out, err);
        } catch (const platform::RunTimeError& error) {
            // As the menu program reports it, in words, and with its number as
            // the exit code; every news file is as it was before the run.
            err << "vestran: run-time error " << error.Code;
            if (const std::string words = RunTimeErrorMessage(error.Code); !words.empty())
                err << ": " << words;
            err << "\n";
            code = error.Code;
        }
    }
    first.Write();
    if (!line.Quiet) out << Outcome(code) << ": exit code " << code << "\n";
    return code;
}

}  // namespace app
