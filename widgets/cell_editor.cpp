// SPDX-License-Identifier: MIT
#include "widgets/cell_editor.h"

#include "platform/pc/console.h"
#include "platform/pc/keyboard.h"
#include "screen/screen.h"
#include "widgets/palette.h"

namespace widgets {

namespace {

namespace console = platform::console;
namespace scan = platform::scan;

// CellEditor holds no position of its own; the console cursor is the only record, read afresh on
// each call.
int Column() { return console::WhereX(); }
int Row() { return console::WhereY(); }

// The cell operations count from 0 and work on the rows given, from a
// column to the area's right edge.
void InsertCellInRows(const DrawingArea& area, int column, int firstRow, int lastRow) {
    // Console positions and area edges count from 1: column 10, row 5 in an area ending at column
    // 70 becomes 9, 4, 69, 4. Equal first and last rows limit the shift to one row.
    screen::InsertCell(column - 1, firstRow - 1, area.Right - 1, lastRow - 1);
}
void DeleteCellInRows(const DrawingArea& area, int column, int firstRow, int lastRow) {
    screen::DeleteCell(column - 1, firstRow - 1, area.Right - 1, lastRow - 1);
}

void WriteCell(int column, int row, std::uint8_t ch, std::uint8_t attr) {
    screen::WriteAt(column, row, std::string(1, static_cast<char>(ch)), attr);
}

// An arrow key: the line piece first (when drawing), then the move; one
// that would leave the area does nothing.
void Arrow(const CellEditor& editor, std::uint8_t way) {
    const DrawingArea& area = editor.Area;
    // The target is worked out before anything is drawn, so an arrow against the edge leaves no
    // line piece behind either.
    int column = Column(), row = Row();
    switch (way) {
        case stroke::Up: --row; break;
        case stroke::Down: ++row; break;
        case stroke::Left: --column; break;
        default: ++column; break;
    }
    if (row < area.Top || row > area.Bottom || column < area.Left || column > area.Right) return;
    // DrawLinePiece takes its cell from the cursor, so it has to run before GotoXY; afterwards the
    // piece would land in the cell being entered.
    if (editor.LinedrawStyle != 0) DrawLinePiece(editor.LinedrawStyle, way, area, console::TextAttr);
    console::GotoXY(column, row);
}

void RecolourRow(const DrawingArea& area, int row) {
    for (int column = area.Left; column <= area.Right; ++column)
        WriteCell(column, row, screen::ReadCell(column, row).Char, console::TextAttr);
}

bool ExtendedKey(CellEditor& editor, std::uint8_t code) {
    const DrawingArea& area = editor.Area;
    const int x = Column(), y = Row();
    switch (code) {
        case scan::Up: Arrow(editor, stroke::Up); break;
        case scan::Down: Arrow(editor, stroke::Down); break;
        case scan::Left: Arrow(editor, stroke::Left); break;
        case scan::Right: Arrow(editor, stroke::Right); break;
        case scan::Home: console::GotoXY(area.Left, y); break;
        case scan::End: console::GotoXY(area.Right, y); break;
        case scan::PgUp: console::GotoXY(x, area.Top); break;
        case scan::PgDn: console::GotoXY(x, area.Bottom); break;
        case scan::Ins: editor.Insert = !editor.Insert; break;
        case scan::Del: DeleteCellInRows(area, x, y, y); break;
        case scan::CtrlRight: InsertCellInRows(area, x, area.Top, area.Bottom); break;
        case scan::CtrlLeft: DeleteColumn(editor); break;
        // The region starts at the cursor's row, so the rows above keep their place; with the
        // cursor on row 5 and the area ending at 20, what stood on row 20 is lost.
        case scan::AltI: screen::ScrollRegion(area.Left, y, area.Right, area.Bottom, 1); break;
        case scan::AltY:
            screen::ScrollRegion(area.Left, y, area.Right, area.Bottom, -1);
            console::GotoXY(area.Left, y);
            break;
        case scan::AltL: RecolourRow(area, y); break;
        case scan::AltU: console::TextAttr = screen::ReadCell(x, y).Attr; break;
        default: return false;
    }
    return true;
}

}  // namespace

bool EditCellKey(CellEditor& editor, const screen::Key& key) {
    if (key.Char == 0) return ExtendedKey(editor, key.Scan);
    const DrawingArea& area = editor.Area;
    const int x = Column(), y = Row();
    switch (key.Char) {
        case screen::key::Enter:
            if (y < area.Bottom) console::GotoXY(area.Left, y + 1);
            return true;
        case screen::key::Backspace:
            if (x > area.Left) {
                // With the cursor in column 10, cell 9 goes and the rest of the row closes up, so
                // stepping back to 9 keeps the cursor on the same character.
                DeleteCellInRows(area, x - 1, y, y);
                console::GotoXY(x - 1, y);
            }
            return true;
        default: return false;
    }
}

bool TypeCell(const CellEditor& editor, std::uint8_t ch, std::uint8_t attr) {
    const int x = Column(), y = Row();
    // Room is made before the write; the other way round, the new character would be shifted along
    // and the one under the cursor lost.
    if (editor.Insert) InsertCellInRows(editor.Area, x, y, y);
    WriteCell(x, y, ch, attr);
    if (x >= editor.Area.Right) return true;
    console::GotoXY(x + 1, y);
    return false;
}

void ClearToEndOfRow(const CellEditor& editor, std::uint8_t attr) {
    const int x = Column();
    // The count takes in the cursor's own cell: from column 78 to a right edge of 80 it is 3. The
    // cursor must not be past the edge, since a negative count would become a huge length in the
    // cast.
    screen::WriteAt(x, Row(), std::string(static_cast<std::size_t>(editor.Area.Right - x + 1), ' '), attr);
}

void ClearArea(const CellEditor& editor, std::uint8_t attr) {
    const DrawingArea& area = editor.Area;
    // ClearWindow is given no colour, so the current one has to be set before the call.
    console::TextAttr = attr;
    console::ClearWindow(area.Left, area.Top, area.Right, area.Bottom);
    console::GotoXY(area.Left, area.Top);
}

void DeleteColumn(const CellEditor& editor) {
    DeleteCellInRows(editor.Area, Column(), editor.Area.Top, editor.Area.Bottom);
}

bool ChooseColour(const screen::CrunchedImage& box) {
    // The palette works on a copy, so leaving it without a choice keeps the current colour.
    std::uint8_t colour = console::TextAttr;
    if (!ColourPalette(box, colour)) return false;
    console::TextAttr = colour;
    return true;
}

std::string ModeWord(const CellEditor& editor) {
    // The corner piece of each line style.
    static constexpr char Corners[] = {'\xDA', '\xC9', '\xD5', '\xD6'};
    // The check keeps the index inside Corners (style 2 reads entry 1, C9h) and lets a line style
    // take precedence over the insert word.
    if (editor.LinedrawStyle >= 1 && editor.LinedrawStyle <= LineStyleCount)
        return std::string("Line:") + Corners[editor.LinedrawStyle - 1];
    return editor.Insert ? "Colour" : "Insert";
}

void ShowCursorShape(const CellEditor& editor) {
    if (editor.Insert)
        screen::CursorUnderline();
    else
        screen::CursorHalfBlock();
}

}  // namespace widgets
