// SPDX-License-Identifier: MIT
// Keys as the programs read them: a plain key is its character code, an
// extended key a zero byte followed by its scan code. The scan code is read
// only when a key is waiting, so a lone zero byte is a key of its own (a
// NUL), never the first half of one.
#pragma once

#include <cstdint>

#include "platform/pc/keyboard.h"

namespace screen {

namespace key {
constexpr std::uint8_t CtrlC = 3;
constexpr std::uint8_t Backspace = 8;
constexpr std::uint8_t Tab = 9;
constexpr std::uint8_t Enter = 13;
constexpr std::uint8_t Esc = 27;
constexpr std::uint8_t Space = 32;
}  // namespace key

namespace scan = platform::scan;

struct Key {
    std::uint8_t Char = 0;  // 0 for an extended key
    std::uint8_t Scan = 0;  // the scan code of an extended key, else 0

    bool IsExtended(std::uint8_t scanCode) const { return Char == 0 && Scan == scanCode; }
};

// Waits for a key; a zero byte brings its scan code along when one waits.
Key ReadFullKey();

}  // namespace screen
