// SPDX-License-Identifier: MIT
// The screen a caller's ANSI terminal draws from the news file: an 80-column
// grid of CP437 characters and PC attributes, with every row that scrolled
// off the top kept above the screen, so that the whole news is one page. The
// web page and the picture are both drawn from it, so that they show what
// the caller sees and never pass an escape sequence on.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace news {

// The 16 PC colours as a VGA shows them, 0xRRGGBB.
extern const std::uint32_t PcPalette[16];

struct Cell {
    std::uint8_t Char = ' ';
    std::uint8_t Attr = 0x07;  // foreground bits 0-3, background bits 4-7 (bit 7 bright)
    bool operator==(const Cell&) const = default;
};

constexpr int PageColumns = 80;
constexpr int ScreenRows = 25;
// The page keeps its first rows only: 50 bulletins and a large header take
// some 2,000; a stream of clear screens in colour or of cursor moves could
// ask for millions. What is drawn below them is not kept.
constexpr int MaxPageRows = 4000;
using CellRow = std::array<Cell, PageColumns>;

// An ANSI terminal as BBS callers have it (ANSI.SYS and its heirs): the
// cursor wraps at once after the 80th column, LF moves down only, cursor
// moves stop at the screen's edges, a clear screen starts a fresh screen
// below what was shown so far. Blinking shows as a bright background, as on
// the program's own screen.
struct AnsiTerminal {
    std::vector<CellRow> Rows;           // row 0 is the first row ever shown
    int Top = 0;                         // the screen's first row
    int Row = 0, Column = 0;             // the cursor, counted from 0, Row within Rows
    int SavedRow = 0, SavedColumn = 0;   // on the screen: SavedRow counts from Top
    int Foreground = 7, Background = 0;  // 0-15 each, as the SGR codes set them
    bool Bold = false, Blink = false, Reverse = false;
    std::string Sequence;        // an escape sequence not finished yet
    CellRow Discarded;           // what is drawn below the last row kept
    int RowLimit = MaxPageRows;  // the rows kept: [0, RowLimit)
    bool Cut = false;            // something was drawn at or below RowLimit
};

// Draws bytes of an ANSI stream; a sequence may be split across calls.
void FeedAnsi(AnsiTerminal& terminal, std::string_view bytes);
// The attribute the next character is drawn in.
std::uint8_t DrawingAttr(const AnsiTerminal& terminal);
// The row where what is drawn next begins a fresh row: the cursor's row when
// it stands at the row's start, else the one below it.
int RowAfterCursor(const AnsiTerminal& terminal);

// A cell that shows nothing but black.
bool IsBlank(const Cell& cell);
// The rows, without the blank rows at the end.
int UsedRows(const std::vector<CellRow>& rows);
// The cells of a row, without the blank cells at its end.
int UsedColumns(const CellRow& row);

// The screen of a whole ANSI stream.
std::vector<CellRow> DrawAnsi(std::string_view bytes);

}  // namespace news
