// SPDX-License-Identifier: MIT
// Moving styles between memory and disk: the save dialog and the load list.
#pragma once

namespace editvss {

enum class SaveOutcome { Saved, NotSaved, Failed };

// Asks for a file name (letters, digits, "-" and "_") and writes the current
// style under it in the style directory. The name offered, taken as it is,
// saves into the file the style was loaded from, whatever its name; any
// other file that exists is only replaced after the overwrite warning.
// Saved when the file was written; NotSaved when the user turned back.
// Failed when the write failed: a box has said which file and why, the
// earlier file of that name is kept whole and the style in memory is as it
// was, to be saved again.
[[nodiscard]] SaveOutcome SaveStyleDialog();

// The style files of the style directory, sorted by name: Space previews
// one, Enter loads it, Ins starts a new style, Esc leaves things as they
// are. Asks first whether to save the current style.
void LoadStyleDialog();

}  // namespace editvss
