// SPDX-License-Identifier: MIT
// The display codes of the BBS packages the news files can be written for.
// Inside a displayed text file each package acts on codes of its own: the
// compile run writes every control function by its role, in the codes of
// one package; the setup menu chooses the package, and the bulletin
// editor's preview shows what the package's reader does with a code. Here,
// beside the setting, so that all of them see one table. Pure data and
// functions: nothing here reads a file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "vestran/state/config.h"

namespace state {

// The numbers are those the configuration keeps in BbsSoftware.
enum class BbsPackage : std::uint8_t {
    Classic = 0,  // RemoteAccess, ProBoard and their kin; every file written before the setting
    Synchronet = 1,
    Mystic = 2,
    Enigma = 3,  // ENiGMA½
    Wwiv = 4,
    Renegade = 5,
    None = 6,  // no codes at all: a file viewer, a web page, a board without codes
};
constexpr int BbsPackageCount = 7;

// The code of each role; empty where the package has none, and then nothing
// is written for the role: a stray control byte on the caller's screen is
// worse than a missing function.
struct BbsCodes {
    BbsPackage Package;
    std::string_view Name;        // code page 437, as the setup menu shows it
    std::string_view NoAbort;     // the caller can no longer abort the display
    std::string_view AbortAgain;  // the caller may abort it again
    std::string_view TodaysDate;  // the BBS puts today's date in its place
    std::string_view Wait;        // the BBS waits about a second
    std::string_view Pause;       // waits for a key: what the setup menu gives PauseCode
    std::string_view OtherPause;  // a second pause code the package reads as well
    // How a countdown digit is written where it is a code ("#" the digit);
    // empty: as the digit itself.
    std::string_view CountdownDigit = {};
};

const BbsCodes& CodesOf(BbsPackage package);

// The package a configuration number stands for: one this program does not
// know is the classic codes (the number itself stays in the record).
BbsPackage PackageNumbered(std::uint8_t number);
BbsPackage ConfiguredPackage(const ConfigRecord& cfg);

// The setup menu's order: Classic, Synchronet, ..., None, Classic again.
BbsPackage NextPackage(BbsPackage package);

// True for a pause code the package itself uses, and for an empty one.
bool IsPackagePauseCode(BbsPackage package, std::string_view pauseCode);

// The news file names a package finds by the name its menus give ("NEWS"):
// WWIV and Mystic on Linux add lower-case extensions and look the name up
// case-sensitively, WWIV showing ".msg" to callers without ANSI.
struct NewsFileNames {
    std::string_view Ansi, Ascii, Avatar;
};
NewsFileNames DefaultNewsFiles(BbsPackage package);
// True for a package that looks its file names up case-sensitively: a name
// typed for it is kept as typed.
bool LooksUpNamesExactly(BbsPackage package);

// Puts the configuration on another package. The pause code follows when it
// was the old package's own (or empty); one the sysop typed stays. So do
// the news file names: when all three are still the old package's default
// names (or left out), they become the new package's (those left out stay
// so).
void ChangePackage(ConfigRecord& cfg, BbsPackage to);

}  // namespace state
