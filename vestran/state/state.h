// vestran's program-wide state: what every part of the program reads, set up
// at start-up and kept for the whole run.
#pragma once

#include <string>

#include "platform/clock.h"
#include "style/dates.h"
#include "style/style.h"
#include "vestran/state/config.h"

namespace state {

extern ConfigRecord Config;
extern std::string HomeDirectory;  // upper-cased, ends in its separator, or empty
extern bool FreshConfig;           // the file was created in this run
extern bool UpgradingFrom112;      // set while version 1.12 data is converted
extern platform::DosDate Today;    // refreshed before every main-menu action
extern style::StyleRecord CurrentStyle;

// Today from the system clock.
void RefreshToday();
// Today as a day number.
style::DayNumber TodayNumber();

}  // namespace state
