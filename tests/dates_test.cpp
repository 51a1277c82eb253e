// SPDX-License-Identifier: MIT
#include "style/dates.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/pc/text.h"

namespace {

using namespace style;
using namespace platform;

// Checks the conversion between calendar dates and day numbers both ways, the picture formatting
// that takes a day number, and the helpers that pad, trim, replace and repeat text. The date tests
// go from fixed pairs, through a sweep of 120 years, to numbers far outside that range. The
// formatting cases give a calendar date and convert it first, so they rely on the conversion the
// earlier tests check.
struct KnownDate {
    int Year, Month, Day;
    DayNumber Number;
    int DayOfWeek;
};

TEST(DayNumbers, KnownDates) {
    const KnownDate cases[] = {
        {2000, 1, 1, 2451545, 6},                               // the epoch of the day count, a Saturday
        {1996, 2, 29, 2450143, 4},                              // leap day counts
        {1996, 3, 1, 2450144, 5},  {1995, 12, 31, 2450083, 0},  // a Sunday
        {1980, 1, 1, 2444240, 2},  {2099, 12, 31, 2488069, 4},
    };
    for (const KnownDate& c : cases) {
        SCOPED_TRACE(std::to_string(c.Year) + "-" + std::to_string(c.Month) + "-" + std::to_string(c.Day));
        EXPECT_EQ(DateToDayNumber(c.Year, c.Month, c.Day), c.Number);
        // Starts from the table's number, not from the result above, so equal errors in both
        // directions cannot cancel out.
        CalendarDate d = DayNumberToDate(c.Number);
        EXPECT_EQ(d.Year, c.Year);
        EXPECT_EQ(d.Month, c.Month);
        EXPECT_EQ(d.Day, c.Day);
        EXPECT_EQ(d.DayOfWeek, c.DayOfWeek);
    }
}

// Every day from 1980 to 2099, checked against the standard library's
// calendar: consecutive numbers, the way back, and the weekday.
TEST(DayNumbers, RoundTripAgainstTheCalendar1980To2099) {
    using namespace std::chrono;
    sys_days day = sys_days{year{1980} / January / 1};
    const sys_days end = sys_days{year{2100} / January / 1};
    // The start value comes from the function under test, so the sweep proves only that the
    // numbers run on without gaps. The absolute value is pinned by the table above, where this day
    // is 2444240.
    DayNumber expected = DateToDayNumber(1980, 1, 1);
    for (; day < end; day += days{1}, ++expected) {
        year_month_day ymd{day};
        int y = static_cast<int>(ymd.year());
        int m = static_cast<int>(static_cast<unsigned>(ymd.month()));
        int d = static_cast<int>(static_cast<unsigned>(ymd.day()));
        DayNumber n = DateToDayNumber(y, m, d);
        // ASSERT ends the test at the first wrong day; the sweep covers 43830 days, and one slip
        // could otherwise be reported for thousands of them.
        ASSERT_EQ(n, expected) << y << "-" << m << "-" << d;
        CalendarDate back = DayNumberToDate(n);
        ASSERT_EQ(back.Year, y) << n;
        ASSERT_EQ(back.Month, m) << n;
        ASSERT_EQ(back.Day, d) << n;
        ASSERT_EQ(back.DayOfWeek, static_cast<int>(weekday{day}.c_encoding())) << n;
    }
}

// A day number from a damaged file must still name a real month and weekday.
TEST(DayNumbers, DamagedNumbersStayInsideTheNameTables) {
    // The smallest int is written as a subtraction because 2147483648 does not fit an int: its
    // negation would have a wider type, and a braced list of mixed types does not compile here.
    for (DayNumber n : {0, -1, -1000000, 1721118, 2147483647, -2147483647 - 1}) {
        SCOPED_TRACE(n);
        CalendarDate d = DayNumberToDate(n);
        EXPECT_GE(d.Month, 1);
        EXPECT_LE(d.Month, 12);
        EXPECT_GE(d.Day, 1);
        EXPECT_LE(d.Day, 31);
        EXPECT_GE(d.DayOfWeek, 0);
        EXPECT_LE(d.DayOfWeek, 6);
        EXPECT_EQ(FormatDate(n, "Ddd Mmm").size(), 7u);
    }
}

struct PictureCase {
    int Year, Month, Day;
    const char* Picture;
    const char* Expected;
};

TEST(FormatDate, TokensInTheirOrder) {
    const PictureCase cases[] = {
        {2000, 1, 1, "MmmDD-YY", "Jan01-00"},
        {2000, 1, 1, "Ddd, DD.MM.YYYY", "Sat, 01.01.2000"},
        {1996, 12, 9, "YYYY-MM-DD Ddd", "1996-12-09 Mon"},
        {2000, 1, 1, "", ""},
        {2000, 1, 1, "no tokens here", "no tokens here"},
        {2000, 1, 1, "mmm dd yy ddd", "mmm dd yy ddd"},  // lower case is no token
        {2000, 1, 1, "DDDD", "0101"},                    // every occurrence
        // "Mmm" goes before "MM": the M left over joins the month name's M.
        {2000, 3, 1, "MMmm", "03ar"},
        // "YYYY" goes before "YY".
        {1999, 5, 1, "YYYYY", "1999Y"},
        {1999, 5, 1, "YYY", "99Y"},
        // "Ddd" goes before "DD".
        {2000, 3, 1, "DDdd", "DWed"},
    };
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.Picture);
        // For MMmm in March, Mmm is found at the second character and gives MMar; then MM gives
        // 03ar.
        std::string text = FormatDate(DateToDayNumber(c.Year, c.Month, c.Day), c.Picture);
        EXPECT_EQ(text, c.Expected);
        // A token and its replacement have the same length: MmmDD-YY and Jan01-00 both take 8
        // characters.
        EXPECT_EQ(text.size(), std::string(c.Picture).size());
    }
}

TEST(TextHelpers, PadAndTrim) {
    EXPECT_EQ(PadRight("ABC", 2), "AB");
    EXPECT_EQ(PadRight("ABC", 5), "ABC  ");
    EXPECT_EQ(PadRight("", 0), "");
    EXPECT_EQ(PadLeft("ABC", 5), "  ABC");
    EXPECT_EQ(PadLeft("ABCDE", 3), "ABC");  // cut keeps the first characters
    EXPECT_EQ(PadLeft(" ", 0), "");
    EXPECT_EQ(PadRight("x", 300).size(), 255u);
    EXPECT_EQ(PadLeft("x", 300).size(), 255u);
    // The width must be limited to 255 before the blanks go in front. Padding to 300 and then
    // keeping the first 255 characters would lose the x.
    EXPECT_EQ(PadLeft("x", 300).back(), 'x');

    EXPECT_EQ(TrimRight(""), "");
    EXPECT_EQ(TrimRight("    "), "");
    EXPECT_EQ(TrimRight("  ab c  "), "  ab c");
    EXPECT_EQ(TrimRight("tab\t"), "tab\t");  // only blanks are trimmed
}

TEST(TextHelpers, ReplaceAtAndRepeat) {
    struct Case {
        const char* Text;
        // Position counts from 1, so 7 in "Hello World" is the W. Count is how many characters are
        // removed; 0 makes it a plain insertion.
        int Position, Count;
        const char* Replacement;
        const char* Expected;
    };
    const Case cases[] = {
        {"Hello World", 7, 5, "There", "Hello There"},
        {"abcdef", 1, 0, "X", "Xabcdef"},
        {"abcdef", 4, 99, "X", "abcX"},  // the count stops at the end
        {"abc", 4, 2, "X", "abcX"},      // just past the end appends
        {"abc", 9, 2, "X", "abcX"},
        {"abc", 2, 1, "", "ac"},
        {"", 1, 1, "new", "new"},
    };
    for (const Case& c : cases) {
        std::string text = c.Text;
        ReplaceAt(text, c.Position, c.Count, c.Replacement);
        EXPECT_EQ(text, c.Expected) << c.Text << " " << c.Position << " " << c.Count;
    }
    std::string longText(250, 'a');
    // 10 + 250 characters would be 260; the result stops at 255, so the last five a's are dropped
    // and the inserted text stays whole.
    ReplaceAt(longText, 1, 0, std::string(10, 'b'));
    EXPECT_EQ(longText.size(), 255u);
    EXPECT_EQ(longText.substr(0, 10), std::string(10, 'b'));

    EXPECT_EQ(RepeatChar('-', 0), "");
    EXPECT_EQ(RepeatChar('-', -3), "");
    EXPECT_EQ(RepeatChar('=', 4), "====");
    EXPECT_EQ(RepeatChar('=', 1000).size(), 255u);
}

}  // namespace
