// SPDX-License-Identifier: MIT
// The bulletin text while it is edited lives in the screen itself: the
// EditArea, 76 columns by 22 rows of video cells inside the editor's frame.
// ShowBody turns stored lines into cells, CaptureBody turns the cells back
// into stored lines.
#pragma once

#include <cstdint>

#include "vestran/store/bulletins.h"

namespace editor {

// The EditArea on the 80 x 25 screen, counted from 1.
constexpr int AreaLeft = 3, AreaRight = 78, AreaTop = 2, AreaBottom = 23;
constexpr int AreaWidth = AreaRight - AreaLeft + 1;   // 76
constexpr int AreaHeight = AreaBottom - AreaTop + 1;  // 22, one row per body line

// Rebuilds all 22 body lines from the EditArea and sets the entry's
// LineCount: a colour change for the first cell, then each cell's character,
// preceded by a colour change only where the attribute differs from the cell
// before. Blanks after a row's last character are not stored, whatever
// their colour; a row of blanks is an empty line.
void CaptureBody(store::IndexEntry& entry, store::BulletinBody& body);

// Draws lines 1 to LineCount into the EditArea, line n on screen row n + 1
// from column 3, as they are stored: each byte a cell, in the console's
// current colour, which the line's colour changes change. "|" codes and
// control bytes are characters like any other, so a capture gives the line
// back; what does not fit in the row's 76 cells is not drawn.
void ShowBody(const store::IndexEntry& entry, const store::BulletinBody& body);

// Blanks the whole EditArea in an attribute, which becomes the console's
// current colour.
void ClearEditArea(std::uint8_t attr);

}  // namespace editor
