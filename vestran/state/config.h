// SPDX-License-Identifier: MIT
// VESTRAN's configuration: one 255-byte record in VESTRAN.CFG in the home
// directory. The record in use is state::Config.
#pragma once

#include <cstdint>
#include <string>

#include "platform/pc/strn.h"

namespace state {

using platform::LE32;
using platform::StrN;

struct ConfigRecord {
    std::uint8_t Reserved0;
    StrN<30> SysopName;
    StrN<24> BbsName;
    StrN<13> Reserved57;  // not ours; preserved when the record is rewritten
    StrN<14> Signature;
    LE32 CreatedOn;  // DayNumber
    StrN<7> PauseCode;
    StrN<35> AnsiFileName;
    StrN<35> AsciiFileName;
    StrN<35> AvatarFileName;
    StrN<12> StyleFileName;
    StrN<20> ExternalEditor;
    std::uint8_t DaysOld;
    std::uint8_t MaximumBulletins;
    std::uint8_t TodaysDatePlacement;  // 0 none, 1 above the header, 2 below it
    std::uint8_t OptionFlags;
    // Which BBS package the news is written for (bbs_codes.h); 0, the
    // classic codes, is what every file written before the setting meant.
    // A number this program does not know is read as 0 and kept.
    std::uint8_t BbsSoftware;
    std::uint8_t Reserved245[10];  // not ours; preserved when the record is rewritten
};
static_assert(sizeof(ConfigRecord) == 255);
static_assert(offsetof(ConfigRecord, SysopName) == 1);
static_assert(offsetof(ConfigRecord, BbsName) == 32);
static_assert(offsetof(ConfigRecord, Reserved57) == 57);
static_assert(offsetof(ConfigRecord, Signature) == 71);
static_assert(offsetof(ConfigRecord, CreatedOn) == 86);
static_assert(offsetof(ConfigRecord, PauseCode) == 90);
static_assert(offsetof(ConfigRecord, AnsiFileName) == 98);
static_assert(offsetof(ConfigRecord, AsciiFileName) == 134);
static_assert(offsetof(ConfigRecord, AvatarFileName) == 170);
static_assert(offsetof(ConfigRecord, StyleFileName) == 206);
static_assert(offsetof(ConfigRecord, ExternalEditor) == 219);
static_assert(offsetof(ConfigRecord, DaysOld) == 240);
static_assert(offsetof(ConfigRecord, MaximumBulletins) == 241);
static_assert(offsetof(ConfigRecord, TodaysDatePlacement) == 242);
static_assert(offsetof(ConfigRecord, OptionFlags) == 243);
static_assert(offsetof(ConfigRecord, BbsSoftware) == 244);
static_assert(offsetof(ConfigRecord, Reserved245) == 245);

// Bits of OptionFlags.
constexpr int AllowAbort = 0;
constexpr int ClearScreen = 1;
constexpr int PromptForEnter = 2;

// Replaces VESTRAN.CFG with Config.
void SaveConfiguration();
// The same, its failure handed back (a DOS error code) for the caller to
// tell, the settings still in Config.
[[nodiscard]] int WriteConfiguration();
// The defaults of a new configuration (CreatedOn from Today). The news files
// are NEWS.ANS, NEWS.ASC and NEWS.AVT in the home directory (the DOS
// program's C:\RA\TXTFILES\ is a folder no Linux machine has).
ConfigRecord DefaultConfig();

// True when the configuration file is the text of version 1.12. The record
// of this version is exactly one 255-byte record; 1.12 kept ten lines of
// text (names, paths, switches) that run past that, and a file shorter than
// the record is no configuration at all. So the size alone tells them apart,
// as it did for the DOS program, which never wrote a longer record.
bool IsVersion112Config();

}  // namespace state
