// SPDX-License-Identifier: MIT
// The header file, VESTRAN.HDR: an ANSI drawing the sysop puts above the
// news. It is copied into the outputs with what would spoil the caller's
// screen taken out, and turned into plain text for the ASCII output.
#pragma once

#include <string>

#include "vestran/news/writers.h"

namespace news {

// Copies an ANSI header file into the enabled outputs, dropping what would
// clear or reposition the caller's screen and turning cursor moves into
// blanks for the ASCII output. Leaves the current attribute at 7. A missing
// file, or anything but a regular file, is no header and writes nothing.
void IncludeHeaderFile(NewsOutputs& out, const std::string& path);

}  // namespace news
