// SPDX-License-Identifier: MIT
// Choosing the bulletin style from the style files in the home directory,
// and the on-screen previews of a style.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "style/dates.h"
#include "style/style.h"

namespace app {

constexpr int MaxStyleListEntries = 150;
constexpr int StyleListRows = 8;  // the window of entries shown at once

struct StyleListEntry {
    std::string FileName;  // padded with blanks to 12
    std::string Title;     // padded with blanks to 15
};

// The listable *.VSS files of the home directory, sorted by name with
// letters folded to upper case. A file shorter than a record is left out; a
// file found that cannot be opened ends the program.
std::vector<StyleListEntry> ListStyles();

// Lists the style files and lets the user preview (Enter) and pick (Space)
// one; a pick becomes StyleFileName and is loaded. Esc changes nothing.
void SelectStyle();

// The whole-screen preview of a style record read from a file: design
// line, template, sample text and pause prompt; waits for a key.
void PreviewStyle(const style::StyleRecord& style);

// The current style's pause prompt on a new line, then a wait for a key.
void ShowPauseString();

// The main menu's preview of the current style.
void ViewBulletinStyle();

}  // namespace app
