// VESTRAN's run-time error reporter: turns an unexpected end into a message
// in words on a freshly reset text screen.
#pragma once

#include <string>

#include "platform/runerror.h"

namespace app {

// The words for a run-time error code; empty for a code without an entry.
std::string RunTimeErrorMessage(int code);
// The words for a DOS error code, "error N" for one without an entry.
std::string ErrorInWords(int code);

// Resets the video mode and writes the report on the console:
//   (empty line)
//   Runtime Error (150): Disk is write-protected
//   Address = 1A2B:0042
void ErrorReporter(const platform::RunTimeError& error);

}  // namespace app
