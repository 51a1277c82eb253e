// SPDX-License-Identifier: MIT
// The screen toolkit: image expansion, direct video writes, cell shifts,
// scrolling, the save slot, cursor shapes, WriteMessage and the helpers.
#include "screen/screen.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/pc/console.h"
#include "platform/pc/random.h"
#include "platform/pc/text.h"
#include "platform/pc/video.h"
#include "screen/helpers.h"
#include "testing/machine.h"
#include "testing/scripted.h"
#include "tests/support/case_name.h"

namespace {

using platform::Bios;
using platform::VideoMemory;
namespace console = platform::console;

// Fills characters and attributes alike. No expected cell in the table uses 0xEE for either byte,
// so a byte that still holds it was not drawn.
constexpr std::uint8_t Sentinel = 0xEE;

// One drawn cell. DrawExactlyTheseCells turns Column and Row into the byte offset ((Row - 1) * 80
// + Column - 1) * 2, with the attribute in the byte after the character.
struct ExpectedCell {
    int Column;  // from 1
    int Row;
    std::uint8_t Char;
    std::uint8_t Attr;
};

// Video memory, the BIOS fields and the console state are globals that tests change and leave
// changed, such as Bios.Columns = 40. The reset on both sides keeps one test's settings out of the
// next and out of tests without this fixture.
class ScreenTest : public ::testing::Test {
  protected:
    void SetUp() override { testkit::ResetProgramState(); }
    void TearDown() override { testkit::ResetProgramState(); }

    // Covers the whole array, not only the visible 4000 bytes, and sets character and attribute to
    // the same value.
    static void FillScreen(std::uint8_t value) { std::memset(VideoMemory, value, sizeof VideoMemory); }
    // Every cell holds its own number, so any shift shows.
    static void NumberCells() {
        // Characters run from 0x21 to 0x7A and then repeat, so none is the blank 0x20 that shifts
        // and scrolls fill in. The repeat after 90 cells never lines up with a row of 80, so the
        // cells beside, above and below differ too. The attribute is the row counted from 0.
        for (int i = 0; i < 80 * 25; ++i) {
            VideoMemory[i * 2] = static_cast<std::uint8_t>(0x21 + i % 90);
            VideoMemory[i * 2 + 1] = static_cast<std::uint8_t>(i / 80);
        }
    }
    static screen::CellValue Cell(int column, int row) { return screen::ReadCell(column, row); }
};

// ---- Image codes ----

struct ImageCase {
    const char* Name;
    std::vector<std::uint8_t> Bytes;
    int Column, Row;                  // destination, from 1
    std::vector<ExpectedCell> Cells;  // every cell drawn; all others stay untouched
};

// GoogleTest finds this overload through the argument's namespace and prints the case name instead
// of a dump of the struct's bytes.
void PrintTo(const ImageCase& c, std::ostream* os) { *os << c.Name; }

class ImageCodes : public ScreenTest, public ::testing::WithParamInterface<ImageCase> {};

TEST_P(ImageCodes, DrawExactlyTheseCells) {
    const ImageCase& c = GetParam();
    FillScreen(Sentinel);
    // The image's top left corner as a byte offset: column 19, row 3 gives (2 * 80 + 18) * 2 =
    // 356.
    std::size_t offset = (static_cast<std::size_t>(c.Row - 1) * 80 + (c.Column - 1)) * 2;
    screen::ExpandImage(c.Bytes.data(), c.Bytes.size(), offset);

    // The expected picture starts as all sentinel and gets only the listed cells, so a cell drawn
    // by mistake fails just as a missing one does.
    std::vector<std::uint8_t> want(sizeof VideoMemory, Sentinel);
    for (const auto& e : c.Cells) {
        want[((e.Row - 1) * 80 + (e.Column - 1)) * 2] = e.Char;
        want[((e.Row - 1) * 80 + (e.Column - 1)) * 2 + 1] = e.Attr;
    }
    // Runs to the end of video memory, so a stray write below row 25 is reported as row 26 or
    // later. EXPECT rather than ASSERT lets one run show all differing cells.
    for (std::size_t i = 0; i < sizeof VideoMemory; i += 2) {
        int column = static_cast<int>(i / 2 % 80) + 1, row = static_cast<int>(i / 160) + 1;
        EXPECT_EQ(VideoMemory[i], want[i]) << "char at column " << column << " row " << row;
        EXPECT_EQ(VideoMemory[i + 1], want[i + 1]) << "attribute at column " << column << " row " << row;
    }
}

// In these cases bytes 0x00-0x0F set the foreground, 0x10-0x17 the background, 0x18 starts the
// next row, 0x19 and 0x1A start runs and 0x1B flips bit 7. BackgroundKeepsBit7 traces as follows:
// 0x1B gives 0x80, 0x12 makes it 0xA0, 0x0F makes it 0xAF, and 0x17 replaces only the background,
// giving 0xFF.
INSTANTIATE_TEST_SUITE_P(
    Table, ImageCodes,
    ::testing::Values(
        ImageCase{"NothingWithACountOfZero", {}, 1, 1, {}},
        ImageCase{"CharactersBeforeAnyColourAreBlackOnBlack", {'h', 'i'}, 5, 3, {{5, 3, 'h', 0x00}, {6, 3, 'i', 0x00}}},
        ImageCase{"ForegroundCodes", {0x0C, 'a', 0x01, 'b'}, 1, 1, {{1, 1, 'a', 0x0C}, {2, 1, 'b', 0x01}}},
        ImageCase{"BackgroundKeepsForeground", {0x0E, 0x14, 'x', 0x10, 'y'}, 1, 1, {{1, 1, 'x', 0x4E}, {2, 1, 'y', 0x0E}}},
        ImageCase{"BackgroundKeepsBit7", {0x1B, 0x12, 0x0F, 'x', 0x17, 'y'}, 1, 1, {{1, 1, 'x', 0xAF}, {2, 1, 'y', 0xFF}}},
        ImageCase{"Bit7FlipTwiceRestores", {0x0E, 0x1B, 'a', 0x1B, 'b'}, 1, 1, {{1, 1, 'a', 0x8E}, {2, 1, 'b', 0x0E}}},
        ImageCase{"NextRowReturnsToTheLeftEdge",
                  {0x07, 'a', 'b', 'c', 0x18, 'd', 0x18, 0x18, 'e'},
                  19, 3,
                  {{19, 3, 'a', 7}, {20, 3, 'b', 7}, {21, 3, 'c', 7}, {19, 4, 'd', 7}, {19, 6, 'e', 7}}},
        ImageCase{"BlankRunIsCountPlusOne",
                  {0x11, 0x0F, 0x19, 0x02, 'z'},
                  10, 2,
                  {{10, 2, ' ', 0x1F}, {11, 2, ' ', 0x1F}, {12, 2, ' ', 0x1F}, {13, 2, 'z', 0x1F}}},
        ImageCase{"CharacterRunIsCountPlusOne",
                  {0x0A, 0x1A, 0x03, 0xB0, 'k'},
                  1, 1,
                  {{1, 1, 0xB0, 0x0A}, {2, 1, 0xB0, 0x0A}, {3, 1, 0xB0, 0x0A}, {4, 1, 0xB0, 0x0A}, {5, 1, 'k', 0x0A}}},
        ImageCase{"RunOfACodeByteDrawsThatCharacter", {0x04, 0x1A, 0x00, 0x01}, 1, 1, {{1, 1, 0x01, 0x04}}},
        ImageCase{"RunsContinueIntoTheNextRow",
                  {0x09, 0x1A, 0x03, '*', 0x19, 0x01},
                  79, 1,
                  {{79, 1, '*', 9}, {80, 1, '*', 9}, {1, 2, '*', 9}, {2, 2, '*', 9}, {3, 2, ' ', 9}, {4, 2, ' ', 9}}},
        ImageCase{"LiteralsContinueIntoTheNextRow", {0x02, 'p', 'q'}, 80, 4, {{80, 4, 'p', 2}, {1, 5, 'q', 2}}},
        ImageCase{"Codes1CTo1FMeanNothing", {0x03, 0x1C, 0x1D, 'a', 0x1E, 0x1F, 'b'}, 1, 1, {{1, 1, 'a', 3}, {2, 1, 'b', 3}}},
        ImageCase{"AnOperandCutOffByTheCountDrawsNothing", {0x05, 'a', 0x1A, 0x04}, 1, 1, {{1, 1, 'a', 5}}},
        ImageCase{"FullRunLength", {0x1A, 0xFF, 'r'}, 1, 1, [] {
                      std::vector<ExpectedCell> cells;
                      // A count of 0xFF means 256 cells. They fill three rows and end at i = 255,
                      // which is column 16 of row 4. The attribute is 0 because no colour code
                      // comes first.
                      for (int i = 0; i < 256; ++i) cells.push_back({i % 80 + 1, i / 80 + 1, 'r', 0});
                      return cells;
                  }()}),
    testsupport::CaseName());

// Only two cells fit into the last 4 bytes, while the run asks for 256. The two checks look at the
// first cell's character and the last cell's attribute, so both cells must be drawn in full.
TEST_F(ScreenTest, AnImageRunningOffTheEndOfVideoMemoryStopsThere) {
    const std::uint8_t bytes[] = {0x07, 0x1A, 0xFF, 'x'};
    screen::ExpandImage(bytes, sizeof bytes, sizeof VideoMemory - 4);
    EXPECT_EQ(VideoMemory[sizeof VideoMemory - 4], 'x');
    EXPECT_EQ(VideoMemory[sizeof VideoMemory - 1], 0x07);
}

// ---- Direct writes ----

TEST_F(ScreenTest, WriteAtWritesInTheAttributeAndLeavesTheCursor) {
    // Parks the cursor away from the text, so that a move to the end of "Hello" would show in the
    // last two checks.
    console::GotoXY(7, 9);
    screen::WriteAt(10, 3, "Hello", 0x9F);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Cell(10 + i, 3).Char, "Hello"[i]);
        EXPECT_EQ(Cell(10 + i, 3).Attr, 0x9F);
    }
    // The cell after the text must still be the grey blank that the reset leaves there.
    EXPECT_EQ(Cell(15, 3).Char, ' ');
    EXPECT_EQ(Cell(15, 3).Attr, 0x07);
    EXPECT_EQ(console::WhereX(), 7);
    EXPECT_EQ(console::WhereY(), 9);
}

TEST_F(ScreenTest, WriteAtWithAnEmptyTextChangesNothing) {
    NumberCells();
    std::vector<std::uint8_t> before(VideoMemory, VideoMemory + sizeof VideoMemory);
    // NumberCells gives attributes of 24 at most, so a cell written with 0x4F could not pass for
    // an old one.
    screen::WriteAt(1, 1, "", 0x4F);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), VideoMemory));
}

TEST_F(ScreenTest, WriteAtPastColumn80GoesOnAtTheStartOfTheNextRow) {
    // Columns 78 to 80 take A, B and C. The offset simply runs on, so D and E land in columns 1
    // and 2 of row 5.
    screen::WriteAt(78, 4, "ABCDE", 0x1E);
    EXPECT_EQ(Cell(78, 4).Char, 'A');
    EXPECT_EQ(Cell(80, 4).Char, 'C');
    EXPECT_EQ(Cell(1, 5).Char, 'D');
    EXPECT_EQ(Cell(2, 5).Char, 'E');
    EXPECT_EQ(Cell(2, 5).Attr, 0x1E);
    EXPECT_EQ(Cell(3, 5).Char, ' ');
}

TEST_F(ScreenTest, WriteAtTakesTheRowLengthFromTheBios) {
    Bios.Columns = 40;
    screen::WriteAt(1, 2, "x", 0x0F);
    // With 40 columns, row 2 starts at cell 1 * 40 + 0 = 40. ReadCell still counts 80 cells to a
    // row, so the same cell is column 41 of row 1 here.
    EXPECT_EQ(Cell(41, 1).Char, 'x');
    EXPECT_EQ(Cell(1, 2).Char, ' ');
}

TEST_F(ScreenTest, ReadCellGivesCharacterAndAttribute) {
    NumberCells();
    auto cell = Cell(3, 2);
    // Column 3 of row 2 is cell 80 + 2 = 82, and 82 / 80 gives the attribute 1.
    EXPECT_EQ(cell.Char, 0x21 + 82);
    EXPECT_EQ(cell.Attr, 1);
}

// ---- Cell shifts (columns and rows from 0) ----

TEST_F(ScreenTest, DeleteCellPullsTheRowLeftAndBlanksTheLastColumn) {
    NumberCells();
    std::vector<std::uint8_t> before(VideoMemory, VideoMemory + sizeof VideoMemory);
    // Looks up a character in the snapshot by column and row from 1, while the shift calls below
    // count from 0.
    auto was = [&](int column, int row) { return before[((row - 1) * 80 + column - 1) * 2]; };
    screen::DeleteCell(2, 5, 77, 5);  // screen columns 3-78 of row 6
    // Columns 2 and 79 lie just outside the range and must keep their cells, which catches a range
    // that is one column too wide.
    EXPECT_EQ(Cell(2, 6).Char, was(2, 6));
    EXPECT_EQ(Cell(3, 6).Char, was(4, 6));
    EXPECT_EQ(Cell(77, 6).Char, was(78, 6));
    // Row 6 was numbered with attribute 5, so this shows that the attribute moves along with its
    // character.
    EXPECT_EQ(Cell(77, 6).Attr, 5);
    EXPECT_EQ(Cell(78, 6).Char, 0x20);
    // The row held 5 here before, so 7 proves that the freed cell got a new attribute and not just
    // a blank character.
    EXPECT_EQ(Cell(78, 6).Attr, 0x07);
    EXPECT_EQ(Cell(79, 6).Char, was(79, 6));
    // Rows outside the range are untouched.
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + 5 * 160, VideoMemory));
    // Compares from row 7 to the end of video memory, past the visible page as well.
    EXPECT_TRUE(std::equal(before.begin() + 6 * 160, before.end(), VideoMemory + 6 * 160));
}

TEST_F(ScreenTest, InsertCellPushesTheRowRightAndBlanksTheFirstColumn) {
    NumberCells();
    std::vector<std::uint8_t> before(VideoMemory, VideoMemory + sizeof VideoMemory);
    auto was = [&](int column, int row) { return before[((row - 1) * 80 + column - 1) * 2]; };
    // The same range as in the delete test, moved the other way: old columns 3 to 77 end up in 4
    // to 78, and column 3 becomes the blank.
    screen::InsertCell(2, 5, 77, 5);
    EXPECT_EQ(Cell(2, 6).Char, was(2, 6));
    EXPECT_EQ(Cell(3, 6).Char, 0x20);
    EXPECT_EQ(Cell(3, 6).Attr, 0x07);
    EXPECT_EQ(Cell(4, 6).Char, was(3, 6));
    EXPECT_EQ(Cell(78, 6).Char, was(77, 6));  // column 78's own cell is lost
    EXPECT_EQ(Cell(79, 6).Char, was(79, 6));
}

TEST_F(ScreenTest, CellShiftsWorkOnEveryRowOfTheRange) {
    NumberCells();
    std::vector<std::uint8_t> before(VideoMemory, VideoMemory + sizeof VideoMemory);
    auto was = [&](int column, int row) { return before[((row - 1) * 80 + column - 1) * 2]; };
    // Columns 0-9 of rows 0-2 are screen columns 1-10 of rows 1-3. Column 11 and row 4 are the
    // nearest cells that must stay.
    screen::DeleteCell(0, 0, 9, 2);
    for (int row = 1; row <= 3; ++row) {
        EXPECT_EQ(Cell(1, row).Char, was(2, row));
        EXPECT_EQ(Cell(10, row).Char, 0x20);
        EXPECT_EQ(Cell(11, row).Char, was(11, row));
    }
    EXPECT_EQ(Cell(1, 4).Char, was(1, 4));
}

// ---- Scrolling (from 1) ----

TEST_F(ScreenTest, ScrollRegionByZeroLinesChangesNothing) {
    NumberCells();
    std::vector<std::uint8_t> before(VideoMemory, VideoMemory + sizeof VideoMemory);
    // The PC BIOS scroll calls take a count of 0 as an order to blank the whole window, so
    // ScrollRegion has to treat zero as a case of its own.
    screen::ScrollRegion(3, 5, 78, 23, 0);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), VideoMemory));
}

TEST_F(ScreenTest, ScrollRegionUpAndDownMoveOnlyTheWindow) {
    // A negative count moves the text up, a positive one moves it down.
    for (int lines : {-1, 1}) {
        SCOPED_TRACE(lines);
        // Numbered afresh on each pass, since the first scroll has already moved the cells.
        NumberCells();
        std::vector<std::uint8_t> before(VideoMemory, VideoMemory + sizeof VideoMemory);
        auto was = [&](int column, int row) { return before[((row - 1) * 80 + column - 1) * 2]; };
        screen::ScrollRegion(3, 5, 78, 23, lines);
        // Moving up frees the bottom row of the window, 23, and moving down frees the top row, 5.
        int blankRow = lines < 0 ? 23 : 5;
        for (int column = 3; column <= 78; ++column) {
            EXPECT_EQ(Cell(column, blankRow).Char, 0x20);
            EXPECT_EQ(Cell(column, blankRow).Attr, 0x07);
        }
        if (lines < 0) {
            EXPECT_EQ(Cell(3, 5).Char, was(3, 6));
            EXPECT_EQ(Cell(78, 22).Char, was(78, 23));
        } else {
            EXPECT_EQ(Cell(3, 6).Char, was(3, 5));
            EXPECT_EQ(Cell(78, 23).Char, was(78, 22));
        }
        // One cell just outside each edge of the window: left, right, above and below.
        EXPECT_EQ(Cell(2, 10).Char, was(2, 10));
        EXPECT_EQ(Cell(79, 10).Char, was(79, 10));
        EXPECT_EQ(Cell(40, 4).Char, was(40, 4));
        EXPECT_EQ(Cell(40, 24).Char, was(40, 24));
    }
}

// ---- The save slot ----

TEST_F(ScreenTest, RestoreScreenPutsBackExactlyThe4048SavedBytes) {
    // The step of 13 is odd, so 256 bytes in a row all differ and a restore at a wrong offset
    // would show. Bytes 4048 and 4095 get 0x91 and 0xF4 here, so finding 0x55 there later means
    // they were not restored.
    for (std::size_t i = 0; i < sizeof VideoMemory; ++i)
        VideoMemory[i] = static_cast<std::uint8_t>(i * 13 + 1);
    std::vector<std::uint8_t> saved(VideoMemory, VideoMemory + sizeof VideoMemory);
    screen::SaveScreen(0);
    std::memset(VideoMemory, 0x55, sizeof VideoMemory);
    screen::RestoreScreen(0);
    EXPECT_TRUE(std::equal(VideoMemory, VideoMemory + 4048, saved.begin()))
        << "the 48 bytes after the visible 4000 belong to the slot too";
    EXPECT_EQ(VideoMemory[4048], 0x55) << "the slot holds 4048 bytes, no more";
    EXPECT_EQ(VideoMemory[4095], 0x55);
}

TEST_F(ScreenTest, RestoreScreenEmptiesTheSlot) {
    FillScreen(0x11);
    screen::SaveScreen(0);
    screen::RestoreScreen(0);
    // A different fill after the first restore: if the slot still held its content, 0x11 would
    // come back.
    FillScreen(0x22);
    screen::RestoreScreen(0);  // nothing saved: nothing to put back
    EXPECT_EQ(VideoMemory[0], 0x22);
    EXPECT_EQ(VideoMemory[4047], 0x22);
}

TEST_F(ScreenTest, SaveScreenTakesTheGivenPage) {
    FillScreen(0x33);
    // Page 1 starts at byte 4096. Its fill differs from that of page 0, so saving the wrong page
    // would bring back 0x33.
    std::memset(VideoMemory + 4096, 0x44, 4048);
    screen::SaveScreen(1);
    FillScreen(0);
    screen::RestoreScreen(1);
    EXPECT_EQ(VideoMemory[4096], 0x44);
    EXPECT_EQ(VideoMemory[4096 + 4047], 0x44);
    // Page 0 stays cleared, so the restore wrote to page 1 alone.
    EXPECT_EQ(VideoMemory[0], 0);
}

// ---- Cursor shapes and blink ----

struct CursorCase {
    std::uint8_t Mode;
    // The shape function under test. It takes no mode, so it has to rely on what StartScreen
    // noted.
    void (*Operation)();
    const char* Name;
    std::uint8_t Start, End;
};

TEST_F(ScreenTest, CursorShapesFollowTheStartupMode) {
    // "Off" is a start line after the end line, which leaves no line to draw. CursorOn expects 6-7
    // in both modes, while the underline moves to 11-12 in mode 7, so the two are not
    // interchangeable there.
    const CursorCase cases[] = {
        {3, screen::CursorOff, "off", 1, 0},
        {7, screen::CursorOff, "off", 1, 0},
        {3, screen::CursorOn, "on", 6, 7},
        {7, screen::CursorOn, "on", 6, 7},
        {3, screen::CursorUnderline, "underline", 6, 7},
        {7, screen::CursorUnderline, "underline", 11, 12},
        {3, screen::CursorHalfBlock, "half", 4, 7},
        {7, screen::CursorHalfBlock, "half", 7, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Name) + " in mode " + std::to_string(c.Mode));
        // The mode must be set before StartScreen, which the shape functions depend on. There is
        // no reset between cases, so each StartScreen has to replace what the previous one noted.
        Bios.Mode = c.Mode;
        screen::StartScreen();
        c.Operation();
        EXPECT_EQ(Bios.CursorStart, c.Start);
        EXPECT_EQ(Bios.CursorEnd, c.End);
    }
}

TEST_F(ScreenTest, RestoreStartupCursorPutsBackTheShapeAtStart) {
    // Must come before StartScreen, which takes down the shape to put back. No shape function
    // gives 2-9, so the final values can only come from there.
    screen::SetCursorShape(2, 9);
    screen::StartScreen();
    screen::CursorOff();
    screen::CursorHalfBlock();
    screen::RestoreStartupCursor();
    EXPECT_EQ(Bios.CursorStart, 2);
    EXPECT_EQ(Bios.CursorEnd, 9);
}

TEST_F(ScreenTest, SetBlinkSwitchesTheBios) {
    screen::SetBlink(false);
    EXPECT_FALSE(Bios.Blink);
    screen::SetBlink(true);
    EXPECT_TRUE(Bios.Blink);
}

// ---- WriteMessage ----

TEST_F(ScreenTest, WriteMessageColoursEachCharacterByItsClass) {
    // Mostly the first and last character of each class, where a wrong bound would show. The blank
    // and the bar are left out because they do not follow this rule; the next test covers them.
    struct {
        std::uint8_t Char, Foreground;
    } const classes[] = {
        {'a', 15}, {'z', 15}, {'A', 7},  {'Z', 7},  {'0', 11}, {'9', 11}, {0xE0, 3}, {0xEF, 3},
        {0x21, 9}, {0x2F, 9}, {0x3A, 9}, {0x40, 9}, {0x5B, 9}, {0x60, 9}, {0x7B, 9}, {0x7E, 9},
        {0x7F, 9}, {0xDF, 9}, {0xF0, 9}, {0xFF, 9}, {0x01, 4}, {0x1F, 4}, {0xB0, 9}, {0x80, 9},
    };
    for (const auto& c : classes) {
        SCOPED_TRACE(int(c.Char));
        // Set again for each character because WriteMessage leaves another colour behind. 0xC0 is
        // bit 7 plus background 4, so 'a' must come out as 0x40 | 15 = 0x4F.
        console::TextAttr = 0xC0;  // background red, bit 7 set
        console::GotoXY(1, 1);
        screen::WriteMessage(std::string(1, static_cast<char>(c.Char)));
        EXPECT_EQ(Cell(1, 1).Char, c.Char);
        EXPECT_EQ(Cell(1, 1).Attr, 0x40 | c.Foreground) << "background stays, bit 7 goes";
    }
}

TEST_F(ScreenTest, WriteMessageBlanksKeepTheColourBeforeAndBarStartsALine) {
    console::TextAttr = 0x1C;
    console::GotoXY(5, 3);
    // Background 1 stays throughout. The first blank keeps 0x1C, 'a' turns it to 0x1F, which the
    // second blank and 'b' share, the bar moves to column 1 of row 4, 'Z' gives 0x17 for itself
    // and the blank after it, and '1' gives 0x1B.
    screen::WriteMessage(" a b|Z 1");
    EXPECT_EQ(Cell(5, 3).Attr, 0x1C) << "a leading blank keeps the console's colour";
    EXPECT_EQ(Cell(6, 3).Attr, 0x1F);
    EXPECT_EQ(Cell(7, 3).Attr, 0x1F);
    EXPECT_EQ(Cell(8, 3).Attr, 0x1F);
    EXPECT_EQ(Cell(9, 3).Char, ' ') << "the bar is not written";
    EXPECT_EQ(Cell(1, 4).Char, 'Z');
    EXPECT_EQ(Cell(1, 4).Attr, 0x17);
    EXPECT_EQ(Cell(2, 4).Attr, 0x17);
    EXPECT_EQ(Cell(3, 4).Attr, 0x1B);
    EXPECT_EQ(console::WhereX(), 4);
    EXPECT_EQ(console::WhereY(), 4);
    EXPECT_EQ(console::TextAttr, 0x1A) << "light green is left set";
}

// ---- The console ----

TEST_F(ScreenTest, ClearWindowBlanksInTheCurrentAttributeAndStaysOnTheScreen) {
    NumberCells();
    std::vector<std::uint8_t> before(VideoMemory, VideoMemory + sizeof VideoMemory);
    console::TextAttr = 0x1E;
    console::ClearWindow(0, 3, 3, 4);  // column 0 is off the screen
    for (int row = 3; row <= 4; ++row)
        for (int column = 1; column <= 3; ++column) {
            EXPECT_EQ(Cell(column, row).Char, ' ');
            EXPECT_EQ(Cell(column, row).Attr, 0x1E);
        }
    // Without clipping, column 0 of row 3 would be cell 2 * 80 - 1 = 159, which is this one.
    EXPECT_EQ(Cell(80, 2).Char, before[(80 + 79) * 2]) << "the row above is not touched";
    EXPECT_EQ(Cell(4, 3).Char, before[(2 * 80 + 3) * 2]);
    EXPECT_EQ(Cell(1, 5).Char, before[(4 * 80) * 2]);
}

// ---- Helpers ----

TEST(Helpers, Flags) {
    // Bits count from 0 at the low end: 0x05 has bits 0 and 2 set, so bit 1 reads as 0.
    EXPECT_EQ(screen::TestFlag(0x05, 2), 1);
    EXPECT_EQ(screen::TestFlag(0x05, 1), 0);
    EXPECT_EQ(screen::TestFlag(0x80, 7), 1);
    std::uint8_t flags = 0;
    screen::IncludeFlag(flags, 0);
    screen::IncludeFlag(flags, 7);
    EXPECT_EQ(flags, 0x81);
    // Setting a set bit, and below clearing a clear one, must change nothing; a plain bit flip
    // would fail here.
    screen::IncludeFlag(flags, 7);
    EXPECT_EQ(flags, 0x81);
    screen::ExcludeFlag(flags, 7);
    EXPECT_EQ(flags, 0x01);
    screen::ExcludeFlag(flags, 3);
    EXPECT_EQ(flags, 0x01);
}

TEST(Helpers, UpperCaseTouchesOnlyAsciiLetters) {
    EXPECT_EQ(platform::UpperCase("c:\\ra\\news.asc"), "C:\\RA\\NEWS.ASC");
    // The bytes above 0x7F are small letters in code page 437 and still stay as they are. The
    // characters `, {, @ and [ sit right beside the letter ranges and catch a bound that is off by
    // one.
    EXPECT_EQ(platform::UpperCase("\x84\x81{az}` @["), "\x84\x81{AZ}` @[");
    EXPECT_EQ(platform::UpperCase(""), "");
}

TEST(Helpers, BeepSoundsItsToneFor70Milliseconds) {
    testkit::ScriptedFrontEnd fe;
    for (unsigned hertz : {700u, 750u}) {
        // The tone list keeps growing, so the second pass has to look from index 2 on.
        std::size_t first = fe.Tones().size();
        unsigned long start = fe.NowMs();
        screen::Beep(hertz);
        ASSERT_EQ(fe.Tones().size(), first + 2);
        EXPECT_EQ(fe.Tones()[first].Hertz, hertz);
        EXPECT_EQ(fe.Tones()[first].AtMs, start);
        // A tone of 0 hertz is the end of the sound, so each beep logs two entries, 70
        // milliseconds apart on the scripted clock.
        EXPECT_EQ(fe.Tones()[first + 1].Hertz, 0u);
        EXPECT_EQ(fe.Tones()[first + 1].AtMs, start + 70);
    }
}

}  // namespace

namespace {

TEST(RandomTest, StaysBelowItsLimitAndRepeatsForASeed) {
    platform::RandSeed(42);
    std::vector<int> first;
    bool sawTop = false;
    for (int i = 0; i < 200; ++i) {
        int r = platform::Random(7);
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 7);
        // Seeing 6 at least once in 200 draws rules out a generator that stops one short of the
        // top.
        sawTop = sawTop || r == 6;
        first.push_back(r);
    }
    EXPECT_TRUE(sawTop);
    platform::RandSeed(42);
    // The same seed must replay all 200 numbers in order, so no other draw may come between the
    // seeding and this loop.
    for (int expected : first) EXPECT_EQ(platform::Random(7), expected);
    // No number lies from 0 to below a limit of zero or less, so the result is defined as 0.
    EXPECT_EQ(platform::Random(0), 0);
    EXPECT_EQ(platform::Random(-3), 0);
}

TEST(RandomTest, SeededFromTheClockEachStartDrawsAnotherSequence) {
    const auto draw = [] {
        std::vector<int> numbers;
        // Sixteen draws below 1000 make a chance match of two unrelated sequences about 1 in
        // 10^48.
        for (int i = 0; i < 16; ++i) numbers.push_back(platform::Random(1000));
        return numbers;
    };
    platform::RandSeed(0);
    const std::vector<int> fixed = draw();
    platform::Randomize();
    const std::vector<int> one = draw();
    // Called right after the first one, so two seedings in quick succession must still differ.
    platform::Randomize();
    const std::vector<int> two = draw();
    EXPECT_NE(one, fixed);
    EXPECT_NE(one, two);
    // Leaves the generator on a fixed seed, so that later tests do not inherit one taken from the
    // clock.
    platform::RandSeed(0);
}

}  // namespace
