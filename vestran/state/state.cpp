// SPDX-License-Identifier: MIT
#include "vestran/state/state.h"

#include "style/dates.h"

namespace state {

ConfigRecord Config{};
std::string HomeDirectory;
std::string HomeDirectoryShown;
bool FreshConfig = false;
bool UpgradingFrom112 = false;
platform::DosDate Today{};
style::StyleRecord CurrentStyle{};

void RefreshToday() { Today = platform::GetDate(); }

style::DayNumber TodayNumber() { return style::DateToDayNumber(Today); }

}  // namespace state
