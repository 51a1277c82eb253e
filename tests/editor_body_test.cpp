// SPDX-License-Identifier: MIT
// The bulletin text between the screen cells of the EditArea and the stored
// lines: what CaptureBody makes of cells, what ShowBody draws of lines.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/pc/console.h"
#include "platform/pc/video.h"
#include "screen/screen.h"
#include "style/markup.h"
#include "testing/machine.h"
#include "vestran/editor/body.h"
#include "vestran/state/state.h"
#include "vestran/store/bulletins.h"

namespace {

using style::Colour;
namespace console = platform::console;

class BodyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testkit::ResetProgramState();
        entry_ = {};
        body_ = {};
        // The frame around the area, so that a test can see it is untouched.
        for (int row = 1; row <= 25; ++row) {
            screen::WriteAt(1, row, "#", 0x08);
            screen::WriteAt(80, row, "#", 0x08);
        }
        editor::ClearEditArea(0x07);
    }

    // Text at a cell of the area in one attribute.
    static void Put(int column, int row, const std::string& text, std::uint8_t attr) {
        screen::WriteAt(column, row, text, attr);
    }

    std::string Line(int n) const { return body_.Lines[n - 1].str(); }

    // The lines as the stored body, counted.
    void Store(const std::vector<std::string>& lines) {
        for (std::size_t i = 0; i < lines.size(); ++i) body_.Lines[i].assign(lines[i]);
        entry_.LineCount = static_cast<std::uint8_t>(lines.size());
    }

    // What a capture of the area takes back now, into a body of its own.
    struct Captured {
        store::IndexEntry Entry{};
        store::BulletinBody Body{};
    };
    static Captured Capture() {
        Captured c;
        editor::CaptureBody(c.Entry, c.Body);
        return c;
    }

    store::IndexEntry entry_{};
    store::BulletinBody body_{};
};

TEST_F(BodyTest, CaptureStoresEachRowAsColourChangesAndCharacters) {
    // Row 2: "Hi" grey, a blank in blue, "you" grey again; trailing blue blanks.
    Put(3, 2, "Hi", 0x07);
    Put(5, 2, " ", 0x17);
    Put(6, 2, "you", 0x07);
    Put(9, 2, "    ", 0x17);
    // Row 3: blanks only, in several colours.
    Put(3, 3, "   ", 0x4F);
    Put(40, 3, "  ", 0x1E);
    // Row 4: text from column 10, the blanks before it grey.
    Put(10, 4, "x", 0x0E);

    editor::CaptureBody(entry_, body_);

    EXPECT_EQ(entry_.LineCount, 3);
    EXPECT_EQ(Line(1), Colour(0x07) + "Hi" + Colour(0x17) + " " + Colour(0x07) + "you");
    EXPECT_EQ(Line(2), "");
    EXPECT_EQ(Line(3), Colour(0x07) + "       " + Colour(0x0E) + "x");
    for (int n = 4; n <= 22; ++n) EXPECT_EQ(Line(n), "") << n;
}

TEST_F(BodyTest, CaptureCountsUpToTheLastRowHoldingText) {
    struct Case {
        std::vector<int> rowsWithText;  // screen rows
        int lineCount;
    };
    // clang-format off
    const Case cases[] = {
        {{},        0},
        {{6},       5},   // lines 1 to 4 empty
        {{2, 23},  22},
        {{23},     22},
    };
    // clang-format on
    for (const Case& c : cases) {
        editor::ClearEditArea(0x07);
        for (int row : c.rowsWithText) Put(editor::AreaLeft, row, "t", 0x07);
        std::memset(static_cast<void*>(&body_), 0xAA, sizeof body_);  // capture must clear every slot
        editor::CaptureBody(entry_, body_);
        EXPECT_EQ(entry_.LineCount, c.lineCount);
        for (int n = 1; n <= 22; ++n) {
            bool hasText = false;
            for (int row : c.rowsWithText) hasText |= row == n + 1;
            EXPECT_EQ(Line(n), hasText ? Colour(0x07) + "t" : "") << "line " << n;
            // Zero bytes behind the length, as in a new body.
            if (!hasText) {
                for (std::uint8_t b : body_.Lines[n - 1].Chars) ASSERT_EQ(b, 0) << "line " << n;
            }
        }
    }
}

TEST_F(BodyTest, ARowChangingColourAtEveryCellFillsTheSlotExactly) {
    std::string expected;
    for (int column = 3; column <= 78; ++column) {
        const auto attr = static_cast<std::uint8_t>(column % 2 ? 0x1E : 0x4F);
        Put(column, 10, "\xDB", attr);
        expected += Colour(attr) + "\xDB";
    }
    editor::CaptureBody(entry_, body_);
    ASSERT_EQ(expected.size(), 228u);
    EXPECT_EQ(body_.Lines[8].Len, 228);
    EXPECT_EQ(Line(9), expected);
    EXPECT_EQ(entry_.LineCount, 9);
}

TEST_F(BodyTest, ShownLinesCaptureBackUnchanged) {
    // Colours on blanks inside a line, a bright background, line drawing,
    // an empty line between two, a row that uses all 76 cells.
    std::string full;
    for (int i = 0; i < 76; ++i) full += static_cast<char>(0xB0 + i % 3);
    const std::vector<std::string> lines = {
        Colour(0x0E) + "News" + Colour(0x17) + "  " + Colour(0x9F) + "bright",
        "",
        Colour(0x08) + "\xDA\xC4\xC4\xBF" + Colour(0x07) + "  a/b-c",
        Colour(0x4E) + full,
    };
    Store(lines);

    editor::ClearEditArea(0x07);
    editor::ShowBody(entry_, body_);
    const Captured captured = Capture();

    EXPECT_EQ(captured.Entry.LineCount, lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(captured.Body.Lines[i].str(), lines[i]) << "line " << i + 1;
}

TEST_F(BodyTest, ShowDrawsOnlyTheCountedLinesInTheCurrentColour) {
    body_.Lines[0].assign("plain");
    body_.Lines[1].assign("beyond the count");
    entry_.LineCount = 1;
    editor::ClearEditArea(0x1E);
    editor::ShowBody(entry_, body_);
    EXPECT_EQ(screen::ReadCell(3, 2).Char, 'p');
    EXPECT_EQ(screen::ReadCell(3, 2).Attr, 0x1E);
    EXPECT_EQ(screen::ReadCell(3, 3).Char, ' ');
}

TEST_F(BodyTest, LinesWithBarsAndControlBytesAreShownAndCapturedAsStored) {
    // Each line is stored as CaptureBody makes it (a colour change first);
    // shown and captured again it must come back byte for byte.
    const std::vector<std::string> lines = {
        Colour(0x07) + "a|b ||c |PA d",
        Colour(0x0E) + "table | col1 | col2 |",
        Colour(0x07) + "no run |f03 |F3x |H02 and |N date |",
        Colour(0x07) + "bell\x07 tab\x09 cr\r ff\x0C bs\x08" + Colour(0x1F) + "!x @y",
    };
    Store(lines);
    editor::ShowBody(entry_, body_);
    // One character, one cell: the bar is on screen where it was typed.
    EXPECT_EQ(screen::ReadCell(4, 2).Char, '|');
    EXPECT_EQ(screen::ReadCell(7, 2).Char, '|');
    EXPECT_EQ(screen::ReadCell(7, 5).Char, 0x07);

    const Captured captured = Capture();
    EXPECT_EQ(captured.Entry.LineCount, lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(captured.Body.Lines[i].str(), lines[i]) << "line " << i + 1;
}

TEST_F(BodyTest, ABlankRunShowsAsTheBlanksCallersGet) {
    // The demo's tables are indented with "|F04": the editor shows the
    // indent, not the code, and a capture takes it back as blanks.
    body_.Lines[0].assign(Colour(0x08) + "|F04Rank|F02x");
    entry_.LineCount = 1;
    editor::ShowBody(entry_, body_);
    for (int column = 3; column <= 6; ++column) EXPECT_EQ(screen::ReadCell(column, 2).Char, ' ') << column;
    EXPECT_EQ(screen::ReadCell(7, 2).Char, 'R');
    EXPECT_EQ(screen::ReadCell(13, 2).Char, 'x');

    EXPECT_EQ(Capture().Body.Lines[0].str(), Colour(0x08) + "    Rank  x");
}

TEST_F(BodyTest, ALineLongerThanItsRowLeavesFrameAndNeighboursAlone) {
    // A stored line of 228 characters (a damaged or foreign data file): the
    // row shows its first 76, nothing spills onto the frame or the next row.
    const std::string wide = std::string(150, 'x') + "\r\n" + std::string(76, 'y');
    for (int n = 1; n <= 22; ++n) body_.Lines[n - 1].assign(n == 22 || n == 5 ? wide : "row");
    entry_.LineCount = 22;
    editor::ShowBody(entry_, body_);

    for (int row = 1; row <= 25; ++row) {
        EXPECT_EQ(screen::ReadCell(1, row).Char, '#') << "row " << row;
        EXPECT_EQ(screen::ReadCell(80, row).Char, '#') << "row " << row;
    }
    for (int row = 2; row <= 23; ++row) {
        const bool wideRow = row == 6 || row == 23;
        EXPECT_EQ(screen::ReadCell(3, row).Char, wideRow ? 'x' : 'r') << "row " << row;
        EXPECT_EQ(screen::ReadCell(78, row).Char, wideRow ? 'x' : ' ') << "row " << row;
    }
    EXPECT_EQ(screen::ReadCell(1, 24).Char, '#');
}

}  // namespace
