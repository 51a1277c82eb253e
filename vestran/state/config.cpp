// SPDX-License-Identifier: MIT

#include "vestran/state/config.h"

#include "platform/dos/dos.h"
#include "platform/pc/runerror.h"
#include "style/dates.h"
#include "vestran/state/home.h"
#include "vestran/state/state.h"

namespace state {

ConfigRecord DefaultConfig() {
    ConfigRecord c{};  // every byte zero, the reserved ones included
    c.SysopName = "System Operator";
    c.BbsName = "No Name BBS";
    c.Signature = "SysOp";
    c.CreatedOn.set(TodayNumber());
    c.PauseCode = "\x01";
    c.AnsiFileName = "NEWS.ANS";
    c.AsciiFileName = "NEWS.ASC";
    c.AvatarFileName = "NEWS.AVT";
    c.StyleFileName = "DEFAULT.VSS";
    c.DaysOld = 45;
    c.MaximumBulletins = 20;
    c.TodaysDatePlacement = 1;
    c.OptionFlags = 1 << AllowAbort;
    return c;
}

bool IsVersion112Config() { return platform::dos::FileSize(ConfigPath()) > sizeof(ConfigRecord); }

int WriteConfiguration() {
    // Through a side file, so a failed write leaves the previous settings.
    return platform::dos::ReplaceWholeFile(ConfigPath(), &Config, sizeof Config);
}

void SaveConfiguration() { platform::CheckIo(WriteConfiguration()); }

}  // namespace state
