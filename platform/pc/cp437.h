// SPDX-License-Identifier: MIT
// Code page 437: the one table between the PC's character bytes and Unicode.
// 01h-1Fh and 7Fh are the picture glyphs the PC shows for those bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

extern const char32_t Cp437ToUnicode[256];

// The CP437 byte of a code point, or -1 when the code page has none.
int UnicodeToCp437(char32_t codePoint);

// A byte that shows text in place of one a terminal or a reader takes as a
// control (00h-1Fh, 7Fh): the glyph the PC shows for it, drawn with a
// look-alike. Every other byte is its own.
std::uint8_t ControlStandIn(std::uint8_t byte);

// UTF-8 of one CP437 byte.
std::string Cp437ToUtf8(std::uint8_t byte);
std::string Cp437ToUtf8(std::string_view bytes);
// CP437 bytes of UTF-8 text; characters outside the code page become '?'.
std::string Utf8ToCp437(std::string_view utf8);

// Text files. True when the bytes are valid UTF-8 and hold at least one
// character beyond ASCII: such a text was written in UTF-8, anything else is
// taken as code page 437 bytes.
bool IsUtf8Text(std::string_view bytes);
// Code page 437 of UTF-8 text: ASCII bytes stay as they are, control
// characters included, the picture glyphs become their bytes 01h-1Fh and 7Fh
// again, a character the code page lacks becomes '?'.
std::string Utf8TextToCp437(std::string_view utf8);

// Decodes one UTF-8 sequence at text[pos]; advances pos. Returns U+FFFD on a
// malformed sequence (consuming one byte).
char32_t DecodeUtf8(std::string_view text, std::size_t& pos);
void AppendUtf8(std::string& out, char32_t codePoint);

}  // namespace platform
