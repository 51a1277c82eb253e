// SPDX-License-Identifier: MIT
// Line drawing with the arrow keys, shared by both editors: the box-drawing
// characters of code page 437 by line style and stroke, and the piece an
// arrow key draws under the cursor.
#pragma once

#include <array>
#include <cstdint>

namespace widgets {

// Stroke directions of a box character, as a bit set.
namespace stroke {
constexpr std::uint8_t Up = 1, Right = 2, Down = 4, Left = 8;
}

// The four line styles, 1-4 (0 is "not drawing").
constexpr int SingleLines = 1;
constexpr int DoubleLines = 2;
constexpr int DoubleAcross = 3;  // double horizontal, single vertical
constexpr int DoubleDown = 4;    // single horizontal, double vertical
constexpr int LineStyleCount = 4;

struct BoxChar {
    std::uint8_t Char;
    std::uint8_t Styles;   // bit s - 1 set when the character belongs to style s
    std::uint8_t Strokes;  // stroke::Up | ...
};

// Every character from B3h to DAh, in code order.
extern const std::array<BoxChar, 40> BoxCharTable;

// The strokes of a box character; 0 for any other character.
std::uint8_t StrokesOf(std::uint8_t ch);
// The character of a style with exactly these strokes; 0 when there is none
// (a style has one for every set of two or more directions).
std::uint8_t BoxCharFor(int style, std::uint8_t strokes);

// The part of the screen that is being drawn in, from 1, inclusive. Only
// neighbours inside it are looked at.
struct DrawingArea {
    int Left;
    int Top;
    int Right;
    int Bottom;
};

// The character an arrow key in direction `way` draws at (column, row): it
// joins every neighbour inside the area whose box strokes point at the cell,
// adds the way of the key, and turns a lone stroke into a straight piece.
std::uint8_t LinePiece(int style, std::uint8_t way, int column, int row, const DrawingArea& area);

// Draws that piece at the console cursor in the given attribute. The caller
// moves the cursor afterwards.
void DrawLinePiece(int style, std::uint8_t way, const DrawingArea& area, std::uint8_t attr);

}  // namespace widgets
