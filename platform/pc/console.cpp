// SPDX-License-Identifier: MIT
#include "platform/pc/console.h"

#include <algorithm>

#include "platform/pc/frontend.h"
#include "platform/pc/video.h"

namespace platform::console {

// Writes text into video memory at the cursor kept in Bios, giving each cell the colours in
// TextAttr. Bios counts columns and rows from 0, so GotoXY, WhereX and WhereY convert by one.
// Write and WriteLn go through WriteChar, which handles control bytes, wrapping and scrolling,
// while the clearing routines store blanks directly.
std::uint8_t TextAttr = 0x07;

namespace {

// A cell is two bytes, the character and then its attribute. Coordinates count from 0 and are not
// checked here.
void PutCell(int x, int y, std::uint8_t ch, std::uint8_t attr) {
    VideoMemory[CellOffset(x, y)] = ch;
    VideoMemory[CellOffset(x, y) + 1] = attr;
}

// Line feed at the cursor: down one row, scrolling the screen at the bottom.
void LineFeed() {
    if (Bios.CursorRow < ScreenRows - 1) {
        ++Bios.CursorRow;
    } else {
        BiosScrollUp(1, TextAttr, 0, 0, ScreenColumns - 1, ScreenRows - 1);
    }
}

}  // namespace

void GotoXY(int column, int row) {
    // A position off the screen is ignored as a whole: the cursor does not move at all.
    if (column < 1 || column > ScreenColumns || row < 1 || row > ScreenRows) return;
    Bios.CursorColumn = column - 1;
    Bios.CursorRow = row - 1;
}

int WhereX() { return Bios.CursorColumn + 1; }
int WhereY() { return Bios.CursorRow + 1; }

void TextColor(std::uint8_t colour) {
    // With TextAttr 1Fh, colour 0Eh gives 10h | 0Eh = 1Eh.
    TextAttr = static_cast<std::uint8_t>((TextAttr & 0x70) | (colour & 0x0F));
}

void TextBackground(std::uint8_t colour) {
    // With TextAttr 07h, colour 1 gives 07h | 10h = 17h.
    TextAttr = static_cast<std::uint8_t>((TextAttr & 0x8F) | ((colour & 0x07) << 4));
}

void WriteChar(std::uint8_t ch) {
    switch (ch) {
        case 0x07: ActiveFrontEnd().Bell(); return;
        case 0x08:
            if (Bios.CursorColumn > 0) --Bios.CursorColumn;
            return;
        case 0x0D: Bios.CursorColumn = 0; return;
        case 0x0A: LineFeed(); return;
        default:
            PutCell(Bios.CursorColumn, Bios.CursorRow, ch, TextAttr);
            // The wrap happens at once, not at the next character, so writing the bottom right
            // cell scrolls the screen.
            if (++Bios.CursorColumn >= ScreenColumns) {
                Bios.CursorColumn = 0;
                LineFeed();
            }
    }
}

void Write(std::string_view bytes) {
    for (char c : bytes) WriteChar(static_cast<std::uint8_t>(c));
}

void WriteLn(std::string_view bytes) {
    Write(bytes);
    WriteChar(0x0D);
    WriteChar(0x0A);
}

// Reversed bounds clear nothing, and the cursor stays where it is.
void ClearWindow(int left, int top, int right, int bottom) {
    // A window reaching off the screen is clipped: column 0 would be the
    // last cell of the row above.
    for (int y = std::max(top, 1) - 1; y <= bottom - 1 && y < ScreenRows; ++y)
        for (int x = std::max(left, 1) - 1; x <= right - 1 && x < ScreenColumns; ++x)
            PutCell(x, y, ' ', TextAttr);
}

void ClrScr() {
    ClearWindow(1, 1, ScreenColumns, ScreenRows);
    Bios.CursorColumn = 0;
    Bios.CursorRow = 0;
}

void ClrEol() {
    for (int x = Bios.CursorColumn; x < ScreenColumns; ++x) PutCell(x, Bios.CursorRow, ' ', TextAttr);
}

void Reset() {
    TextAttr = 0x07;
    Bios.CursorColumn = 0;
    Bios.CursorRow = 0;
}

}  // namespace platform::console
