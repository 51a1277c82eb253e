// SPDX-License-Identifier: MIT
// The news writers: WriteMarkup renders colour markup (style/markup.h) into
// the ANSI, ASCII and AVATAR news files side by side.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos.h"
#include "style/dates.h"
#include "style/style.h"
#include "vestran/news/literal.h"
#include "vestran/state/bbs_codes.h"

namespace store {
struct IndexEntry;
}  // namespace store

namespace news {

// PC colour number 0-7 to the ANSI colour digit.
constexpr char AnsiColourDigits[] = "04261537";

// The ANSI SGR sequence for a change from one attribute to another.
std::string SgrSequence(std::uint8_t from, std::uint8_t to);
// The SGR sequence that sets an attribute whatever the terminal had: a
// reset, then bold, foreground and background where they are not the
// reset's.
std::string FullSgrSequence(std::uint8_t to);

// One news output: enabled when its configured name is not empty.
struct NewsOutput {
    bool Enabled = false;
    platform::dos::File File;       // written through a side file, renamed when complete
    std::string* Memory = nullptr;  // when set, the output goes here instead of File
    // What the writers rendered: the first Unwritten bytes of Buffer are not
    // in the file yet (see FlushOutputs); BytesWritten are.
    std::unique_ptr<char[]> Buffer;  // one block, allocated at the first byte
    std::size_t Unwritten = 0;
    std::uint64_t BytesWritten = 0;
    // The sysop's text in the codes of the package the file is for; by
    // default written as it is.
    LiteralText Literal;
    // For a board that resets the colours at a line end after its own page
    // pause (WWIV): the first thing a line shows in colour states them in
    // full. AfterLineEnd: a line end was written, nothing in colour since.
    bool WatchLineEnds = false;
    bool AfterLineEnd = false;
};

// Where a piece of text in the news comes from: told with the text that a
// package will still read as one of its codes.
enum class TextSource : std::uint8_t {
    Writer,     // the news's own words: the title bar, the date line, the countdown
    Body,       // a bulletin's text, line Line
    Subject,    // a bulletin's subject, in the style's template
    Signature,  // the configured signature
    BbsName,    // the configured board name
    Style,      // the style's text: its template, its pause prompt
};
struct TextPlace {
    TextSource Source = TextSource::Writer;
    int Bulletin = 0;  // 1 the newest; 0 for text of no one bulletin
    int Line = 0;      // of the body, from 1
};
// A place as the encoders keep it, and back.
int PlaceNumber(const TextPlace& place);
TextPlace PlaceOf(int number);

// Writer state for one compile run.
struct NewsOutputs {
    NewsOutput Ascii;
    NewsOutput Ansi;
    NewsOutput Avatar;
    std::uint8_t CurrentAttr = 0;
    // Read by the placeholders. A null style is a blank one (no template,
    // no subject width, no date picture); a null bulletin an empty subject
    // dated Newest.
    const store::IndexEntry* Bulletin = nullptr;
    style::DayNumber Newest = 0;
    std::string BbsName;
    const style::StyleRecord* Style = nullptr;
    // Where the text written next comes from (a placeholder's own text is
    // the subject's or the board name's).
    TextPlace Place;
    // A byte any enabled output's encoder has to see (the fast path leaves
    // such bytes to it).
    std::array<bool, 256> Leaders{};
};

// Writes the sysop's text from here on so that this package shows it as
// typed, in every output (pauseCode: the one the run writes).
void WriteLiterallyFor(NewsOutputs& out, BbsPackage package, std::string_view pauseCode);

// The style the placeholders and the template read: out.Style, or a blank
// one when none is set.
const style::StyleRecord& StyleOf(const NewsOutputs& out);

// Renders one piece of markup to every enabled output and updates the
// current attribute. Adds no line end of its own. Characters and colour
// changes, the bulk of any body, take a path of their own that restates the
// markup reader's rules for them; the rest goes element by element.
void WriteMarkup(NewsOutputs& out, std::string_view markup, bool templateMode);
// Renders the one element that starts at markup[pos], as the markup reader
// reads it, and returns where the next one starts. Written element by
// element, markup gives the bytes WriteMarkup gives: writers_fuzz compares
// the two on any input.
std::size_t WriteMarkupElement(NewsOutputs& out, std::string_view markup, std::size_t pos, bool templateMode);
// Text as it is, with no markup in it, to every enabled output, from place.
void WriteText(NewsOutputs& out, std::string_view text, const TextPlace& place);
// A code of the BBS, the same bytes to every enabled output.
void WriteCode(NewsOutputs& out, std::string_view code);
// Appends raw bytes to one output (enabled outputs only).
void WriteRaw(NewsOutput& which, std::string_view bytes);
// The writers keep what they render and write it to the files in large
// blocks; this writes the rest, text held back for what follows it
// included. Call it once all is written, before a news file is closed, read
// or put in place.
void FlushOutputs(NewsOutputs& out);

}  // namespace news
