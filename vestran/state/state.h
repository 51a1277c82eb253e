// SPDX-License-Identifier: MIT
// vestran's program-wide state: what every part of the program reads, set up
// at start-up and kept for the whole run.
#pragma once

#include <cstdint>
#include <string>

#include "platform/pc/clock.h"
#include "style/dates.h"
#include "style/style.h"
#include "vestran/state/config.h"
#include "vestran/state/home.h"

namespace state {

extern ConfigRecord Config;
extern bool FreshConfig;         // the file was created in this run
extern bool UpgradingFrom112;    // set while version 1.12 data is converted
extern platform::DosDate Today;  // refreshed before every main-menu action
extern style::StyleRecord CurrentStyle;
// Seconds that start-up waits for another vestran to let go of the home
// directory (lock.h) before it gives up; 0 gives up at once.
extern int LockWaitSeconds;
// The current colour of version 1.12's colour codes ("X" takes its
// foreground or background). One value for the whole run: the style is
// converted before the bulletins, and the bulletins go on from the colour
// the template left; 00h at the start.
extern std::uint8_t ConversionColour;

// Today from the system clock.
void RefreshToday();
// Today as a day number.
style::DayNumber TodayNumber();

}  // namespace state
