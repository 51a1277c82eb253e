// SPDX-License-Identifier: MIT
#include "screen/helpers.h"

#include "platform/pc/clock.h"

namespace screen {

// Sets, clears and tests single bits of a byte, taking the bit number modulo 8 (9 means bit 1),
// and sounds a beep of fixed length.
void IncludeFlag(std::uint8_t& flags, int bit) {
    flags = static_cast<std::uint8_t>(flags | (1u << (bit & 7)));
}
void ExcludeFlag(std::uint8_t& flags, int bit) {
    flags = static_cast<std::uint8_t>(flags & ~(1u << (bit & 7)));
}
int TestFlag(std::uint8_t flags, int bit) { return (flags >> (bit & 7)) & 1; }

void Beep(unsigned hertz) {
    platform::Sound(hertz);
    platform::Delay(70);
    platform::NoSound();
}

}  // namespace screen
