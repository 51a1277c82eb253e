// SPDX-License-Identifier: MIT
// vestran's start-up: the configuration read or made (a first start runs the
// setup menu, version 1.12 files are converted), then the style and the
// bulletin index.
#pragma once

namespace app {

void LoadConfiguration();

}  // namespace app
