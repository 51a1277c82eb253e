// SPDX-License-Identifier: MIT
#include "vestran/app/halt.h"

namespace app {

void Halt(int exitCode) { throw ProgramHalt{exitCode}; }

}  // namespace app
