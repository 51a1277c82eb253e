// SPDX-License-Identifier: MIT
// The screen toolkit: crunched images, direct video output, the screen save
// slot, cursor shapes, the blink switch and WriteMessage. Columns and rows
// count from 1 unless an operation says otherwise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "screen/image.h"

namespace screen {

// Module start-up, first thing after the console: records the cursor shape
// and video mode the program started with, so that RestoreStartupCursor can
// put them back whichever way the program ends.
void StartScreen();
void RestoreStartupCursor();

// Expands a crunched image at a byte offset into video memory.
void ExpandImage(const std::uint8_t* image, std::size_t count, std::size_t videoOffset);
// Expands one of the programs' images at its own place.
void Show(const CrunchedImage& image);

void WriteAt(int column, int row, std::string_view text, std::uint8_t attr);

struct CellValue {
    std::uint8_t Char;
    std::uint8_t Attr;
};
CellValue ReadCell(int column, int row);

// Counted from 0, inclusive; see the editor's use on single rows.
void DeleteCell(int firstColumn, int firstRow, int lastColumn, int lastRow);
void InsertCell(int firstColumn, int firstRow, int lastColumn, int lastRow);
// Counted from 1. lines > 0 scrolls down, < 0 up, 0 does nothing.
void ScrollRegion(int left, int top, int right, int bottom, int lines);

constexpr std::size_t SaveSlotSize = 4048;
void SaveScreen(int page = 0);
void RestoreScreen(int page = 0);

void SetCursorShape(std::uint8_t startLine, std::uint8_t endLine);
void CursorOff();
void CursorOn();
void CursorUnderline();
void CursorHalfBlock();
void SetBlink(bool on);

// Text at the console cursor with a foreground per character class; "|"
// starts a new line, a blank keeps the colour before it, and light green
// is left set afterwards.
void WriteMessage(std::string_view text);
// The foreground WriteMessage gives a character other than "|" and blank.
std::uint8_t MessageColour(std::uint8_t ch);

}  // namespace screen
