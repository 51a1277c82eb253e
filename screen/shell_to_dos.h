// SPDX-License-Identifier: MIT
// Alt-D: a command prompt without leaving the program.
#pragma once

namespace screen {

// Runs the command interpreter and comes back with the screen, the cursor,
// the colour and the current directory as they were. The caller decides the
// cursor's visibility around it.
void ShellToDos();

}  // namespace screen
