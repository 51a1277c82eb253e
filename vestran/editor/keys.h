// SPDX-License-Identifier: MIT
// What the keys of the bulletin editor do to the EditArea and the edit's
// state. Every operation works on the screen cells at the console cursor.
#pragma once

#include <cstdint>

#include "screen/keys.h"
#include "vestran/editor/editor.h"
#include "vestran/store/bulletins.h"

namespace editor {

enum class KeyResult { Editing, Saved, Abandoned };

// One key of the editing loop.
KeyResult HandleKey(EditorState& state, store::IndexEntry& entry, store::BulletinBody& body, screen::Key key);

// The mode label (columns 1-8 of row 25) and the row and column numbers.
void DrawStatus(const EditorState& state);

// The attribute a character typed at (column, row) gets in the current mode.
// Fading remembers the colour it gave.
std::uint8_t TypingColour(EditorState& state, std::uint8_t ch, int column, int row);

// Types one character at the cursor: insert or overwrite, colour by mode,
// and at the end of a row the last word moves to the next one.
void TypeCharacter(EditorState& state, std::uint8_t ch);

// The cursor has just passed column 78 of a row above the last one: the
// row's last word goes to the start of the next row, and the cursor after it.
void WrapLastWord();

// Centres the text of a row in the EditArea; the cursor does not move.
void CentreLine(int row);

// Alt-W, Alt-R and Alt-F: the mode on, or back to Normal when it is on.
void ToggleMode(EditorState& state, ColourMode mode);

// Alt-P and F2: the bulletin as a caller of the board would see it.
void PreviewBulletin(store::IndexEntry& entry, store::BulletinBody& body);

}  // namespace editor
