// SPDX-License-Identifier: MIT
// The cell editor both editors are built on: a rectangle of the screen whose
// cells are the text itself, edited at the console cursor, typed and drawn
// in the console's current colour. The bulletin editor runs it over its
// EditArea, editvss over the template window; each keeps the keys that are
// its own (what happens at the right edge, F2, the colour modes, what Alt-T
// and Alt-C blank in).
#pragma once

#include <cstdint>
#include <string>

#include "screen/image.h"
#include "screen/keys.h"
#include "widgets/linedraw.h"

namespace widgets {

struct CellEditor {
    DrawingArea Area{};
    bool Insert = true;              // a typed character moves the rest of the row right first
    std::uint8_t LinedrawStyle = 0;  // 0 off, 1-4 a line style
};

// The keys both editors give one meaning. An arrow draws a box piece under
// the cursor first while a line style is on, then moves; one that cannot
// move does nothing. Home and End go to the row's first and last column,
// PgUp and PgDn to the first and last row; Enter to the first column of the
// next row (not from the last). Insert toggles inserting; Delete takes the
// cell under the cursor out of its row, Backspace the one left of it (the
// cursor with it); Ctrl-Right and Ctrl-Left put a blank column in or take
// the cursor's column out; Alt-I puts a blank row in, Alt-Y takes the
// cursor's row out (the cursor to the first column); Alt-L writes the row
// again in the current colour; Alt-U takes the colour under the cursor.
// What moves in, at the end of a row or the foot of the area, is a blank in
// 07h. False for any other key, which is the program's.
bool EditCellKey(CellEditor& editor, const screen::Key& key);

// Types a character at the cursor in attr: in insert mode the cells from the
// cursor on move one right first (the row's last cell is lost); the cursor
// moves on. True when it stood in the last column, where it stays: what
// the edge does is the program's.
bool TypeCell(const CellEditor& editor, std::uint8_t ch, std::uint8_t attr);

// Alt-T: blanks in attr from the cursor to the end of its row.
void ClearToEndOfRow(const CellEditor& editor, std::uint8_t attr);
// Alt-C: the whole area blank in attr, which becomes the current colour;
// the cursor to the top-left cell.
void ClearArea(const CellEditor& editor, std::uint8_t attr);
// The cursor's column out of every row (Ctrl-Left).
void DeleteColumn(const CellEditor& editor);

// The palette over the screen in the program's box; a colour taken becomes
// the current colour. True when one was taken.
bool ChooseColour(const screen::CrunchedImage& box);

// The status word of the mode: "Colour" while typing inserts, "Insert"
// while it overwrites (as the program always had them), "Line:┌" (the
// style's corner piece) while a line style is on.
std::string ModeWord(const CellEditor& editor);
// The cursor's shape: the underline while inserting, the half block while
// overwriting.
void ShowCursorShape(const CellEditor& editor);

}  // namespace widgets
