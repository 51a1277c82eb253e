// SPDX-License-Identifier: MIT
// The fewest bytes that bring a terminal from one screen to the next, the
// floor the renderer benchmark measures the renderer against. It is searched
// for on its own, not by asking the renderer: writing the screen once in
// reading order, it weighs the choices a writer has on the way (skip an
// unchanged cell or write it again, in whatever colours; which foreground a
// blank leaves in force: the next text's or the one in force; every cursor
// move the terminal has; repeating a character; erasing characters, the
// rest of the row or the rest of the screen) and keeps the cheapest. Moving
// what the terminal already shows (inserting, deleting, scrolling) is not
// weighed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/terminal/terminal_type.h"

namespace bench {

// The terminal as the cheapest updates so far have left it.
struct FloorTerminal {
    bool SgrKnown = false;
    int Sgr = 0;  // foreground | background << 4 | blinking << 8
    bool CursorKnown = false;
    int Cursor = 0;  // the cell, row * 80 + column
};

// The cheapest bytes from `from` (4000 cell bytes; nullptr: a terminal whose
// content is unknown, which is cleared first) to `to`, on a terminal of
// sixteen colours or more with `caps`, whose bottom-right cell can be
// written without scrolling (its wrap waits for the next character).
// `fromBlink`, `blink`: bit 7 of an attribute blinks in each. Leaves
// `terminal` as they leave it.
std::string LeastUpdate(FloorTerminal& terminal, const std::uint8_t* from, bool fromBlink,
                        const std::uint8_t* to, bool blink, const platform::TerminalCapabilities& caps);

// A rough measure that leaves colours out: the glyphs of the cells whose
// bytes changed and one absolute cursor move per run of them. It is no
// floor: a repeat or an erase can go below it, and it counts changes that
// do not show (a blank's foreground); shown for comparison only.
std::size_t ColourlessDiffBytes(const std::uint8_t* from, const std::uint8_t* to);

}  // namespace bench
