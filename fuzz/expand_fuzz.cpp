// SPDX-License-Identifier: MIT
// The image expander on any bytes, at any place in video memory and past it.
//
// Input: the video offset (two bytes; video memory is 32768 bytes, so the
// upper half of the range lies beyond it), then the image (the rest).
//
// Promise checked besides memory safety: nothing before the image's first
// cell changes.
#include <cstring>
#include <vector>

#include "fuzz/support.h"
#include "platform/pc/video.h"
#include "screen/screen.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in{data, size};
    const std::size_t offset = in.Word();
    const std::string image = in.Rest();

    constexpr std::size_t videoBytes = sizeof platform::VideoMemory;
    std::memset(platform::VideoMemory, 0xA5, videoBytes);
    // The image bytes in a block of their own size, so that reading one past
    // the end is caught.
    std::vector<std::uint8_t> bytes(image.begin(), image.end());
    screen::ExpandImage(bytes.data(), bytes.size(), offset);

    const std::size_t untouched = offset < videoBytes ? offset : videoBytes;
    for (std::size_t k = 0; k < untouched; ++k) FUZZ_CHECK(platform::VideoMemory[k] == 0xA5);
    return 0;
}
