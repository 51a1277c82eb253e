// SPDX-License-Identifier: MIT
// Day numbers and date pictures, which the writers, the compile run and the
// previews share. Both programs carry this code.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/pc/clock.h"

namespace style {

// Julian Day Number of a Gregorian date; 2451545 is 1 January 2000.
using DayNumber = std::int32_t;

// The calendar date is the DOS clock's: year, month, day and day of week.
using CalendarDate = platform::DosDate;

extern const char* const WeekdayNames[7];  // "Sun" .. "Sat"
extern const char* const MonthNames[13];   // [1] = "Jan" .. [12] = "Dec"

DayNumber DateToDayNumber(int year, int month, int day);
inline DayNumber DateToDayNumber(const CalendarDate& d) { return DateToDayNumber(d.Year, d.Month, d.Day); }
CalendarDate DayNumberToDate(DayNumber n);
// Today's day number, from the DOS clock.
DayNumber ClockToday();
// The picture with its tokens (Ddd, Mmm, MM, DD, YYYY, YY) replaced.
std::string FormatDate(DayNumber n, std::string_view picture);

}  // namespace style
