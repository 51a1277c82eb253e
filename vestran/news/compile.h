// SPDX-License-Identifier: MIT
// The compile run: purges old and surplus bulletins, then writes every
// bulletin, newest first, through the current style into the ANSI, ASCII and
// AVATAR news files. One engine serves the menu's run (app/compile_window)
// and the run without a screen (vestran --compile). What a run reads (the
// configuration, the style, the bulletins, the home, today) is passed in
// CompileInputs, what differs between runs in CompileOptions: the engine
// holds no state of its own and reads none of the program's.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "style/dates.h"
#include "style/style.h"
#include "vestran/news/writers.h"
#include "vestran/state/bbs_codes.h"
#include "vestran/state/config.h"
#include "vestran/store/bulletins.h"

namespace news {

// One output of a run. It is written to the file Name through a side file
// that takes the file's place only when the run is complete; or, when Memory
// is set, rendered into *Memory and no file is touched (Name is then only
// what reports call it). An output with neither is not written.
struct OutputTarget {
    NewsKind Kind = NewsKind::Ansi;
    std::string Name;
    std::string* Memory = nullptr;
};

// What a run is made from. The caller owns all of it; the run changes only
// the bulletins (the purges).
struct CompileInputs {
    const state::ConfigRecord& Config;
    const style::StyleRecord& Style;
    store::Bulletins& Bulletins;
    // The home directory ("" for the current one, else ending in "/"): where
    // a relative news file name and the header file VESTRAN.HDR are, and
    // whose own files no output may replace.
    std::string Home;
    // The purge by age and the date line count from this day.
    style::DayNumber Today = 0;
};

// The configured news files: AVATAR, ANSI and ASCII with their names from
// the configuration, a relative one in the home (an empty name: that output
// is not written).
std::vector<OutputTarget> ConfiguredOutputs(const state::ConfigRecord& config, const std::string& home);

// What a run does when one of its news files cannot be created.
enum class WhenCannotCreate {
    WriteNone,   // give the run up: every news file stays as it was
    LeaveItOut,  // that file stays as it was; the others are written
};

struct CompileOptions {
    // At most one target of each kind, opened in this order; unset, the
    // configured news files.
    std::optional<std::vector<OutputTarget>> Outputs;
    WhenCannotCreate CannotCreate = WhenCannotCreate::WriteNone;
    // Purge by count and by age before writing; told of each bulletin
    // purged.
    bool Purge = true;
    store::PurgeListener OnPurge;
    // Told with done 0 once the outputs are open, then after each bulletin
    // with done 1 to count.
    std::function<void(int done, int count)> Progress;
    // The BBS package whose codes the run writes; unset, the configured one
    // with the configured pause code (a web page is written for None).
    std::optional<state::BbsPackage> Package;
    // The style's "press a key" prompts, after each bulletin and at the end.
    // A web page is read, not shown to a caller who could press a key: it
    // leaves them out.
    bool PausePrompts = true;
    // Replacements the caller has written (the web page and the picture):
    // put in place after the news files, all of them checked before the
    // first takes its place. One whose own commit fails then is told in
    // CommitErrors, not as the run's failure.
    std::vector<platform::dos::File*> CommitWith;
};

// Where one bulletin lies in an output: bytes Begin up to End, from its
// header template to the last code after its body.
struct BulletinSpan {
    std::uint64_t Begin = 0;
    std::uint64_t End = 0;
};

struct OutputResult {
    NewsKind Kind = NewsKind::Ansi;
    std::string Name;
    int Error = 0;         // the DOS error when it could not be created
    bool OwnFile = false;  // refused (Error: access denied): one of the program's own files
    // Refused (Error: access denied) for what the name is: "a directory",
    // "a FIFO", "a device" (as platform::dos::NonRegularKind says), or the
    // run's earlier file this one is a second spelling of.
    std::string NotAFile;
    std::string SameAs;
    bool Written = false;  // in its place (or in memory), complete
    std::uint64_t Bytes = 0;
    std::vector<BulletinSpan> Bulletins;  // newest first; empty unless written
};

// Text of the sysop's that the package will still read as one of its codes:
// it has no way of showing it as typed. Told once per place and text.
struct UnwrittenText {
    TextPlace Place;                 // a bulletin's line or subject, or text in every bulletin
    std::string Subject;             // the bulletin's, for a place in one
    std::string Text;                // the code as written (code page 437)
    std::vector<std::string> Files;  // the outputs it is in, by name
};

struct CompileResult {
    int Bulletins = 0;                  // compiled; 0: nothing to compile, no output touched
    bool GivenUp = false;               // WriteNone, and an output could not be created
    std::vector<OutputResult> Outputs;  // one per target tried, in their order
    std::vector<UnwrittenText> Unwritten;
    // One per replacement of CommitWith: 0 when it took its place, else
    // the DOS error of its commit, which came after the news files' own
    // (they are written all the same).
    std::vector<int> CommitErrors;
};

// The run. I/O errors other than an output that cannot be created end it
// through RunError, with every news file as it was.
[[nodiscard]] CompileResult Compile(const CompileInputs& inputs, const CompileOptions& options);

}  // namespace news
