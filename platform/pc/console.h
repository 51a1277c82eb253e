// SPDX-License-Identifier: MIT
// The text console of the language run time: a cursor, a current text
// attribute, and text written at the cursor with wrap at column 80 and
// scroll at row 25. It writes into video memory, so there is one screen.
// Columns and rows count from 1 here.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform::console {

extern std::uint8_t TextAttr;

void GotoXY(int column, int row);
int WhereX();
int WhereY();

// Foreground: bits 0-3 take the colour, bit 7 is cleared, bits 4-6 stay.
void TextColor(std::uint8_t colour);
// Background: bits 4-6 take the colour 0-7, the other bits stay.
void TextBackground(std::uint8_t colour);

// Writes at the cursor in TextAttr. 07h rings the bell, 08h moves one column
// back, 0Dh to column 1, 0Ah one row down (scrolling at the bottom).
void Write(std::string_view bytes);
void WriteChar(std::uint8_t ch);
void WriteLn(std::string_view bytes = {});  // the text, then CR LF

void ClrScr();                                               // blanks in TextAttr, cursor home
void ClrEol();                                               // rest of the row
void ClearWindow(int left, int top, int right, int bottom);  // from 1, inclusive

// Back to the state of a freshly started program (attribute 07h, cursor home).
void Reset();

}  // namespace platform::console
