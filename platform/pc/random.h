// SPDX-License-Identifier: MIT
// The run time's pseudo-random numbers (the editor's random colouring).
#pragma once

#include <cstdint>

namespace platform {

// Seeds from the clock, as a program does once at start.
void Randomize();
// Seeds with a fixed value, so that tests see the same sequence every run.
void RandSeed(std::uint32_t seed);
// A uniform integer from 0 to n - 1; 0 when n is 0 or less.
int Random(int n);

}  // namespace platform
