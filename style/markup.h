// Colour markup: the byte format of body lines, templates and pause strings.
// Byte 0 + attribute is a colour change; "|F nn" a blank run, "|H nn" an
// erase run, "|" + letter a placeholder (templates); "!" c and "@" c the
// subject repeats (templates); every other byte is itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "style/dates.h"

namespace style {

// The markup of a colour change to this attribute.
inline std::string Colour(std::uint8_t attr) { return std::string{'\0', static_cast<char>(attr)}; }

// Draws one line of markup at the console cursor; "|N" shows the newest
// bulletin's date through the date picture.
void DrawMarkupLine(std::string_view markup, DayNumber newest, std::string_view datePicture);

}  // namespace style
