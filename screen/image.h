// SPDX-License-Identifier: MIT
// A screen image in the run-length crunched form, as the build makes it
// from a picture source (tools/crunch). Each program has its own library of
// them (pictures/vestran, pictures/editvss).
#pragma once

#include <cstddef>
#include <cstdint>

namespace screen {

struct CrunchedImage {
    const std::uint8_t* Bytes;
    std::size_t Size;
    std::size_t Offset;  // byte offset in video memory of the image's top-left cell
    const char* Name;
    // Where the picture sits: top-left cell (from 1) and size in cells.
    int Row;
    int Column;
    int Width;
    int Height;
};

}  // namespace screen
