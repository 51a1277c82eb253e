// SPDX-License-Identifier: MIT
// vestran's program-wide state: what every part of the program reads, set up
// at start-up and kept for the whole run.
#pragma once

#include <string>

#include "platform/pc/clock.h"
#include "style/dates.h"
#include "style/style.h"
#include "vestran/state/config.h"
#include "vestran/state/home.h"

namespace state {

extern ConfigRecord Config;
// Where the program's files are opened: the directory of the program's own
// path as it is on disk, ending in "/", or empty (the current directory).
// Upper-cased, as DOS gave it, it would find a twin folder whose name
// differs only in case.
extern std::string HomeDirectory;
extern std::string HomeDirectoryShown;  // HomeDirectory upper-cased: what is shown and stored
extern bool FreshConfig;                // the file was created in this run
extern bool UpgradingFrom112;           // set while version 1.12 data is converted
extern platform::DosDate Today;         // refreshed before every main-menu action
extern style::StyleRecord CurrentStyle;

// Today from the system clock.
void RefreshToday();
// Today as a day number.
style::DayNumber TodayNumber();

}  // namespace state
