// SPDX-License-Identifier: MIT
// Every crunched image expands to exactly its picture, at its place, and
// touches nothing else; and the pictures hold what the programs write over.
#include "pictures/vestran/images.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/pc/console.h"
#include "platform/pc/cp437.h"
#include "platform/pc/video.h"
#include "screen/screen.h"
#include "testing/machine.h"
#include "tests/support/pictures.h"
#include "tools/crunch/crunch.h"
#include "tools/crunch/picture.h"

namespace {

using platform::VideoMemory;
namespace console = platform::console;

// Searches the table by exact name and returns a pointer into it, or null when no image has that
// name; callers check for null before they use the result.
const pictures::vestran::CrunchedImage* FindImage(const std::string& name) {
    for (std::size_t i = 0; i < pictures::vestran::AllImageCount; ++i)
        if (name == pictures::vestran::AllImages[i]->Name) return pictures::vestran::AllImages[i];
    return nullptr;
}

TEST(Images, EveryPictureHasItsImageAndEveryImageItsPicture) {
    auto pictures = testsupport::ReadPictures("vestran");
    // Equal counts together with a hit for every picture leave no image over, as long as no two
    // pictures share a name.
    ASSERT_EQ(pictures.size(), pictures::vestran::AllImageCount);
    for (const auto& pic : pictures) EXPECT_NE(FindImage(pic.Name), nullptr) << pic.Name;
}

TEST(Images, EachImageExpandsToItsPictureAndNothingElse) {
    for (const auto& pic : testsupport::ReadPictures("vestran")) {
        SCOPED_TRACE(pic.Source);
        const pictures::vestran::CrunchedImage* image = FindImage(pic.Name);
        // A missing image ends the whole test here, since the lines below dereference the pointer.
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->Offset, pic.Offset());
        EXPECT_EQ(image->Row, pic.Row);
        EXPECT_EQ(image->Column, pic.Column);
        EXPECT_EQ(image->Width, pic.Width);
        EXPECT_EQ(image->Height, pic.Height);

        EXPECT_EQ(testsupport::CellsOffPicture(pic, *image), 0);
    }
}

// ---- The cruncher on made-up pictures ----

// Crunches a picture, expands the bytes and compares every cell.
void ExpectRoundTrip(const std::string& text) {
    picture::Picture pic;
    std::string error;
    // A fatal assertion returns from this helper, not from the test that called it. It stops an
    // unparsed picture from being crunched.
    ASSERT_TRUE(picture::ParsePicture(text, "made-up", pic, error)) << error;
    auto bytes = crunch::Crunch(pic);
    // The pattern goes in before the expansion, so a cell the expansion skips shows the pattern
    // and not a leftover that might happen to match.
    testsupport::FillVideoWithPattern();
    screen::ExpandImage(bytes.data(), bytes.size(), pic.Offset());
    for (int y = 0; y < pic.Height; ++y)
        for (int x = 0; x < pic.Width; ++x) {
            // x and y count from 0 inside the picture, while Column and Row count from 1 on the
            // screen. A picture at row 23, column 70 has its cell x 10, y 2 at column 80, row 25.
            auto cell = screen::ReadCell(pic.Column + x, pic.Row + y);
            EXPECT_EQ(cell.Char, pic.CharAt(x, y)) << "x " << x << " y " << y;
            EXPECT_EQ(cell.Attr, pic.AttrAt(x, y)) << "x " << x << " y " << y;
        }
}

// Three of the colours have the top attribute bit set, and glyphs such as ☺ and ♥ have codes below
// 0x20, so both must pass through as plain data. The position is given row first and the size
// width first: 11 by 3 cells at row 23, column 70 end exactly in the screen's lower right corner.
// The third picture row is empty and still accepted, whereas a short attribute row is refused.
TEST(Crunch, BrightBackgroundsAndControlGlyphsSurvive) {
    ExpectRoundTrip(
        "image Odd\n"
        "at 23 70\n"
        "size 11 3\n"
        "colour a 9F\ncolour b E0\ncolour c 8F\ncolour d 0F\ncolour e 00\n"
        "picture\n"
        "☺☺☻♥▲▼  ☺ x\n"
        "☺☺☺☺☺     ◄\n"
        "\n"
        "attributes\n"
        "aabbcddeabc\n"
        "aaaaaccccdb\n"
        "eeeeeeeeeee\n");
}

// With 80 columns a run does not end at a row's edge. The 2000 cells fall into stretches of 560
// (rows 0 to 6), 80 (row 7, the other colour), 960 (rows 8 to 19) and 400 blanks (rows 20 to 24),
// three of them longer than one byte can count.
TEST(Crunch, FullWidthRunsCrossRows) {
    std::string text = "image Wide\nat 1 1\nsize 80 25\ncolour x 9F\ncolour y 1E\npicture\n";
    for (int y = 0; y < 25; ++y) text += std::string(80, y < 20 ? '#' : ' ') + "\n";
    text += "attributes\n";
    for (int y = 0; y < 25; ++y) text += std::string(80, y == 7 ? 'y' : 'x') + "\n";
    ExpectRoundTrip(text);
}

TEST(Crunch, FaultyPicturesAreRefused) {
    // A sound beginning for a picture of three cells in one row with one colour, so each case
    // built on it fails for what follows.
    const std::string head = "image Bad\nat 1 1\nsize 3 1\ncolour a 07\n";
    const std::string cases[] = {
        head + "picture\nabc\nattributes\nab?\n",       // colour not in the legend
        head + "picture\nabc\nattributes\naa\n",        // attribute row too short
        head + "picture\nabcd\nattributes\naaa\n",      // picture row too wide
        head + "picture\nabc\n",                        // no attributes
        head + "attributes\naaa\n",                     // no picture
        head + "picture\nab\u4e00\nattributes\naaa\n",  // not in code page 437
        "image Bad\nat 1 1\nsize 3 1\ncolour a 7G\npicture\nabc\nattributes\naaa\n",
        "image 3d\nat 1 1\nsize 3 1\ncolour a 07\npicture\nabc\nattributes\naaa\n",
        "image Bad\nat 25 79\nsize 3 1\ncolour a 07\npicture\nabc\nattributes\naaa\n",  // off the screen
        "image Bad\nat 1 1\nsize 3 2\ncolour a 07\npicture\nabc\n",                     // rows missing
    };
    for (const auto& text : cases) {
        // Both are new in each round, so a message left by an earlier case cannot pass for this
        // one's.
        picture::Picture pic;
        std::string error;
        EXPECT_FALSE(picture::ParsePicture(text, "bad", pic, error)) << text;
        EXPECT_FALSE(error.empty());
    }
}

// ---- What the programs write over, and what the pictures must show ----

class Pictures : public ::testing::Test {
  protected:
    // The helpers below are static and share the video memory as their state: a test draws a
    // picture first, then reads cells back by column and row, both counted from 1.
    void SetUp() override { testkit::ResetProgramState(); }
    static void Draw(const pictures::vestran::CrunchedImage& image) {
        // Mode 3 is the 80-column colour text mode, and it is set before the image is shown.
        platform::SetVideoMode(3);
        screen::Show(image);
    }
    // The text (UTF-8) at a cell, and its attribute unless attr is negative.
    static void ExpectText(int column, int row, std::string_view utf8, int attr) {
        // Converted first because one cell holds one code page 437 byte, while a line glyph such
        // as │ takes three bytes in UTF-8. Counting UTF-8 bytes would put everything after it in
        // the wrong column.
        std::string bytes = platform::Utf8ToCp437(utf8);
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            auto cell = screen::ReadCell(column + static_cast<int>(i), row);
            EXPECT_EQ(cell.Char, static_cast<std::uint8_t>(bytes[i]))
                << "column " << column + i << " row " << row << " of \"" << utf8 << "\"";
            if (attr >= 0) {
                EXPECT_EQ(cell.Attr, attr) << "column " << column + i << " row " << row;
            }
        }
    }
    // All four bounds are inclusive. The cell must hold a real space; another character that
    // merely looks empty fails. A negative attr leaves the colours unchecked.
    static void ExpectBlank(int left, int top, int right, int bottom, int attr) {
        for (int row = top; row <= bottom; ++row)
            for (int column = left; column <= right; ++column) {
                auto cell = screen::ReadCell(column, row);
                EXPECT_EQ(cell.Char, ' ') << "column " << column << " row " << row;
                if (attr >= 0) {
                    EXPECT_EQ(cell.Attr, attr) << "column " << column << " row " << row;
                }
            }
    }
    // A label must look as WriteMessage draws it, so that un-highlighting an
    // item puts back exactly the picture.
    static void ExpectMessageColours(int column, int row, std::string_view label) {
        // The picture's cells are saved first, since WriteMessage draws over the same ones. Labels
        // are plain ASCII, so their length in bytes is their width in cells.
        std::vector<screen::CellValue> before;
        for (std::size_t i = 0; i < label.size(); ++i)
            before.push_back(screen::ReadCell(column + static_cast<int>(i), row));
        // Starts from a fixed attribute, so the result does not hang on what an earlier call left
        // there.
        console::TextAttr = 0x07;
        console::GotoXY(column, row);
        screen::WriteMessage(label);
        for (std::size_t i = 0; i < label.size(); ++i) {
            auto after = screen::ReadCell(column + static_cast<int>(i), row);
            EXPECT_EQ(before[i].Char, after.Char) << "column " << column + i << " row " << row;
            EXPECT_EQ(before[i].Attr, after.Attr) << "column " << column + i << " row " << row;
        }
    }
    // A bracketed key line: brackets dark grey, key names white, words black.
    static void ExpectKeyLine(int column, int row, std::string_view text) {
        ExpectText(column, row, text, -1);
        bool inKey = false;
        for (std::size_t i = 0; i < text.size(); ++i) {
            // The colour is chosen before inKey changes, and brackets are tested first, so both
            // brackets get 0x78. In "[Enter] Preview" the word Enter is 0x7F, and the blank and
            // Preview after it are 0x70.
            int want = text[i] == '[' || text[i] == ']' ? 0x78 : inKey ? 0x7F : 0x70;
            if (text[i] == '[') inKey = true;
            if (text[i] == ']') inKey = false;
            EXPECT_EQ(screen::ReadCell(column + static_cast<int>(i), row).Attr, want)
                << "column " << column + i;
        }
    }
    // A title line: the lines in one colour, the words in another.
    static void ExpectTitle(int column, int row, std::string_view left, std::string_view words,
                            std::string_view right, int lineAttr, int wordAttr) {
        int at = column;
        ExpectText(at, row, left, lineAttr);
        // The line part is measured in code page 437 bytes, the words directly, so the words must
        // be ASCII. For the main help box the left part is 12 cells from column 21, the 16 cells
        // of words start at 33, and the right part starts at 49.
        at += static_cast<int>(platform::Utf8ToCp437(left).size());
        ExpectText(at, row, words, wordAttr);
        at += static_cast<int>(words.size());
        ExpectText(at, row, right, lineAttr);
    }
    static void ExpectScreenFrame() {
        ExpectText(1, 1, "╒════════╤", 0x01);
        ExpectText(71, 1, "╤════════╕", 0x01);
        ExpectText(1, 25, "╘════════╧", 0x01);
        ExpectText(71, 25, "╧════════╛", 0x01);
        for (int row = 2; row <= 24; ++row) {
            for (int column : {1, 10, 71, 80}) {
                // In row 22 the inner edges are left out, because a picture may join a horizontal
                // rule to them there, as the setup screen does with ╞ and ╡.
                if (!(row == 22 && (column == 10 || column == 71))) ExpectText(column, row, "│", 0x01);
            }
            for (int column : {2, 3, 4, 5, 6, 7, 8, 9, 72, 73, 74, 75, 76, 77, 78, 79}) {
                auto cell = screen::ReadCell(column, row);
                // The panels' shading may differ from picture to picture: full block, the three
                // shades or a blank will do, in either of two colours.
                EXPECT_TRUE(cell.Char == 0xDB || cell.Char == 0xB2 || cell.Char == 0xB1 ||
                            cell.Char == 0xB0 || cell.Char == ' ')
                    << "panel column " << column << " row " << row;
                EXPECT_TRUE(cell.Attr == 0x19 || cell.Attr == 0x01)
                    << "panel column " << column << " row " << row;
            }
        }
    }
};

// Each label is padded to 21 cells. The blanks count, because WriteMessage has to reproduce the
// whole width of the item.
const char* const MainLabels[] = {" Add A New Bulletin  ", " Edit Old Entries    ", " View Bulletin Style ",
                                  " Setup Menu          ", " Compile Bulletins   ", " Quit To DOS         "};

TEST_F(Pictures, MainScreen) {
    Draw(pictures::vestran::MainScreen);
    ExpectScreenFrame();
    ExpectText(17, 2, "VST Bulletin Generator v1.20 ∙ By Orvel Kastamir", 0x0B);
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE(n);
        // Item n stands in row 11 + n, so the six fill rows 12 to 17. Its digit sits at column 30
        // between two half blocks, which are drawn in different colours.
        ExpectText(29, 11 + n, "▌", 0x7F);
        ExpectText(30, 11 + n, std::string(1, static_cast<char>('0' + n)), 0x70);
        ExpectText(31, 11 + n, "▐", 0x78);
        ExpectText(33, 11 + n, MainLabels[n - 1], -1);
        ExpectMessageColours(33, 11 + n, MainLabels[n - 1]);
    }
    // Split where the colour changes: "Press " fills columns 12 to 17, F1 18 and 19, and the rest
    // 20 to 36, which is why the blank part begins at 37.
    ExpectText(12, 24, "Press ", 0x09);
    ExpectText(18, 24, "F1", 0x0B);
    ExpectText(20, 24, " for online help.", 0x09);
    ExpectBlank(37, 24, 70, 24, -1);
}

TEST_F(Pictures, MainHelpBox) {
    Draw(pictures::vestran::MainHelpBox);
    ExpectTitle(21, 8, "──────═════╡", " Main Menu Help ", "╞═════──────", 0x17, 0x1F);
    const char* const lines[] = {"A  Add a new bulletin",   "E  Edit previously entered bulletins",
                                 "V  View bulletin design", "S  Modify your setup",
                                 "C  Compile bulletins",    "Q  Quit to DOS"};
    for (int i = 0; i < 6; ++i) {
        // The first character of each line is the key and has its own colour; the pointer moved on
        // by one gives the rest, from the next column.
        ExpectText(24, 10 + i, std::string(lines[i], 1), 0x7F);
        ExpectText(25, 10 + i, lines[i] + 1, 0x70);
    }
    ExpectText(21, 17, "Alt", 0x7F);
    ExpectText(24, 17, "∙", 0x7B);
    ExpectText(25, 17, "D", 0x7F);
    ExpectText(26, 17, " Shell to DOS", 0x70);
    // Checks just the colour of this row, not its characters.
    for (int column = 19; column <= 62; ++column) EXPECT_EQ(screen::ReadCell(column, 18).Attr, 0x78);
}

TEST_F(Pictures, ClosingBox) {
    Draw(pictures::vestran::ClosingBox);
    ExpectText(28, 4, "Thanks for using Vestran!", 0x0F);
    ExpectText(3, 2, "╒", 0x01);
    ExpectText(78, 6, "╛", 0x01);
    // The closing box has a narrow panel at each side, columns 4 to 11 and 70 to 77, each between
    // two vertical lines. Inside the panels the attribute is checked and the glyph left open.
    for (int row = 3; row <= 5; ++row) {
        for (int column : {3, 12, 69, 78}) ExpectText(column, row, "│", 0x01);
        for (int column = 4; column <= 11; ++column) EXPECT_EQ(screen::ReadCell(column, row).Attr, 0x19);
        for (int column = 70; column <= 77; ++column) EXPECT_EQ(screen::ReadCell(column, row).Attr, 0x19);
    }
}

TEST_F(Pictures, SetupScreen) {
    Draw(pictures::vestran::SetupScreen);
    ExpectScreenFrame();
    ExpectText(32, 3, "▐▐", 0x3B);
    ExpectText(48, 3, "▌▌", 0x3B);
    const char letters[] = "SETUPMENU";
    // Column 41 is the gap between the two words, so the columns cannot be computed from the index
    // alone.
    int columns[] = {36, 37, 38, 39, 40, 42, 43, 44, 45};
    for (int i = 0; i < 9; ++i) {
        ExpectText(columns[i], 3, std::string(1, letters[i]), -1);
        // The colours alternate by letter, not by column: P is letter 4 at column 40 in 0x0D, and
        // M is letter 5 at column 42 in 0x05, although both columns are even.
        EXPECT_EQ(screen::ReadCell(columns[i], 3).Attr, i % 2 == 0 ? 0x0D : 0x05) << letters[i];
    }
    // The first eleven labels are 19 cells wide and the last four 22. From column 14 they end at
    // 32 and 35, which puts the colon at 33 or 36. The order is that of the rows, 5 to 19, so a
    // new label moves those after it.
    const char* const labels[] = {
        " SysOp's Name      ",    " BBS Name          ",    " Signature         ",   " Pause Code        ",
        " ANSI File Name    ",    " ASCII File Name   ",    " AVATAR File Name  ",   " Style             ",
        " External Editor   ",    " Days Old          ",    " Maximum Bulletins ",   " Allow <S> Aborting   ",
        " Display Today's Date ", " Prompt For Enter     ", " Clear Screen         "};
    for (int n = 1; n <= 15; ++n) {
        SCOPED_TRACE(n);
        ExpectText(14, n + 4, labels[n - 1], -1);
        ExpectMessageColours(14, n + 4, labels[n - 1]);
        ExpectText(n <= 11 ? 33 : 36, n + 4, ":", 0x09);
        // The space for the value, from behind the colon to the frame, must be empty in the
        // picture.
        ExpectBlank(n <= 11 ? 34 : 37, n + 4, 70, n + 4, -1);
    }
    // These two joints replace the plain vertical line that ExpectScreenFrame passes over in row
    // 22.
    ExpectText(10, 22, "╞", 0x01);
    for (int column = 11; column <= 70; ++column) ExpectText(column, 22, "═", 0x01);
    ExpectText(71, 22, "╡", 0x01);
    ExpectBlank(11, 23, 70, 24, -1);
}

TEST_F(Pictures, StyleListBox) {
    Draw(pictures::vestran::StyleListBox);
    ExpectText(25, 5, "────═══╡ Bulletin Style ╞═══────", 0x1F);
    ExpectText(26, 7, "Please select a bulletin style", 0x70);
    ExpectText(26, 8, "from the list below:", 0x70);
    // The list's own area, 30 columns by 8 rows, must be blank and already in its colour.
    ExpectBlank(26, 10, 55, 17, 0x4F);
    ExpectKeyLine(25, 19, "[Enter] Preview   [Space] Select");
}

TEST_F(Pictures, NoStylesBoxIsCentred) {
    const auto& box = pictures::vestran::NoStylesBox;
    // The margins on both sides must be equal. As the screen has 80 columns, an odd width could
    // not pass.
    EXPECT_EQ(box.Column - 1, 80 - (box.Column - 1 + box.Width));
    EXPECT_GE(box.Row, 8);
    EXPECT_LE(box.Row + box.Height - 1, 14);
    Draw(box);
    // The title is taken as 31 cells centred in the box, with the 7 cells of the word after 12
    // cells of line: 12 + 7 + 12 = 31. Its column follows the box, whereas the message below is
    // expected at fixed column 22.
    ExpectText(box.Column + (box.Width - 31) / 2 + 12, 9, " Error ", -1);
    ExpectText(22, 11, "No .VSS files exist!  Please decompress", 0x70);
    ExpectText(22, 12, "the archive VSSFILES.ZIP that came with", 0x70);
    ExpectText(22, 13, "this program first.", 0x70);
}

TEST_F(Pictures, CompileBox) {
    Draw(pictures::vestran::CompileBox);
    ExpectText(22, 11, " ", 0x1F);
    ExpectText(24, 11, "────═══╡ Compile Bulletins ╞═══────", 0x1F);
    // The whole title row has one colour, including the cells on either side of the title text.
    for (int column = 22; column <= 59; ++column) EXPECT_EQ(screen::ReadCell(column, 11).Attr, 0x1F);
    // Where the run writes its messages, progress bar and percentage.
    ExpectBlank(24, 13, 58, 16, 0x70);
}

TEST_F(Pictures, NoBulletinsBox) {
    Draw(pictures::vestran::NoBulletinsBox);
    // The left part is 7 cells, so the words start at column 33 and the right part at 49.
    ExpectTitle(26, 12, "───═══╡", " Edit Bulletins ", "╞═══───", 0x17, 0x1F);
    ExpectText(30, 14, "No bulletins to edit!", 0x71);
}

TEST_F(Pictures, BulletinListBox) {
    Draw(pictures::vestran::BulletinListBox);
    ExpectTitle(20, 4, "──────══════╡", " Edit Bulletins ", "╞══════──────", 0x17, 0x1F);
    // The area for the entries is 46 columns by 14 rows, blank and in one colour, and ends two
    // rows above the key line.
    ExpectBlank(18, 7, 63, 20, 0x47);
    // The run of blanks between the two keys lies outside the brackets, so it is expected in the
    // colour of the words.
    ExpectKeyLine(17, 22, "[Enter] Edit bulletin      [Del] Delete bulletin");
}

}  // namespace
