/*
 * Puts vestran's global state back to its starting values and ties a new directory to it for the
 * life of one object. The reset also unlocks the home directory, so the destructor runs it before
 * the directory is deleted.
 */
#include "testing/home.h"

#include <stdlib.h>

#include <cerrno>
#include <system_error>

#include "platform/process.h"
#include "vestran/state/lock.h"
#include "vestran/state/state.h"
#include "vestran/store/bulletins.h"
#include "vestran/store/upgrade.h"

namespace testkit {

void ResetProgramState() {
    state::Config = {};
    state::UnlockHomeDirectory();
    state::LockWaitSeconds = 0;
    state::HomeDirectory.clear();
    state::HomeDirectoryShown.clear();
    state::FreshConfig = false;
    state::UpgradingFrom112 = false;
    state::Today = {};
    state::CurrentStyle = {};
    store::Table.Clear();
    store::Table.SetNewestDate(0);
    store::ConversionColour = 0x00;
}

TempHome::TempHome(const std::string& tag) {
    std::string pattern = "/tmp/" + tag + "XXXXXX";
    // mkdtemp writes the final name over the six X's, so pattern holds the real path afterwards.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::filesystem::filesystem_error("mkdtemp", std::error_code(errno, std::generic_category()));
    dir_ = pattern;
    ResetProgramState();
    // Set after the reset, which would clear it again.
    state::HomeDirectory = dir_.string() + "/";
    platform::process::SetProgramPath(File("VESTRAN"));
}

TempHome::~TempHome() {
    ResetProgramState();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

}  // namespace testkit
