// The setup form: every field of the configuration on one screen. Leaving
// it (Esc, the only way out) writes VESTRAN.CFG.
#pragma once

namespace shell {

void SetupMenu();

}  // namespace shell
