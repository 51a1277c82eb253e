// The BBS's control codes in the news files, by role. The BBS acts on them
// while it shows a news file to a caller; each role is written here and
// nowhere else, as markup for WriteMarkup (template mode off).
#pragma once

#include <string>

#include "style/dates.h"
#include "style/style.h"
#include "vestran/news/writers.h"
#include "vestran/state/config.h"

namespace news {

// The caller can no longer stop the display.
std::string NoAbortCode();
// The caller may stop the display again.
std::string AbortAgainCode();
// The BBS waits for the caller to press a key: the configured pause code.
std::string PauseCode(const state::ConfigRecord& cfg);

// The date line, ending in CR LF: today's date as the BBS fills it in, and
// the date of the newest bulletin, in the style's date colour.
std::string TodaysDateLine(const style::StyleRecord& style, style::DayNumber newest);

// The reading delay after a bulletin: "Reading delay..." counting down from
// seconds to 1, a wait of the BBS after each digit, then erased; the caller
// cannot stop the display meanwhile.
void WriteReadingDelay(NewsOutputs& out, int seconds, std::uint8_t colour);

}  // namespace news
