// The one-line input field of every form and dialog.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace screen {

constexpr char NoFilter[] = {'\0'};  // the one-character filter 00h: any character
inline constexpr std::string_view AnyCharacter{NoFilter, 1};

// Edits text at the cursor in a field of width cells. Returns 13 (Enter) or
// 27 (Esc, the text is back as it was).
int LineInput(std::string& text, int width, std::string_view filter);
void NumberInput(std::int32_t& value, int width);

}  // namespace screen
