#include "vestran/news/control_codes.h"

#include "style/markup.h"

namespace news {

using namespace style;

namespace {

// What the BBS acts on inside a displayed text file.
constexpr char AbortOff = 2;
constexpr char AbortOn = 3;
constexpr char TodaysDate = 11;  // followed by "J"
constexpr char ShortWait = 23;

}  // namespace

std::string NoAbortCode() { return std::string(1, AbortOff); }

std::string AbortAgainCode() { return std::string(1, AbortOn); }

std::string PauseCode(const state::ConfigRecord& cfg) { return cfg.PauseCode.str(); }

std::string TodaysDateLine(const StyleRecord& style, DayNumber newest) {
    const std::uint8_t dateColour = style.TitleBarColour != 0 ? style.TitleBarColour + 8 : 12;
    return Colour(dateColour) + " Today's date is " + TodaysDate + "J.  The newest entry is on " +
           FormatDate(newest, style.DatePicture.str()) + "." + "\r\n";
}

void WriteReadingDelay(NewsOutputs& out, int seconds, std::uint8_t colour) {
    WriteMarkup(out, NoAbortCode() + Colour(colour) + "Reading delay...", false);
    for (int n = seconds; n >= 1; --n) {
        WriteMarkup(out, std::string{static_cast<char>('0' + n), ShortWait, '\x08'}, false);
    }
    // Sixteen erase units take back the 16 characters of "Reading delay...".
    WriteMarkup(out, "|H16" + AbortAgainCode(), false);
}

}  // namespace news
