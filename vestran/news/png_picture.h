// SPDX-License-Identifier: MIT
// The news as a picture: the screen of the ANSI news drawn in the PC's own
// 9 x 16 font through libansilove, one PNG as tall as the news. The library
// is loaded when the first picture is asked for, not at start-up; builds
// without its header have no picture.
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
// Loads libansilove, once; false when it is not installed (or this build
// has no PNG support), why then saying what the loader said.
[[nodiscard]] bool LoadPngLibrary(std::string& why);
// The Debian package that holds the library.
inline constexpr char PngLibraryPackage[] = "libansilove1";

// The PNG of the rows (at least one row high). Empty when the picture could
// not be made; error then says why.
std::string PngPicture(const std::vector<CellRow>& rows, std::string& error);

}  // namespace news
