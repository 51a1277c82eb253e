#include "vestran/news/compile.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <functional>
#include <vector>

#include "pictures/vestran/images.h"
#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/keyboard.h"
#include "platform/process.h"
#include "platform/runerror.h"
#include "platform/version.h"
#include "screen/helpers.h"
#include "screen/keys.h"
#include "screen/screen.h"
#include "style/dates.h"
#include "style/markup.h"
#include "style/style.h"
#include "vestran/state/state.h"
#include "vestran/store/bulletins.h"

namespace news {

using namespace style;

namespace {

namespace dos = platform::dos;

// Colours of the compile window.
constexpr std::uint8_t BlueOnGrey = 0x71;
constexpr std::uint8_t BrightWhiteOnGrey = 0x7F;
constexpr std::uint8_t RedOnGrey = 0x74;
constexpr std::uint8_t BrownOnGrey = 0x76;

constexpr int ProgressWidth = 35;
constexpr std::size_t HeaderBlockSize = 2048;

// Control bytes the BBS acts on inside a displayed text file.
constexpr char AbortOff = 2;
constexpr char AbortOn = 3;
constexpr char TodaysDate = 11;  // followed by "J"
constexpr char ShortWait = 23;

const std::string CrLf = "\r\n";

// A key, with the second byte of an extended key.
void WaitForKey() { screen::ReadFullKey(); }

std::string DateLine(const StyleRecord& style, DayNumber newest) {
    const std::uint8_t dateColour = style.TitleBarColour != 0 ? style.TitleBarColour + 8 : 12;
    return Colour(dateColour) + " Today's date is " + TodaysDate + "J.  The newest entry is on " +
           FormatDate(newest, style.DatePicture.str()) + "." + CrLf;
}

std::string TitleBlock(const state::ConfigRecord& cfg, const StyleRecord& style, DayNumber newest) {
    std::string t;
    if (!screen::TestFlag(cfg.OptionFlags, state::AllowAbort)) t += AbortOff;
    if (const int c = style.TitleBarColour; c != 0) {
        // Exactly 80 columns and no line end: the caller's terminal wraps.
        const auto text = static_cast<std::uint8_t>(c * 16 + 15);
        const auto bar = static_cast<std::uint8_t>(c * 16 + c + 8);
        t += Colour(text) + " VST Bulletin Generator v" + platform::ProgramVersion;
        t += Colour(bar) + " \xB3 " + Colour(text) + "By Orvelino Kastamir";
        t += Colour(bar) + " \xB3 " + Colour(text) + PadRight(cfg.BbsName.str(), 25);
    }
    if (cfg.TodaysDatePlacement == 1) t += DateLine(style, newest);
    t += CrLf;
    return t;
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

bool IsFinalByte(std::uint8_t b) {
    switch (b) {
        case 'A':
        case 'B':
        case 'C':
        case 'D':
        case 'H':
        case 'J':
        case 'K':
        case 'f':
        case 'h':
        case 'l':
        case 'm':
        case 'p':
        case 's':
        case 'u': return true;
        default: return false;
    }
}

// The number after the first "[" of an escape sequence, or -1 when what
// follows it is not one.
int SequenceNumber(const std::string& sequence) {
    const std::size_t bracket = sequence.find('[');
    if (bracket == std::string::npos || bracket + 1 >= sequence.size()) return -1;
    long value = 0;
    for (std::size_t k = bracket + 1; k < sequence.size(); ++k) {
        const char c = sequence[k];
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
        if (value > 32767) return -1;
    }
    return static_cast<int>(value);
}

// VESTRAN.HDR read a block at a time, with one byte of look-ahead.
struct HeaderStream {
    dos::File File;
    std::vector<std::uint8_t> Block = std::vector<std::uint8_t>(HeaderBlockSize);
    std::size_t Pos = 0;
    std::size_t Size = 0;

    bool Fill() {
        if (Pos < Size) return true;
        std::size_t got = 0;
        platform::CheckIo(dos::ReadBytes(File, Block.data(), Block.size(), got));
        Pos = 0;
        Size = got;
        return got > 0;
    }
    bool Next(std::uint8_t& b) {
        if (!Fill()) return false;
        b = Block[Pos++];
        return true;
    }
    bool Peek(std::uint8_t& b) {
        if (!Fill()) return false;
        b = Block[Pos];
        return true;
    }
};

// A terminal goes no further than its right margin: a cursor move forward
// in the header gives the ASCII file at most the blanks left on its row, so
// ESC[32767C is never 32,767 blanks. The column counts what ASCII was given.
constexpr int RowWidth = 80;

struct AsciiRow {
    int Column = 0;  // 0 to 80; 80 is at the margin
    void Advance(std::string_view bytes) {
        for (const char c : bytes) {
            if (c == '\r') {
                Column = 0;
            } else if (c == 8) {
                if (Column > 0) --Column;
            } else if (static_cast<std::uint8_t>(c) >= 32) {
                Column = Column >= RowWidth ? 1 : Column + 1;
            }
        }
    }
    int BlanksLeft() const { return RowWidth - Column; }
};

// An escape sequence longer than this is none a terminal would act on; it
// is dropped like one left open at the end of the file, so that a header
// cannot make the program hold it in memory whole.
constexpr std::size_t LongestSequence = 256;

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

void ShowProgress(int i, int count) {
    screen::WriteAt(24, 15, RepeatChar(static_cast<char>(219), i * ProgressWidth / count), BrownOnGrey);
    screen::WriteAt(39, 16, PadLeft(std::to_string(i * 100 / count), 3) + "%", BrightWhiteOnGrey);
}

void WriteBulletin(NewsOutputs& out, int i, store::BodyReader& bodies) {
    const state::ConfigRecord& cfg = state::Config;
    const StyleRecord& style = StyleOf(out);
    const store::IndexEntry& entry = store::Entry(i);
    out.Bulletin = &entry;

    WriteTemplateHeader(out);
    WriteMarkup(out, Colour(style.DefaultColour) + CrLf, false);

    store::ReadBody(i, bodies);
    // A damaged index cannot make us read past the body's 22 lines.
    const int lines = std::min<int>(entry.LineCount, store::BodyLines);
    for (int k = 1; k <= lines; ++k) {
        std::string indent = "  ";
        if ((out.CurrentAttr >> 4) != 0) indent += Colour(out.CurrentAttr);
        WriteMarkup(out, indent, false);
        WriteMarkup(out, store::CurrentBody.Lines[k - 1].str(), false);
        std::string lineEnd;
        // Back to black before the line end, or the caller's terminal paints
        // the rest of the row in the background colour.
        if ((out.CurrentAttr >> 4) != 0) lineEnd = Colour(out.CurrentAttr % 16);
        WriteMarkup(out, lineEnd + CrLf, false);
    }
    WriteMarkup(out, CrLf, false);

    if (!cfg.Signature.empty()) {
        WriteMarkup(out, Colour(style.DefaultColour) + "|F60--- " + cfg.Signature.str() + CrLf + CrLf, false);
    }
    // A damaged index must not count down through control bytes: past 7
    // the "digits" would be abort codes, the date code, ESC and 00h.
    if (const int delay = std::min<int>(entry.ReadingDelay, store::MaxReadingDelay); delay != 0) {
        WriteMarkup(out, std::string(1, AbortOff) + Colour(style.DefaultColour) + "Reading delay...", false);
        for (int n = delay; n >= 1; --n) {
            WriteMarkup(out, std::string{static_cast<char>('0' + n), ShortWait, '\x08'}, false);
        }
        WriteMarkup(out, std::string("|H16") + AbortOn, false);
    }
    if (screen::TestFlag(cfg.OptionFlags, state::PromptForEnter)) {
        WriteMarkup(out, style.PauseString.str() + cfg.PauseCode.str() + CrLf + CrLf, false);
    }
    if (i == 1 && !screen::TestFlag(cfg.OptionFlags, state::AllowAbort) && entry.ReadingDelay == 0) {
        WriteMarkup(out, std::string(1, AbortOn), false);
    }
    out.Bulletin = nullptr;
}

}  // namespace

bool IsOwnFile(const std::string& name) {
    const std::string& home = state::HomeDirectory;
    // The name is looked up once and compared with each of the program's files.
    const dos::FileIdentity target = dos::IdentityOf(name);
    const auto is = [&](std::string_view other) { return dos::SameFile(target, dos::IdentityOf(other)); };
    for (const char* own : {"VESTRAN.CFG", "VESTRAN.IDX", "VESTRAN.DAT", "VESTRAN.HDR", "VESTRAN.LCK",
                            "VESTRAN.OLD", "VESTRAN.STL", "VESTRAN.TMP"}) {
        if (is(home + own)) return true;
    }
    if (is(home + TrimRight(state::Config.StyleFileName.str()))) return true;
    if (EndsWithIgnoringCase(name, ".VSS") && dos::SameFile(DirectoryPart(name), home)) return true;
    const std::string program = platform::process::ExecutableFile();
    return is(platform::process::ProgramPath()) || (!program.empty() && is(program));
}

int MeasureTemplateLine(std::string_view line, const StyleRecord& style, std::string_view bbsName) {
    const int subjectWidth = style.MaxSubjectLength;
    const int dateWidth = static_cast<int>(style.DatePicture.size());
    int width = 0;
    std::size_t i = 0;
    while (i < line.size()) {
        const MarkupElement e = ReadMarkupElement(line, i, true);
        switch (e.Kind) {
            case MarkupKind::CutOff:
                // A bare "@" at the end (a style editor trims the blank
                // after it) has no padding character: the writer puts
                // nothing there.
                if (e.Byte == '|') return width;
                i += 2;
                continue;
            case MarkupKind::Colour: break;
            case MarkupKind::Repeat:
                // Together with "!" an "@" always makes the full subject width.
                if (e.Byte == '@') width += subjectWidth;
                break;
            case MarkupKind::Code:
                switch (screen::UpperCaseChar(e.Byte)) {
                    case 'D':
                    case 'N': width += dateWidth; break;
                    case 'L':
                    case 'R': width += subjectWidth; break;
                    case 'V': width += 4; break;
                    case 'B': width += static_cast<int>(bbsName.size()); break;
                    default: break;  // "|S" counts with its "@"
                }
                break;
            case MarkupKind::Run:
                if (e.Count < 0) {
                    // Not a run: the bar shows nothing, the letter is text.
                    i += 1;
                    continue;
                }
                // An erase run steps back over what it erases.
                width = (e.Byte == 'F' || e.Byte == 'f') ? width + e.Count : std::max(0, width - e.Count);
                break;
            case MarkupKind::Char:
                if (e.Byte == 96) {
                    // A colour code of version 1.12 data.
                    i += 3;
                    continue;
                }
                width += 1;
                break;
        }
        i += e.Length;
    }
    return width;
}

int MeasureTemplateLine(std::string_view line) {
    return MeasureTemplateLine(line, state::CurrentStyle, state::Config.BbsName.str());
}

void WriteWrapFixUp(NewsOutputs& out) {
    const int background = out.CurrentAttr >> 4;
    if (background == 0) {
        WriteRaw(out, out.Ansi, " \x1b[A\r\n");
        WriteRaw(out, out.Avatar, std::string{22, 3, 13, 10});
    } else {
        WriteRaw(out, out.Ansi,
                 std::string(" \x1b[40m\x1b[A\r\n\x1b[K\x1b[4") + AnsiColourDigits[background % 8] + "m");
        WriteRaw(out, out.Avatar,
                 std::string{22, 1, 0, 22, 7, 22, 3, 13, 10, 22, 1, static_cast<char>(out.CurrentAttr)});
    }
}

void WriteTemplateHeader(NewsOutputs& out) {
    const StyleRecord& style = StyleOf(out);
    const std::size_t length = TemplateBytes(style);
    std::string line;
    for (std::size_t k = 0; k < length; ++k) {
        const std::uint8_t b = style.Template[k];
        // A 13 right after a 0 is the attribute of a colour change.
        if (b == 13 && !(k > 0 && style.Template[k - 1] == 0)) {
            if (MeasureTemplateLine(line, style, out.BbsName) == 80) {
                WriteMarkup(out, line, true);
                WriteWrapFixUp(out);
            } else {
                // Apart, so that the line end is never taken for the
                // operand of a code the line ends in: a bare "@" (a style
                // editor trims the blank after it) repeated the CR, "!" too,
                // and a bar swallowed it.
                WriteMarkup(out, line, true);
                WriteMarkup(out, CrLf, true);
            }
            line.clear();
        } else {
            line += static_cast<char>(b);
        }
    }
}

void IncludeHeaderFile(NewsOutputs& out, const std::string& path) {
    HeaderStream in;
    // Anything but a regular file is no header (and is never waited on).
    if (const int rc = dos::Reset(in.File, path, 1); rc != dos::error::FileNotFound) platform::CheckIo(rc);
    if (!in.File.IsOpen()) return;

    std::string sequence;
    std::string text;
    bool suppressAscii = false;
    AsciiRow row;
    auto toAscii = [&](const std::string& bytes) {
        WriteRaw(out, out.Ascii, bytes);
        row.Advance(bytes);
    };

    std::uint8_t b = 0;
    while (in.Next(b)) {
        if (b == 27) {
            sequence += static_cast<char>(b);
            if (sequence.size() > LongestSequence) sequence.clear();
            continue;
        }
        if (!sequence.empty() && IsFinalByte(b)) {
            // Clearing the screen, changing modes or jumping to the far left
            // would spoil the caller's screen around the news.
            if (b == 'J' || b == 'h' || (b == 'D' && sequence == "\x1b[255")) {
                sequence.clear();
                continue;
            }
            std::uint8_t next = 0;
            if (b == 'C' && suppressAscii) {
                suppressAscii = false;
            } else if (b == 'A' && in.Peek(next) && next == 13) {
                // The drawing goes back up a row: ASCII cannot follow it, so
                // it leaves out what is drawn there until the cursor moves on.
                toAscii(text);
                suppressAscii = true;
            } else if (b == 'C') {
                toAscii(text);
                const int count = SequenceNumber(sequence);
                toAscii(std::string(std::clamp(count, 0, row.BlanksLeft()), ' '));
            } else if (!suppressAscii) {
                toAscii(text);
            }
            const std::string passed = text + sequence + static_cast<char>(b);
            WriteRaw(out, out.Ansi, passed);
            WriteRaw(out, out.Avatar, passed);
            text.clear();
            sequence.clear();
            continue;
        }
        if (!sequence.empty()) {
            sequence += static_cast<char>(b);
            if (sequence.size() > LongestSequence) sequence.clear();
            continue;
        }
        if (text.size() > 200) {
            const std::string piece = text + static_cast<char>(b);
            toAscii(piece);
            WriteRaw(out, out.Ansi, piece);
            WriteRaw(out, out.Avatar, piece);
            text.clear();
            continue;
        }
        if (b == 12) continue;
        text += static_cast<char>(b);
    }
    // A sequence still open at the end of the file is not written.
    WriteRaw(out, out.Ascii, text + CrLf);
    WriteRaw(out, out.Ansi, text + "\x1b[0m" + CrLf);
    WriteRaw(out, out.Avatar, text + std::string{22, 1, 7} + CrLf);
    out.CurrentAttr = 7;
}

void IncludeHeaderFile(NewsOutputs& out) { IncludeHeaderFile(out, state::HomeDirectory + "VESTRAN.HDR"); }

void PurgeByCount(int maximum, const PurgeListener& onPurge) {
    if (maximum != 0 && store::BulletinCount > maximum) {
        const store::IndexEntry& oldest = store::Entry(store::BulletinCount);
        if (onPurge) onPurge({oldest.Date.get(), oldest.Subject.str(), PurgeReason::TooMany});
        store::DeleteBulletin(store::BulletinCount);
    }
}

void PurgeByAge(int daysOld, DayNumber today, const PurgeListener& onPurge) {
    if (daysOld == 0) return;
    int i = 1;
    while (i <= store::BulletinCount) {
        const store::IndexEntry& entry = store::Entry(i);
        if (static_cast<std::int64_t>(entry.Date.get()) + daysOld < today) {
            if (onPurge) onPurge({entry.Date.get(), entry.Subject.str(), PurgeReason::TooOld});
            // The next bulletin moves into this place: look at it again.
            store::DeleteBulletin(i);
        } else {
            ++i;
        }
    }
}

namespace {

// Both purges, with today's date from the clock.
void PurgeForToday(const PurgeListener& onPurge) {
    const state::ConfigRecord& cfg = state::Config;
    state::Today = platform::GetDate();
    PurgeByCount(cfg.MaximumBulletins, onPurge);
    PurgeByAge(cfg.DaysOld, DateToDayNumber(state::Today.Year, state::Today.Month, state::Today.Day),
               onPurge);
    // A purge may have taken the newest entry itself (dates out of order, as
    // converted old data can be); the news must not announce a deleted date.
    store::UpdateNewestDate();
}

// One news file of the run: its output, its configured name, and the bytes
// it begins with. In the order they are opened.
struct Target {
    NewsOutput* Output;
    std::string Name;
    std::string_view FirstBytes;
};

std::vector<Target> TargetsOf(NewsOutputs& out) {
    const state::ConfigRecord& cfg = state::Config;
    std::vector<Target> targets = {
        {&out.Avatar, cfg.AvatarFileName.str(), "\x0C"},
        {&out.Ansi, cfg.AnsiFileName.str(), "\x1b[2J"},
        {&out.Ascii, cfg.AsciiFileName.str(), "\x0C"},
    };
    for (Target& t : targets) t.Output->Enabled = !t.Name.empty();
    return targets;
}

// Starts the side file of a news file; a news file that would take the
// place of one of the program's own files is refused as one that cannot be
// created.
int BeginNewsFile(Target& t) {
    if (IsOwnFile(t.Name)) return dos::error::AccessDenied;
    return dos::BeginReplace(t.Output->File, t.Name, 1);
}

// Puts every enabled news file in its place: each is checked first, so that
// a run replaces all of them or, when one cannot be, none.
void CommitAll(std::vector<Target>& targets) {
    for (Target& t : targets) {
        if (t.Output->Enabled) platform::CheckIo(dos::ReadyToCommit(t.Output->File));
    }
    for (Target& t : targets) {
        if (t.Output->Enabled) platform::CheckIo(dos::CommitReplace(t.Output->File));
    }
}

void StartOutputs(NewsOutputs& out) {
    out.CurrentAttr = 0;
    out.Newest = store::NewestDate;
    out.BbsName = state::Config.BbsName.str();
    out.Style = &state::CurrentStyle;
}

// Everything after the first bytes: the title block, the header file, every
// bulletin (progress is told after each), the trailer.
void WriteNews(NewsOutputs& out, const std::function<void(int i, int count)>& progress) {
    const state::ConfigRecord& cfg = state::Config;
    WriteMarkup(out, TitleBlock(cfg, state::CurrentStyle, out.Newest), false);
    if (const std::string header = state::HomeDirectory + "VESTRAN.HDR"; FileExists(header)) {
        IncludeHeaderFile(out, header);
    }
    if (cfg.TodaysDatePlacement == 2)
        WriteMarkup(out, DateLine(state::CurrentStyle, out.Newest) + CrLf, false);

    store::BodyReader bodies;
    for (int i = 1; i <= store::BulletinCount; ++i) {
        WriteBulletin(out, i, bodies);
        if (progress) progress(i, store::BulletinCount);
    }

    if (screen::TestFlag(cfg.OptionFlags, state::PromptForEnter)) {
        WriteMarkup(out, Colour(7), false);
    } else {
        WriteMarkup(out, state::CurrentStyle.PauseString.str() + Colour(7) + cfg.PauseCode.str(), false);
    }
    if (screen::TestFlag(cfg.OptionFlags, state::ClearScreen)) {
        WriteRaw(out, out.Avatar, "\x0C");
        WriteRaw(out, out.Ansi, "\x1b[2J");
        WriteRaw(out, out.Ascii, "\x0C");
    }
}

}  // namespace

void CompileBulletins() {
    screen::CursorOff();
    screen::SaveScreen();
    screen::Show(pictures::vestran::CompileBox);

    if (store::BulletinCount == 0) {
        screen::WriteAt(32, 14, "Nothing to compile!", BlueOnGrey);
        WaitForKey();
        screen::RestoreScreen();
        return;
    }

    screen::WriteAt(25, 13, "Initializing...", BlueOnGrey);
    screen::WriteAt(24, 15, RepeatChar(static_cast<char>(176), ProgressWidth), BrightWhiteOnGrey);
    PurgeForToday({});

    if (store::BulletinCount == 0) {
        // The caller redraws its screen.
        screen::WriteAt(25, 13, std::string(15, ' '), BlueOnGrey);
        screen::WriteAt(32, 14, "Nothing to compile!", BlueOnGrey);
        screen::WriteAt(24, 15, std::string(ProgressWidth, ' '), BrightWhiteOnGrey);
        WaitForKey();
        return;
    }

    NewsOutputs out;
    StartOutputs(out);
    std::vector<Target> targets = TargetsOf(out);

    SideFilesGuard guard{out};
    for (Target& t : targets) {
        if (!t.Output->Enabled) continue;
        if (BeginNewsFile(t) != 0) {
            AbandonAll(out);
            screen::WriteAt(24, 13, "Unable to create ", RedOnGrey);
            screen::WriteAt(24, 14, t.Name + "!", RedOnGrey);
            WaitForKey();
            screen::RestoreScreen();
            return;
        }
        WriteRaw(out, *t.Output, t.FirstBytes);
    }

    screen::WriteAt(25, 13, "Compiling...   ", BlueOnGrey);
    WriteNews(out, ShowProgress);

    // Only now do the new news files take the place of the old ones.
    FlushOutputs(out);
    CommitAll(targets);

    screen::WriteAt(25, 13, "All done!  Press any key...", BlueOnGrey);
    WaitForKey();
    screen::RestoreScreen();
}

UnattendedCompile CompileWithoutScreen(const PurgeListener& onPurge) {
    UnattendedCompile result;
    PurgeForToday(onPurge);
    if (store::BulletinCount == 0) return result;
    result.Bulletins = store::BulletinCount;

    NewsOutputs out;
    StartOutputs(out);
    std::vector<Target> targets = TargetsOf(out);

    // An output that cannot be created is left out, and the others are
    // still written: last night's news stays in its place meanwhile.
    SideFilesGuard guard{out};
    for (Target& t : targets) {
        if (!t.Output->Enabled) continue;
        if (const int error = BeginNewsFile(t); error != 0) {
            t.Output->Enabled = false;
            result.Files.push_back({t.Name, error, 0});
            continue;
        }
        WriteRaw(out, *t.Output, t.FirstBytes);
    }

    WriteNews(out, {});

    FlushOutputs(out);
    CommitAll(targets);
    for (Target& t : targets) {
        if (t.Output->Enabled) result.Files.push_back({t.Name, 0, t.Output->BytesWritten});
    }
    return result;
}

}  // namespace news
