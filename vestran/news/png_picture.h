// SPDX-License-Identifier: MIT
// The news as a picture: the screen of the ANSI news drawn in the PC's own
// 9 x 16 font through libansilove, one PNG as tall as the news. Builds
// without libansilove have no picture.
#pragma once

#include <string>
#include <vector>

#include "vestran/news/cells.h"

namespace news {

// Pixels of one cell in the picture.
constexpr int PictureCellWidth = 9;
constexpr int PictureCellHeight = 16;

// False when this build was made without libansilove.
bool PngSupported();

// The PNG of the rows (at least one row high). Empty when the picture could
// not be made; error then says why.
std::string PngPicture(const std::vector<CellRow>& rows, std::string& error);

}  // namespace news
