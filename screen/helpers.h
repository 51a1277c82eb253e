// Small helpers shared by both programs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace screen {

void IncludeFlag(std::uint8_t& flags, int bit);
void ExcludeFlag(std::uint8_t& flags, int bit);
int TestFlag(std::uint8_t flags, int bit);

// The error beep: 700 Hz for 70 ms (EDITVSS sets 750).
extern unsigned BeepHertz;
void Beep();

// Size from a find-first on the path; 0 when nothing is found.
std::uint32_t FileSizeOf(std::string_view path);
// Upper case of the letters a-z only, as DOS folds names; every other byte,
// those of code page 437 above 7Fh among them, stays as it is.
std::uint8_t UpperCaseChar(std::uint8_t ch);
std::string UpperCase(std::string_view text);

}  // namespace screen
