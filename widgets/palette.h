// SPDX-License-Identifier: MIT
// The colour palette of both editors: a foreground list (0-15) and a
// background list (0-7) side by side, with a sample of the pair.
#pragma once

#include <cstdint>
#include <string_view>

#include "screen/image.h"

namespace widgets {

// Runs the palette over the screen in its box image (saved and restored
// around it; the cursor is hidden while it is open and shown afterwards).
// Every place it writes is taken from the image's top-left cell, laid out as
// the palette box of the bulletin editor (at column 19, row 3). Up and Down
// move in the active list, wrapping; Left and Right switch lists; Enter or
// the backquote accept, Esc cancels. Returns true when a colour was taken:
// colour is then background x 16 + foreground.
struct PaletteTexts {
    std::string_view Foreground = "Foreground";  // the buttons' words, ten cells each
    std::string_view Background = "Background";
    std::string_view Sample = "    Sample    ";  // fourteen cells in the chosen colours
};
bool ColourPalette(const screen::CrunchedImage& box, std::uint8_t& colour, const PaletteTexts& texts = {});

}  // namespace widgets
