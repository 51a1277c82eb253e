// SPDX-License-Identifier: MIT
// The bulletin editor's boxes. Each saves the screen before it draws and
// restores it when it closes, so the text under it is never touched.
#pragma once

#include <cstdint>
#include <string_view>

#include "vestran/editor/editor.h"
#include "vestran/store/bulletins.h"

namespace editor {

// "Abort Bulletin": true for Continue (throw the work away), false for
// Return, also on Esc. The cursor is left hidden.
bool AbortQuestion();

// "Save & Compile Bulletins": true for Yes. With no lines it only tells "No
// bulletin entered!" with a beep, waits for a key and gives false.
bool SaveQuestion(int lineCount);

// Edits the entry's subject in a field as wide as the style's longest
// subject, then writes the subject label into the editor's top border. Esc
// keeps the subject the box opened with. Empty subjects are the caller's
// business.
void SubjectDialog(store::IndexEntry& entry, int maxLength);

// The width of the subject field: the style's longest subject, taken as
// the nearest of 20 and 62 when a style file holds something else there.
int SubjectWidth();

// The subject box, asked again while the subject is empty unless the sysop
// gives up in the abort question. False when the edit is to end.
bool AskSubject(store::IndexEntry& entry);

// The subject label of the editor's top border, from column 3: "[ subject ]"
// followed by lines up to maxLength + 4 cells, or only lines when empty.
void WriteSubjectLabel(std::string_view subject, int maxLength);

// The reading delay, 0 to 7 seconds: Enter stores the digit shown, Esc
// leaves the entry as it was.
void ReadingDelayDialog(store::IndexEntry& entry);

// The palette over the editor: a colour taken becomes the current colour and
// ends any colouring mode.
void PaletteDialog(EditorState& state);

// Alt-M: line drawing off, or the chooser; a style taken ends any colouring
// mode.
void LinedrawDialog(EditorState& state);

// The key help, until any key.
void QuickHelpBox();

}  // namespace editor
