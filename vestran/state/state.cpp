// SPDX-License-Identifier: MIT
#include "vestran/state/state.h"

#include "style/dates.h"

namespace state {

ConfigRecord Config{};
bool FreshConfig = false;
bool UpgradingFrom112 = false;
platform::DosDate Today{};
style::StyleRecord CurrentStyle{};
int LockWaitSeconds = 0;
std::uint8_t ConversionColour = 0x00;

void RefreshToday() { Today = platform::GetDate(); }

// Works from the stored Today, not the clock: past midnight it still gives the old day until
// RefreshToday runs again.
style::DayNumber TodayNumber() { return style::DateToDayNumber(Today); }

}  // namespace state
