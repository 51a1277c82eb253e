// SPDX-License-Identifier: MIT
// VESTRAN from start to end: start-up, the main menu, the closing box.
#pragma once

namespace app {

// The main menu; returns when the user chooses "Quit To DOS".
void MainMenu();

// The whole program run on the installed front end: start-up, menu, exit,
// with the run-time error report on an unexpected end. Returns the exit code.
int RunVestran();

}  // namespace app
