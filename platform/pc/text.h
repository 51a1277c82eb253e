// SPDX-License-Identifier: MIT
// The string helpers both programs share, on the terms of the Pascal strings
// they were written with: no result is longer than 255 characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

constexpr std::size_t MaxText = 255;

// The text cut to MaxText.
std::string LimitText(std::string text);

std::string PadRight(std::string_view text, int width);
std::string PadLeft(std::string_view text, int width);
std::string TrimRight(std::string_view text);
// Deletes count characters at 1-based position and inserts replacement there.
void ReplaceAt(std::string& text, int position, int count, std::string_view replacement);
std::string RepeatChar(char ch, int count);

// Upper case of the letters a-z only, as DOS folds names; every other byte,
// those of code page 437 above 7Fh among them, stays as it is.
std::uint8_t UpperCaseChar(std::uint8_t ch);
std::string UpperCase(std::string_view text);

// Each byte as "%" and two upper-case hexadecimal digits, appended: the
// form a web address carries a byte it cannot hold as it is.
void AppendPercentEncoded(std::string& out, std::string_view bytes);

}  // namespace platform
