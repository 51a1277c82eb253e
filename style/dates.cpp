// SPDX-License-Identifier: MIT
#include "style/dates.h"

#include <cstdint>

#include "platform/pc/text.h"

namespace style {

const char* const WeekdayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const MonthNames[13] = {"",    "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

namespace {

// Division and remainder rounding towards minus infinity. For the
// non-negative values of real dates they are plain integer division; a day
// number read from a damaged file may lie before the epoch, and it must still
// give a month and weekday inside their tables.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}
std::int64_t FloorMod(std::int64_t a, std::int64_t b) { return a - FloorDiv(a, b) * b; }

std::string TwoDigits(int value) {
    std::string s = std::to_string(value);
    while (s.size() < 2) s.insert(s.begin(), '0');
    return s;
}

// Replaces every occurrence of token, leftmost first, searching the working
// copy again from its start after each replacement.
void ReplaceAll(std::string& text, std::string_view token, std::string_view replacement) {
    for (;;) {
        std::size_t at = text.find(token);
        if (at == std::string::npos) return;
        text.replace(at, token.size(), replacement);
    }
}

}  // namespace

DayNumber DateToDayNumber(int year, int month, int day) {
    std::int64_t y = year;
    std::int64_t m = month;
    if (m == 1 || m == 2) {
        y -= 1;
        m += 12;
    }
    m -= 3;
    std::int64_t c = FloorDiv(y, 100);
    std::int64_t ya = FloorMod(y, 100);
    std::int64_t n =
        FloorDiv(146097 * c, 4) + FloorDiv(1461 * ya, 4) + FloorDiv(153 * m + 2, 5) + day + 1721119;
    return static_cast<DayNumber>(n);
}

DayNumber ClockToday() { return DateToDayNumber(platform::GetDate()); }

CalendarDate DayNumberToDate(DayNumber n) {
    CalendarDate date{};
    int weekday = static_cast<int>(FloorMod(static_cast<std::int64_t>(n) + 2, 7)) + 6;
    if (weekday > 6) weekday -= 7;
    date.DayOfWeek = weekday;

    std::int64_t j = 4 * (static_cast<std::int64_t>(n) - 1721119) - 1;
    std::int64_t c = FloorDiv(j, 146097);
    std::int64_t r = FloorMod(j, 146097) | 3;
    std::int64_t y = r / 1461;
    std::int64_t d = ((r % 1461) + 4) / 4;
    std::int64_t t = 5 * d - 3;
    std::int64_t month = t / 153;
    std::int64_t day = ((t % 153) + 5) / 5;
    if (month >= 10) {
        y += 1;
        month -= 12;
    }
    month += 3;
    date.Year = static_cast<int>(100 * c + y);
    date.Month = static_cast<int>(month);
    date.Day = static_cast<int>(day);
    return date;
}

std::string FormatDate(DayNumber n, std::string_view picture) {
    CalendarDate date = DayNumberToDate(n);
    std::string text = platform::LimitText(std::string(picture));
    std::string year = std::to_string(date.Year);
    // The order matters: "YYYY" before "YY", "Mmm" before "MM".
    ReplaceAll(text, "Ddd", WeekdayNames[date.DayOfWeek]);
    ReplaceAll(text, "Mmm", MonthNames[date.Month]);
    ReplaceAll(text, "MM", TwoDigits(date.Month));
    ReplaceAll(text, "DD", TwoDigits(date.Day));
    ReplaceAll(text, "YYYY", year);
    ReplaceAll(text, "YY", year.size() > 2 ? year.substr(2, 2) : std::string());
    return platform::LimitText(std::move(text));
}

}  // namespace style
