// SPDX-License-Identifier: MIT
// The box both editors show when a save could not be written: what went
// wrong and which file, over the editor, until a key. The work stays in the
// editor, so the user can put things right and save again.
#pragma once

#include <string>
#include <string_view>

#include "platform/pc/runerror.h"
#include "screen/image.h"

namespace widgets {

// The two lines of the box: the reason in words and the Linux path of the
// file (its end kept where the whole does not fit in width cells).
std::string SaveFailureReason(const platform::RunTimeError& error);
std::string SaveFailurePath(const platform::RunTimeError& error, std::size_t width);

// Saves the screen, draws the box (its inside rows 11 and 12 from column 11
// take the two lines), beeps at that pitch, waits for a key and restores
// the screen, the cursor and the colour. A reason given stands for the
// error code's words, where the code alone would name the wrong cause.
void ShowSaveFailure(const screen::CrunchedImage& box, const platform::RunTimeError& error,
                     unsigned beepHertz, std::string_view reason = {});

}  // namespace widgets
