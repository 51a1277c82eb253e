// SPDX-License-Identifier: MIT
// The template window: how its cells become the stored template and back,
// and what its keys do.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "editvss/current_style.h"
#include "editvss/template_editor.h"
#include "platform/pc/console.h"
#include "platform/pc/video.h"
#include "screen/screen.h"
#include "style/markup.h"
#include "testing/machine.h"
#include "tests/support/case_name.h"
#include "tests/support/editvss_session.h"

namespace {

using namespace editvss_test;
using style::Colour;
namespace console = platform::console;

// Takes the length from TemplateBytes and does not stop at a zero byte, since the colour code for
// black on black holds one and the text after it would be lost.
std::string TemplateOf(const style::StyleRecord& s) {
    return std::string(reinterpret_cast<const char*>(s.Template), style::TemplateBytes(s));
}

// Puts raw bytes into a record as a loaded style would hold them. They must fit into Template,
// which is cleared first so that no older bytes stay behind the new end.
void SetTemplate(style::StyleRecord& s, const std::string& bytes) {
    std::memset(s.Template, 0, sizeof s.Template);
    std::memcpy(s.Template, bytes.data(), bytes.size());
    // The length is stored in sixteen bits and must match what was copied, as TemplateOf and
    // ShowTemplate have nothing else to go by.
    s.TemplateLength.set(static_cast<std::uint16_t>(bytes.size()));
}

// Works on the window's cells directly, with no keys and no running program. The window is columns
// 1 to 80 of rows 5 to 8.
class Window : public ::testing::Test {
  protected:
    void SetUp() override {
        // The reset comes first; the settings below build on it and would be undone by a later
        // one.
        testkit::ResetProgramState();
        screen::SetBlink(false);
        editvss::SetDefaultStyle(editvss::CurrentStyle.Record);
        // ClearWindow is given no colour of its own, so grey on black is set before the call.
        console::TextAttr = 0x07;
        console::ClearWindow(1, 5, 80, 8);
    }
    // Encodes into the current style itself, so a test that wants to compare with the template
    // from before must copy it first.
    std::string Encoded() {
        editvss::EncodeTemplate();
        return TemplateOf(editvss::CurrentStyle.Record);
    }
};

struct RowCase {
    const char* Name;
    // Cells written into the window before it is encoded.
    std::vector<std::tuple<int, int, std::string, std::uint8_t>> Writes;
    // The bytes of the whole window, with a CR after each row kept. Empty rows at the end are left
    // out, so a window without text gives a single CR.
    std::string Expected;
};

// A row ends after its last cell that shows something: a character, or a blank on a background
// other than black. x and 79 blue blanks become two code bytes, x, two code bytes, 79 blanks and
// CR, 85 bytes in all. If the 79 blanks are yellow on black, just the code for 07h, x and CR are
// left, four bytes.
class Encoding : public Window, public ::testing::WithParamInterface<RowCase> {};

TEST_P(Encoding, KeepsOnlyTheBlanksThatShowAColour) {
    // Written in the order of the table, over a window that SetUp has cleared, so a later write
    // wins where two overlap.
    for (const auto& [column, row, text, attr] : GetParam().Writes) screen::WriteAt(column, row, text, attr);
    EXPECT_EQ(Encoded(), GetParam().Expected);
}

const std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, Encoding, ::testing::Values(
    RowCase{"FourEmptyRowsAreOneLineEnd", {}, "\r"},
    RowCase{"PlainTextLosesItsTrailingBlanks", {{1, 5, "abc", 0x07}}, Colour(0x07) + "abc\r"},
    RowCase{"AColourChangeOnBlackBlanksAtTheEndGoes",
            {{1, 5, "x", 0x07}, {2, 5, Blanks(79), 0x0E}}, Colour(0x07) + "x\r"},
    RowCase{"BlanksOnBlueAfterTheTextStay",
            {{1, 5, "x", 0x07}, {2, 5, Blanks(79), 0x1F}}, Colour(0x07) + "x" + Colour(0x1F) + Blanks(79) + "\r"},
    RowCase{"ARowAllOnBlueKeepsItsBlanks",
            {{1, 5, "hi" + Blanks(78), 0x1F}}, Colour(0x1F) + "hi" + Blanks(78) + "\r"},
    // 20h is both a blank and black on green: the code must come out whole.
    RowCase{"BlanksOnGreenAreNotTakenForAnAttribute",
            {{1, 5, "x", 0x07}, {2, 5, Blanks(79), 0x20}}, Colour(0x07) + "x" + Colour(0x20) + Blanks(79) + "\r"},
    // Black on black is attribute 00h: the code must not swallow the character.
    RowCase{"ACharacterInBlackOnBlackIsKept",
            {{1, 5, "a", 0x07}, {2, 5, "x", 0x00}}, Colour(0x07) + "a" + Colour(0x00) + "x\r"},
    RowCase{"BlanksOnBlueBeforeBlackOnesStay",
            {{1, 5, "x", 0x07}, {2, 5, Blanks(3), 0x17}}, Colour(0x07) + "x" + Colour(0x17) + Blanks(3) + "\r"},
    RowCase{"AnEmptyRowInsideIsOneLineEnd",
            {{1, 5, "a", 0x07}, {1, 7, "b", 0x0C}}, Colour(0x07) + "a\r\r" + Colour(0x0C) + "b\r"},
    RowCase{"ColoursInsideTheTextAreKept",
            {{1, 6, "ab", 0x09}, {3, 6, "cd", 0x0B}},
            "\r" + Colour(0x09) + "ab" + Colour(0x0B) + "cd\r"}),
    testsupport::CaseName());
// clang-format on

TEST_F(Window, TheDefaultTemplateComesBackByteForByte) {
    // Copied before the round trip, because Encoded overwrites the record it comes from.
    const std::string original = TemplateOf(editvss::CurrentStyle.Record);
    ASSERT_EQ(original.size(), 194u);
    editvss::ShowTemplate();
    EXPECT_EQ(screen::ReadCell(4, 6).Char, '|');  // "|L" shows as typed
    EXPECT_EQ(screen::ReadCell(5, 6).Char, 'L');
    EXPECT_EQ(screen::ReadCell(1, 8).Char, ' ');
    // Showing and encoding must undo each other exactly, or a style would change each time it is
    // loaded and saved.
    EXPECT_EQ(Encoded(), original);
}

// The news files keep an empty row, so the window does too: a style saved
// and loaded again looks as it was drawn.
TEST_F(Window, EmptyRowsComeBackWhereTheyWere) {
    // The CR in front leaves row 5 empty, a lands on row 6 and b on row 8. The code for 07h stands
    // again before b although the colour is the same, as a row with text starts with its own code.
    const std::string drawn = "\r" + Colour(0x07) + "a\r\r" + Colour(0x07) + "b\r";
    SetTemplate(editvss::CurrentStyle.Record, drawn);
    editvss::ShowTemplate();
    EXPECT_EQ(screen::ReadCell(1, 6).Char, 'a');
    EXPECT_EQ(screen::ReadCell(1, 7).Char, ' ');
    EXPECT_EQ(screen::ReadCell(1, 8).Char, 'b');
    EXPECT_EQ(Encoded(), drawn);
}

TEST_F(Window, AFullRowIsNotFollowedByAnEmptyOneAndNothingPassesRowEight) {
    std::string bytes = Colour(0x0A);
    // Six rows of 80 equal digits, more than the window holds. A full row already moves on to the
    // next line, so the CR after it must not move down once more.
    for (int row = 0; row < 6; ++row) bytes += std::string(80, static_cast<char>('1' + row)) + "\r";
    SetTemplate(editvss::CurrentStyle.Record, bytes);
    // Stands just below the window, to show whether the surplus rows run over its edge.
    screen::WriteAt(1, 9, "frame", 0x02);
    editvss::ShowTemplate();
    EXPECT_EQ(screen::ReadCell(80, 5).Char, '1');
    EXPECT_EQ(screen::ReadCell(1, 6).Char, '2');
    // Row 5 still begins the text and row 8 ends it with the fourth digit, so the window was
    // neither scrolled nor written past its end.
    EXPECT_EQ(screen::ReadCell(80, 8).Char, '4');
    EXPECT_EQ(screen::ReadCell(1, 9).Char, 'f');
}

using WindowKeys = EditvssSession;

TEST_F(WindowKeys, TypingInColumnEightyStaysThereAndEnterOnRowEightDoesNothing) {
    // End goes to column 80, the last one. PgDn then goes to the last row, where Enter has no line
    // to go to.
    Keys({Ext(scan::End), "a", "b", Ext(scan::PgDn), "\r"});
    Abandon();
    EXPECT_EQ(Run(), 0);
    // b replaces a in the same cell, as the cursor cannot move further right.
    EXPECT_EQ(At(3).At(80, 5).Char, 'b');
    EXPECT_EQ(At(3).Text(9, 3, 7), "[ 1,80]");
    EXPECT_EQ(At(3).CursorColumn, 80);
    // The position counts rows within the window, so row 4 here is row 8 of the screen.
    EXPECT_EQ(At(5).Text(9, 3, 7), "[ 4,80]");
    EXPECT_EQ(At(5).CursorRow, 8);
}

TEST_F(WindowKeys, LinesAreDrawnFromTheNeighboursAndTheWay) {
    // Alt-C clears, Alt-M Enter takes single lines.
    Keys({Ext(scan::AltC), Ext(scan::AltM), "\r", Ext(scan::Right), Ext(scan::Right), Ext(scan::Right),
          Ext(scan::Down)});
    Abandon();
    EXPECT_EQ(Run(), 0);
    const testkit::Frame& f = BeforeAbandon();
    // Each move draws in the cell it leaves. Three times Right gives three horizontal pieces; Down
    // then leaves column 4, which has a line on its left and the way going down, so it becomes a
    // corner.
    EXPECT_EQ(f.Text(5, 1, 4), "\xC4\xC4\xC4\xBF");
    EXPECT_EQ(f.CursorColumn, 4);
    EXPECT_EQ(f.CursorRow, 6);
    EXPECT_EQ(f.Text(9, 11, 8), "[Line:\xDA]");
    EXPECT_EQ(At(3).Text(9, 11, 8), "[Line:\xDA]");
    // Frame 2 shows the menu just opened by Alt-M: the mode does not change until Enter takes a
    // line.
    EXPECT_EQ(At(2).Text(9, 11, 8), "[Colour]");
}

TEST_F(WindowKeys, RowAndColumnKeysMoveCellsWithTheirColours) {
    Keys({Ext(scan::AltC)});
    // Each letter is one key, so the frames below count Alt-C as 1 and the d as 5.
    Type("abcd");
    Keys({Ext(scan::Home), Ext(scan::Del),        // bcd
          Ext(scan::End), "\x08",                 // the cell left of column 80 goes
          Ext(scan::Home), Ext(scan::CtrlRight),  // a blank column in every row
          Ext(scan::AltI),                        // a blank row 5, the text on row 6
          Ext(scan::Ins), "Z",                    // overwrite: Z on row 5, nothing moves
          Ext(scan::Down), Ext(scan::AltY)});     // kill row 6: rows below move up
    Abandon();
    EXPECT_EQ(Run(), 0);
    // Frame 11 follows Ctrl-Right. The a went with Del, and the new blank column pushed bcd to
    // column 2.
    const testkit::Frame& afterColumn = At(11);
    EXPECT_EQ(afterColumn.Text(5, 1, 4), " bcd");
    const testkit::Frame& afterInsertRow = At(12);
    EXPECT_EQ(afterInsertRow.Text(5, 1, 4), "    ");
    EXPECT_EQ(afterInsertRow.Text(6, 1, 4), " bcd");
    EXPECT_EQ(At(13).Text(9, 11, 8), "[Insert]");
    EXPECT_EQ(At(13).CursorStart, 4);  // the half block in overwrite
    const testkit::Frame& f = BeforeAbandon();
    // Z took the place of a blank in overwrite, and the row with bcd was removed by Alt-Y.
    EXPECT_EQ(f.Text(5, 1, 4), "Z   ");
    EXPECT_EQ(f.Text(6, 1, 4), "    ");
    // Typing Z had moved the cursor to column 2; killing a row takes it back to column 1.
    EXPECT_EQ(f.CursorColumn, 1);
}

TEST_F(WindowKeys, ClearToTheEndUsesTheDefaultColourAndAltLRecolours) {
    Keys({Ext(scan::AltC)});
    Type("xy");
    Keys({Ext(scan::Home), Ext(scan::Right), Ext(scan::AltT),  // from column 2 in 0Fh
          Ext(scan::Left), Ext(scan::AltU),                    // the colour of x: 07h
          "`", Ext(scan::Up), "\r",                            // palette: white on black
          Ext(scan::AltL)});
    Abandon();
    EXPECT_EQ(Run(), 0);
    // Frame 6 follows Alt-T: y is gone and the rest of the row has the default colour, while x
    // before the cursor keeps its own.
    EXPECT_EQ(At(6).At(2, 5).Char, ' ');
    EXPECT_EQ(At(6).At(80, 5).Attr, 0x0F);
    EXPECT_EQ(At(6).At(1, 5).Attr, 0x07);
    const testkit::Frame& f = BeforeAbandon();
    EXPECT_EQ(f.At(1, 5).Char, 'x');
    // Alt-U had picked up 07h from x, so one step up in the palette gives 06h. Without it the
    // palette would not have started from grey.
    EXPECT_EQ(f.At(1, 5).Attr, 0x06);  // Up from light grey gives brown
    // Alt-L reaches column 80, so the blanks in 0Fh are recoloured along with the text.
    EXPECT_EQ(f.At(80, 5).Attr, 0x06);
}

TEST_F(WindowKeys, AltSWritesTheWindowAsTheTemplate) {
    // Two steps down from 07h lead to 09h.
    Keys({Ext(scan::AltC), "`", Ext(scan::Down), Ext(scan::Down), "\r"});  // 09h, light blue
    Type("|L");
    Keys({Ext(scan::AltS), "\r"});
    EXPECT_EQ(Run(), 0);
    style::StyleRecord saved = ReadStyle("DEFAULT.VSS");
    // The code is stored as the two characters typed, and the three empty rows below add nothing
    // after the first CR.
    EXPECT_EQ(TemplateOf(saved), Colour(0x09) + "|L\r");
    // The save replaces the template and keeps the title the style had.
    EXPECT_EQ(saved.Title.str(), "Default Style");
}

TEST_F(WindowKeys, TheQuickHelpComesAndGoes) {
    Keys({Ext(scan::F1), "x"});
    Abandon();
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(At(1).Text(9, 5, 4), "Home");
    // 1Ah and 1Bh are arrows in code page 437 but control codes as well; they must reach the
    // screen as characters.
    EXPECT_EQ(At(1).At(48, 19).Char, 0x1A);
    EXPECT_EQ(At(1).At(48, 20).Char, 0x1B);
    // The key that closes the help puts back what row 9 showed before F1.
    EXPECT_EQ(At(2).Text(9, 5, 4), At(0).Text(9, 5, 4));
}

}  // namespace
