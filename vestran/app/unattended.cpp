// SPDX-License-Identifier: MIT
#include "vestran/app/unattended.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/file_kind.h"
#include "platform/dos/process.h"
#include "platform/pc/cp437.h"
#include "platform/pc/runerror.h"
#include "platform/pc/text.h"
#include "style/dates.h"
#include "style/style.h"
#include "vestran/app/compile_window.h"
#include "vestran/app/error_report.h"
#include "vestran/app/load_style.h"
#include "vestran/news/compile.h"
#include "vestran/news/unwritten.h"
#include "vestran/news/web_outputs.h"
#include "vestran/post/post.h"
#include "vestran/post/settings.h"
#include "vestran/state/bbs_codes.h"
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

// The log of one run: what it did on standard output (nothing of it with
// --quiet), what went wrong on standard error. Its first line says when
// the run started, on which home and for which BBS package, and comes
// before anything else, an error included: a log of many nights is read
// from each run's first line.
class Log {
  public:
    Log(const CommandLine& line, std::ostream& out, std::ostream& err)
        : quiet_(line.Quiet),
          out_(out),
          err_(err),
          started_(Now() + " vestran --compile in " + ShownHome()) {}

    // The first line, once; the package is unknown until the configuration
    // has been read. The time is the start's.
    void First(const std::string& package = "an unknown package") {
        if (firstWritten_) return;
        firstWritten_ = true;
        if (!quiet_) out_ << started_ << " for " << package << "\n";
    }
    // A line of what the run did.
    std::ostream& Done() {
        First();
        return quiet_ ? silent_ : out_;
    }
    // A line of what went wrong.
    std::ostream& Error() {
        First();
        return err_ << "vestran: ";
    }

  private:
    bool quiet_;
    std::ostream& out_;
    std::ostream& err_;
    std::string started_;
    bool firstWritten_ = false;
    std::ostream silent_{nullptr};  // a stream with no buffer writes nothing
};

// How a run ended: its exit code, and for the last line what it did in
// words when the code alone does not say it.
struct Ending {
    Ending(int code = exit_code::NewsWritten, std::string words = {}) : Code(code), Words(std::move(words)) {}
    int Code;
    std::string Words;
};

Ending NoBulletins(Log& log, const char* why = "there are no bulletins") {
    log.Done() << "nothing to compile: " << why << "\n";
    return {exit_code::NothingToCompile};
}

// What the run came to, in words.
std::string EndingWords(const Ending& end) {
    if (!end.Words.empty()) return end.Words;
    switch (end.Code) {
        case exit_code::NewsWritten: return "news written";
        case exit_code::NothingToCompile: return "nothing to compile";
        case exit_code::CannotCreate: return "a news file could not be created";
        case exit_code::InUse: return "the bulletins are in use";
        case exit_code::Configuration: return "no usable configuration";
        default: return "run-time error " + std::to_string(end.Code);
    }
}

// The last line of the log: what the run came to and its exit code.
std::string LastLine(const Ending& end) {
    return EndingWords(end) + ": exit code " + std::to_string(end.Code);
}

// What the log calls the files of the run of one role, a count of them.
std::string FilesInWords(news::FileRole role, int count) {
    switch (role) {
        case news::FileRole::News: return count == 1 ? "a news file" : "news files";
        case news::FileRole::WebPage: return "the web page";
        case news::FileRole::Picture: return "the picture";
        case news::FileRole::Feed: return "the feed";
    }
    return "a file";
}

// "the web page could not be created", "a news file and the picture could
// not be created": the files of the run that were not written, by role.
std::string NotCreatedInWords(const std::vector<news::FileResult>& files) {
    std::vector<std::pair<news::FileRole, int>> roles;
    for (const news::FileResult& f : files) {
        if (f.Written) continue;
        auto it = std::find_if(roles.begin(), roles.end(), [&](const auto& r) { return r.first == f.Role; });
        if (it == roles.end())
            roles.push_back({f.Role, 1});
        else
            ++it->second;
    }
    std::string words;
    for (std::size_t k = 0; k < roles.size(); ++k) {
        if (k > 0) words += k + 1 == roles.size() ? " and " : ", ";
        words += FilesInWords(roles[k].first, roles[k].second);
    }
    return words + " could not be created";
}

void ReadStyle(Log& log) {
    const std::string name = platform::TrimRight(state::Config.StyleFileName.str());
    style::StyleRecord probe;
    if (const std::string what = platform::dos::NotRegularWords(state::HomeDirectory + name); !what.empty()) {
        log.Error() << "the style " << ShownPath(state::HomeDirectory + name) << " " << what
                    << "; the default style is used\n";
    } else if (!style::ReadStyleFile(state::HomeDirectory + name, probe)) {
        log.Error() << "the style " << Shown(name) << " cannot be read; the default style is used\n";
    }
    LoadStyle();
}

// The configuration's BBS package, as the first line names it.
std::string ConfiguredPackageName() {
    return Shown(std::string(state::CodesOf(state::ConfiguredPackage(state::Config)).Name));
}

// Each file of the run on a line of its own, and how the run ended.
Ending Report(const news::UnattendedCompile& result, Log& log) {
    Ending end;
    for (const news::FileResult& file : result.Files) {
        const std::string shown = ShownPath(file.Name);
        if (!file.Written) {
            log.Error() << "unable to create " << shown << ": "
                        << (file.Reason.empty()
                                ? CannotCreateInWords(file.Error, file.OwnFile, file.NotAFile,
                                                      file.SameAs.empty() ? "" : ShownPath(file.SameAs))
                                : file.Reason)
                        << "\n";
            end = {exit_code::CannotCreate, NotCreatedInWords(result.Files)};
        } else {
            log.Done() << shown << ": " << file.Bytes << " bytes, " << result.Bulletins
                       << (result.Bulletins == 1 ? " bulletin\n" : " bulletins\n");
        }
    }
    if (result.Files.empty())
        log.Done() << "no news file is configured: " << result.Bulletins << " bulletins compiled into none\n";
    // The web outputs keep every bulletin; a header too tall for them is
    // what gives way, and the sysop hears of it.
    if (result.HeaderCutTo > 0) {
        bool page = false, picture = false;
        for (const news::FileResult& file : result.Files) {
            page = page || file.Role == news::FileRole::WebPage;
            picture = picture || file.Role == news::FileRole::Picture;
        }
        if (page || picture)
            log.Error() << "warning: the header was cut to " << result.HeaderCutTo << " rows on "
                        << (page && picture ? "the web page and the picture"
                            : page          ? "the web page"
                                            : "the picture")
                        << "\n";
    }
    // Text the package will still take for its codes: the sysop should
    // reword it. A warning: the news is written all the same.
    const state::BbsPackage package = state::ConfiguredPackage(state::Config);
    for (const news::UnwrittenText& text : result.Unwritten)
        log.Error() << "warning: " << news::UnwrittenInWords(text, package) << "\n";
    const std::string list = state::HomePath(state::WarningsFileName);
    if (const int error = news::WriteUnwrittenList(list, result.Unwritten, package); error != 0)
        log.Error() << "cannot write " << ShownPath(list) << ": " << ErrorInWords(error) << "\n";
    return end;
}

// The settings of --post; false, the mistake logged, when they cannot be
// used. Read before anything is written, so that a mistake in them costs
// the sysop a run, never a half-posted night.
[[nodiscard]] bool ReadPostSettings(Log& log, post::Settings& settings) {
    const std::string path = state::HomePath(state::PostSettingsFileName);
    const post::SettingsRead read = post::ReadSettings(path);
    if (read.Problem.empty()) {
        settings = read.Values;
        return true;
    }
    std::ostream& err = log.Error();
    err << ShownPath(path);
    if (!read.Found || read.Error != 0) {
        err << " " << read.Problem;
        if (read.Error != 0) err << ": " << ErrorInWords(read.Error);
        if (!read.Found) err << "; --post needs it to name the area, the addresses and the packet directory";
    } else {
        if (read.Line > 0) err << " line " << read.Line;
        err << ": " << read.Problem;
    }
    err << "\n";
    return false;
}

// --post, once the news is written: each bulletin not posted before, in a
// packet for the tosser. What it comes to joins the compile's ending.
Ending PostNews(const post::Settings& settings, Ending end, Log& log) {
    post::PostRun run;
    run.Values = settings;
    run.PacketDirectory = state::ResolveInHome(settings.Packets);
    if (run.PacketDirectory.back() != '/' && run.PacketDirectory.back() != '\\') run.PacketDirectory += '/';
    run.PostedPath = state::HomePath(state::PostedFileName);
    run.SysopName = platform::TrimRight(state::Config.SysopName.str());
    run.BbsName = platform::TrimRight(state::Config.BbsName.str());
    run.Bulletins = &store::Table;
    run.Now = post::NowLocal();
    run.SerialFloor = static_cast<std::uint32_t>(std::time(nullptr));
    const post::PostResult result = post::PostNewBulletins(run);

    Ending posted;
    if (!result.Problem.empty()) {
        log.Error() << ShownPath(run.PostedPath) << " " << result.Problem
                    << "; nothing was posted (moved aside, it is started anew and every bulletin is posted"
                       " again)\n";
        posted = {exit_code::PostedSetDamaged, "nothing could be posted"};
    } else if (result.Error != 0) {
        log.Error() << "unable to create a packet in " << ShownPath(run.PacketDirectory) << ": "
                    << (result.Reason.empty() ? CannotCreateInWords(result.Error, false) : result.Reason)
                    << "; the bulletins wait for the next run\n";
        posted = {exit_code::CannotCreate, "the packet could not be created"};
    } else if (result.Posted > 0) {
        log.Done() << ShownPath(result.PacketPath) << ": " << result.Posted
                   << (result.Posted == 1 ? " bulletin" : " bulletins") << " posted to " << settings.Area
                   << "\n";
    } else {
        log.Done() << "nothing new to post to " << settings.Area << "\n";
    }
    if (posted.Code == 0) return end;
    // The last line says both; the compile's own failure keeps its code.
    return {end.Code != 0 ? end.Code : posted.Code, EndingWords(end) + "; " + posted.Words};
}

// How the run ends when there is no index to read the bulletins from; none
// when there is one. An index that is no file is no empty list of
// bulletins: the run ends as the menu program's does, on the file's access.
std::optional<Ending> NoIndexToRead(Log& log) {
    if (const std::string what = platform::dos::NotRegularWords(state::IndexPath()); !what.empty()) {
        log.Error() << "the bulletins cannot be read: " << ShownPath(state::IndexPath()) << " " << what
                    << "\n";
        return Ending{platform::dos::error::AccessDenied};
    }
    if (!platform::dos::FileExists(state::IndexPath())) return NoBulletins(log);
    return std::nullopt;
}

// The run in its home, once the home is chosen.
Ending CompileInHome(const CommandLine& line, Log& log) {
    // A configuration that is there but no file is not missing: say what
    // it is, and leave it alone.
    if (const std::string what = platform::dos::NotRegularWords(state::ConfigPath()); !what.empty()) {
        log.Error() << "no configuration: " << ShownPath(state::ConfigPath()) << " " << what << "\n";
        return {exit_code::Configuration};
    }
    // Where there is no configuration there are no bulletins either: leave
    // such a directory as it is (no lock file) and say where we looked.
    if (!platform::dos::FileExists(state::ConfigPath())) {
        std::ostream& err = log.Error();
        err << "no configuration: " << ShownPath(state::ConfigPath()) << " is missing; ";
        if (line.Home.empty() && !state::HomeDirectory.empty() &&
            state::HomeDirectory == state::HomeDirectoryFor(platform::process::ProgramPath()))
            err << "started by its path, vestran keeps its files beside itself: name the bulletins'"
                   " directory with --home DIR\n";
        else
            err << "start vestran once on the terminal to set it up there, or name the bulletins'"
                   " directory with --home DIR\n";
        return {exit_code::Configuration};
    }
    // Read before the lock, so that the first line names the package
    // whatever happens next. The menu program replaces the file whole: this
    // finds the old configuration or the new one, never half of each.
    if (const std::string problem = ReadConfiguration(); !problem.empty()) {
        log.Error() << problem << "\n";
        return {exit_code::Configuration};
    }
    log.First(ConfiguredPackageName());
    post::Settings postSettings;
    if (line.Post && !ReadPostSettings(log, postSettings)) return {exit_code::Configuration};
    // A run that finds nothing to do creates nothing, not even the lock.
    if (const std::optional<Ending> none = NoIndexToRead(log)) return *none;

    // No bulletin is read before the bulletins are ours: the menu program
    // may be in the middle of moving them.
    long holder = 0;
    if (!state::LockHomeDirectory(line.WaitSeconds, holder)) {
        std::ostream& err = log.Error();
        err << "the bulletins are in use by another vestran";
        if (holder > 0) err << " (process " << holder << ")";
        err << "; gave up after " << line.WaitSeconds << " seconds\n";
        return {exit_code::InUse};
    }
    // Again, now that it is ours: the sysop may have changed it meanwhile.
    if (const std::string problem = ReadConfiguration(); !problem.empty()) {
        log.Error() << problem << "\n";
        return {exit_code::Configuration};
    }
    // What a run killed midway may have left beside the files it replaces.
    state::RemoveLeftoversOfHome();
    state::RemoveLeftoversOfNewsFiles(state::Config);
    // Made by nobody while it waited for the lock: there is still nothing
    // to do, and an empty index is not made for it.
    if (const std::optional<Ending> none = NoIndexToRead(log)) return *none;
    ReadStyle(log);
    store::Table.LoadIndex();
    store::Table.CompactData();

    const auto onPurge = [&](const store::PurgedBulletin& b) {
        std::ostream& out = log.Done();
        out << "purged: \"" << Shown(b.Subject) << "\" of " << IsoDate(b.Date) << " (";
        if (b.Reason == store::PurgeReason::TooMany)
            out << "more than " << int{state::Config.MaximumBulletins} << " bulletins)\n";
        else
            out << "older than " << int{state::Config.DaysOld} << " days)\n";
    };
    const bool hadBulletins = store::Table.Count() > 0;
    news::WebTargets web;
    // Names typed on the command line are Linux names, taken as typed; only
    // the names the configuration holds are DOS names.
    const auto typed = [](const std::string& name) { return name.empty() ? name : dos::LinuxName(name); };
    web.HtmlFile = typed(line.HtmlFile);
    web.PngFile = typed(line.PngFile);
    web.AtomFile = typed(line.AtomFile);
    web.SiteUrl = line.SiteUrl;
    web.Updated = std::time(nullptr);
    const news::UnattendedCompile result = news::CompileWithoutScreen(ProgramCompileInputs(), onPurge, web);
    if (result.Bulletins == 0) {
        const Ending none =
            NoBulletins(log, hadBulletins ? "every bulletin was purged" : "there are no bulletins");
        // The posted set lets go of the purged bulletins all the same.
        return line.Post ? PostNews(postSettings, none, log) : none;
    }
    const Ending compiled = Report(result, log);
    return line.Post ? PostNews(postSettings, compiled, log) : compiled;
}

}  // namespace

int RunUnattendedCompile(const CommandLine& line, std::ostream& out, std::ostream& err) {
    state::FreshConfig = false;
    state::UpgradingFrom112 = false;
    bool madeHome = false;
    const int homeError = state::SetUpHomeDirectory(madeHome);
    store::Table.SetDirectory(state::HomeDirectory);
    Log log(line, out, err);
    Ending end;
    {
        // However the run ends, the bulletins are free again for the next one.
        struct Unlock {
            ~Unlock() { state::UnlockHomeDirectory(); }
        } unlock;
        try {
            if (homeError != 0) platform::RunError(homeError);
            if (madeHome)
                log.Error() << "made " << ShownHome() << " to keep the bulletins in (--home names another)\n";
            end = CompileInHome(line, log);
        } catch (const platform::RunTimeError& error) {
            // As the menu program reports it, in words, and with its number as
            // the exit code; every news file is as it was before the run.
            std::ostream& e = log.Error();
            e << "run-time error " << error.Code;
            if (const std::string words = RunTimeErrorMessage(error.Code); !words.empty()) e << ": " << words;
            e << "\n";
            if (const std::string file = FileFailureText(error); !file.empty()) err << file << "\n";
            end = {error.Code};
        }
    }
    log.Done() << LastLine(end) << "\n";
    return end.Code;
}

}  // namespace app
