// SPDX-License-Identifier: MIT
// The template window (rows 5-8, all 80 columns): the program's main loop,
// where the header template of the style is drawn with characters, colours
// and box lines, and the two conversions between the window and the stored
// template.
#pragma once

namespace editvss {

constexpr int WindowTop = 5;
constexpr int WindowBottom = 8;

// Draws the main screen and runs the window until the program is to end
// (a confirmed abort or a successful save, here or in the settings form).
void TemplateEditor();

// The style name at the top right, and the stored template drawn into the
// window from its top-left cell.
void ShowTemplate();

// Rebuilds CurrentStyle.Record's template from the cells of the window.
// Blanks at the end of a row are kept only where they show a background
// colour; an empty row is one 0Dh, and empty rows at the end are one 0Dh.
void EncodeTemplate();

// F1: the keys of the template window.
void EditorQuickHelp();

}  // namespace editvss
