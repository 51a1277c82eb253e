/*
 * Turns a halt request into a thrown ProgramHalt carrying the exit code.
 */
#include "shell/halt.h"

namespace shell {

void Halt(int exitCode) { throw ProgramHalt{exitCode}; }

}  // namespace shell
