#include "style/dates.h"

#include <cstdint>

#include "platform/dos.h"

namespace style {

const char* const WeekdayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const MonthNames[13] = {"",    "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

namespace {

constexpr std::size_t MaxText = 255;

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

std::string Cut(std::string text) {
    if (text.size() > MaxText) text.resize(MaxText);
    return text;
}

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
    std::string text = Cut(std::string(picture));
    std::string year = std::to_string(date.Year);
    // The order matters: "YYYY" before "YY", "Mmm" before "MM".
    ReplaceAll(text, "Ddd", WeekdayNames[date.DayOfWeek]);
    ReplaceAll(text, "Mmm", MonthNames[date.Month]);
    ReplaceAll(text, "MM", TwoDigits(date.Month));
    ReplaceAll(text, "DD", TwoDigits(date.Day));
    ReplaceAll(text, "YYYY", year);
    ReplaceAll(text, "YY", year.size() > 2 ? year.substr(2, 2) : std::string());
    return Cut(std::move(text));
}

std::string PadRight(std::string_view text, int width) {
    if (width < 0) width = 0;
    if (width > static_cast<int>(MaxText)) width = MaxText;
    std::string s(text.substr(0, static_cast<std::size_t>(width)));
    if (s.size() < static_cast<std::size_t>(width)) s.append(width - s.size(), ' ');
    return Cut(std::move(s));
}

std::string PadLeft(std::string_view text, int width) {
    if (width < 0) width = 0;
    // Narrowed first, so that the text stays right-justified.
    if (width > static_cast<int>(MaxText)) width = MaxText;
    std::string s(text.substr(0, static_cast<std::size_t>(width)));
    if (s.size() < static_cast<std::size_t>(width)) s.insert(0, width - s.size(), ' ');
    return Cut(std::move(s));
}

std::string TrimRight(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0 && text[end - 1] == ' ') --end;
    return Cut(std::string(text.substr(0, end)));
}

void ReplaceAt(std::string& text, int position, int count, std::string_view replacement) {
    // Delete: nothing when the position lies outside the text; the count
    // stops at the end of the text.
    if (position >= 1 && static_cast<std::size_t>(position) <= text.size() && count > 0) {
        text.erase(static_cast<std::size_t>(position - 1), static_cast<std::size_t>(count));
    }
    // Insert: a position before the text inserts at its start, one beyond
    // it appends.
    std::size_t at = position < 1 ? 0 : static_cast<std::size_t>(position - 1);
    if (at > text.size()) at = text.size();
    text.insert(at, replacement);
    if (text.size() > MaxText) text.resize(MaxText);
}

std::string RepeatChar(char ch, int count) {
    if (count <= 0) return {};
    if (count > static_cast<int>(MaxText)) count = MaxText;
    return std::string(static_cast<std::size_t>(count), ch);
}

bool FileExists(std::string_view path) {
    namespace dos = platform::dos;
    dos::SearchRec rec;
    return dos::FindFirst(path,
                          dos::attr::ReadOnly | dos::attr::Hidden | dos::attr::System | dos::attr::Archive,
                          rec) == dos::error::None;
}

}  // namespace style
