// SPDX-License-Identifier: MIT
#include "vestran/news/compile.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/file_kind.h"
#include "platform/pc/runerror.h"
#include "platform/pc/text.h"
#include "platform/pc/version.h"
#include "style/dates.h"
#include "style/markup.h"
#include "style/style.h"
#include "vestran/news/control_codes.h"
#include "vestran/news/header_file.h"
#include "vestran/news/template.h"
#include "vestran/news/writers.h"
#include "vestran/state/home.h"
#include "vestran/store/bulletins.h"

namespace news {

using namespace style;

namespace {

namespace dos = platform::dos;

const std::string CrLf = "\r\n";

bool OptionOn(const state::ConfigRecord& cfg, int bit) { return ((cfg.OptionFlags >> bit) & 1) != 0; }

// What a run writes for: its inputs, the BBS package's codes and whether the
// style's pause prompts are written.
struct RunFor {
    const CompileInputs& In;
    RunCodes Codes;
    bool PausePrompts;
};

void WriteTitleBlock(NewsOutputs& out, const RunFor& run) {
    const state::ConfigRecord& cfg = run.In.Config;
    const StyleRecord& style = run.In.Style;
    if (!OptionOn(cfg, state::AllowAbort)) WriteCode(out, NoAbortCode(run.Codes));
    if (const int c = style.TitleBarColour; c != 0) {
        // Exactly 80 columns and no line end: the caller's terminal wraps.
        const auto text = static_cast<std::uint8_t>(c * 16 + 15);
        const auto bar = static_cast<std::uint8_t>(c * 16 + c + 8);
        WriteMarkup(out, Colour(text) + " VST Bulletin Generator v" + platform::ProgramVersion, false);
        WriteMarkup(out, Colour(bar) + " \xB3 " + Colour(text) + "By Orvelino Kastamir", false);
        WriteMarkup(out, Colour(bar) + " \xB3 " + Colour(text), false);
        WriteText(out, platform::PadRight(cfg.BbsName.str(), 25), {TextSource::BbsName});
    }
    if (cfg.TodaysDatePlacement == 1) WriteTodaysDateLine(out, run.Codes, style, run.In.Today, out.Newest);
    WriteMarkup(out, CrLf, false);
}

void AbandonAll(NewsOutputs& out) {
    for (NewsOutput* o : {&out.Avatar, &out.Ansi, &out.Ascii}) {
        dos::AbandonReplace(o->File);  // a no-op for an output never opened
        o->Unwritten = 0;
    }
}

// Until the run has written everything, its news files are side files; if
// anything cuts the run short they are thrown away and the previous news
// files stay as they were.
struct SideFilesGuard {
    NewsOutputs& Out;
    ~SideFilesGuard() { AbandonAll(Out); }
};

// The style's prompt, its own text, and the pause code.
void WritePausePrompt(NewsOutputs& out, const StyleRecord& style, const RunCodes& codes,
                      std::string_view before = {}) {
    out.Place = {TextSource::Style};
    WriteMarkup(out, style.PauseString.str(), false);
    out.Place = {};
    WriteMarkup(out, before, false);
    WriteCode(out, PauseCode(codes));
}

void WriteBulletin(NewsOutputs& out, int i, store::BodyReader& bodies, const RunFor& run) {
    const RunCodes& codes = run.Codes;
    const state::ConfigRecord& cfg = run.In.Config;
    const StyleRecord& style = run.In.Style;
    const store::IndexEntry& entry = run.In.Bulletins.Entry(i);
    out.Bulletin = &entry;

    out.Place = {TextSource::Style, i};
    WriteTemplateHeader(out);
    out.Place = {};
    WriteMarkup(out, Colour(style.DefaultColour) + CrLf, false);

    const store::BulletinBody body = run.In.Bulletins.ReadBody(i, bodies);
    // A damaged index cannot make us read past the body's 22 lines.
    const int lines = store::LinesInUse(entry);
    for (int k = 1; k <= lines; ++k) {
        std::string indent = "  ";
        if ((out.CurrentAttr >> 4) != 0) indent += Colour(out.CurrentAttr);
        WriteMarkup(out, indent, false);
        const auto& line = body.Lines[k - 1];
        out.Place = {TextSource::Body, i, k};
        WriteMarkup(out, {reinterpret_cast<const char*>(line.Chars), line.size()}, false);
        out.Place = {};
        std::string lineEnd;
        // Back to black before the line end, or the caller's terminal paints
        // the rest of the row in the background colour.
        if ((out.CurrentAttr >> 4) != 0) lineEnd = Colour(out.CurrentAttr % 16);
        WriteMarkup(out, lineEnd + CrLf, false);
    }
    WriteMarkup(out, CrLf, false);

    if (!cfg.Signature.empty()) {
        // The signature is text as typed: a "|F" in it is no blank run.
        WriteMarkup(out, Colour(style.DefaultColour) + "|F60--- ", false);
        WriteText(out, cfg.Signature.str(), {TextSource::Signature});
        WriteMarkup(out, CrLf + CrLf, false);
    }
    // A damaged index must not count down through control bytes: past 7
    // the "digits" would be abort codes, the date code, ESC and 00h.
    bool countedDown = false;
    if (const int delay = std::min<int>(entry.ReadingDelay, store::MaxReadingDelay); delay != 0) {
        countedDown = WriteReadingDelay(out, codes, delay, style.DefaultColour);
    }
    if (OptionOn(cfg, state::PromptForEnter) && run.PausePrompts) {
        WritePausePrompt(out, style, codes);
        WriteMarkup(out, CrLf + CrLf, false);
    }
    // A countdown allows aborting again at its end; without one the first
    // bulletin does it here.
    if (i == 1 && !OptionOn(cfg, state::AllowAbort) && !countedDown) WriteCode(out, AbortAgainCode(codes));
    out.Bulletin = nullptr;
}

}  // namespace

namespace {

// Both purges, by the configuration's limits and counting from the run's day.
void Purge(const CompileInputs& in, const store::PurgeListener& onPurge) {
    in.Bulletins.PurgeByCount(in.Config.MaximumBulletins, onPurge);
    in.Bulletins.PurgeByAge(in.Config.DaysOld, in.Today, onPurge);
    // A purge may have taken the newest entry itself (dates out of order, as
    // converted old data can be); the news must not announce a deleted date.
    in.Bulletins.UpdateNewestDate();
}

NewsOutput& OutputOf(NewsOutputs& out, NewsKind kind) {
    switch (kind) {
        case NewsKind::Avatar: return out.Avatar;
        case NewsKind::Ansi: return out.Ansi;
        case NewsKind::Ascii: break;
    }
    return out.Ascii;
}

// A clear screen in a news file's codes: the bytes each one begins with,
// and ends with under Clear Screen. Synchronet waits for a key before a
// form feed when the screen holds text, as it does when a caller comes from
// a menu or after the style's pause: its count of lines is reset first, or
// the caller meets a second pause nobody asked for.
std::string_view ClearBytes(NewsKind kind, BbsPackage package) {
    if (kind == NewsKind::Ansi) return "\x1b[2J";
    return kind == NewsKind::Ascii && package == BbsPackage::Synchronet ? "\x01Q\x0C" : "\x0C";
}

// Starts the side file of a news file; a news file that would take the
// place of one of the program's own files is refused as one that cannot be
// created. The result says why a refused one was: what the name is, or the
// run's earlier file (in earlier) that it names again.
[[nodiscard]] int BeginNewsFile(NewsOutput& o, OutputResult& r, const state::OwnFiles& own,
                                const std::vector<OutputResult>& earlier) {
    r.OwnFile = own.Contains(r.Name);
    if (r.OwnFile) return dos::error::AccessDenied;
    const int error = dos::BeginReplace(o.File, r.Name, 1);
    if (error == dos::error::AccessDenied) {
        r.NotAFile = dos::NonRegularKind(r.Name);
        for (const OutputResult& e : earlier) {
            if (!r.NotAFile.empty() || &e == &r) break;
            if (!e.Name.empty() && dos::SameFile(r.Name, e.Name)) {
                r.SameAs = e.Name;
                break;
            }
        }
    }
    return error;
}

// An output of the run being written, and its line in the result.
struct OpenOutput {
    NewsOutput* Output;
    OutputResult* Result;
    bool InMemory;
};

// Puts every news file in its place, then the caller's files: each is
// checked first, so that a run replaces all of them or, when one cannot be,
// none. A caller's file that fails to take its place after the news files
// did is its own failure (returned, one per file), not the run's: the news
// files are written by then.
std::vector<int> CommitAll(const std::vector<OpenOutput>& open, const std::vector<dos::File*>& with,
                           bool exactNames) {
    std::vector<dos::File*> files;
    for (const OpenOutput& o : open) {
        if (!o.InMemory) files.push_back(&o.Output->File);
    }
    const std::size_t news = files.size();
    files.insert(files.end(), with.begin(), with.end());
    for (dos::File* f : files) platform::CheckIo(dos::ReadyToCommit(*f));
    for (std::size_t k = 0; k < news; ++k) platform::CheckIo(dos::CommitReplace(*files[k]));
    // For a board that looks names up case-sensitively, a news file found
    // under another case of its name ("NEWS.ANS" for a configured
    // "news.ans") now has the new news: it takes the name, or the board
    // would not find it. Elsewhere a file keeps its spelling (the setup
    // stores a typed name in capitals).
    for (const OpenOutput& o : open) {
        if (exactNames && !o.InMemory) platform::CheckIo(dos::SpellAsGiven(o.Result->Name));
    }
    std::vector<int> errors;
    for (dos::File* f : with) errors.push_back(dos::CommitReplace(*f));
    return errors;
}

// How far an output has come: where its next byte goes.
std::uint64_t Position(const NewsOutput& o) { return o.BytesWritten + o.Unwritten; }

// Everything after the first bytes: the title block, the header file, every
// bulletin (with where each lies in each output), the trailer.
void WriteNews(NewsOutputs& out, const std::vector<OpenOutput>& open,
               const std::function<void(int done, int count)>& progress, const RunFor& run) {
    const state::ConfigRecord& cfg = run.In.Config;
    const StyleRecord& style = run.In.Style;
    WriteTitleBlock(out, run);
    if (const std::string header = run.In.Home + state::HeaderFileName; platform::dos::FileExists(header)) {
        IncludeHeaderFile(out, header);
    }
    if (cfg.TodaysDatePlacement == 2) {
        WriteTodaysDateLine(out, run.Codes, style, run.In.Today, out.Newest);
        WriteMarkup(out, CrLf, false);
    }

    const int count = run.In.Bulletins.Count();
    if (progress) progress(0, count);
    store::BodyReader bodies;
    for (int i = 1; i <= count; ++i) {
        for (const OpenOutput& o : open) o.Result->Bulletins.push_back({Position(*o.Output), 0});
        WriteBulletin(out, i, bodies, run);
        for (const OpenOutput& o : open) o.Result->Bulletins.back().End = Position(*o.Output);
        if (progress) progress(i, count);
    }

    if (OptionOn(cfg, state::PromptForEnter) || !run.PausePrompts) {
        WriteMarkup(out, Colour(7), false);
    } else {
        WritePausePrompt(out, style, run.Codes, Colour(7));
    }
    // A clear with no pause before it would leave the caller (or a file
    // viewer) nothing but a blank screen.
    if (OptionOn(cfg, state::ClearScreen) && run.PausePrompts) {
        for (const NewsKind kind : {NewsKind::Avatar, NewsKind::Ansi, NewsKind::Ascii})
            WriteRaw(OutputOf(out, kind), ClearBytes(kind, run.Codes.Codes->Package));
    }
}

// What the package will still read as a code, one entry per place and text,
// naming every file it is in.
std::vector<UnwrittenText> UnwrittenIn(const std::vector<OpenOutput>& open,
                                       const store::Bulletins& bulletins) {
    std::vector<UnwrittenText> found;
    for (const OpenOutput& o : open) {
        for (const UnwrittenCode& u : o.Output->Literal.Unwritten()) {
            TextPlace place = PlaceOf(u.Place);
            // Text that is in every bulletin is told once.
            if (place.Source != TextSource::Body && place.Source != TextSource::Subject)
                place = {place.Source};
            if (place.Source != TextSource::Body) place.Line = 0;
            auto same = std::find_if(found.begin(), found.end(), [&](const UnwrittenText& f) {
                return PlaceNumber(f.Place) == PlaceNumber(place) && f.Text == u.Text;
            });
            if (same == found.end()) {
                UnwrittenText t;
                t.Place = place;
                t.Text = u.Text;
                if (place.Bulletin >= 1 && place.Bulletin <= bulletins.Count())
                    t.Subject = bulletins.Entry(place.Bulletin).Subject.str();
                same = found.insert(found.end(), t);
            }
            if (std::find(same->Files.begin(), same->Files.end(), o.Result->Name) == same->Files.end())
                same->Files.push_back(o.Result->Name);
        }
    }
    return found;
}

}  // namespace

std::vector<OutputTarget> ConfiguredOutputs(const state::ConfigRecord& config, const std::string& home) {
    // A relative name is in the home directory, wherever vestran was started.
    return {
        {NewsKind::Avatar, state::ResolveIn(home, config.AvatarFileName.str())},
        {NewsKind::Ansi, state::ResolveIn(home, config.AnsiFileName.str())},
        {NewsKind::Ascii, state::ResolveIn(home, config.AsciiFileName.str())},
    };
}

CompileResult Compile(const CompileInputs& inputs, const CompileOptions& options) {
    CompileResult result;
    if (options.Purge) Purge(inputs, options.OnPurge);
    if (inputs.Bulletins.Count() == 0) return result;
    const RunCodes codes =
        CodesForRun(options.Package.value_or(state::ConfiguredPackage(inputs.Config)), inputs.Config);
    // A prompt to press a key where nothing waits for one would only
    // mislead the caller: a package with no pause code gets no prompt, as
    // one with no wait code gets no countdown.
    const RunFor run{inputs, codes, options.PausePrompts && !PauseCode(codes).empty()};
    result.Bulletins = inputs.Bulletins.Count();

    NewsOutputs out;
    out.CurrentAttr = 0;
    out.Newest = inputs.Bulletins.NewestDate();
    out.BbsName = inputs.Config.BbsName.str();
    out.Style = &inputs.Style;
    const std::vector<OutputTarget> targets =
        options.Outputs ? *options.Outputs : ConfiguredOutputs(inputs.Config, inputs.Home);

    // The results first, so that the open outputs can point into them.
    result.Outputs.reserve(targets.size());
    std::vector<OpenOutput> open;
    std::optional<state::OwnFiles> own;  // looked up for the first file
    SideFilesGuard guard{out};
    for (const OutputTarget& t : targets) {
        NewsOutput& o = OutputOf(out, t.Kind);
        const bool inMemory = t.Memory != nullptr;
        if (o.Enabled || (!inMemory && t.Name.empty())) continue;
        OutputResult& r = result.Outputs.emplace_back();
        r.Kind = t.Kind;
        r.Name = t.Name;
        if (inMemory) {
            t.Memory->clear();
            o.Memory = t.Memory;
        } else if (const int error = BeginNewsFile(o, r, own ? *own : own.emplace(inputs.Home, inputs.Config),
                                                   result.Outputs);
                   error != 0) {
            r.Error = error;
            if (options.CannotCreate == WhenCannotCreate::LeaveItOut) continue;
            result.GivenUp = true;
            return result;  // the guard throws the side files away
        }
        o.Enabled = true;
        WriteRaw(o, ClearBytes(t.Kind, run.Codes.Codes->Package));
        open.push_back({&o, &r, inMemory});
    }

    WriteLiterallyFor(out, run.Codes.Codes->Package, PauseCode(run.Codes));
    WriteNews(out, open, options.Progress, run);

    // Only now do the new news files take the place of the old ones.
    FlushOutputs(out);
    result.Unwritten = UnwrittenIn(open, inputs.Bulletins);
    result.CommitErrors =
        CommitAll(open, options.CommitWith, state::LooksUpNamesExactly(run.Codes.Codes->Package));
    for (const OpenOutput& o : open) {
        o.Result->Written = true;
        o.Result->Bytes = o.Output->BytesWritten;
    }
    return result;
}

}  // namespace news
