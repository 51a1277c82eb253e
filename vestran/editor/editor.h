// SPDX-License-Identifier: MIT
// The built-in bulletin editor: a full-screen colour editor whose text lives
// in the screen cells of the EditArea while a bulletin is edited.
#pragma once

#include <cstdint>

#include "vestran/editor/body.h"
#include "vestran/store/bulletins.h"
#include "widgets/cell_editor.h"

namespace editor {

enum class ColourMode : std::uint8_t { Normal, Wacky, Random, Fading };

// The state of one edit beside the screen. The cursor is the console's own
// cursor, and the current colour (the colour of typed text and drawn lines)
// is the console's current attribute, so that whatever writes at the cursor
// or clears a rectangle uses it.
struct EditorState {
    // Insert and the line style; the keys both editors share.
    widgets::CellEditor Cells{{AreaLeft, AreaTop, AreaRight, AreaBottom}};
    ColourMode Mode = ColourMode::Normal;
    // The colour of the last character typed in Fading mode; a faded word
    // ends in bright white, so that is where a fresh edit starts.
    std::uint8_t LastFadingColour = 0x0F;
};

// Edits one bulletin: subject, body, reading delay. The entry and the body
// are changed in place whether or not the edit ends saved; a caller that
// drops an unsaved edit puts them back itself. True when saved. The editor
// screen is still shown on return.
bool EditBulletin(store::IndexEntry& entry, store::BulletinBody& body);

}  // namespace editor
