// SPDX-License-Identifier: MIT
// make_seeds OUTPUT_DIR [DEMO_DATA_DIR]
//
// Writes the seed corpus of every fuzz target, one directory per target
// (OUTPUT_DIR/<target>/<seed>), in the input layouts the targets document.
// The seeds are the ordinary cases: the default style and configuration,
// the demo data set when its directory is given, key sequences of the
// terminals the decoder knows, version 1.12 files and the screen images.
// Crash reproducers are kept apart, as files, in fuzz/corpus/<target>/.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/support.h"
#include "pictures/vestran/images.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/text.h"
#include "style/style.h"
#include "vestran/post/posted.h"
#include "vestran/state/state.h"
#include "vestran/store/bulletins.h"

namespace fs = std::filesystem;
using fuzz::Layout;

namespace {

// Set once in main before the seed functions run; Seed puts every target's directory below it.
fs::path outputRoot;
// Stays empty when no second argument is given. Demo then returns empty strings and DemoStyles an
// empty list, so the seeds built only on the demo data drop out without an error.
fs::path demoDir;

// The directory is made on demand, so a target needs no set-up of its own. A seed of the same name
// is replaced whole, while files under other names stay. Binary mode matters: CR LF pairs and 1Ah
// are part of many seeds and must reach the disk unchanged.
void Seed(const std::string& target, const std::string& name, const std::string& bytes) {
    const fs::path dir = outputRoot / target;
    fs::create_directories(dir);
    std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// An empty result means no demo directory, a file that did not open or a file with nothing in it;
// callers cannot tell these apart and only test for emptiness.
std::string Demo(const std::string& name) {
    if (demoDir.empty()) return {};
    std::ifstream in(demoDir / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Only names ending in exactly ".VSS" count, since the comparison is case-sensitive.
std::vector<std::string> DemoStyles() {
    std::vector<std::string> names;
    if (demoDir.empty() || !fs::is_directory(demoDir)) return names;
    for (const auto& e : fs::directory_iterator(demoDir)) {
        if (e.path().extension() == ".VSS") names.push_back(e.path().filename().string());
    }
    // A directory is listed in no particular order; sorting makes the order of the seeds the same
    // on each run.
    std::sort(names.begin(), names.end());
    return names;
}

// Gives the record as it lies in memory, so it suits only types whose memory layout is also their
// file layout. The result is always sizeof record bytes long, whatever the fields say.
template <typename T>
std::string Bytes(const T& record) {
    return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

// Takes files of any length: a short one leaves the rest of the record zero, a longer one is cut
// at the record's size.
style::StyleRecord StyleFrom(const std::string& bytes) {
    style::StyleRecord s{};
    std::memcpy(&s, bytes.data(), std::min(bytes.size(), sizeof s));
    return s;
}

// A colour change is 00h and the attribute, so Colour(0x1F) is the bytes 00 1F. The braces build
// the string from two characters; a "\0" literal passed as a C string would come out empty.
std::string Colour(int attr) { return std::string{'\0', static_cast<char>(attr)}; }

// The bytes of a literal that holds 00h bytes (extended keys).
template <std::size_t N>
std::string Literal(const char (&bytes)[N]) {
    // N counts the literal's closing 00h, so N - 1 drops that one and keeps those inside. "\0P"
    // has N = 3 and gives the two bytes 00h and P.
    return std::string(bytes, N - 1);
}

// ---- key_decoder_fuzz ----

constexpr std::uint8_t Now = 0;         // no time passes
// These are indexes into TimeSteps of the key decoder target, not milliseconds, and must follow
// that table if it changes. Entries 6 and 8 lie 1 ms either side of the 25 ms ESC delay that Keys
// sets.
constexpr std::uint8_t JustBefore = 6;  // 24 ms
constexpr std::uint8_t JustAfter = 8;   // 26 ms
constexpr std::uint8_t Long = 12;       // 1 s

// Steps of up to 15 bytes; a longer text is split into steps at one time.
Layout& Steps(Layout& l, std::uint8_t time, std::string_view bytes) {
    // A control byte with zero in its low four bits is a poll, so an empty text only lets time
    // pass.
    if (bytes.empty()) return l.Byte(static_cast<std::uint8_t>(time << 4));
    for (std::size_t at = 0; at < bytes.size(); at += 15) {
        // Fifteen is the most the low four bits can count. Only the first part carries the time
        // and the others follow at the same moment: a text of 33 bytes sent at Long gets the
        // control bytes CFh, 0Fh and 03h.
        const std::string_view part = bytes.substr(at, 15);
        l.Byte(static_cast<std::uint8_t>(((at == 0 ? time : Now) << 4) | part.size())).Raw(part);
    }
    return l;
}

std::string Keys(bool utf8, std::initializer_list<std::pair<std::uint8_t, std::string>> steps) {
    Layout l;
    // The settings byte has the delay above bit 0: 25 ms on a UTF-8 terminal is 33h, on another
    // 32h. A delay above 0 also switches on the target's string check and its comparison of whole
    // and single-byte feeding.
    l.Byte(static_cast<std::uint8_t>((25 << 1) | (utf8 ? 1 : 0)));
    for (const auto& [time, bytes] : steps) Steps(l, time, bytes);
    return l.Bytes;
}

void KeyDecoderSeeds() {
    const std::string t = "key_decoder_fuzz";
    Seed(t, "xterm-arrows",
         Keys(true, {{Long, "\x1b[A"},
                     {Long, "\x1b[B"},
                     {Long, "\x1bOC"},
                     {Long, "\x1b[1;5D"},
                     {Long, "\x1b[H"},
                     {Long, "\x1b[F"},
                     {Long, "\x1b[1;3A"}}));
    Seed(t, "tilde-keys",
         Keys(true, {{Long, "\x1b[2~\x1b[3~\x1b[5~\x1b[6~"},
                     {Long, "\x1b[15~\x1b[24~"},
                     {Long, "\x1b[3;5~"},
                     {Long, "\x1b[7^\x1b[2$\x1b[3@"},
                     {Long, "\x1b[1~\x1b[4~"}}));
    Seed(t, "function-keys",
         Keys(true, {{Long, "\x1bOP\x1bOS"},
                     {Long, "\x1b[[A\x1b[[E"},
                     {Long, "\x1b[11~"},
                     {Long, "\x1bOt\x1bOx"},
                     {Long, "\x1b[@\x1b[K\x1b[Z"},
                     {Long, "\x1bOa\x1bOM"}}));
    // The first ESC is polled after 24 ms, still inside the delay, and again 26 ms later, when 50
    // ms have passed and it must be settled. Later steps put a key, a second ESC or a whole
    // sequence behind an ESC.
    Seed(t, "lone-esc",
         Keys(true, {{Long, "\x1b"},
                     {JustBefore, ""},
                     {JustAfter, ""},
                     {Long, "\x1b"},
                     {JustAfter, "x"},
                     {Long, "\x1b\x1b"},
                     {JustAfter, ""},
                     {Long, "\x1b\x1b[A"}}));
    // Each gap in the first sequence is 24 ms, but its four pieces span 72 ms, so it stays one key
    // only if the wait starts again with each byte. The last two are left unfinished past the
    // delay.
    Seed(t, "esc-split",
         Keys(true, {{Long, "\x1b"},
                     {JustBefore, "["},
                     {JustBefore, "1;5"},
                     {JustBefore, "C"},
                     {Long, "\x1b["},
                     {JustAfter, ""},
                     {Long, "\x1bO"},
                     {JustAfter, ""}}));
    // The ESC before the 1 is a literal of its own because a hex escape takes every hex digit that
    // follows: "\x1b1" would be one escape, not ESC and 1.
    Seed(t, "alt-keys",
         Keys(true, {{Long, "\x1bx"},
                     {Long,
                      "\x1b"
                      "1"},
                     {Long, "\x1b-\x1b="},
                     {Long, "\x1b[A"}}));
    Seed(t, "noise-bytes",
         Keys(true,
              {{Long, "\xe1"}, {JustAfter, ""}, {Long, "\xb1\xff\x9b"}, {JustAfter, ""}, {Long, "\x9bq"}}));
    // Some terminators are cut in two: ESC and the backslash arrive as separate steps, and so do
    // the C2h and 9Ch of the UTF-8 form. The unended strings check that waiting text does not pile
    // up.
    Seed(t, "terminal-strings",
         Keys(true, {{Long, "\x1b]11;rgb:0000/0000/0000\x07"},
                     {Long, "\x1bP1$r0;1m\x1b\\"},
                     {Long, "\x1b]52;c;cQ=="},
                     {Now, "\x1b"},
                     {Now, "\\"},
                     {Long, "\x1bXq\x1b\\\x1b^q\x07\x1b_q\x1b\\"},
                     {Long,
                      "\xc2\x9d"
                      "0;t\xc2"},
                     {Now, "\x9c"},
                     {Long, "\x1b]2;unended"},
                     {JustAfter, "q"},
                     {Long, "q"},
                     {Long, "\x1bP"},
                     {JustAfter, ""},
                     {Long,
                      "\xc2\x9b"
                      "A\x1b\\"}}));
    // Without UTF-8 a bare 9Ch ends a string, so the first one closes it and the second arrives
    // outside any string.
    Seed(t, "raw-strings", Keys(false, {{Long, "\x1b]0;t\x9c\x9c"}, {Long, "\x1bPq\x1b\\q"}}));
    // E2 94 80 is one character split by 24 ms, within the delay. The four-byte character after it
    // never gets its last byte and has to be given up at the poll.
    Seed(t, "utf8-text",
         Keys(true, {{Long, "h\xc3\xa9llo \xe2\x98\xba \xe2\x82\xac"},
                     {Long, "\xe2\x94"},
                     {JustBefore, "\x80"},
                     {Long, "\xf0\x9f\x98"},
                     {JustAfter, ""}}));
    Seed(t, "raw-cp437", Keys(false, {{Long, "\x80\x81\xb0\xdb\xfe"}, {Long, "\x1b\xe1"}, {JustAfter, ""}}));
    // The first sequence is 2 + 30 + 1 = 33 bytes, one more than the MaxPending of 32 that the
    // target allows to wait. The 27-byte one stops short of that and goes on in the next step.
    Seed(t, "overlong",
         Keys(true, {{Long, "\x1b[" + std::string(30, '1') + "A"},
                     {Long, "x"},
                     {Long, "\x1b[" + std::string(25, '2')},
                     {Now, "$A"},
                     {Long, "\x1b[?1;2c"}}));
    // The single 00h is built with a count; written as "\0" it would be an empty string, which
    // Steps turns into a poll. The one after CR comes in a separate step at the same moment.
    Seed(t, "enter-forms",
         Keys(true, {{Long, "\r\n"},
                     {Long, "\r"},
                     {Now, std::string(1, '\0')},
                     {Long, "\n"},
                     {Long, "\x7f\x08\t"},
                     {Long, std::string(1, '\0')}}));
}

// ---- markup_fuzz ----

std::string Markup(std::uint8_t flags, std::uint8_t attr, const style::StyleRecord& style,
                   const std::string& subject, const std::string& markup) {
    // Zeroed first because the whole record goes into the seed, including the fields not set here.
    store::IndexEntry entry{};
    // Day 2461397 is 22 December 2026, 13504 days after 1 January 1990; the 2461400 written
    // further down is three days later.
    entry.Date.set(2461397);
    entry.Subject = subject;
    Layout l;
    // The target reads these fields by position, so their order and widths must match its layout.
    // The markup goes last because it has no length of its own and runs to the end of the input.
    l.Byte(flags).Byte(attr).Byte(style.MaxSubjectLength).Fill(style.DatePicture);
    l.Word(style.TemplateLength.get());
    l.Chunk(std::string_view(reinterpret_cast<const char*>(style.Template), style::TemplateBytes(style)));
    l.Record(entry).Long(2461400).Chunk8("Vestran Demo BBS").Raw(markup);
    return l.Bytes;
}

void MarkupSeeds() {
    const std::string t = "markup_fuzz";
    const style::StyleRecord def = style::DefaultStyle();
    // Bits of the one flags byte: all | templ | header makes 4Fh.
    constexpr std::uint8_t all = 0x0E, templ = 0x01, header = 0x40, fixUp = 0x80;
    const std::string subject = "Welcome to the board";
    Seed(t, "default-header", Markup(all | templ | header, 0, def, subject, ""));
    Seed(t, "pause-string", Markup(all, 0x07, def, subject, def.PauseString.str() + "\x01\r\n"));
    Seed(t, "plain-text", Markup(all, 0x07, def, subject, "Plain text, the same in all three.\r\n"));
    // The pieces are joined as std::string because each colour change starts with 00h, which would
    // end a C string.
    Seed(t, "body-line",
         Markup(all, 0x07, def, subject,
                Colour(0x1F) + "  White on blue" + Colour(0x1F) + "|F12" + Colour(0x0E) +
                    "|F95 yellow |Fx7 |H16 |S |" + Colour(0x4C) + "end" + Colour(7) + "\r\n"));
    Seed(t, "placeholders",
         Markup(all | templ, 0x07, def, subject,
                "|B |D |L |N |R |S |V |b |d |l |z !-@ " + Colour(9) + "|F05|h03\r"));
    Seed(t, "eighty-columns", Markup(all | templ | fixUp, 0x17, def, subject, std::string(80, '\xcd')));
    // The colour code is cut after one of its two digits, right at the end of the text.
    Seed(t, "cut-codes", Markup(all | templ, 0x07, def, subject, "text |F1"));
    Seed(t, "no-bulletin", Markup(all | templ | 0x10 | 0x20 | header, 0x07, def, "", "|L|R|S!x@y"));
    for (const std::string& name : DemoStyles()) {
        // Demo styles are used as read; one shorter than the record gets zeros for the fields it
        // lacks.
        const style::StyleRecord s = StyleFrom(Demo(name));
        Seed(t, "demo-" + name, Markup(all | templ | header, 0, s, subject, s.PauseString.str()));
    }
}

// ---- writers_fuzz ----

std::string Writers(std::uint8_t flags, std::uint8_t attr, std::uint8_t repeats, const std::string& markup,
                    std::uint8_t package = 0xFF) {
    // Seeds that name no package pass FFh, outside the 0 to 6 that the literal seeds go through.
    const style::StyleRecord def = style::DefaultStyle();
    store::IndexEntry entry{};
    entry.Date.set(2461397);
    entry.Subject = "Welcome to the board";
    Layout l;
    l.Byte(flags).Byte(attr).Byte(repeats).Byte(package).Byte(def.MaxSubjectLength).Fill(def.DatePicture);
    l.Record(entry).Long(2461400).Chunk8("Vestran Demo BBS").Raw(markup);
    return l.Bytes;
}

void WritersSeeds() {
    using namespace std::string_literals;
    const std::string t = "writers_fuzz";
    constexpr std::uint8_t all = 0x0E, templ = 0x01;
    // A body that changes colour at every cell, as the heaviest do.
    std::string cells;
    // 76 * 22 = 1672 cells of three bytes each, 5016 bytes in all. As 37 is odd, the attributes
    // (cell * 37) % 256 take all 256 values before any comes back, so no two neighbouring cells
    // share a colour.
    for (int cell = 0; cell < 76 * 22; ++cell)
        cells += Colour(static_cast<std::uint8_t>((cell * 37) % 0x100)) + static_cast<char>('A' + cell % 26);
    Seed(t, "plain-text", Writers(all, 0x07, 0, "Plain text, the same in all three.\r\n"));
    Seed(t, "colour-every-cell", Writers(all, 0x07, 0, cells));
    Seed(t, "past-two-blocks", Writers(all, 0x1F, 120, cells));
    Seed(t, "ansi-only", Writers(0x04, 0x70, 3, cells));
    Seed(t, "body-line",
         Writers(all, 0x07, 0,
                 Colour(0x1F) + "  White on blue" + Colour(0x1F) + "|F12" + Colour(0x0E) +
                     "|F95 yellow |Fx7 |H16 |S |" + Colour(0x4C) + "end" + Colour(7) + "\r\n"));
    // The s suffix takes the length from the literal, so the 00h bytes inside and at the end are
    // kept.
    Seed(t, "bars-and-zeros", Writers(all, 0x07, 2, "||F05|\0\x1e|\0x|!a@b|H0|h99\0"s));
    Seed(t, "template",
         Writers(all | templ, 0x07, 1, "|B |D |L |N |R |S |V |b |z !-@=" + Colour(9) + "|F05|h03!"));
    Seed(t, "no-style-no-bulletin", Writers(all | templ | 0x10 | 0x20, 0x07, 0, "|L|R|S!x@y|D"));
    // The sysop's text for each package: what its reader takes for a code.
    const std::string typed = "100% @PAUSE@ |PA %DA |@/ |03 \x01P\x02\x03\x0b|{x} " + cells.substr(0, 600);
    // Each package gets the same text twice, once as plain body and once with the template bit, so
    // the seeds of two packages differ in nothing but the package byte.
    for (std::uint8_t package = 0; package < 7; ++package) {
        Seed(t, "literal-" + std::to_string(package), Writers(all, 0x07, 2, typed, package));
        Seed(t, "literal-template-" + std::to_string(package),
             Writers(all | templ, 0x1F, 0, "|S %% |B @@ !!" + typed, package));
    }
}

// ---- preview_fuzz ----

std::string Preview(const style::StyleRecord& style, const std::string& subject) {
    Layout l;
    l.Record(style).Long(2461397).Long(2461400).Byte(0).Byte(2).Chunk8("Vestran Demo BBS").Raw(subject);
    return l.Bytes;
}

void PreviewSeeds() {
    const std::string t = "preview_fuzz";
    style::StyleRecord def = style::DefaultStyle();
    Seed(t, "default-style", Preview(def, "Default Style"));
    // A copy, so that def stays sound for the seeds that follow and each altered style differs
    // only in the fields named.
    style::StyleRecord longer = def;
    // 65535 is far more than the whole 1180-byte style record could hold.
    longer.TemplateLength.set(0xFFFF);
    Seed(t, "template-length-ffff", Preview(longer, "Default Style"));
    style::StyleRecord wacky = def;
    wacky.StyleFlags = 1;
    wacky.MaxSubjectLength = 20;
    // The subject has 28 characters against the limit of 20 set above.
    Seed(t, "wacky-narrow", Preview(wacky, "A subject longer than twenty"));
    for (const std::string& name : DemoStyles()) {
        const style::StyleRecord s = StyleFrom(Demo(name));
        Seed(t, "demo-" + name, Preview(s, platform::TrimRight(s.Title.str())));
    }
}

// ---- editvss_fuzz ----

// A style file and key steps: a plain key is its byte, an extended one 00h
// and its scan code.
std::string StyleAndKeys(const style::StyleRecord& style, const std::string& keys) {
    // The style has a fixed size and needs no length in front; all bytes after it are keys.
    Layout l;
    l.Record(style).Raw(keys);
    return l.Bytes;
}

void EditvssSeeds() {
    namespace scan = platform::scan;
    const std::string t = "editvss_fuzz";
    // Same two-byte form as Colour, but the second byte is a scan code.
    const auto ext = [](std::uint8_t code) { return std::string{'\0', static_cast<char>(code)}; };
    const std::string preview = ext(scan::AltP) + "x";
    // The scripts are joined into one stream of keys, so each acts on whatever screen the one
    // before it left. A change to one also changes what the later keys do.
    const std::string form = "\t\r" + ext(scan::End) + "\x08\x08New\r" + ext(scan::Down) + ext(scan::Down) +
                             ext(scan::Down) + "\r" + ext(scan::Home) + ext(scan::Del) + "|F05 `" +
                             ext(scan::Up) + "\rhi\r\t";
    const std::string draw = ext(scan::AltC) + "`" + ext(scan::Right) + ext(scan::Down) + "\r" +
                             ext(scan::AltM) + "\r" + ext(scan::Right) + ext(scan::Right) + ext(scan::Down) +
                             ext(scan::AltM) + "|L |D" + ext(scan::CtrlRight) + ext(scan::AltI) +
                             ext(scan::AltY) + ext(scan::AltT) + ext(scan::AltL);
    const std::string save = ext(scan::AltS) + ext(scan::End) + "\x08\x08\x08\x08other\r";
    const std::string load = ext(scan::AltO) + "n " + "x" + ext(scan::Ins);

    style::StyleRecord def = style::DefaultStyle();
    Seed(t, "default-preview-form-save", StyleAndKeys(def, preview + form + save));
    Seed(t, "draw-and-save", StyleAndKeys(def, draw + ext(scan::AltS) + "\r"));
    Seed(t, "load-list", StyleAndKeys(def, load + ext(scan::F1) + "x" + "\t" + ext(scan::F1) + "x"));
    style::StyleRecord damaged = def;
    damaged.TemplateLength.set(0xFFFF);
    // Only the length byte is changed, to the largest value it can hold; the text behind it stays
    // as it was.
    damaged.PauseString.Len = 255;
    damaged.DefaultColour = 0;
    damaged.TitleBarColour = 0xFF;
    damaged.MaxSubjectLength = 255;
    Seed(t, "damaged-record",
         StyleAndKeys(damaged, preview + "\t" + ext(scan::Right) + "\r" + ext(scan::Left) + "\r" +
                                   ext(scan::Down) + "\r\r\t"));
    // One byte less than a style record, with no keys behind it.
    Seed(t, "short-file", std::string(1179, 'x'));
    for (const std::string& name : DemoStyles())
        Seed(t, "demo-" + name, StyleAndKeys(StyleFrom(Demo(name)), preview + draw + preview));
}

// ---- header_fuzz ----

// ---- post_fuzz ----

void PostSeeds() {
    // The first byte picks what the rest is: 0 a settings text, 1 a posted set, 2 the pieces of a
    // bulletin.
    const std::string t = "post_fuzz";
    Seed(t, "settings",
         Layout{}
             .Byte(0)
             .Raw("# the news\narea = ANNOUNCE\nfrom = 21:1/100.1\nto = 21:1/100\npackets = in\n"
                  "password = SECRET\norigin = The Board\nto_name = All\n")
             .Bytes);
    // The slash before the last 1 stands where the good settings above have a dot (21:1/100.1).
    Seed(t, "settings-mistake", Layout{}.Byte(0).Raw("area = ANNOUNCE\nfrom = 21:1/100/1\n").Bytes);
    post::PostedSet set;
    set.NextSerial = 0x6b3c2c0b;
    set.Entries = {{12345, "Welcome", 7, false}, {12346, "Waiting", 8, true}};
    Seed(t, "posted-set", Layout{}.Byte(1).Raw(post::PostedSetBytes(set)).Bytes);
    // The pieces look like a message's own control lines (tear line, Origin, 01h MSGID, SEEN-BY)
    // or hold control characters, though they are only bulletin text. The colour change is given
    // its length so that its 00h survives.
    Seed(t, "bulletin",
         Layout{}
             .Byte(2)
             .Chunk8("Sub\x01ject\r")
             .Chunk8(std::string("\0\x0e", 2) + "Coloured |F05 blanks abc|H02")
             .Chunk8(std::string(100, '\xc4'))
             .Chunk8("--- a tear line")
             .Chunk8(" * Origin: a fake (1:1/1)")
             .Chunk8("\x01MSGID: 1:1/1 1\rSEEN-BY: 1/1\n\x8d\x1a")
             .Bytes);
}

void HeaderSeeds() {
    const std::string t = "header_fuzz";
    const std::string esc = "\x1b";
    Seed(t, "screen-controls",
         "\x07" + esc + "[2J" + esc + "[?7h" + esc + "[255D" + esc + "[1;33mNews" + esc + "[0m\r\n");
    // The leading 07h is a literal of its own because the F of "First" is a hex digit and would be
    // read as part of the escape.
    Seed(t, "drawing-up-and-over",
         "\x07"
         "First line" +
             esc + "[A\rover it" + esc + "[5Cafter\r\n\x0c" + esc + "[3Cthree" + esc + "[xC" + esc + "[s" +
             esc + "[u\r\n");
    Seed(t, "long-text", "\x07" + std::string(450, 'x') + "\r\n");
    std::string big = "\x07";
    // Each round adds 11 bytes, 2200 in all, and goes through the colours 30 to 37 in turn, 25
    // times each.
    for (int k = 0; k < 200; ++k) big += esc + "[" + std::to_string(30 + k % 8) + "m\xdb\xdb" + esc + "[3C";
    Seed(t, "big-drawing", big);
    // The last sequence has parameters but no final letter, so the input ends while it is still
    // open.
    Seed(t, "open-sequence-at-end",
         "\x07"
         "text" +
             esc + "[1;3");
    Seed(t, "ascii-only", std::string("\x01", 1) + "only the ASCII output " + esc + "[31mred\r\n");
}

// ---- web_page_fuzz ----

void WebPageSeeds() {
    const std::string t = "web_page_fuzz";
    const std::string esc = "\x1b";
    const std::string title = esc + "[2J" + esc + "[1;37;44m Title " + esc + "[0m\r\n";
    const std::string bulletin =
        esc + "[1;33m\xda\xc4\xbf Subject\r\n  body " + esc + "[44mblue" + esc + "[0m\r\n";
    fuzz::Layout two;
    // Each bulletin is a name, a start and a length within the text given to Raw below. The title
    // is 27 bytes and the bulletin 42, so the two start at 27 and 69. The numbers hold only while
    // that text begins with title + bulletin + bulletin.
    two.Byte(2).Chunk8("First <b> & Co").Word(static_cast<std::uint16_t>(title.size()));
    two.Word(static_cast<std::uint16_t>(bulletin.size())).Chunk8("Second");
    two.Word(static_cast<std::uint16_t>(title.size() + bulletin.size()))
        .Word(static_cast<std::uint16_t>(bulletin.size()));
    // The quotes and ampersand here, like the tag in the first name, have a meaning in HTML and
    // must be escaped on the page.
    two.Chunk8("feeds/news \"feed\".atom?a=1&b=2");
    Seed(t, "two-bulletins", two.Raw(title + bulletin + bulletin + "Press Enter" + esc + "[2J").Bytes);
    // "wrap" starts in column 78, so on an 80-column screen its last letter falls past the edge.
    // The 99 rows down ask for more than the screen has.
    std::string art = esc + "[1;1H\xc9\xcd\xbb" + esc + "[2;1H\xba" + esc + "[1C\xba" + esc + "[s" + esc +
                      "[10;78Hwrap" + esc + "[u" + esc + "[A" + esc + "[99B" + esc + "[5;41m" + esc + "[K" +
                      esc + "7" + esc + "8";
    Seed(t, "header-art", fuzz::Layout{}.Byte(0).Chunk8("").Raw(art).Bytes);
    Seed(t, "eighty-columns",
         fuzz::Layout{}.Byte(0).Chunk8("").Raw(std::string(80, '\xcd') + " " + esc + "[A\r\nnext").Bytes);
    std::string scroll;
    // Forty lines are more than a 25-row screen shows. The parameter of fifty nines sent after
    // them is too large for any built-in integer type.
    for (int k = 0; k < 40; ++k) scroll += "line " + std::to_string(k) + "\r\n";
    Seed(t, "scrolled",
         fuzz::Layout{}
             .Byte(0)
             .Chunk8("")
             .Raw(scroll + esc + "[99A" + esc + "[1;" + std::string(50, '9') + "m")
             .Bytes);
}

// ---- loaders_fuzz ----

struct LoaderFiles {
    // The order is part of the layout: the seeds fill this by position and Loaders writes it in
    // the same order, so a member added in the middle would shift every file after it.
    std::string Keys, Config, Style, SecondStyle, Index, Data, Header, OldStyle;
};

// All eight pieces are written, empty or not, because the target reads them in sequence and only
// then looks at the flags. A piece left out would make the next one pass for it.
std::string Loaders(std::uint8_t flags, std::uint16_t today, const LoaderFiles& f) {
    Layout l;
    l.Byte(flags).Word(today).Chunk(f.Keys).Chunk(f.Config).Chunk(f.Style).Chunk(f.SecondStyle);
    l.Chunk(f.Index).Chunk(f.Data).Chunk(f.Header).Chunk(f.OldStyle);
    return l.Bytes;
}

state::ConfigRecord PlainConfig() {
    // The day of DemoToday, a Tuesday (2). Being fixed, it keeps the seeds from depending on the
    // day they are made.
    state::Today = {2026, 12, 22, 2};
    state::ConfigRecord c = state::DefaultConfig();
    c.AnsiFileName = "NEWS.ANS";
    c.AsciiFileName = "NEWS.ASC";
    c.AvatarFileName = "NEWS.AVT";
    return c;
}

// Counted from 1 January 1990, day 2447893 in the target: 2447893 + 13504 = 2461397, which is also
// the date of the first two entries in the damaged index.
constexpr std::uint16_t DemoToday = 13504;  // 22 December 2026

void LoaderSeeds() {
    const std::string t = "loaders_fuzz";
    // The first three are values of the two low bits, so a seed takes exactly one of them; the
    // others are single bits added to it.
    constexpr std::uint8_t record = 0, text = 1, none = 3, styleByName = 0x04, header = 0x08, oldStyle = 0x10;
    constexpr std::uint8_t noIndex = 0x40;

    // Only the configuration is absent. The target still writes DEFAULT.VSS, VESTRAN.IDX and
    // VESTRAN.DAT, each with no bytes in it.
    Seed(t, "first-start", Loaders(none, DemoToday, {}));

    if (!Demo("VESTRAN.CFG").empty()) {
        // One set of files serves three seeds, each changing it further, so the order of the next
        // lines matters.
        LoaderFiles demo{
            "", Demo("VESTRAN.CFG"), Demo("DEFAULT.VSS"), "", Demo("VESTRAN.IDX"), Demo("VESTRAN.DAT"), "",
            ""};
        Seed(t, "demo", Loaders(record | styleByName, DemoToday, demo));
        demo.Header = "\x1b[2J\x1b[1;36mThe Demo BBS news\x1b[0m\r\n";
        Seed(t, "demo-with-header", Loaders(record | styleByName | header, DemoToday, demo));
        demo.Style = Demo("NEON.VSS").substr(0, 1179);  // one byte short: falls back to DEFAULT.VSS
        demo.SecondStyle = Demo("BOXED.VSS");
        // The header text set above is still in the input, but without the header flag the target
        // reads it and writes no file.
        Seed(t, "demo-short-style", Loaders(record | styleByName, DemoToday, demo));
    }

    // An index a damaged disk could leave: a body past the data file, more
    // lines than a body holds, a subject longer than its field, a reading
    // delay out of range.
    state::ConfigRecord c = PlainConfig();
    // One less than the three entries the index below gets.
    c.MaximumBulletins = 2;
    c.DaysOld = 30;
    c.OptionFlags = 0x06;
    c.TodaysDatePlacement = 2;
    std::string index;
    store::IndexEntry e{};
    e.Date.set(2461397);
    e.Subject = "A subject that claims more than its field holds";
    // Set after the text, since assigning a subject also sets its length. 200 is more than the 62
    // characters the index keeps.
    e.Subject.Len = 200;
    e.DataRecord = 1;
    e.LineCount = 30;
    e.ReadingDelay = 9;
    index += Bytes(e);
    // The same entry is reused, so a field not set again keeps its last value: the third entry
    // takes over this one's reading delay of 0.
    e.Subject = "Second";
    e.DataRecord = 2;
    e.LineCount = 3;
    e.ReadingDelay = 0;
    index += Bytes(e);
    // 397 days before DemoToday, well past the 30 of DaysOld.
    e.Date.set(2461000);  // old enough to be purged
    e.Subject = "Old, with its body past the end of the data file";
    e.DataRecord = 9;
    e.LineCount = 1;
    index += Bytes(e);
    store::BulletinBody body{};
    body.Lines[0] = Colour(0x1F) + "A line on blue|F10" + Colour(7);
    // The first line keeps its true length; the others, empty until now, claim 250 characters.
    for (auto& line : body.Lines) line.Len = line.Len ? line.Len : 250;
    const std::string def = Bytes(style::DefaultStyle());
    Seed(t, "damaged-index",
         Loaders(record, DemoToday, {"", Bytes(c), def, "", index, Bytes(body) + Bytes(body), "", ""}));
    // The same index over a data file with one body, cut to at most 4000 bytes, in place of two
    // whole ones.
    Seed(t, "damaged-index-short-data",
         Loaders(record, DemoToday, {"", Bytes(c), def, "", index, Bytes(body).substr(0, 4000), "", ""}));

    // Version 1.12: the text configuration, its style text and its bulletins.
    const std::string oldConfig =
        "Orvel Kastamir\r\nOld Board BBS\r\n\r\nThe SysOp\r\nTXT\r\nNEWS\r\n0\r\n\r\n1\r\nEDIT\r\n";
    const std::string stl =
        "x9\r\n40\r\n`E0Press a key`X0...\r\n4\r\n`90\xc9\xcd\xcd|L\xcd\xcd\xbb\r\n`B0|D\r\n";
    const std::string oldData =
        ":First bulletin\r\nJan05-96\r\n`F1Hello`XX there\r\n^\r\n--- The SysOp\r\n"
        ":Second\r\nbad date\r\nline\r\n";
    // The configuration is shorter than 256 bytes, so the target pads it with 1Ah to the size that
    // marks the old form. No keys are given, so the fixed "Y" answers the upgrade question.
    Seed(t, "upgrade-112",
         Loaders(text | oldStyle | noIndex, DemoToday, {"", oldConfig, "", "", "", oldData, "", stl}));
    // The "N" is typed before the fixed "Y" and so becomes the answer.
    Seed(t, "upgrade-declined", Loaders(text, DemoToday, {"N", oldConfig, "", "", "", "", "", ""}));
    // The setup menu of a first start, walked through before leaving it.
    Seed(t, "first-start-setup",
         Loaders(none, DemoToday, {Literal("\0P\0P\0P\0P\rX\r\0H"), "", "", "", "", "", "", ""}));
    // The style item of the setup menu: the list of two, a preview, a pick.
    const std::string toStyle = Literal(
        "\0P\0P\0P\0P\0P\0P\0P"
        " \0P\r \0H \x1b");
    // Without styleByName the two styles become DEFAULT.VSS and OTHER.VSS, the list to pick from.
    // The 23 key bytes stay below the target's limit of 64; any beyond it would be cut off.
    Seed(t, "first-start-select-style",
         Loaders(none, DemoToday, {toStyle, "", Demo("NEON.VSS"), Demo("BOXED.VSS"), "", "", "", ""}));
}

// ---- upgrade_fuzz ----

std::string Upgrade(std::uint8_t flags, const std::string& stl, const std::string& dat) {
    Layout l;
    l.Byte(flags).Byte(0).Byte(228).Word(DemoToday).Chunk(stl).Raw(dat);
    return l.Bytes;
}

void UpgradeSeeds() {
    const std::string t = "upgrade_fuzz";
    const std::string stl =
        "x9\r\n40\r\n`E0Press `XXa key`X0...\r\n4\r\n`90\xc9\xcd\xcd|L\xcd\xcd\xbb\r\n`B0|D\r\n";
    std::string dat = ":First bulletin\r\nJan05-96\r\n`F1Hello`XX there\r\n^\r\n--- The SysOp\r\n";
    // The subject has 78 characters, 16 more than are kept, and the month is in lower case.
    dat += ":A subject much longer than the sixty-two characters that the index keeps of it\r\njan05-96\r\n";
    for (int k = 1; k <= 25; ++k)
        dat += "line " + std::to_string(k) + " `a4" + std::string(240, '-') + "\r\n";
    // Line ends of LF alone and CR alone, then 1Ah, the end of text, with more bytes behind it.
    dat += ":Third\nDec31-99\n\nlone LF lines\rand a lone CR\n\x1a after the end";
    Seed(t, "style-and-bulletins", Upgrade(3, stl, dat));
    // 1996 was a leap year, so 29 February is a real date.
    Seed(t, "old-file-left", Upgrade(7, "", ":Only\r\nFeb29-96\r\n"));
    // Each of the 20 lines is 75 bytes, 1500 in all. Even the 1400 without colour codes and line
    // ends are more than a whole style record.
    std::string bigTemplate;
    for (int k = 0; k < 20; ++k)
        bigTemplate +=
            "`" + std::string(1, "0123456789ABCDEF"[k % 16]) + "0" + std::string(70, '\xcd') + "\r\n";
    Seed(t, "template-too-long", Upgrade(1, "x9\r\n62\r\n\r\n0\r\n" + bigTemplate, ""));
    std::string many;
    // Five more than the 50 the table takes. Every tenth date comes out as "Mar00-95", a day that
    // does not exist.
    for (int k = 1; k <= 55; ++k)
        many += ":Bulletin " + std::to_string(k) + "\r\nMar0" + std::to_string(k % 10) + "-95\r\ntext\r\n";
    Seed(t, "more-than-fifty", Upgrade(2, "", many));
}

// ---- expand_fuzz ----

void ExpandSeeds() {
    const std::string t = "expand_fuzz";
    for (std::size_t k = 0; k < pictures::vestran::AllImageCount; ++k) {
        const pictures::vestran::CrunchedImage& image = *pictures::vestran::AllImages[k];
        Layout l;
        // The offset takes two bytes and the packed image runs to the end, so no size is stored.
        l.Word(static_cast<std::uint16_t>(image.Offset))
            .Raw(std::string_view(reinterpret_cast<const char*>(image.Bytes), image.Size));
        Seed(t, image.Name, l.Bytes);
    }
    // 3998 is the last of the 2000 two-byte cells of an 80 by 25 screen. The literal is broken
    // before A, B and C because a hex escape would take those letters as digits.
    Layout every;
    // Every code once, the last one (a character run) without its operands.
    every.Word(3998).Raw(
        "\x0f\x14"
        "A\x18"
        "B\x19\x05\x1a\x03*\x1b"
        "C\x1c\x1d\x1e\x1f\x17\x1a");
    Seed(t, "every-code-at-the-last-cell", every.Bytes);
    Layout cut;
    // The run code 19h without the count byte that follows it in the seed above.
    cut.Word(0).Raw(std::string("\x19", 1));
    Seed(t, "run-without-count", cut.Bytes);
}

}  // namespace

// ---- text_import_fuzz ----

void TextImportSeeds() {
    const std::string t = "text_import_fuzz";
    auto seed = [&](const std::string& name, bool utf8, const std::string& text) {
        Seed(t, name, std::string{static_cast<char>(utf8), '\x1E'} + text);
    };
    seed("cp437-box", false, "\xC9\xCD\xCD\xBB\r\n\xBA caf\x82 \xBA\r\n\xC8\xCD\xCD\xBC\r\n");
    seed("utf8-letters", true, "caf\xC3\xA9 \xE2\x94\x80 \xE2\x82\xAC\n\xEF\xBB\xBFnot a mark\n");
    seed("utf8-bom", true, "\xEF\xBB\xBFgr\xC3\xBC\xC3\x9F\r\n");
    // The count keeps the 00h after the b and must change with the text: too small cuts it, too
    // large reads past the literal.
    seed("controls", true, std::string("a\x0C\x1B[1mb\0c\tend\r\rx\x1Ay", 18));
    std::string many;
    for (int i = 0; i < 30; ++i) many += std::string(static_cast<std::size_t>(i * 9), '\xC3') + "\xA9\n";
    seed("thirty-long-lines", true, many);
}

// ---- exchange_fuzz ----

void ExchangeSeeds() {
    const std::string t = "exchange_fuzz";
    auto seed = [&](const std::string& name, std::uint8_t flags, const std::string& text) {
        Seed(t, name, std::string{static_cast<char>(flags), '\x0B'} + text);
    };
    seed("lines-back", 0, "Dear callers,\r\n\r\nthe board is down on Sunday.\r\n");
    seed("trailing-empty-lines", 0, "one\n\n\n   \n\n");
    seed("utf8-editor", 1, "caf\xC3\xA9 \xE2\x94\x80\xE2\x94\x80\n\xEF\xBB\xBFsecond\n");
    // Empty text with flags 0; the next seed differs from it only in the flag.
    seed("nothing-written", 0, "");
    seed("file-gone", 2, "");
    std::string many;
    // Lengths go from 0 to 168 in steps of 7, so the first line is empty.
    for (int i = 0; i < 25; ++i) many += std::string(static_cast<std::size_t>(i * 7), 'x') + "\r\n";
    seed("twenty-five-lines", 0, many);
    seed("controls", 0, std::string("a\0b\x1B[1m\x07\x0C\tend\rx\x1Ay", 17));
}

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_seeds OUTPUT_DIR [DEMO_DATA_DIR]\n");
        return 2;
    }
    // Both paths must be set before the first call below. After that the order is free as far as
    // the files go, since each function writes only to its own target's directory.
    outputRoot = argv[1];
    if (argc > 2) demoDir = argv[2];
    KeyDecoderSeeds();
    MarkupSeeds();
    WritersSeeds();
    PreviewSeeds();
    EditvssSeeds();
    HeaderSeeds();
    PostSeeds();
    WebPageSeeds();
    LoaderSeeds();
    UpgradeSeeds();
    ExpandSeeds();
    TextImportSeeds();
    ExchangeSeeds();
    return 0;
}
