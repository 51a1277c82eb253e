// SPDX-License-Identifier: MIT
// The BBS's control codes in the news files, by role. The BBS acts on them
// while it shows a news file to a caller; each role is written here and
// nowhere else, in the codes
// of the package the run writes for (bbs_codes.h), as codes: never as text
// that the package should show as typed. Where the package has no code for
// a role, nothing is written for it.
#pragma once

#include <string>

#include "style/dates.h"
#include "style/style.h"
#include "vestran/news/writers.h"
#include "vestran/state/bbs_codes.h"
#include "vestran/state/config.h"

namespace news {

// What a compile run writes for the roles: a package and the pause code.
struct RunCodes {
    const state::BbsCodes* Codes;
    std::string PauseCode;
};
// The codes for a run written for this package: with the configured
// package, PauseCode as configured; with another one (a web page is written
// for None whatever the board runs), that package's own pause code.
RunCodes CodesForRun(state::BbsPackage package, const state::ConfigRecord& cfg);

// The caller can no longer stop the display.
std::string NoAbortCode(const RunCodes& codes);
// The caller may stop the display again.
std::string AbortAgainCode(const RunCodes& codes);
// The BBS waits for the caller to press a key.
std::string PauseCode(const RunCodes& codes);

// The date line, ending in CR LF: today's date as the BBS fills it in (or,
// for a package without a date code, today through the style's date
// picture), and the date of the newest bulletin, in the style's date colour.
void WriteTodaysDateLine(NewsOutputs& out, const RunCodes& codes, const style::StyleRecord& style,
                         style::DayNumber today, style::DayNumber newest);

// The reading delay after a bulletin: "Reading delay..." counting down from
// seconds to 1, a wait of the BBS after each digit, then erased; the caller
// cannot stop the display meanwhile. A package without a wait code could
// not count: nothing is written, and the result is false.
bool WriteReadingDelay(NewsOutputs& out, const RunCodes& codes, int seconds, std::uint8_t colour);

}  // namespace news
