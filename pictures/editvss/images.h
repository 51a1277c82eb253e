// SPDX-License-Identifier: MIT
// The crunched screen images of editvss. They are made at build time from
// the pictures in this folder (tools/crunch); the program only ever expands
// these bytes.
#pragma once

#include <cstddef>

#include "screen/image.h"

namespace pictures::editvss {

using screen::CrunchedImage;

extern const CrunchedImage MainScreen;         // whole screen
extern const CrunchedImage EditorHelpBox;      // rows 7-22, columns 3-78
extern const CrunchedImage FormHelpBox;        // rows 9-18, columns 21-60
extern const CrunchedImage TextColourBox;      // rows 14-20, columns 22-58
extern const CrunchedImage TitleBarColourBox;  // rows 14-20, columns 28-52
extern const CrunchedImage PaletteBox;         // rows 3-23, columns 19-62
extern const CrunchedImage LinedrawBox;        // rows 8-17, columns 21-59
extern const CrunchedImage SaveBox;            // rows 10-15, columns 20-60
extern const CrunchedImage SaveFailedBox;      // rows 9-16, columns 9-72
extern const CrunchedImage OverwriteBox;       // rows 10-16, columns 20-60
extern const CrunchedImage AbortBox;           // rows 10-15, columns 20-60
extern const CrunchedImage SaveCurrentBox;     // rows 10-16, columns 25-56
extern const CrunchedImage LoadBox;            // rows 5-20, columns 23-58
extern const CrunchedImage NoFilesBox;         // rows 10-13, columns 27-53

// Every image, for the test that expands each one against its picture.
extern const CrunchedImage* const AllImages[];
extern const std::size_t AllImageCount;

}  // namespace pictures::editvss
