// SPDX-License-Identifier: MIT
// VESTRAN's run-time error reporter: turns an unexpected end into a message
// in words on a freshly reset text screen.
#pragma once

#include <string>

#include "platform/pc/runerror.h"

namespace app {

using platform::ErrorInWords;
using platform::RunTimeErrorMessage;

// Why a news file (or web output) could not be created, in words: the DOS
// error, or, for one refused because it is one of the program's own files,
// that, which the error alone ("File access denied") does not tell. The
// compile window and --compile say it alike.
std::string CannotCreateInWords(int error, bool ownFile);

// Resets the video mode and writes the report on the console:
//   (empty line)
//   Runtime Error (150): Disk is write-protected
//   Address = 1A2B:0042
void ErrorReporter(const platform::RunTimeError& error);

}  // namespace app
