// SPDX-License-Identifier: MIT
// Moving styles between memory and disk: the save dialog and the load list.
#pragma once

namespace editvss {

// Asks for a file name (letters, digits, "-" and "_") and writes the current
// style under it in the style directory. The name offered, taken as it is,
// saves into the file the style was loaded from, whatever its name; any
// other file that exists is only replaced after the overwrite warning. True
// when the file was written. A write that fails ends the program with a run-time error; the
// earlier file of that name is kept whole.
bool SaveStyleDialog();

// The style files of the style directory, sorted by name: Space previews
// one, Enter loads it, Ins starts a new style, Esc leaves things as they
// are. Asks first whether to save the current style.
void LoadStyleDialog();

}  // namespace editvss
