// SPDX-License-Identifier: MIT
// The fewest bytes that bring a terminal from one screen to the next, the
// floor the renderer benchmark measures the renderer against. It is searched
// for on its own, not by asking the renderer: every way of writing the screen
// once in reading order is weighed, with every choice a writer has on the way
// (skip an unchanged cell or write it again, in whatever colours; which
// foreground a blank leaves in force; every cursor move the terminal has;
// repeating a character; erasing characters, the rest of the row or the rest
// of the screen), and the cheapest kept. Moving what the terminal already
// shows (inserting, deleting, scrolling) is not weighed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/terminal_type.h"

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
// written without scrolling (its wrap waits for the next character). `fromBlink`, `blink`: bit 7 of an
// attribute blinks in each. Leaves `terminal` as they leave it.
std::string LeastUpdate(FloorTerminal& terminal, const std::uint8_t* from, bool fromBlink,
                        const std::uint8_t* to, bool blink, const platform::TerminalCapabilities& caps);

// The rough floor of a plain diff that ignores colours: the glyphs of the
// changed cells and one absolute cursor move per run of them. No update that
// changes colours can reach it.
std::size_t ColourlessDiffBytes(const std::uint8_t* from, const std::uint8_t* to);

}  // namespace bench
