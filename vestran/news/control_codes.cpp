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

void WriteTodaysDateLine(NewsOutputs& out, const RunCodes& codes, const StyleRecord& style, DayNumber today,
                         DayNumber newest) {
    const std::uint8_t dateColour = style.TitleBarColour != 0 ? style.TitleBarColour + 8 : 12;
    const std::string picture = style.DatePicture.str();
    WriteMarkup(out, Colour(dateColour) + " Today's date is ", false);
    if (codes.Codes->TodaysDate.empty()) {
        // Written out, today's date looks as the newest one beside it does.
        WriteMarkup(out, FormatDate(today, picture), false);
    } else {
        WriteCode(out, codes.Codes->TodaysDate);
    }
    WriteMarkup(out, ".  The newest entry is on " + FormatDate(newest, picture) + "." + "\r\n", false);
}

bool WriteReadingDelay(NewsOutputs& out, const RunCodes& codes, int seconds, std::uint8_t colour) {
    const state::BbsCodes& c = *codes.Codes;
    if (c.Wait.empty()) return false;
    WriteCode(out, NoAbortCode(codes));
    WriteMarkup(out, Colour(colour) + "Reading delay...", false);
    for (int n = seconds; n >= 1; --n) {
        const char digit = static_cast<char>('0' + n);
        if (c.CountdownDigit.empty()) {
            WriteMarkup(out, std::string(1, digit), false);
        } else {
            // A board that sends its output at line ends only shows a digit
            // before its wait when the digit is a code it sends at once.
            std::string code(c.CountdownDigit);
            code.replace(code.find('#'), 1, 1, digit);
            WriteCode(out, code);
        }
        WriteCode(out, std::string(c.Wait) + '\x08');
    }
    // The last digit sits under the cursor after its backspace: a blank
    // takes it back, then seventeen erase units take back that blank and the
    // 16 characters of "Reading delay...", so that nothing of the count stays
    // on the caller's screen.
    WriteMarkup(out, " |H17", false);
    WriteCode(out, AbortAgainCode(codes));
    return true;
}

}  // namespace news
