// SPDX-License-Identifier: MIT
#include "platform/pc/random.h"

#include <chrono>
#include <random>

namespace platform {

namespace {
// Draws pseudo-random integers from one process-wide Mersenne Twister. It starts from seed 0, so
// the sequence repeats in every run until Randomize or RandSeed reseeds it.
std::mt19937& Engine() {
    static std::mt19937 engine{0};
    return engine;
}
}  // namespace

void Randomize() {
    RandSeed(static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
}

void RandSeed(std::uint32_t seed) { Engine().seed(seed); }

int Random(int n) {
    if (n <= 0) return 0;
    return std::uniform_int_distribution<int>(0, n - 1)(Engine());
}

}  // namespace platform
