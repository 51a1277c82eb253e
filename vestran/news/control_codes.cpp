// SPDX-License-Identifier: MIT
#include "vestran/news/control_codes.h"

#include "style/markup.h"

namespace news {

using namespace style;

RunCodes CodesForRun(state::BbsPackage package, const state::ConfigRecord& cfg) {
    const state::BbsCodes& codes = state::CodesOf(package);
    if (package == state::ConfiguredPackage(cfg)) return {&codes, cfg.PauseCode.str()};
    return {&codes, std::string(codes.Pause)};
}

std::string NoAbortCode(const RunCodes& codes) { return std::string(codes.Codes->NoAbort); }

std::string AbortAgainCode(const RunCodes& codes) { return std::string(codes.Codes->AbortAgain); }

std::string PauseCode(const RunCodes& codes) { return codes.PauseCode; }

std::string TodaysDateLine(const RunCodes& codes, const StyleRecord& style, DayNumber today,
                           DayNumber newest) {
    const std::uint8_t dateColour = style.TitleBarColour != 0 ? style.TitleBarColour + 8 : 12;
    const std::string picture = style.DatePicture.str();
    // Written out, today's date looks as the newest one beside it does.
    const std::string todaysDate =
        codes.Codes->TodaysDate.empty() ? FormatDate(today, picture) : std::string(codes.Codes->TodaysDate);
    return Colour(dateColour) + " Today's date is " + todaysDate + ".  The newest entry is on " +
           FormatDate(newest, picture) + "." + "\r\n";
}

bool WriteReadingDelay(NewsOutputs& out, const RunCodes& codes, int seconds, std::uint8_t colour) {
    const std::string_view wait = codes.Codes->Wait;
    if (wait.empty()) return false;
    WriteMarkup(out, NoAbortCode(codes) + Colour(colour) + "Reading delay...", false);
    for (int n = seconds; n >= 1; --n) {
        WriteMarkup(out, static_cast<char>('0' + n) + std::string(wait) + '\x08', false);
    }
    // Sixteen erase units take back the 16 characters of "Reading delay...".
    WriteMarkup(out, "|H16" + AbortAgainCode(codes), false);
    return true;
}

}  // namespace news
