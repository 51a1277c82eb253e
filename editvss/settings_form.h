// SPDX-License-Identifier: MIT
// The settings form: the lower half of the main screen (rows 13-24), where
// the eight settings of the style are shown and changed.
#pragma once

#include <cstdint>
#include <string>

namespace editvss {

enum class FormEnd {
    BackToTemplate,  // TAB or F6
    ProgramEnds,     // saved with Alt-S, or abandoned; the screen is already cleared
};

// The form's keyboard loop; every change goes straight into
// CurrentStyle.Record.
FormEnd SettingsForm();

// Draws every current value into the settings area.
void ShowSettings();

// Gives the cells from column to column + width of a row this background,
// keeping their characters and foregrounds.
void HighlightLabel(int column, int row, int width, std::uint8_t background);

// The two colour choosers: fifteen text colours (1-15), or eight title bar
// colours (0 = none, 1-7). Enter or Space take the marked one, Esc keeps the
// value.
void TextColourChooser(std::uint8_t& value);
void TitleBarColourChooser(std::uint8_t& value);

// Edits the pause string in its cells on row 22 (columns 3-78); on Enter the
// text is read back from the cells, on Esc it stays as it was.
void EditPauseString(std::string& text);
// The markup of row 22's cells: a colour code wherever the colour changes,
// with the blanks and colour codes at the end dropped.
void ReadPauseString(std::string& text);

// F1 in the form.
void FormQuickHelp();

}  // namespace editvss
