// SPDX-License-Identifier: MIT
// The news writers: WriteMarkup renders colour markup (style/markup.h) into
// the ANSI, ASCII and AVATAR news files side by side.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos.h"
#include "style/dates.h"
#include "style/style.h"

namespace store {
struct IndexEntry;
}  // namespace store

namespace news {

// PC colour number 0-7 to the ANSI colour digit.
constexpr char AnsiColourDigits[] = "04261537";

// The ANSI SGR sequence for a change from one attribute to another.
std::string SgrSequence(std::uint8_t from, std::uint8_t to);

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
};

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
};

// The style the placeholders and the template read: out.Style, or a blank
// one when none is set.
const style::StyleRecord& StyleOf(const NewsOutputs& out);

// Renders one piece of markup to every enabled output and updates the
// current attribute. Adds no line end of its own.
void WriteMarkup(NewsOutputs& out, std::string_view markup, bool templateMode);
// Appends raw bytes to one output (enabled outputs only).
void WriteRaw(NewsOutputs& out, NewsOutput& which, std::string_view bytes);
// The writers keep what they render and write it to the files in large
// blocks; this writes the rest. Call it before a news file is closed, read
// or put in place.
void FlushOutputs(NewsOutputs& out);

}  // namespace news
