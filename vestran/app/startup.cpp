// SPDX-License-Identifier: MIT
#include "vestran/app/startup.h"

#include "platform/dos/dos.h"
#include "platform/dos/file_kind.h"
#include "platform/dos/process.h"
#include "platform/pc/console.h"
#include "platform/pc/cp437.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/runerror.h"
#include "platform/pc/text.h"
#include "screen/helpers.h"
#include "screen/screen.h"
#include "vestran/app/halt.h"
#include "vestran/app/load_style.h"
#include "vestran/app/setup_menu.h"
#include "vestran/state/lock.h"
#include "vestran/state/state.h"
#include "vestran/store/bulletins.h"

namespace app {

using namespace style;

using namespace state;

namespace {

constexpr int OldConfigLines = 10;

// The configuration as the 1.12 text gave it, saved once the upgrade is
// through (a style fallback meanwhile reaches the file only with the next
// save, as it would have then).
ConfigRecord Upgraded{};

// Nothing is read or written before the home directory is ours.
void LockHomeOrHalt() {
    long holder = 0;
    if (LockHomeDirectory(LockWaitSeconds, holder)) return;
    screen::WriteMessage(InUseMessage(holder));
    Halt(InUseExitCode);
}

void NewConfiguration() {
    FreshConfig = true;
    screen::WriteMessage("Unable To Load Vestran.Cfg...  Creating New One...\r\n");
    platform::Delay(1600);
    // Whatever was typed while the message stood there must not drive the
    // setup menu.
    while (platform::keyboard::KeyPressed()) platform::keyboard::ReadKey();

    // A short file is left as it is until the setup menu replaces it whole.
    platform::dos::File f;
    platform::CheckIo(platform::dos::OpenOrCreate(f, ConfigPath(), sizeof(ConfigRecord)));
    platform::CheckIo(platform::dos::Close(f));

    RefreshToday();
    Config = DefaultConfig();
    app::LoadStyle();
    SetupMenu();
}

// Applies line n (1-10) of a version 1.12 text configuration.
void ApplyOldConfigLine(int n, const std::string& line) {
    switch (n) {
        case 1: Config.SysopName = line; break;
        case 2: Config.BbsName = line; break;
        case 4: Config.Signature = line; break;
        case 5: {
            std::string dir = platform::UpperCase(line);
            if (dir.empty() || dir.back() != '\\') dir += '\\';
            Config.AnsiFileName = dir;
            Config.AsciiFileName = dir;
            Config.AvatarFileName = dir;
            break;
        }
        case 6: {
            std::string base = platform::UpperCase(line);
            Config.AnsiFileName = Config.AnsiFileName.str() + base + ".ANS";
            Config.AsciiFileName = Config.AsciiFileName.str() + base + ".ASC";
            Config.AvatarFileName = Config.AvatarFileName.str() + base + ".AVT";
            break;
        }
        case 7:
            if (line != "1") screen::IncludeFlag(Config.OptionFlags, AllowAbort);
            break;
        case 9:
            if (line == "1") screen::IncludeFlag(Config.OptionFlags, PromptForEnter);
            break;
        case 10: Config.ExternalEditor = platform::UpperCase(line); break;
        default: break;  // lines 3 and 8 held nothing this version keeps
    }
}

void UpgradeFrom112(platform::dos::File& f) {
    screen::WriteMessage(
        "Vestran.Cfg is from a previous version of Vestran.  Are you upgrading from\r\n"
        "version 1.12 (Y/N)? ");
    screen::CursorOn();
    std::uint8_t answer = 0;
    do {
        answer = platform::UpperCaseChar(platform::keyboard::ReadKey());
    } while (answer != 'Y' && answer != 'N');
    platform::console::WriteLn(std::string(1, static_cast<char>(answer)));

    if (answer == 'N') {
        screen::WriteMessage(
            "\r\nIf you are upgrading from a version previous to v1.12, please run UPCONFIG.EXE\r\n"
            "before attempting to run Vestran.\r\n");
        Halt(1);
    }

    screen::CursorOff();
    UpgradingFrom112 = true;
    platform::CheckIo(platform::dos::Close(f));
    RefreshToday();
    Config = DefaultConfig();
    Config.StyleFileName = "V112.VSS";
    Config.DaysOld = 30;
    Config.MaximumBulletins = 10;
    Config.OptionFlags = 0;

    platform::dos::TextFile text;
    platform::CheckIo(platform::dos::OpenText(text, ConfigPath()));
    for (int n = 1; n <= OldConfigLines && !platform::dos::Eof(text); ++n) {
        std::string line;
        platform::CheckIo(platform::dos::ReadLine(text, line, 255));
        ApplyOldConfigLine(n, line);
    }
    platform::CheckIo(platform::dos::CloseText(text));

    // The converted configuration is saved only once the style and the
    // bulletins are converted too (see LoadConfiguration): until then the
    // old text stays, and a start after an interruption upgrades again.
    Upgraded = Config;
    app::LoadStyle();
}

}  // namespace

void LoadConfiguration() {
    FreshConfig = false;
    UpgradingFrom112 = false;
    bool made = false;
    platform::CheckIo(SetUpHomeDirectory(made));
    store::Table.SetDirectory(HomeDirectory);
    if (made) {
        // Said once: the next start finds it there.
        platform::console::WriteLn("Vestran keeps its files in " + platform::Utf8ToCp437(HomeDirectory));
        platform::console::WriteLn("(--home DIR names another directory).");
    }
    LockHomeOrHalt();
    RemoveLeftoversOfHome();

    // Only a file that is not there, or too short to hold the record, is
    // made anew; one that cannot be opened or read ends the run untouched.
    // A FIFO or device of that name is not a missing file: it is told as
    // what it is, and nothing is made in its place. (A directory cannot be
    // opened at all, and is told so below.)
    if (const std::string kind = platform::dos::NonRegularKind(ConfigPath());
        !kind.empty() && kind != "a directory")
        platform::dos::RunErrorNotRegular("open", ConfigPath());
    platform::dos::File f;
    long records = 0;
    const int openError = platform::dos::Reset(f, ConfigPath(), sizeof(ConfigRecord));
    if (openError != platform::dos::error::FileNotFound && openError != platform::dos::error::PathNotFound)
        platform::CheckIo(openError);
    bool haveRecord = f.IsOpen();
    if (haveRecord) {
        platform::CheckIo(platform::dos::RecordCount(f, records));
        if (records < 1) {
            platform::CheckIo(platform::dos::Close(f));
            haveRecord = false;
        }
    }

    if (!haveRecord) {
        NewConfiguration();
    } else if (IsVersion112Config()) {
        UpgradeFrom112(f);
    } else {
        platform::CheckIo(platform::dos::ReadRecords(f, &Config, 1));
        platform::CheckIo(platform::dos::Close(f));
        app::LoadStyle();
    }

    RemoveLeftoversOfNewsFiles(Config);
    store::Table.LoadIndex();
    store::Table.CompactData();
    if (UpgradingFrom112)
        platform::CheckIo(platform::dos::ReplaceWholeFile(ConfigPath(), &Upgraded, sizeof Upgraded));
    UpgradingFrom112 = false;
}

}  // namespace app
