// SPDX-License-Identifier: MIT
// Small helpers shared by both programs.
#pragma once

#include <cstdint>

namespace screen {

void IncludeFlag(std::uint8_t& flags, int bit);
void ExcludeFlag(std::uint8_t& flags, int bit);
int TestFlag(std::uint8_t flags, int bit);

// The error beep, 70 ms of a program's own tone: vestran's is 700 Hz,
// editvss's 750.
constexpr unsigned VestranBeepHertz = 700;
constexpr unsigned EditvssBeepHertz = 750;
void Beep(unsigned hertz);

}  // namespace screen
