// SPDX-License-Identifier: MIT
// The two-button boxes of the style editor.
#pragma once

namespace editvss {

// "Abort Editing": true when the user confirms that the changes are to be
// dropped (Continue). The cursor stays hidden afterwards.
bool AbortQuestion();

// Drawn over the save box, which puts the screen back: true to overwrite.
// Y and N choose at once.
bool OverwriteWarning();

enum class SaveFirst { Yes = 0, No = 1, Escaped = 2 };
// Asked before another style is loaded.
SaveFirst SaveCurrentQuestion();

}  // namespace editvss
