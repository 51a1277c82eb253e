// SPDX-License-Identifier: MIT
// The one reset of the test kit: every piece of program-wide state of the
// machine and of vestran, changed as a run leaves it, is back as a machine
// just switched on finds it.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/dos/faults.h"
#include "platform/pc/console.h"
#include "platform/pc/frontend.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/random.h"
#include "platform/pc/video.h"
#include "platform/terminal/charset.h"
#include "screen/screen.h"
#include "testing/machine.h"
#include "testing/scripted.h"
#include "testing/vestran/home.h"
#include "vestran/state/config.h"
#include "vestran/state/lock.h"
#include "vestran/state/state.h"
#include "vestran/store/bulletins.h"
#include "vestran/store/upgrade.h"

namespace {

namespace faults = platform::dos::faults;

// Draws eight numbers and so moves the generator on. Two calls give the same list when the
// generator starts from the same state, which is how the test sees that the reset restored it.
std::vector<int> RandomNumbers() {
    std::vector<int> numbers;
    for (int i = 0; i < 8; ++i) numbers.push_back(platform::Random(1000));
    return numbers;
}

TEST(TestKit, TheResetPutsTheMachineBackAsSwitchedOn) {
    testkit::ResetProgramState();
    const std::vector<int> firstNumbers = RandomNumbers();
    // The charset is recorded rather than assumed, so the test holds whichever one the machine
    // starts with.
    const platform::Charset charset = platform::TerminalCharset();
    // A second reset, so that the screen copied next is the one a reset leaves.
    testkit::ResetProgramState();
    const std::vector<std::uint8_t> screenOnStart(platform::VideoMemory,
                                                  platform::VideoMemory + sizeof platform::VideoMemory);

    // Two front ends, the later one already destroyed when the reset runs. The reset must leave
    // the living one active.
    testkit::ScriptedFrontEnd kept;
    { testkit::ScriptedFrontEnd gone; }
    // Saved before the screen is overwritten, so a slot that survived the reset would hold a
    // different picture from the one checked at the end.
    screen::SaveScreen();  // the save slot full
    std::memset(platform::VideoMemory, 0xA5, sizeof platform::VideoMemory);
    // This and the settings below differ from the values expected after the reset; an equal value
    // would prove nothing.
    platform::Bios.Mode = 7;
    platform::Bios.CursorColumn = 40;
    platform::Bios.CursorStart = 0x20;
    platform::Bios.Blink = false;
    platform::console::TextAttr = 0x4F;
    platform::keyboard::PushKey('x');
    // Picks a charset other than the current one, so the option is sure to change something.
    platform::SetCharsetOption(charset == platform::Charset::Utf8 ? "cp437" : "utf-8");
    faults::Arm(faults::Call::Open, 1, 5);
    RandomNumbers();

    testkit::ResetProgramState();

    EXPECT_EQ(&platform::ActiveFrontEnd(), &kept) << "the front end that still lives stays installed";
    EXPECT_TRUE(std::equal(screenOnStart.begin(), screenOnStart.end(), platform::VideoMemory));
    EXPECT_EQ(platform::Bios.Mode, 3);
    EXPECT_EQ(platform::Bios.CursorColumn, 0);
    EXPECT_EQ(platform::Bios.CursorStart, 6);
    EXPECT_TRUE(platform::Bios.Blink);
    EXPECT_EQ(platform::console::TextAttr, 0x07);
    EXPECT_FALSE(platform::keyboard::KeyPressed());
    EXPECT_EQ(platform::TerminalCharset(), charset);
    EXPECT_EQ(faults::Count(faults::Call::Open), 0);
    EXPECT_EQ(RandomNumbers(), firstNumbers);
    // With the slot empty RestoreScreen leaves the screen alone. Had the reset kept the saved
    // picture, it would overwrite the Z.
    platform::VideoMemory[0] = 'Z';
    screen::RestoreScreen();
    EXPECT_EQ(platform::VideoMemory[0], 'Z') << "the save slot is empty";
}

TEST(TestKit, TheResetPutsVestransStateBack) {
    testkit::TempHome home("vkit");
    // The home directory is kept with its trailing slash, and must be set here for the check that
    // it becomes empty to mean anything.
    ASSERT_EQ(state::HomeDirectory, home.Dir().string() + "/");
    state::Config = state::DefaultConfig();
    state::HomeDirectoryOption = "/srv/bbs";
    state::LockWaitSeconds = 30;
    state::FreshConfig = true;
    state::UpgradingFrom112 = true;
    state::Today = {2026, 12, 22, 2};
    state::CurrentStyle = style::DefaultStyle();
    store::IndexEntry entry{};
    entry.Subject = "left behind";
    // Without an entry in the table the count of 0 after the reset would hold anyway.
    ASSERT_TRUE(store::Table.Add(entry));
    store::Table.SetNewestDate(100);
    state::ConversionColour = 0x1E;

    testkit::ResetProgramState();

    const state::ConfigRecord noConfig{};
    // Comparing the bytes covers all fields of the record at once, also ones added later.
    EXPECT_EQ(std::memcmp(&state::Config, &noConfig, sizeof noConfig), 0);
    EXPECT_TRUE(state::HomeDirectory.empty());
    EXPECT_TRUE(state::HomeDirectoryOption.empty());
    EXPECT_EQ(state::LockWaitSeconds, 0);
    EXPECT_FALSE(state::FreshConfig);
    EXPECT_FALSE(state::UpgradingFrom112);
    EXPECT_EQ(state::Today.Year, 0);
    const style::StyleRecord noStyle{};
    EXPECT_EQ(std::memcmp(&state::CurrentStyle, &noStyle, sizeof noStyle), 0);
    EXPECT_EQ(store::Table.Count(), 0);
    EXPECT_EQ(store::Table.NewestDate(), 0);
    EXPECT_EQ(state::ConversionColour, 0x00);
}

}  // namespace
