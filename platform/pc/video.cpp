// SPDX-License-Identifier: MIT
#include "platform/pc/video.h"

#include <algorithm>

namespace platform {

// Keeps the emulated text screen as plain bytes, with the cursor and mode state beside it.
// SetVideoMode resets both; the scroll calls clip their window, move whole row pieces within it
// and blank the rows set free. They work on the first page only and leave the cursor where it is.
std::uint8_t VideoMemory[VideoPageSize * VideoPageCount];
BiosVideoState Bios;

namespace {

void FillRow(int row, int left, int right, std::uint8_t attr) {
    for (int x = left; x <= right; ++x) {
        VideoMemory[CellOffset(x, row)] = ' ';
        VideoMemory[CellOffset(x, row) + 1] = attr;
    }
}

void CopyRow(int from, int to, int left, int right) {
    // The end is exclusive, hence right + 1; at column 79 that is the start of the next row.
    std::copy(VideoMemory + CellOffset(left, from), VideoMemory + CellOffset(right + 1, from),
              VideoMemory + CellOffset(left, to));
}

// The BIOS clips a window to the screen.
bool ClipWindow(int& left, int& top, int& right, int& bottom) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, ScreenColumns - 1);
    bottom = std::min(bottom, ScreenRows - 1);
    // False for a window that is inverted or wholly off the screen; the scrolls then change
    // nothing.
    return left <= right && top <= bottom;
}

}  // namespace

void SetVideoMode(std::uint8_t mode) {
    Bios.Mode = mode;
    Bios.Columns = 80;
    Bios.Blink = true;
    Bios.CursorStart = 6;
    Bios.CursorEnd = 7;
    Bios.CursorColumn = 0;
    Bios.CursorRow = 0;
    // Blanks all eight pages, including the 96 bytes of each that lie behind the visible 4000.
    for (std::size_t i = 0; i < VideoPageSize * VideoPageCount; i += 2) {
        VideoMemory[i] = ' ';
        VideoMemory[i + 1] = 0x07;
    }
}

void BiosScrollUp(int lines, std::uint8_t fillAttr, int left, int top, int right, int bottom) {
    if (!ClipWindow(left, top, right, bottom)) return;
    int height = bottom - top + 1;
    if (lines <= 0 || lines >= height) lines = height;
    // Top row first, so each row is read before it is overwritten. Rows 5 to 9 scrolled by 2: 7 to
    // 5, 8 to 6, 9 to 7, then 8 and 9 are filled.
    for (int row = top; row + lines <= bottom; ++row) CopyRow(row + lines, row, left, right);
    for (int row = bottom - lines + 1; row <= bottom; ++row) FillRow(row, left, right, fillAttr);
}

void BiosScrollDown(int lines, std::uint8_t fillAttr, int left, int top, int right, int bottom) {
    if (!ClipWindow(left, top, right, bottom)) return;
    int height = bottom - top + 1;
    if (lines <= 0 || lines >= height) lines = height;
    // Bottom row first, for the same reason: 7 to 9, 6 to 8, 5 to 7, then 5 and 6 are filled.
    for (int row = bottom; row - lines >= top; --row) CopyRow(row - lines, row, left, right);
    for (int row = top; row < top + lines; ++row) FillRow(row, left, right, fillAttr);
}

}  // namespace platform
