// Colour markup and its two renderings: WriteMarkup into the three news
// files side by side, and DrawMarkupLine on the screen.
//
// Markup: byte 0 + attribute is a colour change; "|F nn" a blank run,
// "|H nn" an erase run, "|" + letter a placeholder (template mode), "!" c
// and "@" c the subject repeats (template mode); every other byte is itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "compiler/dates.h"
#include "platform/dos.h"

namespace store {
struct IndexEntry;
}

namespace compiler {

struct StyleRecord;

constexpr char ProgramVersion[] = "1.20";

// PC colour number 0-7 to the ANSI colour digit.
constexpr char AnsiColourDigits[] = "04261537";

// The ANSI SGR sequence for a change from one attribute to another.
std::string SgrSequence(std::uint8_t from, std::uint8_t to);

// One news output: enabled when its configured name is not empty.
struct NewsOutput {
    bool Enabled = false;
    platform::dos::File File;  // written through a side file, renamed when complete
    std::string Pending;       // bytes collected by the current WriteMarkup call
};

// Writer state for one compile run.
struct NewsOutputs {
    NewsOutput Ascii;
    NewsOutput Ansi;
    NewsOutput Avatar;
    std::uint8_t CurrentAttr = 0;
    // Read by the placeholders. A null style means CurrentStyle; a null
    // bulletin an empty subject dated Newest.
    const store::IndexEntry* Bulletin = nullptr;
    DayNumber Newest = 0;
    std::string BbsName;
    const StyleRecord* Style = nullptr;
};

// The style the placeholders and the template read: out.Style, or
// CurrentStyle when none is set.
const StyleRecord& StyleOf(const NewsOutputs& out);

// Renders one piece of markup to every enabled output and updates the
// current attribute. Adds no line end of its own.
void WriteMarkup(NewsOutputs& out, std::string_view markup, bool templateMode);
// Appends raw bytes to one output's file (enabled outputs only).
void WriteRaw(NewsOutputs& out, NewsOutput& which, std::string_view bytes);

// Draws one line of markup at the console cursor.
void DrawMarkupLine(std::string_view markup);

// Markup helpers.
inline std::string Colour(std::uint8_t attr) { return std::string{'\0', static_cast<char>(attr)}; }

}  // namespace compiler
