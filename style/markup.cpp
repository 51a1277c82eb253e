#include "style/markup.h"

#include "platform/console.h"
#include "style/dates.h"

namespace style {

namespace {

bool IsDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }

// The two bytes at markup[at] as a decimal number, or -1 when they are not
// two digits or lie beyond the end.
int TwoDigitOperand(std::string_view markup, std::size_t at) {
    if (at + 1 >= markup.size()) return -1;
    auto hi = static_cast<std::uint8_t>(markup[at]);
    auto lo = static_cast<std::uint8_t>(markup[at + 1]);
    if (!IsDigit(hi) || !IsDigit(lo)) return -1;
    return (hi - '0') * 10 + (lo - '0');
}

}  // namespace

void DrawMarkupLine(std::string_view markup, DayNumber newest, std::string_view datePicture) {
    namespace console = platform::console;
    const std::size_t n = markup.size();
    std::size_t i = 0;
    while (i < n) {
        const auto b = static_cast<std::uint8_t>(markup[i]);
        if (b == 0) {
            if (i + 1 >= n) return;
            console::TextAttr = static_cast<std::uint8_t>(markup[i + 1]);
            i += 2;
        } else if (b == '|') {
            if (i + 1 >= n) return;
            const auto code = static_cast<std::uint8_t>(markup[i + 1]);
            if (code == 'N') {
                console::Write(FormatDate(newest, datePicture));
                i += 2;
            } else if (code == 'F') {
                if (i + 3 >= n) return;
                const int count = TwoDigitOperand(markup, i + 2);
                if (count >= 0) {
                    console::Write(std::string(count, ' '));
                } else {
                    console::WriteChar(static_cast<std::uint8_t>(markup[i + 2]));
                    console::WriteChar(static_cast<std::uint8_t>(markup[i + 3]));
                }
                i += 4;
            } else {
                i += 2;
            }
        } else {
            console::WriteChar(b);
            i += 1;
        }
    }
}

}  // namespace style
