// SPDX-License-Identifier: MIT
// The line-style chooser of both editors.
#pragma once

#include <cstdint>

#include "screen/image.h"

namespace widgets {

// Alt-M. With a line style in use, it is switched off (style 0) and no box
// opens; the result is false. Otherwise the box opens on style 1 over the
// screen (saved and restored around it, the cursor hidden while it is open):
// Up or Left choose the previous style, Right or Down the next, both
// wrapping; Enter takes the chosen one, Esc leaves style 0. Returns true
// when a style was taken. The four samples are drawn at the places of the
// bulletin editor's box, counted from the image's top-left cell.
bool LinedrawChooser(const screen::CrunchedImage& box, std::uint8_t& style);

}  // namespace widgets
