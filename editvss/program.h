// SPDX-License-Identifier: MIT
// editvss from its start to its end.
#pragma once

#include <string>
#include <vector>

namespace editvss {

// Runs the style editor with these arguments (the program name left out) on
// whatever front end is installed, and returns the exit code: 0 for every
// orderly end, the error number after a run-time error.
int RunEditvss(const std::vector<std::string>& args);

}  // namespace editvss
