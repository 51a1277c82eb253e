// SPDX-License-Identifier: MIT
// The news on the board's web page: the compile run for scripts writes, on
// request, a web page and a picture of the news beside the news files. Both
// are made from the ANSI news written for no BBS package (the date written
// out, no pauses, no countdown): a browser knows no BBS codes.
#pragma once

#include <string>

#include "vestran/news/compile.h"

namespace news {

struct WebTargets {
    std::string HtmlFile;  // the web page; empty: none
    std::string PngFile;   // the picture; empty: none
};

// CompileWithoutScreen with the web outputs too. The page and the picture
// are written like the news files (a side file renamed when whole, a link
// followed and kept, never over a device, one of the program's own files or
// one of the news files) and put in place together with the news files, all
// checked first. Each has its line in Files, as a news file has.
UnattendedCompile CompileWithoutScreen(const CompileInputs& inputs, const store::PurgeListener& onPurge,
                                       const WebTargets& web);

}  // namespace news
