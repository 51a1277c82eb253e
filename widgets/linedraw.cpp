// SPDX-License-Identifier: MIT
#include "widgets/linedraw.h"

#include <string>

#include "platform/pc/console.h"
#include "screen/screen.h"

namespace widgets {

namespace {

using namespace stroke;

// Style n has bit n - 1, which BoxCharFor relies on when it shifts.
constexpr std::uint8_t S1 = 1, S2 = 2, S3 = 4, S4 = 8;  // style bits
constexpr std::uint8_t FirstBoxChar = 0xB3;

// Rotates the four stroke bits by two places: 0001 becomes 0100 and 1000 becomes 0010. This needs
// opposite directions to lie two bits apart.
constexpr std::uint8_t Opposite(std::uint8_t way) {
    return static_cast<std::uint8_t>(((way << 2) | (way >> 2)) & 0x0F);
}

}  // namespace

// The strokes are those of the glyphs; the straight pieces serve two styles
// each, every other character exactly one.
// clang-format off
const std::array<BoxChar, 40> BoxCharTable{{
    {0xB3, S1 | S3, Up | Down},                // │
    {0xB4, S1,      Up | Down | Left},         // ┤
    {0xB5, S3,      Up | Down | Left},         // ╡
    {0xB6, S4,      Up | Down | Left},         // ╢
    {0xB7, S4,      Down | Left},              // ╖
    {0xB8, S3,      Down | Left},              // ╕
    {0xB9, S2,      Up | Down | Left},         // ╣
    {0xBA, S2 | S4, Up | Down},                // ║
    {0xBB, S2,      Down | Left},              // ╗
    {0xBC, S2,      Up | Left},                // ╝
    {0xBD, S4,      Up | Left},                // ╜
    {0xBE, S3,      Up | Left},                // ╛
    {0xBF, S1,      Down | Left},              // ┐
    {0xC0, S1,      Up | Right},               // └
    {0xC1, S1,      Up | Right | Left},        // ┴
    {0xC2, S1,      Right | Down | Left},      // ┬
    {0xC3, S1,      Up | Right | Down},        // ├
    {0xC4, S1 | S4, Right | Left},             // ─
    {0xC5, S1,      Up | Right | Down | Left}, // ┼
    {0xC6, S3,      Up | Right | Down},        // ╞
    {0xC7, S4,      Up | Right | Down},        // ╟
    {0xC8, S2,      Up | Right},               // ╚
    {0xC9, S2,      Right | Down},             // ╔
    {0xCA, S2,      Up | Right | Left},        // ╩
    {0xCB, S2,      Right | Down | Left},      // ╦
    {0xCC, S2,      Up | Right | Down},        // ╠
    {0xCD, S2 | S3, Right | Left},             // ═
    {0xCE, S2,      Up | Right | Down | Left}, // ╬
    {0xCF, S3,      Up | Right | Left},        // ╧
    {0xD0, S4,      Up | Right | Left},        // ╨
    {0xD1, S3,      Right | Down | Left},      // ╤
    {0xD2, S4,      Right | Down | Left},      // ╥
    {0xD3, S4,      Up | Right},               // ╙
    {0xD4, S3,      Up | Right},               // ╘
    {0xD5, S3,      Right | Down},             // ╒
    {0xD6, S4,      Right | Down},             // ╓
    {0xD7, S4,      Up | Right | Down | Left}, // ╫
    {0xD8, S3,      Up | Right | Down | Left}, // ╪
    {0xD9, S1,      Up | Left},                // ┘
    {0xDA, S1,      Right | Down},             // ┌
}};
// clang-format on

std::uint8_t StrokesOf(std::uint8_t ch) {
    // Lookup is by position, so the table must stay in code order without gaps from B3h to DAh:
    // C4h reads entry 17. A character outside that range has no strokes, so no line joins to it.
    if (ch < FirstBoxChar || ch >= FirstBoxChar + BoxCharTable.size()) return 0;
    return BoxCharTable[ch - FirstBoxChar].Strokes;
}

std::uint8_t BoxCharFor(int style, std::uint8_t strokes) {
    if (style < 1 || style > LineStyleCount) return 0;
    const auto bit = static_cast<std::uint8_t>(1u << (style - 1));
    // The strokes must match exactly, and each style has one character for each set of two or more
    // strokes. Style 3 with Right | Left tests bit value 4 and finds CDh, which it shares with
    // style 2. A single stroke finds nothing and gives 0.
    for (const BoxChar& box : BoxCharTable)
        if ((box.Styles & bit) && box.Strokes == strokes) return box.Char;
    return 0;
}

// Moving Down from a cell whose only joining neighbour is a C4h on its left: that piece's Right
// stroke points back, so Left is added to Down and style 1 gives the corner BFh. Only strokes are
// compared, so a neighbour of another style joins too.
std::uint8_t LinePiece(int style, std::uint8_t way, int column, int row, const DrawingArea& area) {
    struct Neighbour {
        std::uint8_t Way;  // where it lies, seen from the cell
        int Column;
        int Row;
        bool Inside;
    };
    const Neighbour neighbours[] = {
        {Up, column, row - 1, row > area.Top},
        {Right, column + 1, row, column < area.Right},
        {Down, column, row + 1, row < area.Bottom},
        {Left, column - 1, row, column > area.Left},
    };
    std::uint8_t strokes = 0;
    for (const Neighbour& n : neighbours) {
        // Cells beyond the area are not read, so a frame around it never causes a join.
        if (!n.Inside) continue;
        // It joins when one of its strokes points back at this cell.
        if (StrokesOf(screen::ReadCell(n.Column, n.Row).Char) & Opposite(n.Way)) strokes |= n.Way;
    }
    strokes |= way;
    // One stroke alone has no character; adding the opposite one makes a straight piece, C4h for
    // style 1 moving Right.
    if (strokes == way) strokes |= Opposite(way);
    return BoxCharFor(style, strokes);
}

void DrawLinePiece(int style, std::uint8_t way, const DrawingArea& area, std::uint8_t attr) {
    namespace console = platform::console;
    const int column = console::WhereX();
    const int row = console::WhereY();
    const std::uint8_t piece = LinePiece(style, way, column, row, area);
    // For a single direction, a style from 1 to LineStyleCount always yields a piece, so 0 means
    // another style value and the cell is left as it is.
    if (piece == 0) return;
    screen::WriteAt(column, row, std::string(1, static_cast<char>(piece)), attr);
}

}  // namespace widgets
