// SPDX-License-Identifier: MIT
#include "screen/screen.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/pc/console.h"
#include "platform/pc/video.h"

namespace screen {

namespace {

// Draws straight into video memory, two bytes to a cell (character, then attribute), and sets the
// cursor shape and blinking through the Bios fields. Images and WriteAt go through PutCell, which
// drops what falls past the end of memory; reading, deleting and inserting cells check their
// corners with InScreen, and WriteMessage writes through the console instead. StartScreen has to
// run before the cursor shape is changed, since RestoreStartupCursor and the monochrome test use
// what it records. SaveScreen and RestoreScreen share one slot.
constexpr std::size_t VideoBytes = sizeof platform::VideoMemory;
constexpr std::uint8_t BlankChar = 0x20;
constexpr std::uint8_t BlankAttr = 0x07;

// What the machine looked like when the program started.
std::uint8_t StartupCursorStart = 6;
std::uint8_t StartupCursorEnd = 7;
std::uint8_t StartupMode = 3;

std::unique_ptr<std::uint8_t[]> SaveSlot;

// Mode 7 is the PC's monochrome text mode; the mode at start-up decides, not the present one.
bool Monochrome() { return StartupMode == 7; }

void PutCell(std::size_t offset, std::uint8_t ch, std::uint8_t attr) {
    // The attribute's byte must fit too, so a cell is written whole or not at all.
    if (offset + 1 >= VideoBytes) return;
    platform::VideoMemory[offset] = ch;
    platform::VideoMemory[offset + 1] = attr;
}

// Cell (x, y), from 0, with the fixed 80-column stride the editor relies on.
std::uint8_t* CellAddress(int x, int y) { return platform::VideoMemory + platform::CellOffset(x, y); }

bool InScreen(int x, int y) {
    return x >= 0 && x < platform::ScreenColumns && y >= 0 && y < platform::ScreenRows;
}

}  // namespace

void StartScreen() {
    StartupCursorStart = platform::Bios.CursorStart;
    StartupCursorEnd = platform::Bios.CursorEnd;
    StartupMode = platform::Bios.Mode;
}

void RestoreStartupCursor() { SetCursorShape(StartupCursorStart, StartupCursorEnd); }

// Bytes from 20h up are characters in the current attribute; lower ones are commands. For example,
// 0Fh 11h 41h 19h 02h sets white, then blue behind it (attribute 1Fh), and draws an 'A' and three
// blanks.
void ExpandImage(const std::uint8_t* image, std::size_t count, std::size_t videoOffset) {
    std::uint8_t attr = 0x00;
    std::size_t rowStart = videoOffset;
    std::size_t dest = videoOffset;
    std::size_t i = 0;
    while (i < count) {
        std::uint8_t b = image[i++];
        if (b >= 0x20) {
            PutCell(dest, b, attr);
            dest += 2;
        } else if (b < 0x10) {
            attr = static_cast<std::uint8_t>((attr & 0xF0) | b);
        } else if (b < 0x18) {
            // 10h-17h choose backgrounds 0-7; the mask keeps the foreground and the blink bit, so
            // 14h turns 9Fh into CFh.
            attr = static_cast<std::uint8_t>((attr & 0x8F) | ((b - 0x10) << 4));
        } else if (b == 0x18) {
            // The next row starts under the image's left edge, not at column 1; 160 bytes are one
            // row of 80 cells.
            rowStart += 160;
            dest = rowStart;
        } else if (b == 0x19) {
            if (i >= count) break;
            // Counts are stored less one, so a byte covers runs of 1 to 256.
            unsigned n = image[i++] + 1u;
            for (unsigned k = 0; k < n; ++k, dest += 2) PutCell(dest, BlankChar, attr);
        } else if (b == 0x1A) {
            // Both the count and the character must be there; a run cut short ends the image.
            if (i + 1 >= count) break;
            unsigned n = image[i++] + 1u;
            std::uint8_t ch = image[i++];
            for (unsigned k = 0; k < n; ++k, dest += 2) PutCell(dest, ch, attr);
        } else if (b == 0x1B) {
            attr ^= 0x80;
        }
        // 1Ch-1Fh mean nothing.
    }
}

void Show(const CrunchedImage& image) { ExpandImage(image.Bytes, image.Size, image.Offset); }

void WriteAt(int column, int row, std::string_view text, std::uint8_t attr) {
    if (text.empty() || column < 1 || row < 1) return;
    // The stride follows the current mode's columns, unlike CellAddress. At 80 columns, column 3
    // of row 2 is (80 + 2) * 2 = 164. Text longer than the row runs on into the next.
    std::size_t offset =
        (static_cast<std::size_t>(row - 1) * platform::Bios.Columns + static_cast<std::size_t>(column - 1)) *
        2;
    for (char c : text) {
        PutCell(offset, static_cast<std::uint8_t>(c), attr);
        offset += 2;
    }
}

// Counts from 1, so both coordinates drop by one for the helpers; a place off the screen reads as
// a blank.
CellValue ReadCell(int column, int row) {
    // One video array serves both the colour and the monochrome segment.
    if (!InScreen(column - 1, row - 1)) return CellValue{BlankChar, BlankAttr};
    const std::uint8_t* cell = CellAddress(column - 1, row - 1);
    return CellValue{cell[0], cell[1]};
}

void DeleteCell(int firstColumn, int firstRow, int lastColumn, int lastRow) {
    if (!InScreen(firstColumn, firstRow) || !InScreen(lastColumn, lastRow) || firstColumn > lastColumn)
        return;
    for (int y = firstRow; y <= lastRow; ++y) {
        std::uint8_t* first = CellAddress(firstColumn, y);
        std::uint8_t* last = CellAddress(lastColumn, y);
        // Moves every cell but the first one place left: columns 2 to 5 move 6 bytes, turning
        // "ABCD" into "BCD" and a blank. The ranges overlap, hence memmove.
        std::memmove(first, first + 2, static_cast<std::size_t>(last - first));
        last[0] = BlankChar;
        last[1] = BlankAttr;
    }
}

void InsertCell(int firstColumn, int firstRow, int lastColumn, int lastRow) {
    if (!InScreen(firstColumn, firstRow) || !InScreen(lastColumn, lastRow) || firstColumn > lastColumn)
        return;
    for (int y = firstRow; y <= lastRow; ++y) {
        std::uint8_t* first = CellAddress(firstColumn, y);
        std::uint8_t* last = CellAddress(lastColumn, y);
        // The cell in the last column is lost: "ABCD" becomes a blank and "ABC".
        std::memmove(first + 2, first, static_cast<std::size_t>(last - first));
        first[0] = BlankChar;
        first[1] = BlankAttr;
    }
}

void ScrollRegion(int left, int top, int right, int bottom, int lines) {
    // The sign only picks the direction: -2 becomes an upward scroll of 2 lines, with the corners
    // now counted from 0.
    if (lines > 0)
        platform::BiosScrollDown(lines, BlankAttr, left - 1, top - 1, right - 1, bottom - 1);
    else if (lines < 0)
        platform::BiosScrollUp(-lines, BlankAttr, left - 1, top - 1, right - 1, bottom - 1);
}

void SaveScreen(int page) {
    // A page whose block would run past video memory is refused, and an earlier save stays.
    if (page < 0 || static_cast<std::size_t>(page) * platform::VideoPageSize + SaveSlotSize > VideoBytes)
        return;
    // Saves are never nested; a second save simply replaces the first.
    SaveSlot = std::make_unique<std::uint8_t[]>(SaveSlotSize);
    std::memcpy(SaveSlot.get(),
                platform::VideoMemory + static_cast<std::size_t>(page) * platform::VideoPageSize,
                SaveSlotSize);
}

void RestoreScreen(int page) {
    // Nothing saved, nothing to put back: never copy from an empty slot.
    if (!SaveSlot) return;
    // A refused page leaves the slot filled, so a later call can still restore it.
    if (page < 0 || static_cast<std::size_t>(page) * platform::VideoPageSize + SaveSlotSize > VideoBytes)
        return;
    std::memcpy(platform::VideoMemory + static_cast<std::size_t>(page) * platform::VideoPageSize,
                SaveSlot.get(), SaveSlotSize);
    // The save is used up: another restore does nothing until the next SaveScreen.
    SaveSlot.reset();
}

void SetCursorShape(std::uint8_t startLine, std::uint8_t endLine) {
    platform::Bios.CursorStart = startLine;
    platform::Bios.CursorEnd = endLine;
}

// A start line after the end line leaves nothing to draw, which hides the cursor.
void CursorOff() { SetCursorShape(1, 0); }
void CursorOn() { SetCursorShape(6, 7); }

void CursorUnderline() {
    if (Monochrome())
        SetCursorShape(11, 12);
    else
        SetCursorShape(6, 7);
}

void CursorHalfBlock() {
    if (Monochrome())
        SetCursorShape(7, 12);
    else
        SetCursorShape(4, 7);
}

void SetBlink(bool on) { platform::Bios.Blink = on; }

// The ranges do not overlap, so the order of the tests is free.
std::uint8_t MessageColour(std::uint8_t ch) {
    if (ch >= 'a' && ch <= 'z') return 15;
    if (ch >= 'A' && ch <= 'Z') return 7;
    if (ch >= '0' && ch <= '9') return 11;
    if (ch >= 0xE0 && ch <= 0xEF) return 3;
    if (ch < 0x20) return 4;
    return 9;  // punctuation, box and block characters, the rest of the upper half
}

void WriteMessage(std::string_view text) {
    namespace console = platform::console;
    for (char c : text) {
        auto ch = static_cast<std::uint8_t>(c);
        if (ch == '|') {
            console::WriteChar(0x0D);
            console::WriteChar(0x0A);
            continue;
        }
        // A blank keeps the colour of the character before it.
        if (ch != ' ') console::TextColor(MessageColour(ch));
        console::WriteChar(ch);
    }
    console::TextColor(10);
}

}  // namespace screen
