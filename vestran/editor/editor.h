// SPDX-License-Identifier: MIT
// The built-in bulletin editor: a full-screen colour editor whose text lives
// in the screen cells of the EditArea while a bulletin is edited.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/pc/runerror.h"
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

// Writes a confirmed bulletin to disk. A failure before the bulletin is
// stored comes back as the run-time error of the file that could not be
// written, with the files and the caller's table as they were before the
// save; a failure after it is stored is raised as any run-time error is.
using SaveBulletin = std::function<std::optional<platform::RunTimeError>(store::IndexEntry& entry,
                                                                         const store::BulletinBody& body)>;

// Edits one bulletin: subject, body, reading delay. The entry and the body
// are changed in place whether or not the edit ends saved; a caller that
// drops an unsaved edit puts them back itself. True when saved. With a save
// given, a confirmed save is written through it before the edit ends: when
// that fails, a box names the file and the reason and the edit goes on with
// the text as it was, so nothing typed is lost. The editor screen is still
// shown on return.
bool EditBulletin(store::IndexEntry& entry, store::BulletinBody& body, const SaveBulletin& save = {});

}  // namespace editor
