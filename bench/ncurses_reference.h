// What ncurses sends to draw the same screens, for the renderer benchmark to
// measure itself against. Kept apart from the rest of the benchmark: curses.h
// declares a "screen" of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bench {

// The bytes ncurses writes, through xterm-256color's terminfo on a UTF-8
// locale, to show each screen of 4000 cell bytes in turn (blinking off: bit 7
// of an attribute is a bright background). 0 when ncurses cannot start.
std::size_t NcursesBytes(const std::vector<const std::uint8_t*>& screens);

}  // namespace bench
