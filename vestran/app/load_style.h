// SPDX-License-Identifier: MIT
// vestran's current style: finding, loading and, when need be, creating it.
#pragma once

namespace app {

// Makes CurrentStyle the configured style, falling back to and if need be
// creating DEFAULT.VSS in the home directory.
void LoadStyle();
// Writes CurrentStyle to the home directory under StyleFileName.
void SaveStyle();

}  // namespace app
