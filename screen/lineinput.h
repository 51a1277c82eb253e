// SPDX-License-Identifier: MIT
// The one-line input field of every form and dialog.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace screen {

inline constexpr char NoFilter[] = {'\0'};  // the one-character filter 00h: any character
inline constexpr std::string_view AnyCharacter{NoFilter, 1};

// Edits text at the cursor in a field of width cells (1-255). The filter
// lists the characters that may be typed (a key not in it is tried in upper
// case); AnyCharacter, or an empty filter, takes anything from 20h to FEh.
// Returns 13 (Enter) or 27 (Esc, the text is back as it was).
int LineInput(std::string& text, int width, std::string_view filter);
// A small unsigned number: 0 shows as an empty field; an empty or unreadable
// entry leaves the value as it was.
void NumberInput(std::int32_t& value, int width);

}  // namespace screen
