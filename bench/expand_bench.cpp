// SPDX-License-Identifier: MIT
// How long drawing the main screen takes, and a box over it.
#include <benchmark/benchmark.h>

#include "pictures/vestran/images.h"
#include "platform/pc/video.h"
#include "screen/screen.h"

namespace {

// Both cases call screen::Show in a loop on one stored picture; the barriers after it keep the
// compiler from dropping the writes to video memory.
void BM_ExpandMainScreen(benchmark::State& state) {
    for (auto _ : state) {
        screen::Show(pictures::vestran::MainScreen);
        benchmark::DoNotOptimize(platform::VideoMemory);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations() * pictures::vestran::MainScreen.Size));
}
BENCHMARK(BM_ExpandMainScreen);

// Nothing redraws the main screen between passes, so from the second pass on the box lands on its
// own last drawing.
void BM_ExpandHelpBox(benchmark::State& state) {
    for (auto _ : state) {
        screen::Show(pictures::vestran::MainHelpBox);
        benchmark::DoNotOptimize(platform::VideoMemory);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ExpandHelpBox);

}  // namespace
