// SPDX-License-Identifier: MIT
// The main menu driven end to end: start-up in a real directory, keys in,
// screens and exit codes checked.
#include "vestran/app/main_menu.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/dos/process.h"
#include "platform/pc/console.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/runerror.h"
#include "platform/pc/video.h"
#include "screen/screen.h"
#include "screen/shell_to_dos.h"
#include "style/style.h"
#include "testing/scripted.h"
#include "testing/vestran/home.h"
#include "vestran/app/error_report.h"
#include "vestran/state/state.h"

namespace {

namespace fs = std::filesystem;
using testkit::Frame;
using testkit::ScriptedFrontEnd;
namespace scan = platform::scan;

// Runs the menu program from start-up to exit on scripted keys, then checks the screens recorded
// on the way. Recorded frames are numbered by the keys before them: frame 0 is the opening menu,
// frame 1 the screen after the first key, and the key that quits adds none. The screen left behind
// at exit is read separately, as the current frame. Set-up has already made one complete run, so a
// test's own run starts at the main menu with item 1 highlighted. The shell and error report tests
// near the end mostly call those screens directly, without the menu.
class MainMenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A first run creates the configuration and passes through the
        // setup menu; Esc there leads on to the main menu.
        ScriptedFrontEnd first;
        first.AddKey(27);  // leave the setup menu
        first.AddKey('Q');
        EXPECT_EQ(app::RunVestran(), 0);
    }
    // The front end is not handed to the program, which finds its keys without it. The parameter
    // makes each caller have a scripted front end alive for the whole run.
    int Run(ScriptedFrontEnd& fe) {
        (void)fe;
        return app::RunVestran();
    }

    // Takes the column first and then the row, while Text takes the row first: Text(2, 17, 48) and
    // AttrAt(f, 17, 2) start at the same cell.
    static std::uint8_t AttrAt(const Frame& f, int column, int row) { return f.At(column, row).Attr; }
    // Item n has its label on row 11 + n, so items 1 to 6 fill rows 12 to 17. Column 33 is the
    // first cell of the label, and 0x9F there marks the highlight.
    static bool Highlighted(const Frame& f, int item) { return AttrAt(f, 33, 11 + item) == 0x9F; }
    // Returns 0 when no item is highlighted. A second highlighted item fails the test but does not
    // stop the scan, and the lower one on the screen is returned.
    static int HighlightedItem(const Frame& f) {
        int found = 0;
        for (int item = 1; item <= 6; ++item)
            if (Highlighted(f, item)) {
                EXPECT_EQ(found, 0) << "two items highlighted";
                found = item;
            }
        return found;
    }

    // Must stay declared before dir_, which is initialised from it: members are built in the order
    // of their declaration.
    testkit::TempHome home_{"vmenu"};
    std::string dir_ = home_.Dir().string();
};

TEST_F(MainMenuTest, DrawsTheMainScreenWithTheFirstItemHighlighted) {
    ScriptedFrontEnd fe;
    fe.AddKey('Q');
    ASSERT_EQ(Run(fe), 0);
    const Frame& f = fe.Frames().at(0);
    EXPECT_EQ(f.Text(2, 17, 48), "VST Bulletin Generator v1.20 \xF9 By Orvel Kastamir");
    EXPECT_EQ(AttrAt(f, 17, 2), 0x0B);
    EXPECT_EQ(f.Text(12, 33, 21), " Add A New Bulletin  ");
    EXPECT_EQ(HighlightedItem(f), 1);
    // Un-highlighted labels carry the class colours: capitals grey, small letters white.
    EXPECT_EQ(f.Text(13, 34, 4), "Edit");
    EXPECT_EQ(AttrAt(f, 34, 13), 0x07);
    EXPECT_EQ(AttrAt(f, 35, 13), 0x0F);
    // The literal is split because the digit 1 would otherwise be read as part of the hex escape
    // before it.
    EXPECT_EQ(f.Text(12, 29, 3),
              "\xDD"
              "1\xDE");
    EXPECT_FALSE(f.CursorVisible());
    // With blinking off, the top bit of an attribute selects a bright background, so the 0x9F
    // highlight shows as steady colour.
    EXPECT_FALSE(f.Blink);
}

TEST_F(MainMenuTest, QuitKeysEndAtOnceFromAnyItem) {
    for (std::string quit : {"q", "Q", "6", "\x1b"}) {
        ScriptedFrontEnd fe;
        // Two steps down from item 1 reach item 3, well away from Quit at 6, so a highlight that
        // jumped there would be noticed.
        fe.AddExtended(scan::Down);
        fe.AddExtended(scan::Down);
        fe.AddKeys(quit);
        EXPECT_EQ(Run(fe), 0) << quit;
        EXPECT_EQ(fe.KeysLeft(), 0u);
        // The highlight never moved to Quit before the program ended.
        EXPECT_EQ(HighlightedItem(fe.LastFrame()), 3) << quit;
    }
}

TEST_F(MainMenuTest, ClosingBoxStaysWithTheCursorBelowIt) {
    ScriptedFrontEnd fe;
    fe.AddKey('Q');
    ASSERT_EQ(Run(fe), 0);
    // Taken after the program has returned. The recorded frames stop at the last wait for a key,
    // before the closing box is drawn.
    Frame end = fe.CurrentFrame();
    EXPECT_EQ(end.Text(4, 28, 25), "Thanks for using Vestran!");
    EXPECT_EQ(AttrAt(end, 28, 4), 0x0F);
    EXPECT_EQ(end.Text(1), std::string(80, ' '));
    EXPECT_EQ(end.Text(8), std::string(80, ' '));
    EXPECT_EQ(end.CursorColumn, 1);
    EXPECT_EQ(end.CursorRow, 7);
    EXPECT_TRUE(end.Blink);
    EXPECT_TRUE(end.CursorVisible());
}

TEST_F(MainMenuTest, ArrowsMoveTheHighlightAndWrapAround) {
    struct Case {
        std::uint8_t Key;
        int Expected;
    };
    // From item 1: Up and Left go to 6, Down and Right to 2; from 6 onwards to 1.
    const Case steps[] = {{scan::Up, 6},   {scan::Down, 1},  {scan::Left, 6}, {scan::Right, 1},
                          {scan::Down, 2}, {scan::Right, 3}, {scan::Up, 2}};
    ScriptedFrontEnd fe;
    for (const Case& c : steps) fe.AddExtended(c.Key);
    fe.AddKey('Q');
    ASSERT_EQ(Run(fe), 0);
    // Guards the indexing below: one opening frame plus one for each arrow. Q ends the run without
    // adding a frame.
    ASSERT_EQ(fe.Frames().size(), std::size(steps) + 1);
    for (std::size_t i = 0; i < std::size(steps); ++i)
        EXPECT_EQ(HighlightedItem(fe.Frames()[i + 1]), steps[i].Expected) << "after step " << i;
    // The label left behind gets its class colours back.
    const Frame& f = fe.Frames()[2];
    EXPECT_EQ(AttrAt(f, 34, 17), 0x07);  // "Q" of Quit
    EXPECT_EQ(AttrAt(f, 35, 17), 0x0F);  // "u"
}

TEST_F(MainMenuTest, SpaceOnQuitDoesNothingEnterQuits) {
    ScriptedFrontEnd fe;
    fe.AddExtended(scan::Up);
    fe.AddKey(' ');
    fe.AddKey(' ');
    fe.AddKey(13);
    ASSERT_EQ(Run(fe), 0);
    // The opening menu, then one frame each for Up and the two spaces, make four. Had a space
    // quit, the run would have ended with fewer.
    EXPECT_EQ(fe.Frames().size(), 4u);
    EXPECT_EQ(HighlightedItem(fe.Frames()[3]), 6);
}

TEST_F(MainMenuTest, AZeroByteWithNothingWaitingIsNoExtendedKey) {
    ScriptedFrontEnd fe;
    fe.AddKey(0);
    fe.AddKey(scan::Up);  // "H": a key of its own, not the scan code of Up
    fe.AddKey('Q');
    ASSERT_EQ(Run(fe), 0);
    // Three frames show that the zero and the "H" were each taken as a key. Read as a pair they
    // would have meant Up and moved the highlight to item 6.
    ASSERT_EQ(fe.Frames().size(), 3u);
    EXPECT_EQ(HighlightedItem(fe.Frames()[2]), 1);
}

TEST_F(MainMenuTest, LabelsPutBackAfterAnActionSitOnBlack) {
    // A pause prompt that ends on a blue background leaves it set in the
    // console when the preview is over.
    style::StyleRecord style = style::DefaultStyle();
    // Built from a list of characters because a plain literal would end at the zero byte. The zero
    // starts a colour change, and 0x1E is yellow on blue.
    style.PauseString = std::string{'\0', '\x1E'} + "Press a key";
    ASSERT_EQ(style::WriteStyleFile(dir_ + "/DEFAULT.VSS", style), 0);
    ScriptedFrontEnd fe;
    fe.AddKey('V');
    fe.AddKey(13);  // leave the preview
    // Moves the highlight from View to item 4, which makes the menu redraw the View label on row
    // 14 in its ordinary colours. That redraw is what is checked for a blue background.
    fe.AddExtended(scan::Down);
    fe.AddKey('Q');
    ASSERT_EQ(Run(fe), 0);
    ASSERT_EQ(fe.Frames().size(), 4u);
    const Frame& f = fe.Frames()[3];
    EXPECT_EQ(HighlightedItem(f), 4);
    for (int column = 33; column <= 53; ++column)
        EXPECT_EQ(AttrAt(f, column, 14) & 0xF0, 0) << "column " << column;
    EXPECT_EQ(AttrAt(f, 34, 14), 0x07);  // "V" of View
    EXPECT_EQ(AttrAt(f, 35, 14), 0x0F);  // "i"
}

TEST_F(MainMenuTest, HelpBoxShowsAndAnyKeyRestoresTheMenu) {
    ScriptedFrontEnd fe;
    fe.AddExtended(scan::Down);
    fe.AddExtended(scan::F1);
    fe.AddExtended(scan::Up);  // an arrow closes the box too, and does nothing else
    fe.AddKey('Q');
    ASSERT_EQ(Run(fe), 0);
    const Frame& before = fe.Frames()[1];
    const Frame& help = fe.Frames()[2];
    const Frame& after = fe.Frames()[3];
    EXPECT_NE(help.Text(8, 19, 44).find("Main Menu Help"), std::string::npos);
    EXPECT_EQ(help.Text(10, 24, 21), "A  Add a new bulletin");
    EXPECT_EQ(help.Text(15, 24, 14), "Q  Quit to DOS");
    // On the help lines column 24 holds the key letter, bright white on grey. The cell after it is
    // black on grey.
    EXPECT_EQ(AttrAt(help, 25, 11), 0x70);
    EXPECT_EQ(AttrAt(help, 24, 11), 0x7F);
    // Compares the whole screen, so anything the box covered and did not put back would show.
    EXPECT_TRUE(before.Cells == after.Cells);
    EXPECT_EQ(HighlightedItem(after), 2);
}

TEST_F(MainMenuTest, ItemsRedrawTheMenuWithTheSameItemHighlighted) {
    ScriptedFrontEnd fe;
    fe.AddExtended(scan::Down);
    fe.AddExtended(scan::Down);
    fe.AddKey(' ');  // View Bulletin Style
    fe.AddKey(13);   // leave the preview
    fe.AddKey('e');  // Edit Old Entries, with nothing to edit
    fe.AddKey(' ');  // closes its notice
    fe.AddKey('Q');
    ASSERT_EQ(Run(fe), 0);
    // Frames 0 to 2 are the menu with items 1, 2 and 3 highlighted. Then come the preview, the
    // menu again, the notice and the menu once more, frames 3 to 6.
    const Frame& preview = fe.Frames()[3];
    EXPECT_EQ(preview.Text(1, 30, 22), "Preview Bulletin Style");
    EXPECT_EQ(HighlightedItem(fe.Frames()[4]), 3);
    EXPECT_EQ(fe.Frames()[4].Text(2, 17, 10), "VST Bullet");
    EXPECT_EQ(fe.Frames()[5].Text(14, 30, 21), "No bulletins to edit!");
    // Choosing an item by its letter moves the highlight too: "e" was pressed with item 3
    // highlighted, and the menu comes back on item 2.
    EXPECT_EQ(HighlightedItem(fe.Frames()[6]), 2);
}

TEST_F(MainMenuTest, ActionsSeeTheDateAtTheMomentTheyAreChosen) {
    ScriptedFrontEnd fe;
    fe.SetToday({2026, 12, 31, 4});
    // Midnight passes while the menu is showing.
    fe.OnWait([&](std::size_t step) {
        if (step == 1) fe.AdvanceDays(1);
    });
    fe.AddExtended(scan::Down);
    fe.AddKey('V');
    fe.AddKey(13);
    fe.AddKey('Q');
    ASSERT_EQ(Run(fe), 0);
    // A date read just once, at start-up, would still be 31 December 2026 here.
    EXPECT_EQ(state::Today.Year, 2027);
    EXPECT_EQ(state::Today.Month, 1);
    EXPECT_EQ(state::Today.Day, 1);
}

TEST_F(MainMenuTest, ShellComesBackToTheSameScreen) {
    // A command interpreter that ends at once with success, so the shell returns without anything
    // being typed.
    setenv("COMSPEC", "/bin/true", 1);
    std::string before = fs::current_path();
    ScriptedFrontEnd fe;
    // Leaves item 1 first, so that a menu drawn afresh could not pass for the restored screen.
    fe.AddExtended(scan::Down);
    fe.AddExtended(scan::AltD);
    fe.AddKey('Q');
    ASSERT_EQ(Run(fe), 0);
    unsetenv("COMSPEC");
    EXPECT_EQ(fe.ChildrenRun(), 1);
    EXPECT_TRUE(fe.Frames()[1].Cells == fe.Frames()[2].Cells);
    EXPECT_FALSE(fe.Frames()[2].CursorVisible());
    EXPECT_FALSE(fe.Frames()[2].Blink);
    EXPECT_EQ(fs::current_path(), before);
}

// The scripted front end sees the screen the command interpreter takes over.
class ShellWatcher : public ScriptedFrontEnd {
  public:
    void ReleaseTerminal() override {
        // Copied before the base class lets go of the terminal, so the record is the screen
        // exactly as it is handed over.
        atChild.push_back(CurrentFrame());
        ScriptedFrontEnd::ReleaseTerminal();
    }
    std::vector<Frame> atChild;
};

TEST_F(MainMenuTest, ShellShowsItsMessageAndPutsBackScreenCursorAndColour) {
    setenv("COMSPEC", "/bin/true", 1);
    ShellWatcher fe;
    platform::SetVideoMode(3);
    // Blinking, text, cursor and colour are all given unusual values, so that putting them back
    // can be told from resetting them to defaults.
    screen::SetBlink(false);
    screen::WriteAt(20, 10, "an open box", 0x4E);
    platform::console::GotoXY(31, 10);
    platform::console::TextAttr = 0x1E;
    Frame before = fe.CurrentFrame();
    screen::ShellToDos();
    unsetenv("COMSPEC");

    ASSERT_EQ(fe.atChild.size(), 1u);
    const Frame& child = fe.atChild[0];
    std::string message = "Type EXIT to return to Vestran.";
    EXPECT_EQ(child.Text(1, 1, 31), message);
    for (int column = 1; column <= 31; ++column) EXPECT_EQ(AttrAt(child, column, 1), 0x0F);
    EXPECT_EQ(child.Text(1, 32, 49), std::string(49, ' '));
    EXPECT_EQ(child.Text(10), std::string(80, ' '));
    // This cell held 0x4E before the call. Grey on black here shows that the colours were cleared
    // along with the text.
    EXPECT_EQ(AttrAt(child, 20, 10), 0x07);
    EXPECT_TRUE(child.Blink) << "the child sees the normal blinking attribute";

    Frame after = fe.CurrentFrame();
    EXPECT_TRUE(after.Cells == before.Cells);
    EXPECT_EQ(after.CursorColumn, 31);
    EXPECT_EQ(after.CursorRow, 10);
    EXPECT_FALSE(after.Blink);
    EXPECT_EQ(platform::console::TextAttr, 0x1E);
}

TEST_F(MainMenuTest, AShellThatCannotStartIsAsIfExitWasTypedAtOnce) {
    // Names a file that does not exist in the test's own directory, so starting the interpreter
    // must fail.
    setenv("COMSPEC", (dir_ + "/NO-SUCH.COM").c_str(), 1);
    ScriptedFrontEnd fe;
    platform::SetVideoMode(3);
    screen::WriteAt(5, 5, "menu", 0x9F);
    platform::console::GotoXY(7, 8);
    Frame before = fe.CurrentFrame();
    screen::ShellToDos();
    unsetenv("COMSPEC");
    Frame after = fe.CurrentFrame();
    EXPECT_TRUE(after.Cells == before.Cells);
    EXPECT_EQ(after.CursorColumn, 7);
    EXPECT_EQ(after.CursorRow, 8);
}

TEST(ErrorReport, CodeInDecimalMessageInWordsAddressInFourHexDigits) {
    struct Case {
        // The code, then the two halves of the address, which are printed either side of the colon
        // and padded with zeros: 0x00C0 and 0xBEEF give 00C0:BEEF.
        platform::RunTimeError Error;
        std::string Line1, Line2;
    };
    const Case cases[] = {
        {{150, 0x1A2B, 0x0042}, "Runtime Error (150): Disk is write-protected", "Address = 1A2B:0042"},
        {{7, 0xFFFF, 0x0000}, "Runtime Error (7): ", "Address = FFFF:0000"},
        {{2, 0x00C0, 0xBEEF}, "Runtime Error (2): File not found", "Address = 00C0:BEEF"},
        {{216, 0x0001, 0x0A0B}, "Runtime Error (216): General Protection fault", "Address = 0001:0A0B"},
    };
    ScriptedFrontEnd fe;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Line1);
        platform::SetVideoMode(3);
        screen::SetBlink(false);
        // Leftovers on row 1 in a loud colour, put back for every case, so that a report which
        // does not clear the screen fails.
        screen::WriteAt(1, 1, "left from the program", 0x4F);
        platform::console::TextAttr = 0x4F;
        platform::console::GotoXY(30, 12);
        app::ErrorReporter(c.Error);
        Frame f = fe.CurrentFrame();
        EXPECT_EQ(f.Text(1), std::string(80, ' '));
        // Padding to 80 columns checks that the rest of the row is blank too. Code 7 has no
        // message, and its line stops after the colon and space.
        EXPECT_EQ(f.Text(2), c.Line1 + std::string(80 - c.Line1.size(), ' '));
        EXPECT_EQ(f.Text(3), c.Line2 + std::string(80 - c.Line2.size(), ' '));
        EXPECT_EQ(f.At(1, 2).Attr, 0x07);
        EXPECT_EQ(f.CursorColumn, 1);
        EXPECT_EQ(f.CursorRow, 4);
        EXPECT_TRUE(f.Blink);
    }
    EXPECT_EQ(app::RunTimeErrorMessage(7), "");
    EXPECT_EQ(app::RunTimeErrorMessage(158), "Sector Not Found");
}

TEST_F(MainMenuTest, RunTimeErrorIsReportedInWordsAndIsTheExitCode) {
    // The configuration cannot be written: its name is taken by a directory.
    fs::remove(dir_ + "/VESTRAN.CFG");
    // The file left by the set-up run has to be removed first, since a directory cannot be created
    // over it.
    fs::create_directory(dir_ + "/VESTRAN.CFG");
    ScriptedFrontEnd fe;
    fe.AddKey(27);
    fe.AddKey('Q');
    int code = Run(fe);
    EXPECT_NE(code, 0);
    Frame end = fe.CurrentFrame();
    EXPECT_EQ(end.Text(1), std::string(80, ' '));
    std::string report = end.Text(2);
    // Searching backwards from position 0 can match just at the start, so this tests how the line
    // begins. The number is taken from the exit code, which ties the two together.
    EXPECT_EQ(report.rfind("Runtime Error (" + std::to_string(code) + "): ", 0), 0u) << report;
    EXPECT_EQ(end.Text(3, 1, 10), "Address = ");
    // Then the file, and what to do, in lines of their own.
    const std::string file = end.Text(4) + end.Text(5);
    EXPECT_EQ(file.rfind("vestran: cannot ", 0), 0u) << file;
    EXPECT_NE(file.find(dir_ + "/VESTRAN.CFG: Is a directory; a directory"), std::string::npos) << file;
    EXPECT_EQ(end.CursorRow, 6);
    EXPECT_TRUE(end.Blink);
}

}  // namespace
