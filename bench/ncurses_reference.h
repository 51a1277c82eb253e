// SPDX-License-Identifier: MIT
// What ncurses sends to draw the same screens, for the renderer benchmark to
// measure itself against. Kept apart from the rest of the benchmark: curses.h
// declares a "screen" of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bench {

// The bytes ncurses writes, through xterm-256color's terminfo on a UTF-8
// locale, for each screen of 4000 cell bytes shown in turn (blinking off:
// bit 7 of an attribute is a bright background), the first from a terminal
// whose content is unknown. Empty when ncurses cannot start.
std::vector<std::size_t> NcursesFrameBytes(const std::vector<const std::uint8_t*>& screens);

}  // namespace bench
