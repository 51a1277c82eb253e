// SPDX-License-Identifier: MIT
// The menu's compile run: the news engine's run in a small window that shows
// its progress and waits for a key at the end.
#pragma once

#include "vestran/news/compile.h"

namespace app {

// A compile's inputs from what the program has read: the configuration, the
// current style and the bulletins of the home directory, and today from the
// clock (refreshed).
news::CompileInputs ProgramCompileInputs();

// The whole run; returns after the closing key press. The news files are
// replaced only when everything was written: a run that cannot create an
// output or fails midway leaves the previous files as they were.
void CompileBulletins();

}  // namespace app
