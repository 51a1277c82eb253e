// SPDX-License-Identifier: MIT
// The setup form driven through its keys: what it shows for every item, how
// the highlight moves, what each edit stores, and that leaving it writes
// VESTRAN.CFG.
#include "vestran/app/setup_menu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos/faults.h"
#include "platform/dos/process.h"
#include "platform/pc/console.h"
#include "platform/pc/keyboard.h"
#include "style/style.h"
#include "testing/scripted.h"
#include "testing/vestran/home.h"
#include "tests/support/test_files.h"
#include "vestran/state/bbs_codes.h"
#include "vestran/state/state.h"
#include "vestran/store/bulletins.h"

namespace fs = std::filesystem;
using platform::scan::Down;
using platform::scan::Left;
using platform::scan::Right;
using platform::scan::Up;
using testkit::Frame;

namespace {

using namespace std::string_literals;

constexpr std::uint8_t Enter = 13, Esc = 27, Space = ' ', Backspace = 8;

// A file that cannot be opened gives an empty vector and no error, so callers assert the size
// before they look at the bytes.
std::vector<std::uint8_t> ReadFileBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The item whose label is highlighted (white on light blue at column 14),
// 0 when none is, -1 when more than one is.
int HighlightedItem(const Frame& f) {
    int found = 0;
    for (int item = 1; item <= 16; ++item) {
        if (f.At(14, item + 4).Attr == 0x9F) found = found ? -1 : item;
    }
    return found;
}

class SetupMenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        state::HomeDirectory = state::HomeDirectoryFor(platform::process::ProgramPath());
        store::Table.SetDirectory(state::HomeDirectory);
        fe_.SetToday({2000, 1, 1, 6});
        state::RefreshToday();
        state::Config = state::DefaultConfig();
        state::CurrentStyle = style::DefaultStyle();
    }

    void Key(std::uint8_t k) { fe_.AddKey(k); }
    void Ext(std::uint8_t scanCode, int times = 1) {
        for (int i = 0; i < times; ++i) fe_.AddExtended(scanCode);
    }
    void Type(const std::string& text) {
        for (char c : text) fe_.AddKey(static_cast<std::uint8_t>(c));
    }
    // An input opens with the old value in it and the cursor behind it, so text typed without
    // erasing first is appended.
    void Erase(int count) {
        for (int i = 0; i < count; ++i) fe_.AddKey(Backspace);
    }
    // Runs the form; the script must end by leaving it.
    void Run() {
        // The keys must be queued before this call. Keys left over mean that the form ended too
        // early, for example because an Esc meant for an input reached the form itself.
        app::SetupMenu();
        EXPECT_EQ(fe_.KeysLeft(), 0u);
    }
    // The screen when the form or an input in it asked for key n + 1.
    const Frame& FrameAt(std::size_t n) const { return fe_.Frames().at(n); }

    testkit::TempHome home_{"vsetup"};
    fs::path dir_ = home_.Dir();
    testkit::ScriptedFrontEnd fe_;
};

// Leaving the form writes VESTRAN.CFG; where the home cannot take it, a box
// says what and why, and the settings stay for the run, to be written when
// the form is left again.
TEST_F(SetupMenuTest, AFailedSaveIsToldAndTheSettingsStayToBeSavedAgain) {
    namespace faults = platform::dos::faults;
    state::SaveConfiguration();
    const std::vector<std::uint8_t> before = ReadFileBytes(dir_ / "VESTRAN.CFG");
    Key(Enter);
    Erase(40);
    Type("Typed Sysop");
    Key(Enter);
    Key(Esc);
    const std::size_t box = fe_.Frames().size() + fe_.KeysLeft();
    Key(Space);  // the box
    faults::Arm(faults::Call::Rename, 1, EROFS, faults::Outcome::Fail, "VESTRAN.CFG");
    Run();
    faults::Disarm();

    const Frame& told = FrameAt(box);
    EXPECT_EQ(told.Text(9, 34, 14), "Unable To Save");
    const std::string reason = "Disk is write-protected:";
    EXPECT_EQ(told.Text(11, 11, reason.size()), reason);
    const std::string path = (dir_ / "VESTRAN.CFG").lexically_normal().string();
    EXPECT_EQ(told.Text(12, 11, path.size()), path);
    EXPECT_EQ(ReadFileBytes(dir_ / "VESTRAN.CFG"), before);
    EXPECT_EQ(state::Config.SysopName.str(), "Typed Sysop");

    // Back in the form, the name is as typed; left again, it is written.
    Key(Esc);
    Run();
    EXPECT_EQ(fe_.LastFrame().Text(5, 35, 11), "Typed Sysop");
    const std::vector<std::uint8_t> saved = ReadFileBytes(dir_ / "VESTRAN.CFG");
    ASSERT_EQ(saved.size(), sizeof state::Config);
    EXPECT_EQ(std::memcmp(saved.data(), &state::Config, saved.size()), 0);
}

// ---- What the form shows ----

std::string Padded(const std::string& help) { return help + std::string(58 - help.size(), ' '); }

// What one item is expected to show. Labels start in column 14 and are 19 wide for items 1 to 11
// and 22 wide for the rest, which puts the values in column 35 (14 + 19 + 2) or 38 (14 + 22 + 2).
struct ItemView {
    int item;
    int column;
    std::string value;
    std::uint8_t attr;
    std::string help1;
    std::string help2;
};

TEST_F(SetupMenuTest, EveryItemShowsItsValueAndHelp) {
    state::Config.SysopName = "Jane Doe";
    state::Config.BbsName = "The Board";
    state::Config.Signature = "JD";
    state::Config.AsciiFileName = "";
    state::Config.ExternalEditor = "C:\\DOS\\EDIT.EXE";
    state::Config.DaysOld = 7;
    state::Config.MaximumBulletins = 0;
    state::Config.TodaysDatePlacement = 2;
    state::Config.OptionFlags = 0x02;  // clear screen only
    const ItemView views[] = {
        {1, 35, "Jane Doe", 0x0A, "SysOp's name.", ""},
        {2, 35, "The Board", 0x0A, "Your board's name.", ""},
        {3, 35, "JD", 0x0A, "Your signature is displayed at the end of each bulletin.", ""},
        {4, 35, "\x01    ", 0x0A, "The pause code is what will be used when the user is to",
         "press a key.  Some BBSs use \"\x01\" and others may use \"%PA\"."},
        {5, 35, "NEWS.ANS", 0x0A, "Enter the full path and file name of the ANSI news file",
         "that will be created (or leave blank to disable)."},
        {6, 35, "Disabled", 0x02, "Enter the full path and file name of the ASCII news file",
         "that will be created (or leave blank to disable)."},
        {7, 35, "NEWS.AVT", 0x0A, "Enter the full path and file name of the AVATAR news file",
         "that will be created (or leave blank to disable)."},
        {8, 35, "DEFAULT.VSS", 0x0A, "This is the file name of the bulletin design.", ""},
        {9, 35, "C:\\DOS\\EDIT.EXE", 0x0A, "To use an external editor instead of the internal one,",
         "enter its command-line here.  (ie. C:\\DOS\\EDIT.EXE)"},
        {10, 35, "7", 0x0A, "How many days old should a bulletin be before",
         "automatically being deleted?  (0 disables)"},
        {11, 35, "0", 0x0A, "What is the maximum number of bulletins that Vestran", "should keep?  (1-50)"},
        {12, 38, "No ", 0x0A, "Should users be allowed to abort the displaying of the",
         "bulletins by hitting <S>?"},
        {13, 38, "Below Header", 0x0A, "Display the \"Today's date is...\" string at the top of the",
         "bulletin?"},
        {14, 38, "No ", 0x0A, "Should the user be prompted to hit [Enter] after each",
         "bulletin is displayed?"},
        {15, 38, "Yes", 0x0A, "Should the screen be cleared after displaying the",
         "bulletin file?  (Some BBS software doesn't do this.)"},
        {16, 38, "Classic   ", 0x0A, "Which BBS software shows the news?  The news files get its",
         "own codes for the date, waits, pauses and aborting."},
    };
    Ext(Down, 16);
    Key(Esc);
    Run();

    ASSERT_EQ(fe_.Frames().size(), 17u);
    const Frame& first = FrameAt(0);
    for (const auto& v : views) {
        SCOPED_TRACE(v.item);
        const int row = v.item + 4;
        EXPECT_EQ(first.Text(row, v.column, static_cast<int>(v.value.size())), v.value);
        for (int i = 0; i < static_cast<int>(v.value.size()); ++i)
            EXPECT_EQ(first.At(v.column + i, row).Attr, v.attr) << "cell " << i;

        // Moving down onto the item highlights it alone and shows its help.
        const Frame& on = FrameAt(static_cast<std::size_t>(v.item - 1));
        EXPECT_EQ(HighlightedItem(on), v.item);
        const int labelWidth = v.item <= 11 ? 19 : 22;
        for (int i = 0; i < labelWidth; ++i) EXPECT_EQ(on.At(14 + i, row).Attr, 0x9F);
        EXPECT_EQ(on.Text(23, 12, 58), Padded(v.help1));
        EXPECT_EQ(on.Text(24, 12, 58), Padded(v.help2));
        EXPECT_EQ(on.At(12, 23).Attr, 0x09);
        EXPECT_EQ(on.At(69, 24).Attr, 0x09);
    }
    // Past item 16 the highlight is back on item 1.
    EXPECT_EQ(HighlightedItem(FrameAt(16)), 1);
}

TEST_F(SetupMenuTest, UnsetNamesAndPlacementsHaveTheirOwnTexts) {
    state::Config.ExternalEditor = "";
    state::Config.AnsiFileName = "";
    // 0x05 is 0x01 + 0x04, the reverse of the flags in the test above: items 12 and 14 read "Yes"
    // and item 15 "No".
    state::Config.OptionFlags = 0x05;
    state::Config.TodaysDatePlacement = 0;
    Key(Esc);
    Run();
    const Frame& f = FrameAt(0);
    EXPECT_EQ(f.Text(9, 35, 8), "Disabled");
    EXPECT_EQ(f.At(35, 9).Attr, 0x02);
    EXPECT_EQ(f.Text(13, 35, 8), "Not Used");
    EXPECT_EQ(f.At(42, 13).Attr, 0x02);
    EXPECT_EQ(f.Text(16, 38, 3), "Yes");
    // Padded to the 12 characters of "Below Header", so that no rest of a longer text stays on the
    // screen.
    EXPECT_EQ(f.Text(17, 38, 12), "No          ");
    EXPECT_EQ(f.Text(18, 38, 3), "Yes");
    EXPECT_EQ(f.Text(19, 38, 3), "No ");
}

// ---- Moving the highlight ----

TEST_F(SetupMenuTest, EnterOnEveryItemMovesToTheNextAndWrapsToTheFirst) {
    // An accepted edit on each item, then Enter moves on.
    for (int item = 1; item <= 16; ++item) {
        Key(Enter);
        if (item <= 7 || item == 9 || item == 10 || item == 11) Key(Enter);  // accept the input as it is
        if (item == 8) Key(Esc);                                             // leave the style list
    }
    Key(Esc);
    ASSERT_EQ(style::WriteStyleFile((dir_ / "DEFAULT.VSS").string(), style::DefaultStyle()), 0);
    const state::ConfigRecord before = state::Config;
    Run();

    std::vector<int> order;
    for (const auto& f : fe_.Frames()) {
        const int item = HighlightedItem(f);
        ASSERT_GT(item, 0);
        if (order.empty() || order.back() != item) order.push_back(item);
    }
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 1}));

    // Accepted unchanged inputs keep every value; the toggles moved on.
    state::ConfigRecord expected = before;
    expected.OptionFlags = 0x06;  // abort off, prompt and clear screen on
    expected.TodaysDatePlacement = 2;
    expected.BbsSoftware = 1;      // Synchronet
    expected.PauseCode = "\x01P";  // its pause code in place of the classic one
    EXPECT_EQ(std::memcmp(&state::Config, &expected, sizeof expected), 0);
    // An un-highlighted label is back in the form's own colours.
    const Frame& last = fe_.Frames().back();
    EXPECT_EQ(last.At(15, 19).Attr, 0x07);  // "C" of Clear
    EXPECT_EQ(last.At(16, 19).Attr, 0x0F);  // "l"
}

TEST_F(SetupMenuTest, ArrowsWrapBothWays) {
    Ext(Up);                  // 1 -> 16
    Ext(Down);                // 16 -> 1
    Ext(Left);                // 1 -> 16
    Ext(Left);                // 16 -> 15
    Ext(Right);               // 15 -> 16
    Ext(Right);               // 16 -> 1
    Key('x');                 // ignored
    Ext(platform::scan::F1);  // ignored
    Key(Esc);
    Run();
    std::vector<int> seen;
    for (const auto& f : fe_.Frames()) seen.push_back(HighlightedItem(f));
    EXPECT_EQ(seen, (std::vector<int>{1, 16, 1, 16, 15, 16, 1, 1, 1}));
}

TEST_F(SetupMenuTest, SpaceOnTheDatePlacementThreeTimesComesBackToTheStart) {
    ASSERT_EQ(state::Config.TodaysDatePlacement, 1);
    Ext(Up, 4);  // 16, 15, 14, 13
    Key(Space);
    Key(Space);
    Key(Space);
    Key(Esc);
    Run();
    ASSERT_EQ(fe_.Frames().size(), 8u);
    const char* shown[] = {"Above Header", "Below Header", "No          ", "Above Header"};
    for (int i = 0; i < 4; ++i) {
        const Frame& f = FrameAt(static_cast<std::size_t>(4 + i));
        EXPECT_EQ(HighlightedItem(f), 13);
        EXPECT_EQ(f.Text(17, 38, 12), shown[i]);
    }
    EXPECT_EQ(state::Config.TodaysDatePlacement, 1);
}

// ---- The BBS software ----

TEST_F(SetupMenuTest, TheBbsSoftwareStepsThroughEveryPackageAndCarriesItsPauseCode) {
    // Shown padded, so that a short name wipes a long one; the pause code
    // each package's callers are asked with (none on ENiGMA½ and None).
    struct Step {
        const char* shown;
        std::uint8_t number;
        std::string pause;
    };
    const Step steps[] = {
        {"Synchronet", 1, "\x01P"}, {"Mystic    ", 2, "|PB|PN"}, {"ENiGMA\xAB   ", 3, ""},
        {"WWIV      ", 4, "|@!"},   {"Renegade  ", 5, "%PA"},    {"None      ", 6, ""},
        {"Classic   ", 0, "\x01"},
    };
    Ext(Up);  // item 16
    for (int i = 0; i < 7; ++i) Key(Space);
    Key(Esc);
    Run();

    ASSERT_EQ(fe_.Frames().size(), 9u);
    EXPECT_EQ(FrameAt(1).Text(20, 38, 10), "Classic   ");
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(steps[i].shown);
        const Frame& f = FrameAt(static_cast<std::size_t>(2 + i));
        EXPECT_EQ(HighlightedItem(f), 16);
        EXPECT_EQ(f.Text(20, 38, 10), steps[i].shown);
        EXPECT_EQ(f.At(38, 20).Attr, 0x0A);
        EXPECT_EQ(f.Text(8, 35, static_cast<int>(steps[i].pause.size()) + 4), steps[i].pause + "    ");
    }
    EXPECT_EQ(state::Config.BbsSoftware, 0);
    EXPECT_EQ(state::Config.PauseCode.str(), "\x01");
}

TEST_F(SetupMenuTest, APauseCodeTheSysopTypedStaysWhenThePackageChanges) {
    struct Case {
        std::uint8_t from;
        std::string pause;
        std::string after;  // on the next package
    };
    const Case cases[] = {
        {0, "\x01", "\x01P"},      // classic's own code
        {0, "%PA", "\x01P"},       // classic's other code
        {0, "", "\x01P"},          // none at all
        {1, "@PAUSE@", "|PB|PN"},  // Synchronet's other code
        {2, "|PA", ""},            // Mystic's prompting pause, stored before: Mystic's own
        {0, "Hit!", "Hit!"},       // typed by the sysop
        {2, "%PA", "%PA"},         // Renegade's, but typed on Mystic
        {5, "|PA", "|PA"},         // Mystic's, typed on Renegade: stays on None
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " \"" + c.pause + "\"");
        testkit::ScriptedFrontEnd fe;
        state::Config = state::DefaultConfig();
        state::Config.BbsSoftware = c.from;
        state::Config.PauseCode = c.pause;
        fe.AddExtended(Up);
        fe.AddKey(Space);
        fe.AddKey(Esc);
        app::SetupMenu();
        EXPECT_EQ(fe.KeysLeft(), 0u);
        EXPECT_EQ(state::Config.BbsSoftware, c.from + 1);
        EXPECT_EQ(state::Config.PauseCode.str(), c.after);
        // What leaving the form writes.
        const auto saved = ReadFileBytes(dir_ / "VESTRAN.CFG");
        ASSERT_EQ(saved.size(), 255u);
        EXPECT_EQ(saved[244], c.from + 1);
        EXPECT_EQ(saved[90], c.after.size());
    }
}

TEST_F(SetupMenuTest, NewsFileNamesStillThePackagesDefaultsFollowTheNextPackage) {
    // From a new configuration's names through every package and back: WWIV
    // and Mystic find lower-case extensions only, WWIV's plain file is .msg.
    struct Step {
        std::string ansi, ascii, avatar;
    };
    const Step steps[] = {
        {"NEWS.ANS", "NEWS.ASC", "NEWS.AVT"},  // Synchronet
        {"news.ans", "news.asc", "news.avt"},  // Mystic
        {"NEWS.ANS", "NEWS.ASC", "NEWS.AVT"},  // ENiGMA½
        {"news.ans", "news.msg", "news.avt"},  // WWIV
        {"NEWS.ANS", "NEWS.ASC", "NEWS.AVT"},  // Renegade
        {"NEWS.ANS", "NEWS.ASC", "NEWS.AVT"},  // None
        {"NEWS.ANS", "NEWS.ASC", "NEWS.AVT"},  // Classic
    };
    Ext(Up);  // item 16
    for (int i = 0; i < 7; ++i) Key(Space);
    Key(Esc);
    Run();
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i + 1);
        const Frame& f = FrameAt(static_cast<std::size_t>(2 + i));
        EXPECT_EQ(f.Text(9, 35, 9), steps[i].ansi + " ");
        EXPECT_EQ(f.Text(10, 35, 9), steps[i].ascii + " ");
        EXPECT_EQ(f.Text(11, 35, 9), steps[i].avatar + " ");
    }

    // Names the sysop changed stay, all three, even one of them changed.
    for (const std::string& changed : {"TXT/NEWS.ANS"s, "NEWS.ANS"s}) {
        testkit::ScriptedFrontEnd fe;
        state::Config = state::DefaultConfig();
        state::Config.AsciiFileName = changed == "NEWS.ANS" ? "news.asc" : "NEWS.ASC";
        state::Config.AnsiFileName = changed;
        const std::string ascii = state::Config.AsciiFileName.str();
        fe.AddExtended(Up);
        fe.AddKey(Space);
        fe.AddKey(Space);  // Mystic
        fe.AddKey(Esc);
        app::SetupMenu();
        EXPECT_EQ(state::Config.BbsSoftware, 2);
        EXPECT_EQ(state::Config.AnsiFileName.str(), changed);
        EXPECT_EQ(state::Config.AsciiFileName.str(), ascii);
        EXPECT_EQ(state::Config.AvatarFileName.str(), "NEWS.AVT");
    }

    // The AVATAR file left out, as neither Mystic nor WWIV picks it: the
    // other two still follow, from one package to the next, and it stays out.
    state::Config = state::DefaultConfig();
    state::Config.AvatarFileName = "";
    const std::pair<state::BbsPackage, const char*> next[] = {{state::BbsPackage::Mystic, "news.asc"},
                                                              {state::BbsPackage::Wwiv, "news.msg"},
                                                              {state::BbsPackage::Classic, "NEWS.ASC"}};
    for (const auto& [package, ascii] : next) {
        state::ChangePackage(state::Config, package);
        EXPECT_EQ(state::Config.AnsiFileName.str(),
                  package == state::BbsPackage::Classic ? "NEWS.ANS" : "news.ans");
        EXPECT_EQ(state::Config.AsciiFileName.str(), ascii);
        EXPECT_EQ(state::Config.AvatarFileName.str(), "");
    }
}

TEST_F(SetupMenuTest, ANewsFileNameTypedForMysticOrWwivKeepsItsSmallLetters) {
    for (const std::uint8_t package : {2, 4}) {
        SCOPED_TRACE(int{package});
        testkit::ScriptedFrontEnd fe;
        state::Config = state::DefaultConfig();
        state::Config.BbsSoftware = package;
        for (int i = 1; i < 5; ++i) fe.AddExtended(Down);
        fe.AddKey(Space);
        for (int i = 0; i < 12; ++i) fe.AddKey(Backspace);
        for (char ch : std::string("text/news.ans")) fe.AddKey(static_cast<std::uint8_t>(ch));
        fe.AddKey(Enter);
        fe.AddKey(Esc);
        app::SetupMenu();
        EXPECT_EQ(state::Config.AnsiFileName.str(), "text/news.ans");
    }
}

TEST_F(SetupMenuTest, AnUnknownBbsSoftwareShowsAsClassicAndIsKeptUntilChanged) {
    state::Config.BbsSoftware = 9;  // written by a later version
    Key(Esc);
    Run();
    EXPECT_EQ(FrameAt(0).Text(20, 38, 10), "Classic   ");
    auto saved = ReadFileBytes(dir_ / "VESTRAN.CFG");
    ASSERT_EQ(saved.size(), 255u);
    EXPECT_EQ(saved[244], 9);

    // Stepping on from it is stepping on from the classic codes.
    testkit::ScriptedFrontEnd fe;
    fe.AddExtended(Up);
    fe.AddKey(Enter);  // steps, then moves on to item 1
    fe.AddKey(Esc);
    app::SetupMenu();
    EXPECT_EQ(fe.LastFrame().Text(20, 38, 10), "Synchronet");
    EXPECT_EQ(HighlightedItem(fe.LastFrame()), 1);
    saved = ReadFileBytes(dir_ / "VESTRAN.CFG");
    EXPECT_EQ(saved[244], 1);
    EXPECT_EQ(state::Config.PauseCode.str(), "\x01P");
}

// ---- Edits ----

struct PauseCase {
    // Becomes the end of the gtest test name, so it has to consist of letters and digits, without
    // blanks.
    const char* name;
    std::string stored;
    std::string editShows;  // the field when the input starts
    // Backspaces sent before the typing. To clear the field this must be the length of the caret
    // form, for example 2 for ^A.
    int erase;
    std::string typed;
    std::uint8_t ending;
    std::string expected;
};

// gtest finds this function through the namespace of the type. Without it a failure would print
// the struct's raw bytes.
void PrintTo(const PauseCase& c, std::ostream* os) { *os << c.name; }

class PauseCodeTest : public SetupMenuTest, public ::testing::WithParamInterface<PauseCase> {};

// In the input a control byte appears as a caret and a letter. On Enter, ^A and ^a turn back into
// byte 1, while other pairs such as ^B are stored as two characters. Esc keeps the stored bytes.
TEST_P(PauseCodeTest, ControlCodesAreEditedAsCaretPairs) {
    const PauseCase& c = GetParam();
    state::Config.PauseCode = c.stored;
    Ext(Down, 3);
    Key(Enter);
    Erase(c.erase);
    Type(c.typed);
    Key(c.ending);
    Key(Esc);
    Run();

    // Three Downs and one Enter are 4 keys, so frame 4 is the input before anything is erased or
    // typed.
    const Frame& editing = FrameAt(4);
    EXPECT_EQ(editing.Text(8, 35, static_cast<int>(c.editShows.size())), c.editShows);
    EXPECT_EQ(state::Config.PauseCode.str(), c.expected);
    // Back in the form the code is shown as stored, with blanks after it.
    const Frame& after = fe_.Frames().back();
    // The caret form is wider than the code: ^A takes two columns, byte 1 only one. The four
    // blanks checked behind the code show that no rest of the input stays on the screen.
    EXPECT_EQ(after.Text(8, 35, static_cast<int>(c.expected.size()) + 4), c.expected + "    ");
}

// In CaretCapitalA the four typed characters x^Ay become three bytes. In OnlyAComesBack even an
// untouched Enter changes the code: two bytes were stored before, the four characters ^B^Z
// afterwards. EscKeepsALongCode would need 8 columns for its four pairs, but the field shows 7, so
// storing the field would lose the last A.
INSTANTIATE_TEST_SUITE_P(
    Cases, PauseCodeTest,
    ::testing::Values(PauseCase{"KeptAsIs", "\x01", "^A", 0, "", Enter, "\x01"},
                      PauseCase{"CaretSmallA", "\x01", "^A", 2, "^a", Enter, "\x01"},
                      PauseCase{"CaretCapitalA", "%PA", "%PA", 3, "x^Ay", Enter, "x\x01y"},
                      PauseCase{"CaretBStaysTwoCharacters", "\x01", "^A", 2, "^B", Enter, "^B"},
                      PauseCase{"OnlyAComesBack", "\x02\x1a", "^B^Z", 0, "", Enter, "^B^Z"},
                      PauseCase{"Text", "\x01", "^A", 2, "%PA", Enter, "%PA"},
                      PauseCase{"EscKeepsTheCode", "\x01", "^A", 2, "zz", Esc, "\x01"},
                      // Its caret form does not fit the field; Esc must not cut it.
                      PauseCase{"EscKeepsALongCode", "\x01\x01\x01\x01", "^A^A^A^", 0, "", Esc,
                                "\x01\x01\x01\x01"}),
    [](const auto& info) { return std::string(info.param.name); });

struct NumberCase {
    int item;
    std::uint8_t old;
    std::string typed;
    std::uint8_t expected;
};

TEST_F(SetupMenuTest, NumberItemsStoreWhatTheyAllow) {
    const NumberCase cases[] = {
        {11, 20, "99", 20},
        {11, 20, "51", 20},
        {11, 20, "50", 50},
        {11, 20, "0", 0},
        {11, 20, "", 20},
        {10, 45, "99", 99},
        {10, 45, "0", 0},
        {10, 45, "", 45},
        // A refused entry over a one-digit value must not leave a digit of
        // what was typed beside it.
        {11, 5, "99", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.item) + " <- \"" + c.typed + "\"");
        testkit::ScriptedFrontEnd fe;
        state::Config.DaysOld = 45;
        state::Config.MaximumBulletins = 20;
        (c.item == 10 ? state::Config.DaysOld : state::Config.MaximumBulletins) = c.old;
        for (int i = c.item; i <= 16; ++i) fe.AddExtended(Up);
        fe.AddKey(Space);
        for (int i = 0; i < 2; ++i) fe.AddKey(Backspace);
        for (char ch : c.typed) fe.AddKey(static_cast<std::uint8_t>(ch));
        fe.AddKey(Enter);
        fe.AddKey(Esc);
        app::SetupMenu();
        EXPECT_EQ(fe.KeysLeft(), 0u);
        const std::uint8_t stored = c.item == 10 ? state::Config.DaysOld : state::Config.MaximumBulletins;
        EXPECT_EQ(stored, c.expected);
        const std::string shown = std::to_string(c.expected);
        EXPECT_EQ(fe.LastFrame().Text(c.item + 4, 35, static_cast<int>(shown.size()) + 1), shown + " ");
    }
}

TEST_F(SetupMenuTest, FileNamesAreStoredInCapitalsTheEditorAsTyped) {
    // Item 9 has to stay last: the check after the loop reads the editor that this round has
    // emptied.
    for (int item : {5, 6, 7, 9}) {
        SCOPED_TRACE(item);
        testkit::ScriptedFrontEnd fe;
        state::Config = state::DefaultConfig();
        state::Config.ExternalEditor = "EDIT";
        for (int i = 1; i < item; ++i) fe.AddExtended(Down);
        fe.AddKey(Space);
        // More than the longest default here needs (the file names have 23 characters); the
        // surplus has nothing to erase.
        for (int i = 0; i < 35; ++i) fe.AddKey(Backspace);
        for (char ch : std::string("c:\\ra\\news.ans")) fe.AddKey(static_cast<std::uint8_t>(ch));
        fe.AddKey(Enter);
        // The form's wait after the Enter that ended the typing.
        const std::size_t afterTyping = static_cast<std::size_t>(item - 1) + 1 + 35 + 14 + 1;
        // Then empty it again.
        fe.AddKey(Space);
        for (int i = 0; i < 20; ++i) fe.AddKey(Backspace);
        fe.AddKey(Enter);
        fe.AddKey(Esc);
        app::SetupMenu();
        EXPECT_EQ(fe.KeysLeft(), 0u);

        const int row = item + 4;
        // For item 5 this is frame 4 + 1 + 35 + 14 + 1 = 55: four Downs, the Space, the
        // Backspaces, 14 typed characters and Enter.
        const Frame& typed = fe.Frames().at(afterTyping);
        // The input was opened with Space, so the highlight is still on the item and the second
        // Space opens the same input again.
        EXPECT_EQ(HighlightedItem(typed), item);
        EXPECT_EQ(typed.Text(row, 35, 15), item == 9 ? "c:\\ra\\news.ans " : "C:\\RA\\NEWS.ANS ");
        EXPECT_EQ(typed.At(35, row).Attr, 0x0A);

        const Frame& emptied = fe.LastFrame();
        EXPECT_EQ(emptied.Text(row, 35, 9), item == 9 ? "Not Used " : "Disabled ");
        EXPECT_EQ(emptied.At(35, row).Attr, 0x02);
    }
    EXPECT_TRUE(state::Config.ExternalEditor.empty());
}

TEST_F(SetupMenuTest, TheExternalEditorKeepsItsLinuxOptions) {
    // "-w" and "-W" are different options to a Linux program.
    Ext(Down, 8);
    Key(Enter);
    // Nothing is erased first because the default editor is empty; otherwise the text would be
    // added to the old command.
    Type("nano -w");
    Key(Enter);
    Key(Esc);
    Run();
    EXPECT_EQ(state::Config.ExternalEditor.str(), "nano -w");
}

TEST_F(SetupMenuTest, EscInsideAnInputKeepsTheValueAndTheFormRunning) {
    Key(Enter);
    Type("Zed");
    Key(Esc);  // inside the input
    Ext(Up);   // the form still answers
    Key(Esc);  // leaves the form
    // Starts as true, so the test fails if the wait that should clear it never comes.
    bool fileBeforeLeaving = true;
    fe_.OnWait([&](std::size_t step) {
        // Step 6 is the wait for the last Esc, after Enter, three letters, Esc and Up. It is the
        // last moment before the form is left.
        if (step == 6) fileBeforeLeaving = fs::exists(dir_ / "VESTRAN.CFG");
    });
    Run();

    EXPECT_EQ(state::Config.SysopName.str(), "System Operator");
    EXPECT_EQ(FrameAt(4).Text(5, 35, 18), "System OperatorZed");
    EXPECT_EQ(FrameAt(5).Text(5, 35, 18), "System Operator   ");
    EXPECT_EQ(HighlightedItem(FrameAt(5)), 2);  // Enter moved on after the input
    EXPECT_EQ(HighlightedItem(FrameAt(6)), 1);
    EXPECT_FALSE(fileBeforeLeaving);

    const auto saved = ReadFileBytes(dir_ / "VESTRAN.CFG");
    ASSERT_EQ(saved.size(), 255u);
    // The file is the record's memory image: 255 bytes with nothing in front of them.
    EXPECT_EQ(std::memcmp(saved.data(), &state::Config, 255), 0);
}

TEST_F(SetupMenuTest, EscInANameKeepsItExactlyAsStored) {
    // Small letters can only come from a file made elsewhere; cancelling
    // the input must not rewrite them in capitals.
    state::Config.AnsiFileName = "c:\\ra\\news.ans";
    Ext(Down, 4);
    Key(Enter);
    Type("x");
    Key(Esc);  // inside the input
    Key(Esc);
    Run();
    EXPECT_EQ(state::Config.AnsiFileName.str(), "c:\\ra\\news.ans");
}

TEST_F(SetupMenuTest, TextItemsStoreWhatWasTypedCutToTheirWidth) {
    Key(Enter);
    // "System Operator" has 15 characters, so the field is empty before the typing starts.
    Erase(15);
    Type(std::string(31, 's'));  // one more than fits
    Key(Enter);
    // The Enter before this one accepted the name and moved on, so this one opens item 2.
    Key(Enter);
    Erase(11);
    Type("my bbs");
    Key(Enter);
    Key(Esc);
    Run();
    EXPECT_EQ(state::Config.SysopName.str(), std::string(30, 's'));
    EXPECT_EQ(state::Config.BbsName.str(), "my bbs");  // not upper-cased
    const auto saved = ReadFileBytes(dir_ / "VESTRAN.CFG");
    ASSERT_EQ(saved.size(), 255u);
    // Strings are stored behind a length byte. The first one has its length at offset 1 and room
    // for 30 characters, so the next length is at 1 + 1 + 30 = 32, where "my bbs" gives 6.
    EXPECT_EQ(saved[1], 30);
    EXPECT_EQ(saved[32], 6);
}

TEST_F(SetupMenuTest, StyleItemPicksAStyleAndRedrawsTheForm) {
    style::StyleRecord other = style::DefaultStyle();
    other.Title = "Other";
    // Differs from the default, so the check on CurrentStyle shows that the record was loaded and
    // not just its file name stored.
    other.MaxSubjectLength = 40;
    ASSERT_EQ(style::WriteStyleFile((dir_ / "DEFAULT.VSS").string(), style::DefaultStyle()), 0);
    ASSERT_EQ(style::WriteStyleFile((dir_ / "OTHER.VSS").string(), other), 0);
    Ext(Down, 7);
    Key(Enter);
    Ext(Down);   // DEFAULT.VSS, OTHER.VSS
    Key(Space);  // picks OTHER.VSS
    Key(Esc);
    Run();

    EXPECT_EQ(state::Config.StyleFileName.str(), "OTHER.VSS");
    EXPECT_EQ(state::CurrentStyle.MaxSubjectLength, 40);
    const Frame& before = FrameAt(0);
    const Frame& after = fe_.Frames().back();
    EXPECT_EQ(HighlightedItem(after), 9);
    EXPECT_EQ(after.Text(12, 35, 12), "OTHER.VSS   ");
    // The list box is gone: where it stood the form is as it was.
    for (int row = 5; row <= 19; ++row) {
        SCOPED_TRACE(row);
        // Columns 50 to 58 lie to the right of the style name, which ended in column 45, so the
        // new name cannot make these rows differ.
        EXPECT_EQ(after.Text(row, 50, 9), before.Text(row, 50, 9));
    }
    const auto saved = ReadFileBytes(dir_ / "VESTRAN.CFG");
    ASSERT_EQ(saved.size(), 255u);
    // The length byte of the style name in the file: OTHER.VSS has 9 characters.
    EXPECT_EQ(saved[206], 9);
}

TEST_F(SetupMenuTest, LabelsPutBackAfterAStylePreviewSitOnBlack) {
    // This style's pause prompt ends on a blue background, which the preview
    // leaves in the console.
    style::StyleRecord blue = style::DefaultStyle();
    // The braces build the first two bytes one by one, since a literal that begins with a zero
    // would convert to an empty string. The zero introduces an attribute, and the high half of
    // 0x1E, 1, is the blue background.
    blue.PauseString = std::string{'\0', '\x1E'} + "Press a key";
    ASSERT_EQ(style::WriteStyleFile((dir_ / "DEFAULT.VSS").string(), blue), 0);
    Ext(Down, 7);
    Key(Enter);  // the style list
    Key(Enter);  // preview DEFAULT.VSS
    Key(Enter);  // leave the preview
    Key(Space);  // pick it; the form comes back and moves on to item 9
    Key(Esc);
    Run();
    const Frame& f = fe_.Frames().back();
    EXPECT_EQ(HighlightedItem(f), 9);
    // Columns 14 to 32 are the 19 cells of item 8's label. The mask keeps the background half,
    // which must be black whatever colour the preview left in the console.
    for (int column = 14; column <= 32; ++column)
        EXPECT_EQ(f.At(column, 12).Attr & 0xF0, 0) << "column " << column;
    EXPECT_EQ(f.At(15, 12).Attr, 0x07);  // "S" of Style
    EXPECT_EQ(f.At(16, 12).Attr, 0x0F);  // "t"
}

}  // namespace
