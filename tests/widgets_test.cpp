// SPDX-License-Identifier: MIT
// The pieces both editors share: the cell editor, box characters and line drawing, the
// two-button question, the colour palette and the line-style chooser.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pc/console.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/video.h"
#include "screen/image.h"
#include "screen/screen.h"
#include "testing/machine.h"
#include "testing/scripted.h"
#include "tests/support/case_name.h"
#include "widgets/cell_editor.h"
#include "widgets/chooser.h"
#include "widgets/linedraw.h"
#include "widgets/palette.h"
#include "widgets/question.h"

namespace {

namespace console = platform::console;
namespace scan = platform::scan;
using namespace widgets::stroke;

// A plain grey box of the given place and size, as a crunched image: the
// widgets draw on top of whatever picture they are handed.
struct TestBox {
    // Image.Bytes points into this vector, so the box has to outlive the use of its Image, and
    // nothing may be added to the vector once the constructor has finished.
    std::vector<std::uint8_t> Bytes;
    screen::CrunchedImage Image{};

    TestBox(int column, int row, int width, int height) {
        Bytes = {0x07, 0x17};
        for (int r = 0; r < height; ++r) {
            Bytes.push_back(0x19);
            // The width goes in as one less than itself: 44 columns are stored as 43. One byte
            // holds it, so a width of 0 would wrap to 255.
            Bytes.push_back(static_cast<std::uint8_t>(width - 1));
            Bytes.push_back(0x18);
        }
        // Taken after the last push_back, because a growing vector may move its storage and leave
        // an earlier pointer dangling.
        Image.Bytes = Bytes.data();
        Image.Size = Bytes.size();
        // Row and column count from 1, the offset from 0, at two bytes a cell and 80 cells a row.
        // Column 19, row 3 gives (2 * 80 + 18) * 2 = 356.
        Image.Offset = static_cast<std::size_t>(((row - 1) * 80 + column - 1) * 2);
        Image.Name = "TestBox";
        Image.Row = row;
        Image.Column = column;
        Image.Width = width;
        Image.Height = height;
    }
};

class WidgetTest : public ::testing::Test {
  protected:
    // The reset comes first so that the settings and the fill below are not lost to it. With
    // blinking off, the top attribute bit means a bright background, which colours such as 0xE0
    // and 0xC4 in these tests rely on. The fill runs from 'B' in row 1 to 'Z' in row 25, so no two
    // rows look alike and a shifted row shows.
    void SetUp() override {
        testkit::ResetProgramState();
        screen::SetBlink(false);
        // Something recognisable under every box, to see it come back.
        for (int row = 1; row <= 25; ++row)
            screen::WriteAt(1, row, std::string(80, static_cast<char>('A' + row % 26)), 0x1E);
    }
    // Keys queue up in fe, so a test scripts them before it calls the widget that reads them.
    void Keys(std::initializer_list<int> keys) {
        // A key below 256 is a character; above it an extended key's scan code.
        for (int k : keys) {
            // Undoes Ext: 315 goes in as the extended key with scan code 59.
            if (k >= 256)
                fe.AddExtended(static_cast<std::uint8_t>(k - 256));
            else
                fe.AddKey(static_cast<std::uint8_t>(k));
        }
    }
    // Compares the whole screen with the fill from SetUp, so it suits tests that wrote nothing
    // else to the screen themselves. A failed ASSERT leaves this helper at the first wrong cell
    // but does not end the calling test.
    static void ExpectScreenUnder() {
        for (int row = 1; row <= 25; ++row)
            for (int column = 1; column <= 80; ++column) {
                // The platform calls count cells from 0, the screen calls from 1, hence the - 1 on
                // both coordinates.
                ASSERT_EQ(platform::CellChar(column - 1, row - 1), 'A' + row % 26) << column << "," << row;
                ASSERT_EQ(platform::CellAttr(column - 1, row - 1), 0x1E) << column << "," << row;
            }
    }
    // Built with the fixture, before SetUp runs, and new for each test, so keys and frames don't
    // carry over from one test to the next.
    testkit::ScriptedFrontEnd fe;
};

constexpr int Ext(std::uint8_t scanCode) { return 256 + scanCode; }
// The underscore keeps these keys apart from the strokes Up, Down, Left and Right that the using
// directive brings in. Both convert to int, so a mix-up would compile: the underscored names
// belong in key lists, the plain ones in line drawing.
constexpr int Up_ = Ext(scan::Up), Down_ = Ext(scan::Down), Left_ = Ext(scan::Left),
              Right_ = Ext(scan::Right);
constexpr int Enter = 13, Esc = 27;

// --- The cell editor -------------------------------------------------------

// A small area in the middle of the screen, so that every edge is its own
// and not one of the two editors'.
class CellEditorTest : public WidgetTest {
  protected:
    // The base fill covers all 25 rows, so it has to run before the letters are written. They fill
    // columns 10 to 14 exactly, the width of the area in cells.
    void SetUp() override {
        WidgetTest::SetUp();
        for (int row = 5; row <= 7; ++row) screen::WriteAt(10, row, std::string("abcde"), 0x02);
    }
    // Hands one key straight to the editor, without the scripted keyboard. The result tells
    // whether the editor took the key; false leaves it to the program.
    bool Key(int k) {
        const screen::Key key = k >= 256 ? screen::Key{0, static_cast<std::uint8_t>(k - 256)}
                                         : screen::Key{static_cast<std::uint8_t>(k), 0};
        return widgets::EditCellKey(cells, key);
    }
    // Reads one column more on either side than the area has, so that a change spilling over an
    // edge shows up. Row 5 starts as "FabcdeF", with the F of the fill at both ends.
    static std::string Row(int row) {
        std::string text;
        for (int column = 9; column <= 15; ++column)
            text += static_cast<char>(screen::ReadCell(column, row).Char);
        return text;
    }
    // Left, top, right and bottom, counted from 1 and all inside the area.
    widgets::CellEditor cells{{10, 5, 14, 7}};
};

TEST_F(CellEditorTest, TheCursorKeysKeepToTheArea) {
    struct Case {
        int Key, FromColumn, FromRow, ToColumn, ToRow;
    };
    // A key that cannot move the cursor still counts as taken. Enter goes to the first column of
    // the next row, but in the last row it leaves the cursor where it is, column included. Key 8
    // at the left edge stays put too.
    const Case cases[] = {
        {Up_, 12, 5, 12, 5},
        {Down_, 12, 7, 12, 7},
        {Left_, 10, 6, 10, 6},
        {Right_, 14, 6, 14, 6},
        {Right_, 12, 6, 13, 6},
        {Ext(scan::Home), 12, 6, 10, 6},
        {Ext(scan::End), 12, 6, 14, 6},
        {Ext(scan::PgUp), 12, 7, 12, 5},
        {Ext(scan::PgDn), 12, 5, 12, 7},
        {Enter, 12, 5, 10, 6},
        {Enter, 12, 7, 12, 7},
        {8, 10, 6, 10, 6},
    };
    for (const Case& c : cases) {
        // Each case sets its own starting place, so the cases don't depend on their order.
        console::GotoXY(c.FromColumn, c.FromRow);
        EXPECT_TRUE(Key(c.Key));
        EXPECT_EQ(console::WhereX(), c.ToColumn) << c.Key << " from " << c.FromColumn << "," << c.FromRow;
        EXPECT_EQ(console::WhereY(), c.ToRow) << c.Key << " from " << c.FromColumn << "," << c.FromRow;
    }
    EXPECT_EQ(Row(5), "Fabcde" + std::string("F"));  // nothing was drawn: no line style
    // The program's own keys are left to it.
    EXPECT_FALSE(Key(Ext(scan::AltS)));
    EXPECT_FALSE(Key(Ext(scan::F2)));
    EXPECT_FALSE(Key('x'));
    EXPECT_FALSE(Key(Esc));
}

// The steps build on one another: each works on the cells and the cursor that the one before has
// left, so a step put in or taken out changes the rows expected after it.
TEST_F(CellEditorTest, CellsMoveOnlyInsideTheArea) {
    console::GotoXY(11, 5);
    // Deletes the b at column 11. The letters c, d and e move left and a blank fills column 14,
    // while the F at column 15 stays.
    Key(Ext(scan::Del));
    EXPECT_EQ(Row(5), "Facde F");
    EXPECT_EQ(screen::ReadCell(14, 5).Attr, 0x07);  // the blank that comes in
    EXPECT_EQ(screen::ReadCell(15, 5).Attr, 0x1E);
    Key(Ext(scan::CtrlRight));  // a blank column at 11 in rows 5-7
    EXPECT_EQ(Row(6), "Ga bcdG");
    EXPECT_EQ(Row(7), "Ha bcdH");
    // Rows 6 and 7 move up by one, so row 5 now shows what was in row 6. The fill letters at
    // columns 9 and 15 stay in their rows, and the cursor goes to the first column.
    Key(Ext(scan::AltY));  // row 5 out, a blank row in at 7
    EXPECT_EQ(Row(5), "Fa bcdF");
    EXPECT_EQ(Row(7), "H     H");
    EXPECT_EQ(console::WhereX(), 10);
    EXPECT_EQ(Row(4), "EEEEEEE");
    EXPECT_EQ(Row(8), "IIIIIII");

    // Typing: the last cell is lost when inserting; at the edge the cursor
    // stays and the program is told.
    console::GotoXY(10, 6);
    // Row 6 holds "a bcd" by now. The X pushes it right and the d drops off the end.
    EXPECT_FALSE(widgets::TypeCell(cells, 'X', 0x4F));
    EXPECT_EQ(Row(6), "GXa bcG");
    EXPECT_EQ(console::WhereX(), 11);
    console::GotoXY(14, 6);
    // True means the cursor was at the right edge and could not go on. Y takes the place of the c
    // there.
    EXPECT_TRUE(widgets::TypeCell(cells, 'Y', 0x4F));
    EXPECT_EQ(Row(6), "GXa bYG");
    EXPECT_EQ(console::WhereX(), 14);
    cells.Insert = false;
    console::GotoXY(10, 6);
    // Overtypes the X and leaves the cursor on column 11, where the clearing below starts.
    widgets::TypeCell(cells, 'Z', 0x4F);
    EXPECT_EQ(Row(6), "GZa bYG");

    widgets::ClearToEndOfRow(cells, 0x30);  // from column 11
    EXPECT_EQ(Row(6), "GZ    G");
    EXPECT_EQ(screen::ReadCell(14, 6).Attr, 0x30);
    EXPECT_EQ(screen::ReadCell(15, 6).Attr, 0x1E);
    // Besides blanking the cells, this sets the current text attribute and puts the cursor in the
    // top left corner of the area.
    widgets::ClearArea(cells, 0x1A);
    EXPECT_EQ(Row(5), "F     F");
    EXPECT_EQ(console::TextAttr, 0x1A);
    EXPECT_EQ(console::WhereX(), 10);
    EXPECT_EQ(console::WhereY(), 5);
}

TEST(CellEditorStatus, TheModeWordOfEachState) {
    widgets::CellEditor cells{{1, 1, 80, 25}};
    EXPECT_EQ(widgets::ModeWord(cells), "Colour");
    cells.Insert = false;
    EXPECT_EQ(widgets::ModeWord(cells), "Insert");
    // The upper left corner of each style, the same characters as in the Right | Down row of the
    // table below. Insert is still false in the loop, so a line style outranks it in the mode
    // word.
    const char corners[] = {'\xDA', '\xC9', '\xD5', '\xD6'};
    for (std::uint8_t style = 1; style <= 4; ++style) {
        cells.LinedrawStyle = style;
        EXPECT_EQ(widgets::ModeWord(cells), std::string("Line:") + corners[style - 1]);
    }
}

// --- Box characters -------------------------------------------------------

TEST(BoxCharTable, EveryStyleHasOneCharacterForEachJoinOfTwoOrMoreStrokes) {
    // The table of the four styles, as the glyphs are drawn.
    struct Row {
        // A set of stroke bits, joined with |.
        std::uint8_t Strokes;
        // Indexed by style - 1, since styles count from 1.
        std::uint8_t Chars[4];
    };
    // clang-format off
    const Row rows[] = {
        {Up | Down,                {0xB3, 0xBA, 0xB3, 0xBA}},
        {Left | Right,             {0xC4, 0xCD, 0xCD, 0xC4}},
        {Right | Down,             {0xDA, 0xC9, 0xD5, 0xD6}},
        {Down | Left,              {0xBF, 0xBB, 0xB8, 0xB7}},
        {Up | Right,               {0xC0, 0xC8, 0xD4, 0xD3}},
        {Up | Left,                {0xD9, 0xBC, 0xBE, 0xBD}},
        {Up | Right | Down,        {0xC3, 0xCC, 0xC6, 0xC7}},
        {Up | Down | Left,         {0xB4, 0xB9, 0xB5, 0xB6}},
        {Up | Right | Left,        {0xC1, 0xCA, 0xCF, 0xD0}},
        {Right | Down | Left,      {0xC2, 0xCB, 0xD1, 0xD2}},
        {Up | Right | Down | Left, {0xC5, 0xCE, 0xD8, 0xD7}},
    };
    // clang-format on
    for (const Row& r : rows)
        for (int style = 1; style <= 4; ++style) {
            const std::uint8_t ch = r.Chars[style - 1];
            EXPECT_EQ(widgets::BoxCharFor(style, r.Strokes), ch)
                << "style " << style << " strokes " << +r.Strokes;
            // The way back gives the strokes but not the style, as styles share characters: 0xB3
            // belongs to styles 1 and 3 and means Up | Down in both.
            EXPECT_EQ(widgets::StrokesOf(ch), r.Strokes) << std::hex << +ch;
        }
    // Every character of B3h-DAh is in some style; nothing outside is.
    for (int ch = 0xB3; ch <= 0xDA; ++ch)
        EXPECT_NE(widgets::StrokesOf(static_cast<std::uint8_t>(ch)), 0) << ch;
    EXPECT_EQ(widgets::StrokesOf(0xB2), 0);
    EXPECT_EQ(widgets::StrokesOf(0xDB), 0);
    EXPECT_EQ(widgets::StrokesOf('-'), 0);
    // A single stroke, or none, has no character; nor has a style out of range.
    EXPECT_EQ(widgets::BoxCharFor(1, Up), 0);
    // Styles run from 1 to 4, so 0 and 5 are the nearest values outside. 0 is also what the
    // chooser hands back for no style.
    EXPECT_EQ(widgets::BoxCharFor(0, Up | Down), 0);
    EXPECT_EQ(widgets::BoxCharFor(5, Up | Down), 0);
}

// --- Line pieces ----------------------------------------------------------

constexpr widgets::DrawingArea EditArea{3, 2, 78, 23};

struct JoinCase {
    const char* Name;
    int Style;
    // The stroke being drawn. The cell gets it in any case, and the neighbours can add more.
    std::uint8_t Way;
    // Characters around the cell at (10, 10): above, right, below, left (0 = blank).
    std::uint8_t Around[4];
    std::uint8_t Expected;
};

// GoogleTest finds this by the type of its argument and prints the name on a failure.
void PrintTo(const JoinCase& c, std::ostream* os) { *os << c.Name; }

class LinePieces : public WidgetTest, public ::testing::WithParamInterface<JoinCase> {};

// A neighbour adds a stroke towards itself when its own character has one pointing back. With 0xB3
// above and Way Right, the cell gets Up | Right, which is 0xD4 in style 3. A stroke left alone is
// made straight: Right on its own becomes Left | Right.
TEST_P(LinePieces, JoinTheNeighboursThatPointAtTheCell) {
    const JoinCase& c = GetParam();
    const int x = 10, y = 10;
    // Same order as Around: above, right, below, left. The two have to change together.
    const int at[4][2] = {{x, y - 1}, {x + 1, y}, {x, y + 1}, {x - 1, y}};
    for (int i = 0; i < 4; ++i)
        screen::WriteAt(at[i][0], at[i][1],
                        std::string(1, static_cast<char>(c.Around[i] ? c.Around[i] : ' ')), 0x07);
    EXPECT_EQ(widgets::LinePiece(c.Style, c.Way, x, y, EditArea), c.Expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, LinePieces, ::testing::Values(
    JoinCase{"LoneStrokeBecomesStraight",      1, Right, {0, 0, 0, 0},          0xC4},
    JoinCase{"LoneUpIsVertical",               2, Up,    {0, 0, 0, 0},          0xBA},
    JoinCase{"LineFromTheLeftTurnsDown",       1, Down,  {0, 0, 0, 0xC4},       0xBF},
    JoinCase{"LineFromAboveTurnsRight",        3, Right, {0xB3, 0, 0, 0},       0xD4},
    JoinCase{"CrossingAHorizontalLine",        1, Down,  {0xB3, 0xC4, 0, 0xC4}, 0xC5},
    JoinCase{"OtherStylesJoinToo",             1, Up,    {0xBA, 0xCD, 0, 0},    0xC0},
    JoinCase{"StrokeThatPointsAwayDoesNotJoin",1, Left,  {0xC4, 0, 0xC4, 0},    0xC4},
    JoinCase{"CornerPointingHereJoins",        4, Left,  {0, 0, 0xD3, 0},       0xB7},
    JoinCase{"CornerPointingAwayDoesNot",      4, Left,  {0, 0, 0xD6, 0},       0xC4},
    JoinCase{"TextIsNoLine",                   2, Left,  {'|', '-', '|', 0},    0xCD}),
    testsupport::CaseName());
// clang-format on

TEST_F(WidgetTest, NeighboursOutsideTheAreaAreNotLookedAt) {
    // The frame of the editor around its area must not join.
    screen::WriteAt(3, 1, "\xB3", 0x08);  // above row 2
    screen::WriteAt(2, 2, "\xC4", 0x08);  // left of column 3
    // The top left corner cell of the area. Had the two frame characters joined, Right would have
    // gained Up and Left and given 0xC1.
    EXPECT_EQ(widgets::LinePiece(1, Right, 3, 2, EditArea), 0xC4);
    EXPECT_EQ(widgets::LinePiece(1, Down, 3, 2, EditArea), 0xB3);
    screen::WriteAt(79, 23, "\xC4", 0x08);
    screen::WriteAt(78, 24, "\xB3", 0x08);
    // The opposite corner, with lines to the right and below. Joined, they would give 0xCC.
    EXPECT_EQ(widgets::LinePiece(2, Up, 78, 23, EditArea), 0xBA);
    // A smaller area (the style editor's four rows) uses its own edges.
    screen::WriteAt(10, 4, "\xB3", 0x07);
    // The same line above the cell is ignored while the area starts at row 5, and joins once it
    // starts at row 4, turning the piece into Up | Left.
    EXPECT_EQ(widgets::LinePiece(1, Left, 10, 5, widgets::DrawingArea{1, 5, 80, 8}), 0xC4);
    EXPECT_EQ(widgets::LinePiece(1, Left, 10, 5, widgets::DrawingArea{1, 4, 80, 8}), 0xD9);
}

TEST_F(WidgetTest, RightRightDownDrawsALineAndACorner) {
    for (int row = 2; row <= 23; ++row) screen::WriteAt(3, row, std::string(76, ' '), 0x07);
    console::GotoXY(10, 5);
    const struct {
        std::uint8_t Way;
        int DX, DY;
    } moves[] = {{Right, 1, 0}, {Right, 1, 0}, {Down, 0, 1}};
    for (const auto& m : moves) {
        // Draws at the cursor. The third piece, at column 12, finds the line to its left and
        // becomes Down | Left, the corner 0xBF.
        widgets::DrawLinePiece(1, m.Way, EditArea, 0x1C);
        console::GotoXY(console::WhereX() + m.DX, console::WhereY() + m.DY);
    }
    EXPECT_EQ(screen::ReadCell(10, 5).Char, 0xC4);
    EXPECT_EQ(screen::ReadCell(11, 5).Char, 0xC4);
    EXPECT_EQ(screen::ReadCell(12, 5).Char, 0xBF);
    EXPECT_EQ(screen::ReadCell(12, 5).Attr, 0x1C);
    EXPECT_EQ(screen::ReadCell(12, 6).Char, ' ');
    // The cursor is the caller's to move; the piece never moves it.
    EXPECT_EQ(console::WhereX(), 12);
    EXPECT_EQ(console::WhereY(), 6);
}

// --- The two-button question ---------------------------------------------

const widgets::ButtonPair ContinueReturn{{25, 13, "Continue", 2, 2}, {44, 13, "Return", 3, 3}};
// Column, row, label, then the cells before and after the label: "No" takes 2 + 2 + 3 = 7 cells.
// The two letters at the end are the keys that answer at once.
const widgets::ButtonPair YesNoKeys{{31, 14, "Yes", 2, 2}, {43, 14, "No", 2, 3}, 'Y', 'N'};

struct AnswerCase {
    const char* Name;
    std::vector<int> Keys;
    bool FirstSelected;
    widgets::Answer Expected;
};

void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.Name; }

class Answers : public WidgetTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(Answers, ComeFromTheKeys) {
    const AnswerCase& c = GetParam();
    // Keys takes an initializer list, which a vector cannot be passed as, so the keys go in one at
    // a time.
    for (int k : c.Keys) Keys({k});
    EXPECT_EQ(widgets::AskButtons(YesNoKeys, c.FirstSelected), c.Expected);
    // An empty script shows that the question went on until the last key and did not end early.
    EXPECT_EQ(fe.KeysLeft(), 0u);
}

using widgets::Answer;
// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, Answers, ::testing::Values(
    AnswerCase{"EnterTakesTheSelection",     {Enter},                      true,  Answer::First},
    AnswerCase{"EnterOnTheSecond",           {Enter},                      false, Answer::Second},
    AnswerCase{"AnyArrowSwitches",           {Up_, Enter},                 true,  Answer::Second},
    AnswerCase{"EveryArrowSwitchesBack",     {Left_, Right_, Down_, Enter}, true, Answer::Second},
    AnswerCase{"EscIsItsOwnAnswer",          {Right_, Esc},                true,  Answer::Escaped},
    AnswerCase{"OtherKeysAreIgnored",        {'x', ' ', Ext(scan::F1), 9, Enter}, true, Answer::First},
    AnswerCase{"ButtonKeysInEitherCase",     {'n'},                        true,  Answer::Second},
    AnswerCase{"ButtonKeyUpperCase",         {'Y'},                        false, Answer::First}),
    testsupport::CaseName());
// clang-format on

TEST_F(WidgetTest, ButtonsShowTheSelectionWithBlanksOnRed) {
    Keys({Right_, Enter});
    EXPECT_EQ(widgets::AskButtons(ContinueReturn, true), Answer::Second);
    // One frame for each key, showing the screen as it was when that key was asked for. Frame 0 is
    // therefore the opening state and frame 1 the effect of Right.
    ASSERT_EQ(fe.Frames().size(), 2u);
    const testkit::Frame& first = fe.Frames()[0];
    // Text takes the row first, then the column and length; At takes the column first.
    EXPECT_EQ(first.Text(13, 25, 12), "  Continue  ");
    for (int x = 25; x < 37; ++x) EXPECT_EQ(first.At(x, 13).Attr, 0x4F) << x;
    EXPECT_EQ(first.Text(13, 44, 12), "\xF9\xF9\xF9Return\xF9\xF9\xF9");
    // The bullets take columns 44 to 46, the label 47 to 52 and the bullets after it 53 to 55, so
    // these three checks look at one cell of each part.
    EXPECT_EQ(first.At(44, 13).Attr, 0x78);
    EXPECT_EQ(first.At(47, 13).Attr, 0x70);
    EXPECT_EQ(first.At(53, 13).Attr, 0x78);
    const testkit::Frame& second = fe.Frames()[1];
    // The literal is split because C is a hex digit and would otherwise be read as part of the
    // escape before it.
    EXPECT_EQ(second.Text(13, 25, 12),
              "\xF9\xF9"
              "Continue\xF9\xF9");
    EXPECT_EQ(second.At(27, 13).Attr, 0x70);
    EXPECT_EQ(second.Text(13, 44, 12), "   Return   ");
    EXPECT_EQ(second.At(55, 13).Attr, 0x4F);
    // The buttons with uneven bullets keep their cells: "  No   ".
    widgets::DrawButton(YesNoKeys.Second, true);
    EXPECT_EQ(fe.CurrentFrame().Text(14, 43, 7), "  No   ");
}

// --- The colour palette ----------------------------------------------------

class PaletteTest : public WidgetTest {
  protected:
    TestBox box{19, 3, 44, 21};
    // Which foreground and background rows carry the markers in a frame.
    static int MarkedRow(const testkit::Frame& f, int openColumn, int closeColumn, int count) {
        // Stays -1 when no row is marked, which is what a bright background gives.
        int marked = -1;
        for (int i = 0; i < count; ++i) {
            // The lists start at screen row 7, four rows below the top of the box.
            const bool open = f.Text(7 + i, openColumn, 2) == ">>";
            const bool close = f.Text(7 + i, closeColumn, 2) == "<<";
            EXPECT_EQ(open, close) << "row " << i;
            if (open) {
                EXPECT_EQ(marked, -1) << "two markers";
                marked = i;
            }
        }
        return marked;
    }
    // Sixteen foregrounds but eight backgrounds, so backgrounds 8 to 15 have no row of their own.
    static int Foreground(const testkit::Frame& f) { return MarkedRow(f, 21, 39, 16); }
    static int Background(const testkit::Frame& f) { return MarkedRow(f, 41, 59, 8); }
};

TEST_F(PaletteTest, OpensOnTheCurrentColourAndShowsItsSample) {
    Keys({Esc});
    std::uint8_t colour = 0x1E;
    EXPECT_FALSE(widgets::ColourPalette(box.Image, colour));
    EXPECT_EQ(colour, 0x1E);
    // Taken while the palette was open. The colour 0x1E splits into background 1 and foreground
    // 14.
    const testkit::Frame& f = fe.Frames()[0];
    EXPECT_EQ(Foreground(f), 14);  // Yellow
    EXPECT_EQ(Background(f), 1);   // Blue
    // The marker of foreground 14 stands in row 7 + 14 = 21.
    EXPECT_EQ(f.At(21, 21).Attr, 0x74);
    EXPECT_EQ(f.Text(19, 44, 14), "    Sample    ");
    for (int row = 18; row <= 20; ++row) EXPECT_EQ(f.At(44, row).Attr, 0x1E) << row;
    // The list the arrows act on has its heading widened with blanks on red. The other heading
    // starts two columns further in, at 46 and not 44.
    EXPECT_EQ(f.Text(5, 24, 14), "  Foreground  ");
    EXPECT_EQ(f.At(24, 5).Attr, 0x4F);
    EXPECT_EQ(f.Text(5, 46, 10), "Background");
    EXPECT_FALSE(f.CursorVisible());
    // Closed: the screen is back and the cursor shown.
    ExpectScreenUnder();
    EXPECT_TRUE(fe.CurrentFrame().CursorVisible());
}

struct PaletteCase {
    const char* Name;
    std::uint8_t Start;
    // The foreground list has the arrows at first; Left or Right moves them to the backgrounds.
    std::vector<int> Keys;
    // What the palette returns: true when the colour was accepted, false after Esc.
    bool Taken;
    std::uint8_t Result;
};

void PrintTo(const PaletteCase& c, std::ostream* os) { *os << c.Name; }

class PaletteKeys : public PaletteTest, public ::testing::WithParamInterface<PaletteCase> {};

// The foreground wraps round 16 values. A background goes up one at a time, so 0xC4 becomes 0xB4,
// but going down from 7 or more lands on 0: 0x70 becomes 0x00 and 0xC4 becomes 0x04. The half that
// is not being changed keeps its value.
TEST_P(PaletteKeys, GiveThisColour) {
    const PaletteCase& c = GetParam();
    for (int k : c.Keys) Keys({k});
    std::uint8_t colour = c.Start;
    EXPECT_EQ(widgets::ColourPalette(box.Image, colour), c.Taken);
    EXPECT_EQ(colour, c.Result);
    EXPECT_EQ(fe.KeysLeft(), 0u);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, PaletteKeys, ::testing::Values(
    PaletteCase{"UpFromBlackIsBrightWhite",       0x00, {Up_, Enter},               true,  0x0F},
    PaletteCase{"DownFromBrightWhiteIsBlack",     0x0F, {Down_, Enter},             true,  0x00},
    PaletteCase{"RightThenDownFromWhiteBackground", 0x70, {Right_, Down_, Enter},   true,  0x00},
    PaletteCase{"UpFromBlackBackgroundIsWhite",   0x01, {Left_, Up_, Enter},        true,  0x71},
    PaletteCase{"BackquoteAcceptsToo",            0x07, {Down_, '`'},               true,  0x08},
    PaletteCase{"EscChangesNothing",              0x07, {Down_, Right_, Down_, Esc}, false, 0x07},
    PaletteCase{"OtherKeysAreIgnored",            0x07, {'a', 9, Ext(scan::F1), Enter}, true, 0x07},
    PaletteCase{"BrightBackgroundCountsDown",     0xC4, {Right_, Up_, Enter},       true,  0xB4},
    PaletteCase{"BrightBackgroundWrapsToBlack",   0xC4, {Right_, Down_, Enter},     true,  0x04}),
    testsupport::CaseName());
// clang-format on

TEST_F(PaletteTest, ABrightBackgroundHasNoMarkerUntilItIsInTheList) {
    // Right changes lists without changing the colour, so frames 0 and 1 both show background 12.
    // The five Ups then give 11, 10, 9, 8 and 7, and 7 is the first with a row to mark.
    Keys({Right_, Up_, Up_, Up_, Up_, Up_, Esc});
    std::uint8_t colour = 0xC4;
    widgets::ColourPalette(box.Image, colour);
    const auto& frames = fe.Frames();
    ASSERT_EQ(frames.size(), 7u);
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(Background(frames[i]), -1) << i;  // 12 down to 8
    EXPECT_EQ(Background(frames[6]), 7);
    EXPECT_EQ(frames[1].Text(5, 44, 14), "  Background  ");
}

TEST_F(WidgetTest, ThePaletteLaysItselfOutFromItsPicturesCornerWithTheTextsItIsGiven) {
    TestBox elsewhere(1, 1, 44, 21);  // two rows up and 18 columns left of the editor's box
    Keys({Esc});
    std::uint8_t colour = 0x25;
    widgets::ColourPalette(elsewhere.Image, colour, {"Vordergr.", "Hintergr.", " Probe "});
    const testkit::Frame& f = fe.Frames()[0];
    // Row 5 - 2 and column 24 - 18. The width follows the text: nine letters and two blanks on
    // each side make 13.
    EXPECT_EQ(f.Text(3, 6, 13), "  Vordergr.  ");  // another program's words
    EXPECT_EQ(f.Text(17, 26, 7), " Probe ");
    // The list now starts at row 5, and the markers stand at columns 21 - 18 = 3 and 41 - 18 = 23.
    EXPECT_EQ(f.Text(5 + 5, 3, 2), ">>");   // foreground 5
    EXPECT_EQ(f.Text(5 + 2, 23, 2), ">>");  // background 2
}

// --- The line-style chooser -------------------------------------------------

class ChooserTest : public WidgetTest {
  protected:
    TestBox box{21, 8, 39, 10};
    // The style whose sample is drawn black on yellow in a frame; 0 if none.
    static int Chosen(const testkit::Frame& f) {
        int chosen = 0;
        // Samples start eight columns apart from column 25. The + 1 steps over the leading blank
        // to the corner, so columns 26, 34, 42 and 50 of row 13 are looked at.
        for (int s = 1; s <= 4; ++s)
            if (f.At(25 + (s - 1) * 8 + 1, 13).Attr == 0xE0) chosen = s;
        return chosen;
    }
};

TEST_F(ChooserTest, ShowsTheFourStylesAndMovesWrapping) {
    Keys({Left_, Up_, Right_, Down_, Down_, Enter});
    // No style in use, which is what makes the chooser open its box. It starts on style 1.
    std::uint8_t style = 0;
    EXPECT_TRUE(widgets::LinedrawChooser(box.Image, style));
    EXPECT_EQ(style, 2);
    const auto& frames = fe.Frames();
    // Left and Up step back, Right and Down step on, both wrapping between 1 and 4. Each entry is
    // the style before key i, so the last is the one Enter takes.
    const int expected[] = {1, 4, 3, 4, 1, 2};
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(Chosen(frames[i]), expected[i]) << i;
    const testkit::Frame& f = frames[0];
    EXPECT_EQ(f.Text(13, 25, 31),
              " \xDA\xC4\xC4\xC4\xBF   \xC9\xCD\xCD\xCD\xBB   \xD5\xCD\xCD\xCD\xB8   \xD6\xC4\xC4\xC4\xB7 ");
    EXPECT_EQ(f.Text(14, 25, 31), " \xB3   \xB3   \xBA   \xBA   \xB3   \xB3   \xBA   \xBA ");
    EXPECT_EQ(f.Text(15, 25, 31),
              " \xC0\xC4\xC4\xC4\xD9   \xC8\xCD\xCD\xCD\xBC   \xD4\xCD\xCD\xCD\xBE   \xD3\xC4\xC4\xC4\xBD ");
    EXPECT_EQ(f.At(25, 13).Attr, 0xE0);  // the chosen sample's blanks too
    EXPECT_EQ(f.At(31, 14).Attr, 0xE0);
    // The left blank of the second sample, which is not chosen. Column 32 between the two belongs
    // to neither.
    EXPECT_EQ(f.At(33, 14).Attr, 0x74);
    EXPECT_FALSE(f.CursorVisible());
    ExpectScreenUnder();
    EXPECT_TRUE(fe.CurrentFrame().CursorVisible());
}

TEST_F(ChooserTest, EscGivesNoStyleEvenAfterMoving) {
    Keys({Right_, Right_, 'x', Esc});
    std::uint8_t style = 0;
    EXPECT_FALSE(widgets::LinedrawChooser(box.Image, style));
    EXPECT_EQ(style, 0);
    ExpectScreenUnder();
}

TEST_F(ChooserTest, AStyleInUseIsSwitchedOffWithoutABox) {
    // With a style already set, the call clears it and returns false, as Esc does, so a caller has
    // to look at the style and not just at the result.
    std::uint8_t style = 3;
    EXPECT_FALSE(widgets::LinedrawChooser(box.Image, style));  // no key read: the script is empty
    EXPECT_EQ(style, 0);
    EXPECT_TRUE(fe.Frames().empty());
    ExpectScreenUnder();
}

}  // namespace
