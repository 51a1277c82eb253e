// SPDX-License-Identifier: MIT
#include "testing/vestran/home.h"

#include "platform/dos/process.h"
#include "vestran/state/config.h"
#include "vestran/state/home.h"
#include "vestran/state/lock.h"
#include "vestran/state/state.h"
#include "vestran/store/bulletins.h"
#include "vestran/store/upgrade.h"

namespace testkit {

namespace {

// Everything vestran keeps for the whole run, as a program that has not
// started yet finds it: no configuration, home, style, bulletins or lock.
void ResetVestran() {
    state::Config = {};
    state::UnlockHomeDirectory();
    state::LockWaitSeconds = 0;
    state::HomeDirectory.clear();
    state::HomeDirectoryOption.clear();
    state::FreshConfig = false;
    state::UpgradingFrom112 = false;
    state::Today = {};
    state::CurrentStyle = {};
    store::Table.Clear();
    store::Table.SetDirectory({});
    store::Table.SetNewestDate(0);
    state::ConversionColour = 0x00;
}

[[maybe_unused]] const bool added = AddProgramReset(ResetVestran);

}  // namespace

TempHome::TempHome(const std::string& tag, TempDir::Enter enter) : dir_(tag, enter) {
    ResetProgramState();
    state::HomeDirectory = dir_.Dir().string() + "/";
    store::Table.SetDirectory(state::HomeDirectory);
    platform::process::SetProgramPath(File("VESTRAN"));
}

TempHome::~TempHome() { ResetProgramState(); }

}  // namespace testkit
