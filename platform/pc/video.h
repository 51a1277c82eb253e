// SPDX-License-Identifier: MIT
// Video memory and the BIOS video state of the emulated PC. The screen
// toolkit writes cells straight into VideoMemory, as the PC program wrote
// into segment B800h: cell (column x, row y), both from 0, is at byte
// (y * 80 + x) * 2, character first, then attribute.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

constexpr int ScreenColumns = 80;
constexpr int ScreenRows = 25;
constexpr std::size_t VideoPageSize = 4096;
constexpr std::size_t VideoPageCount = 8;
constexpr std::size_t VisibleScreenBytes = ScreenColumns * ScreenRows * 2;  // 4000

extern std::uint8_t VideoMemory[VideoPageSize * VideoPageCount];

struct BiosVideoState {
    std::uint8_t Mode = 3;         // BIOS data area 40h:49h; 3 = 80x25 colour text
    std::uint16_t Columns = 80;    // BIOS data area 40h:4Ah
    std::uint8_t CursorStart = 6;  // cursor shape scan lines; start > end hides it
    std::uint8_t CursorEnd = 7;
    bool Blink = true;     // attribute bit 7 blinks (true) or is a bright background
    int CursorColumn = 0;  // page 0 cursor, from 0
    int CursorRow = 0;
};

extern BiosVideoState Bios;

// BIOS 10h function 00h: set the mode again. Clears the screen to blanks in
// 07h, turns blinking back on, puts the cursor home with the default shape.
void SetVideoMode(std::uint8_t mode);

// BIOS 10h functions 06h (up) and 07h (down) on a window given from 0,
// inclusive. A line count of 0 clears the whole window, as the BIOS does.
void BiosScrollUp(int lines, std::uint8_t fillAttr, int left, int top, int right, int bottom);
void BiosScrollDown(int lines, std::uint8_t fillAttr, int left, int top, int right, int bottom);

// The byte offset of a visible cell's character (column, row from 0); its
// attribute follows it.
constexpr std::size_t CellOffset(int x, int y) { return static_cast<std::size_t>(y * ScreenColumns + x) * 2; }

// Cell access for the front ends and tests (column, row from 0).
inline std::uint8_t CellChar(int x, int y) { return VideoMemory[CellOffset(x, y)]; }
inline std::uint8_t CellAttr(int x, int y) { return VideoMemory[CellOffset(x, y) + 1]; }

}  // namespace platform
