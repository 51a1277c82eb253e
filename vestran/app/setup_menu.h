// SPDX-License-Identifier: MIT
// The setup form: every field of the configuration on one screen. Leaving
// it (Esc, the only way out) writes VESTRAN.CFG.
#pragma once

namespace app {

void SetupMenu();

}  // namespace app
