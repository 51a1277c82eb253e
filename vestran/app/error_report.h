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
// error, or, for one refused for what it is, that, which the error alone
// ("File access denied") does not tell: one of the program's own files, "it
// is a directory" (notAFile: what it is), "it names the same file as
// NEWS.ANS" (sameAs: the other file, as the caller shows names). The
// compile window and --compile say it alike.
std::string CannotCreateInWords(int error, bool ownFile, const std::string& notAFile = {},
                                const std::string& sameAs = {});

// The file an error came from and what to do, one line for a sysop (UTF-8,
// no line end): "vestran: cannot create /usr/bin/VESTRAN.CFG: Permission
// denied; name a home directory you can write with --home". Empty for an
// error no file call gave.
std::string FileFailureText(const platform::RunTimeError& error);

// Resets the video mode and writes the report on the console:
//   (empty line)
//   Runtime Error (150): Disk is write-protected
//   Address = 1A2B:0042
//   vestran: cannot write /bbs/VESTRAN.DAT: Read-only file system; ...
// the last line (wrapped at word breaks) only for an error from a file.
void ErrorReporter(const platform::RunTimeError& error);

}  // namespace app
