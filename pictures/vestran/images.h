// SPDX-License-Identifier: MIT
// The crunched screen images of vestran. They are made at build time
// from the pictures in this folder (tools/crunch); the programs only ever
// expand these bytes.
#pragma once

#include <cstddef>

#include "screen/image.h"

namespace pictures::vestran {

using screen::CrunchedImage;

extern const CrunchedImage MainScreen;       // whole screen
extern const CrunchedImage MainHelpBox;      // rows 8-18, columns 19-62
extern const CrunchedImage ClosingBox;       // rows 2-6, columns 3-78
extern const CrunchedImage SetupScreen;      // whole screen
extern const CrunchedImage StyleListBox;     // rows 5-19, columns 23-58
extern const CrunchedImage NoStylesBox;      // the "No .VSS files exist!" error box
extern const CrunchedImage CompileBox;       // rows 11-17, columns 22-59
extern const CrunchedImage NoBulletinsBox;   // rows 12-15, columns 24-57
extern const CrunchedImage BulletinListBox;  // rows 4-22, columns 15-66
extern const CrunchedImage TableFullBox;     // rows 12-16, columns 24-57

// The bulletin editor's text exchange.
extern const CrunchedImage ImportBox;           // rows 10-17, columns 15-66
extern const CrunchedImage ExportBox;           // rows 10-17, columns 15-66
extern const CrunchedImage NothingToExportBox;  // rows 10-13, columns 23-58
extern const CrunchedImage ExternalEditorBox;   // rows 10-14, columns 23-58

// The bulletin editor.
extern const CrunchedImage EditorScreen;     // whole screen
extern const CrunchedImage AbortBox;         // rows 9-14, columns 20-60
extern const CrunchedImage SaveBox;          // rows 10-16, columns 20-61
extern const CrunchedImage SaveFailedBox;    // rows 9-16, columns 9-72
extern const CrunchedImage SubjectBox;       // rows 8-14, columns 7-74
extern const CrunchedImage ReadingDelayBox;  // rows 8-16, columns 25-55
extern const CrunchedImage PaletteBox;       // rows 3-23, columns 19-62
extern const CrunchedImage LinedrawBox;      // rows 8-17, columns 21-59
extern const CrunchedImage QuickHelpBox;     // rows 4-21, columns 3-78

// Every image, for the test that expands each one against its picture.
extern const CrunchedImage* const AllImages[];
extern const std::size_t AllImageCount;

}  // namespace pictures::vestran
