// SPDX-License-Identifier: MIT
// The sysop told of text that the BBS package will still read as one of its
// codes (a ♥ inside a line on WWIV, a classic board's codes): a line for each
// place, and the whole list in a file of the home directory, so that the
// menu's compile can point to it.
#pragma once

#include <string>
#include <vector>

#include "vestran/news/compile.h"
#include "vestran/state/bbs_codes.h"

namespace news {

// One place in words, as a log on Linux shows it (UTF-8): where, the text,
// which files. 'bulletin 2 "Doors closed", line 3: "♥b" is read as a code
// by WWIV in NEWS.ANS, NEWS.ASC'.
std::string UnwrittenInWords(const UnwrittenText& text, state::BbsPackage package);

// Writes the list, one place a line, as the whole new content of the file
// (replaced only once it is complete); with nothing to list, an old list is
// removed, so that it never tells of text that is gone. 0, or the DOS error.
[[nodiscard]] int WriteUnwrittenList(const std::string& path, const std::vector<UnwrittenText>& list,
                                     state::BbsPackage package);

}  // namespace news
