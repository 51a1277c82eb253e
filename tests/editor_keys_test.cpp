// SPDX-License-Identifier: MIT
// The bulletin editor driven key by key through the scripted front end: the
// editing run, typing and its colour modes, word wrap, line drawing, the row
// and column operations and the editor's boxes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "pictures/vestran/images.h"
#include "platform/pc/console.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/random.h"
#include "platform/pc/video.h"
#include "screen/screen.h"
#include "screen/shell_to_dos.h"
#include "style/markup.h"
#include "style/style.h"
#include "testing/scripted.h"
#include "testing/vestran/home.h"
#include "tests/support/case_name.h"
#include "tests/support/test_files.h"
#include "vestran/editor/body.h"
#include "vestran/editor/dialogs.h"
#include "vestran/editor/editor.h"
#include "vestran/editor/keys.h"
#include "vestran/state/bbs_codes.h"
#include "vestran/state/state.h"
#include "vestran/store/bulletins.h"

namespace {

namespace console = platform::console;
namespace scan = platform::scan;
using editor::ColourMode;

constexpr std::uint8_t Default = 0x1E;  // the style's default colour in these tests

std::string Ext(std::uint8_t code) { return std::string{'\0', static_cast<char>(code)}; }
const std::string Enter = "\r", Esc = "\x1B", Backspace = "\b";

// The scripted front end, also keeping the screen at each timed wait (the
// reading-delay count), and typing a key during each one when asked.
class RecordingFrontEnd : public testkit::ScriptedFrontEnd {
  public:
    struct Snapshot {
        unsigned long AtMs;
        unsigned Milliseconds;
        testkit::Frame Screen;
    };
    std::vector<Snapshot> Waits;
    std::string TypeDuringWaits;

    void Wait(unsigned milliseconds) override {
        Waits.push_back(Snapshot{NowMs(), milliseconds, CurrentFrame()});
        if (!TypeDuringWaits.empty()) AddTypeAhead(TypeDuringWaits);
        ScriptedFrontEnd::Wait(milliseconds);
    }
};

class EditorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testkit::ResetProgramState();
        screen::SetBlink(false);
        state::CurrentStyle = style::DefaultStyle();
        state::CurrentStyle.DefaultColour = Default;
        state::CurrentStyle.MaxSubjectLength = 40;
        platform::RandSeed(7);
        entry = {};
        entry.Subject.assign("Subject");
        body = {};
        // The subject box opens first and takes the subject as it is.
        fe.AddKeys(Enter);
    }

    // One key step per character of the text.
    void Type(const std::string& text) {
        for (char c : text) fe.AddKey(static_cast<std::uint8_t>(c));
    }
    void Keys(std::initializer_list<std::string> steps) {
        for (const std::string& s : steps) fe.AddKeys(s);
    }
    // The keys queued so far, then the edit is thrown away (Esc, Continue)
    // unless the keys end it themselves.
    bool Edit(bool abandonAtEnd = true) {
        if (abandonAtEnd) Keys({Esc, Enter});
        const bool saved = editor::EditBulletin(entry, body);
        EXPECT_EQ(fe.KeysLeft(), 0u);
        return saved;
    }
    // The screen as the editing loop showed it when it asked for key step n
    // (0 is the subject box's Enter).
    const testkit::Frame& AtStep(std::size_t n) { return fe.Frames().at(n); }

    static std::uint8_t CharAt(int column, int row) { return screen::ReadCell(column, row).Char; }
    static std::uint8_t AttrAt(int column, int row) { return screen::ReadCell(column, row).Attr; }
    static std::string Text(int column, int row, int count) {
        std::string out;
        for (int i = 0; i < count; ++i) out += static_cast<char>(CharAt(column + i, row));
        return out;
    }

    RecordingFrontEnd fe;
    store::IndexEntry entry{};
    store::BulletinBody body{};
};

// --- The editing run -----------------------------------------------------------

TEST_F(EditorTest, ANewBulletinOpensEmptyInTheDefaultColour) {
    EXPECT_FALSE(Edit());
    const testkit::Frame& f = AtStep(1);
    EXPECT_EQ(f.CursorColumn, 3);
    EXPECT_EQ(f.CursorRow, 2);
    EXPECT_EQ(f.CursorStart, 6);  // underline: insert is on
    EXPECT_EQ(f.Text(25, 13, 2), " 1");
    EXPECT_EQ(f.Text(25, 16, 2), " 1");
    EXPECT_EQ(f.At(13, 25).Attr, 0x0B);
    EXPECT_EQ(f.Text(25, 1, 8), " Colour ");
    EXPECT_EQ(f.At(1, 25).Attr, Default);  // the label is a sample of the colour
    for (int row = 2; row <= 23; ++row)
        for (int column = 3; column <= 78; ++column) {
            ASSERT_EQ(f.At(column, row).Char, ' ');
            ASSERT_EQ(f.At(column, row).Attr, Default);
        }
    // The frame and the subject label on it.
    EXPECT_EQ(f.At(1, 2).Char, 0xBA);
    EXPECT_EQ(f.Text(1, 1, 15), "\xD6\xC4[ Subject ]\xC4\xC4");
    EXPECT_EQ(f.At(5, 1).Attr, 0x08);
    EXPECT_EQ(f.Text(25, 21, 9), "  F1 Help");
    EXPECT_EQ(f.At(23, 25).Attr, 0x7F);
}

TEST_F(EditorTest, AStyleWithWackyStartOpensInWackyMode) {
    state::CurrentStyle.StyleFlags = 1;
    Type("Ab");
    Edit();
    EXPECT_EQ(AtStep(1).Text(25, 1, 8), " Wacky! ");
    EXPECT_EQ(AtStep(1).At(3, 25).Attr, 0x0F);
    EXPECT_EQ(AttrAt(3, 2), 0x07);
    EXPECT_EQ(AttrAt(4, 2), 0x0F);
}

TEST_F(EditorTest, AnExistingBodyIsShownAndTheCursorAndColourStartFresh) {
    entry.LineCount = 2;
    body.Lines[0].assign(style::Colour(0x4E) + "Hot");
    body.Lines[1].assign(style::Colour(0x02) + "news");
    Type("x");
    Edit();
    EXPECT_EQ(AtStep(1).Text(2, 3, 3), "Hot");
    EXPECT_EQ(AtStep(1).At(3, 2).Attr, 0x4E);
    EXPECT_EQ(AtStep(1).At(3, 3).Attr, 0x02);
    // Typing at the start: in the default colour, not the last line's.
    EXPECT_EQ(Text(3, 2, 4), "xHot");
    EXPECT_EQ(AttrAt(3, 2), Default);
    EXPECT_EQ(Text(3, 3, 4), "news");
}

TEST_F(EditorTest, ASubjectLongerThanTheStyleAllowsIsCutFirst) {
    entry.Subject.assign(std::string(62, 's'));
    Edit();
    EXPECT_EQ(entry.Subject.size(), 40u);
    // The field (40 wide from column 21) showed the cut subject.
    EXPECT_EQ(AtStep(0).Text(12, 21, 41), std::string(40, 's') + ' ');
}

TEST_F(EditorTest, ADamagedSubjectWidthStillGivesAFieldOnTheScreen) {
    struct Case {
        std::uint8_t Width;
        int Field;   // the field's first column
        int Length;  // the subject kept
    } cases[] = {{0, 31, 20}, {255, 10, 62}};
    bool first = true;
    for (const Case& c : cases) {
        if (!first) fe.AddKeys(Enter);
        first = false;
        state::CurrentStyle.MaxSubjectLength = c.Width;
        entry.Subject.assign(std::string(62, 'w'));
        Edit();
        const testkit::Frame& box = fe.Frames()[fe.Frames().size() - 3];
        EXPECT_EQ(box.CursorRow, 12) << +c.Width;
        EXPECT_EQ(box.Text(12, c.Field, 2), "ww") << +c.Width;
        EXPECT_EQ(box.At(c.Field - 1, 12).Char, ' ') << +c.Width;
        EXPECT_EQ(entry.Subject.size(), static_cast<std::size_t>(c.Length)) << +c.Width;
    }
}

TEST_F(EditorTest, AnEmptySubjectAsksAgainOrEndsTheEdit) {
    entry.Subject.assign("");
    // Enter on the empty field, Return, then a subject; then abandon.
    Keys({Ext(scan::Right), Enter});
    Type("News");
    Keys({Enter, Esc, Enter});
    EXPECT_FALSE(editor::EditBulletin(entry, body));
    EXPECT_EQ(entry.Subject.str(), "News");
    EXPECT_EQ(fe.KeysLeft(), 0u);

    // Esc on an empty subject and Continue: the edit ends at once.
    entry.Subject.assign("");
    Keys({Esc, Enter});
    EXPECT_FALSE(editor::EditBulletin(entry, body));
    EXPECT_EQ(fe.KeysLeft(), 0u);
}

TEST_F(EditorTest, SaveCapturesTheTextAndNeedsSomeText) {
    // Alt-S on an empty area: the notice, a beep, and editing goes on.
    Keys({Ext(scan::AltS), " "});
    Type("Hi");
    Keys({Ext(scan::F4), Enter});
    EXPECT_TRUE(Edit(false));
    EXPECT_EQ(AtStep(2).Text(13, 31, 20), "No bulletin entered!");
    ASSERT_FALSE(fe.Tones().empty());
    EXPECT_EQ(fe.Tones().front().Hertz, 700u);
    EXPECT_EQ(entry.LineCount, 1);
    EXPECT_EQ(body.Lines[0].str(), style::Colour(Default) + "Hi");
    // The question opened on Yes, with "Are you sure?".
    const testkit::Frame& question = fe.LastFrame();
    EXPECT_EQ(question.Text(12, 34, 13), "Are you sure?");
    EXPECT_EQ(question.Text(14, 30, 21), "[  Yes  ]   [\xF9\xF9No\xF9\xF9\xF9]");
    EXPECT_EQ(question.At(31, 14).Attr, 0x4F);
}

TEST_F(EditorTest, NoToTheSaveQuestionGoesOnEditing) {
    Type("Hi");
    Keys({Ext(scan::AltS), Ext(scan::Left), Enter});
    Type("!");
    Edit();
    EXPECT_EQ(Text(3, 2, 3), "Hi!");
}

TEST_F(EditorTest, AbortReturnGoesOnEditing) {
    Type("a");
    Keys({Ext(scan::AltX), Ext(scan::Down), Enter});
    Type("b");
    Keys({Esc, Esc});  // Esc in the box is Return
    Type("c");
    Edit();
    EXPECT_EQ(Text(3, 2, 3), "abc");
}

// --- Typing and its colours -------------------------------------------------------

struct TypingCase {
    const char* Name;
    std::string Mode;  // the keys that set the mode
    std::string Typed;
    std::vector<std::uint8_t> Attrs;
};

void PrintTo(const TypingCase& c, std::ostream* os) { *os << c.Name; }

class TypingColours : public EditorTest, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(TypingColours, FollowTheMode) {
    const TypingCase& c = GetParam();
    if (!c.Mode.empty()) Keys({c.Mode});
    Type(c.Typed);
    Edit();
    for (std::size_t i = 0; i < c.Typed.size(); ++i) {
        EXPECT_EQ(CharAt(3 + static_cast<int>(i), 2), static_cast<std::uint8_t>(c.Typed[i])) << i;
        EXPECT_EQ(AttrAt(3 + static_cast<int>(i), 2), c.Attrs[i]) << "character " << i;
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, TypingColours, ::testing::Values(
    TypingCase{"Normal", "", "Ab 1", {Default, Default, Default, Default}},
    TypingCase{"Wacky", Ext(scan::AltW), "Hello World",
               {0x07, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x07, 0x0F, 0x0F, 0x0F, 0x0F}},
    TypingCase{"WackyClasses", Ext(scan::AltW), "9,\x82\x07~", {0x0B, 0x09, 0x01, 0x01, 0x09}},
    TypingCase{"Fading", Ext(scan::AltF), "Fading", {0x07, 0x0E, 0x0E, 0x0E, 0x0F, 0x0F}},
    TypingCase{"FadingStartsAgainAfterABlank", Ext(scan::AltF), "Fade it",
               {0x07, 0x0E, 0x0E, 0x0E, 0x0F, 0x07, 0x0E}}),
    testsupport::CaseName());
// clang-format on

TEST_F(EditorTest, RandomColoursStayInTheirRanges) {
    Keys({Ext(scan::AltR)});
    const std::string typed =
        "abc defghij KLMNOP 12345 !?abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    Type(typed.substr(0, 70));
    Edit();
    std::vector<int> seen(16, 0);
    for (int i = 0; i < 70; ++i) {
        const std::uint8_t ch = CharAt(3 + i, 2);
        const std::uint8_t a = AttrAt(3 + i, 2);
        if (ch == ' ' || (ch >= 'a' && ch <= 'z'))
            EXPECT_TRUE(a >= 0x09 && a <= 0x0F) << i << " " << +a;
        else
            EXPECT_TRUE(a >= 0x01 && a <= 0x08) << i << " " << +a;
        ++seen[a];
    }
    // Each character draws anew: many colours, not one.
    int colours = 0;
    for (int n : seen) colours += n > 0;
    EXPECT_GE(colours, 8);
}

TEST_F(EditorTest, ColourModesToggleAndExcludeLineDrawing) {
    Keys({Ext(scan::AltW), Ext(scan::AltW), Ext(scan::AltW), Ext(scan::AltF), Ext(scan::AltM), Enter,
          Ext(scan::AltR), Ext(scan::Ins)});
    Edit();
    const char* labels[] = {" Colour ", " Wacky! ",    " Colour ", " Wacky! ", " Fading ",
                            " Fading ", " Line:\xDA ", " Random ", " Random "};
    // Step 6 is the chooser, opened from Fading: choosing a line ends the
    // mode, and Random ends the line drawing.
    for (std::size_t i = 0; i < 9; ++i) EXPECT_EQ(AtStep(1 + i).Text(25, 1, 8), labels[i]) << i;
    // Insert off: the half-block cursor (the label stays the mode's).
    EXPECT_EQ(AtStep(8).CursorStart, 6);
    EXPECT_EQ(AtStep(9).CursorStart, 4);
}

TEST_F(EditorTest, InsertAndOverwrite) {
    Type("abc");
    Keys({Ext(scan::Home)});
    Type("X");
    Keys({Ext(scan::Ins)});
    Type("Y");
    Keys({Ext(scan::Ins), Ext(scan::End)});
    Type("Z");
    Edit();
    EXPECT_EQ(Text(3, 2, 5), "XYbc ");
    EXPECT_EQ(AtStep(7).Text(25, 1, 8), " Insert ");  // before Y: overwriting
    // Typing at column 78 of a row wraps: Z went on the next row.
    EXPECT_EQ(CharAt(78, 2), ' ');
    EXPECT_EQ(CharAt(3, 3), 'Z');
}

// --- Word wrap -------------------------------------------------------------------

struct WrapCase {
    const char* Name;
    int Row;
    std::string Before;  // the row's text from column 3 before the last key
    bool Insert;
    char Typed;         // typed with the cursor at column 78
    std::string After;  // the row from column 3 afterwards (76 cells)
    std::string Next;   // the next row from column 3, as far as given
    int CursorColumn;
    int CursorRow;
};

void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.Name; }

std::string Padded(std::string text) {
    text.resize(76, ' ');
    return text;
}

class Wrapping : public EditorTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(Wrapping, AtTheEndOfARow) {
    const WrapCase& c = GetParam();
    screen::Show(pictures::vestran::EditorScreen);
    editor::ClearEditArea(0x07);
    screen::WriteAt(3, c.Row, c.Before, 0x07);
    screen::WriteAt(70, c.Row, c.Before.substr(67, 9), 0x0C);  // the last word's cells in their own colour
    editor::EditorState st;
    st.Cells.Insert = c.Insert;
    console::TextAttr = 0x07;
    console::GotoXY(78, c.Row);
    editor::TypeCharacter(st, static_cast<std::uint8_t>(c.Typed));
    EXPECT_EQ(Text(3, c.Row, 76), Padded(c.After));
    if (c.Row < 23) {
        EXPECT_EQ(Text(3, c.Row + 1, static_cast<int>(c.Next.size())), c.Next);
    }
    EXPECT_EQ(console::WhereX(), c.CursorColumn);
    EXPECT_EQ(console::WhereY(), c.CursorRow);
}

const std::string WordAt70 = std::string(66, 'x') + " " + "abcdefgh ";  // the last word from column 70
const std::string NoBreak(76, 'y');

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, Wrapping, ::testing::Values(
    WrapCase{"TheLastWordMovesDown", 5, WordAt70, false, 'i',
             std::string(66, 'x'), "abcdefghi ", 12, 6},
    WrapCase{"NoBreakMovesNothing", 5, NoBreak, false, 'z',
             std::string(75, 'y') + "z", "  ", 3, 6},
    WrapCase{"ABlankAtTheEndOnlyMovesTheCursor", 5, WordAt70, false, ' ',
             WordAt70, "  ", 3, 6},
    WrapCase{"AHyphenBreaksToo", 5, std::string(70, 'x') + "-abcde", true, 'f',
             std::string(70, 'x') + "-", "abcdf ", 8, 6},
    WrapCase{"LastRowStaysOnColumn78", 23, WordAt70, false, 'Q',
             WordAt70.substr(0, 75) + "Q", "", 78, 23},
    WrapCase{"LastRowInsertStillReplaces", 23, WordAt70, true, 'Q',
             WordAt70.substr(0, 75) + "Q", "", 78, 23}),
    testsupport::CaseName());
// clang-format on

TEST_F(EditorTest, TheWordKeepsItsColoursAndItsOldCellsGoBlankInTheCurrentColour) {
    screen::Show(pictures::vestran::EditorScreen);
    editor::ClearEditArea(0x07);
    screen::WriteAt(3, 5, std::string(66, 'x') + " ", 0x07);
    screen::WriteAt(70, 5, "ab", 0x0C);
    screen::WriteAt(72, 5, "cdefg", 0x1A);
    screen::WriteAt(3, 6, "0123456789ABCDEF", 0x02);
    editor::EditorState st;
    console::TextAttr = 0x4F;
    console::GotoXY(77, 5);
    editor::TypeCharacter(st, 'h');  // insert: pushes nothing off, lands at 77
    editor::TypeCharacter(st, 'i');  // column 78: the wrap
    EXPECT_EQ(Text(3, 6, 16), "abcdefghi9ABCDEF");
    EXPECT_EQ(AttrAt(3, 6), 0x0C);
    EXPECT_EQ(AttrAt(5, 6), 0x1A);
    EXPECT_EQ(AttrAt(10, 6), 0x4F);  // h, typed in the current colour
    EXPECT_EQ(AttrAt(12, 6), 0x02);  // the rest of the row is as it was
    for (int column = 70; column <= 78; ++column) {
        EXPECT_EQ(CharAt(column, 5), ' ');
        EXPECT_EQ(AttrAt(column, 5), 0x4F);
    }
    EXPECT_EQ(console::WhereX(), 12);
}

TEST_F(EditorTest, InsertingIntoAFullRowLosesItsLastCharacter) {
    screen::Show(pictures::vestran::EditorScreen);
    std::string full;
    for (int i = 0; i < 76; ++i) full += static_cast<char>('a' + i % 26);
    screen::WriteAt(3, 4, full, 0x07);
    editor::EditorState st;
    console::GotoXY(40, 4);
    editor::TypeCharacter(st, '#');
    EXPECT_EQ(Text(3, 4, 76), full.substr(0, 37) + "#" + full.substr(37, 38));
    EXPECT_EQ(console::WhereX(), 41);
}

// --- Cursor keys and line drawing ------------------------------------------------------

TEST_F(EditorTest, CursorKeysStayInsideTheArea) {
    Keys({Ext(scan::Up), Ext(scan::Left), Backspace, Enter, Ext(scan::End), Ext(scan::Right), Ext(scan::PgDn),
          Ext(scan::Down), Enter, Ext(scan::End), Ext(scan::Right), Ext(scan::Home), Ext(scan::PgUp)});
    Edit();
    const int expected[][2] = {{3, 2},  {3, 2},  {3, 2},  {3, 2},   {3, 3},   {78, 3}, {3, 4},
                               {3, 23}, {3, 23}, {3, 23}, {78, 23}, {78, 23}, {3, 23}, {3, 2}};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(AtStep(1 + i).CursorColumn, expected[i][0]) << i;
        EXPECT_EQ(AtStep(1 + i).CursorRow, expected[i][1]) << i;
    }
    EXPECT_EQ(AtStep(7).Text(25, 13, 2), " 3");  // row 4 shows as 3
    EXPECT_EQ(AtStep(6).Text(25, 16, 2), "76");
}

TEST_F(EditorTest, LineDrawingWithTheArrowKeys) {
    Keys({Ext(scan::Down), Ext(scan::Right), Ext(scan::AltM), Enter, Ext(scan::Right), Ext(scan::Right),
          Ext(scan::Down), Ext(scan::PgUp), Ext(scan::Up)});
    Edit();
    EXPECT_EQ(Text(4, 3, 3), "\xC4\xC4\xBF");
    EXPECT_EQ(AttrAt(6, 3), Default);
    EXPECT_EQ(CharAt(6, 4), ' ');
    EXPECT_EQ(AtStep(8).CursorRow, 4);
    EXPECT_EQ(AtStep(8).CursorColumn, 6);
    // Up on row 2 draws nothing and does not move.
    EXPECT_EQ(CharAt(6, 2), ' ');
    EXPECT_EQ(fe.Frames()[10].CursorRow, 2);
}

TEST_F(EditorTest, RightAtTheEndOfARowDrawsNothingAndGoesDown) {
    Keys({Ext(scan::AltM), Ext(scan::Right), Enter, Ext(scan::End), Ext(scan::Right), Ext(scan::Left)});
    Edit();
    EXPECT_EQ(CharAt(78, 2), ' ');
    EXPECT_EQ(AtStep(6).CursorColumn, 3);
    EXPECT_EQ(AtStep(6).CursorRow, 3);
    // Left at column 3 cannot move, so it draws nothing either.
    EXPECT_EQ(CharAt(3, 3), ' ');
    EXPECT_EQ(AtStep(7).CursorColumn, 3);
}

// --- Rows and columns --------------------------------------------------------------------

TEST_F(EditorTest, CentreLine) {
    screen::Show(pictures::vestran::EditorScreen);
    editor::ClearEditArea(0x07);
    screen::WriteAt(3, 4, "abc", 0x0C);
    editor::CentreLine(4);
    EXPECT_EQ(Text(38, 4, 5), " abc ");
    EXPECT_EQ(AttrAt(39, 4), 0x0C);
    EXPECT_EQ(AttrAt(3, 4), 0x07);
    // From the right, and with an even length.
    screen::WriteAt(70, 6, "wxyz", 0x0D);
    editor::CentreLine(6);
    EXPECT_EQ(Text(38, 6, 6), " wxyz ");
    EXPECT_EQ(CharAt(78, 6), ' ');
    EXPECT_EQ(AttrAt(78, 6), 0x07);
    // A full row stays; a blank row stays blank.
    const std::string full(76, 'f');
    screen::WriteAt(3, 8, full, 0x07);
    editor::CentreLine(8);
    EXPECT_EQ(Text(3, 8, 76), full);
    screen::WriteAt(3, 9, std::string(76, ' '), 0x1E);
    editor::CentreLine(9);
    for (int column = 3; column <= 78; ++column) EXPECT_EQ(AttrAt(column, 9), 0x1E);
}

TEST_F(EditorTest, CtrlCCentresTheCursorRowAndLeavesTheCursor) {
    Type("ab");
    Keys({"\x03"});
    Edit();
    EXPECT_EQ(Text(40, 2, 2), "ab");  // (82 - 2) div 2
    EXPECT_EQ(CharAt(3, 2), ' ');
    EXPECT_EQ(AtStep(4).CursorColumn, 5);
}

TEST_F(EditorTest, RowAndColumnOperations) {
    entry.LineCount = 3;
    body.Lines[0].assign(style::Colour(0x07) + "one");
    body.Lines[1].assign(style::Colour(0x07) + "two");
    body.Lines[2].assign(style::Colour(0x07) + "three");
    // Alt-I on row 3: a blank row between one and two.
    Keys({Ext(scan::Down), Ext(scan::AltI)});
    // Ctrl-Right at column 4: every row gets a blank there ("o ne"); Ctrl-Left
    // at column 3 removes that column from every row (" ne").
    Keys({Ext(scan::Right), Ext(scan::CtrlRight), Ext(scan::Left), Ext(scan::CtrlLeft)});
    // Alt-Y on row 3 kills the blank row again; the cursor goes to column 3.
    Keys({Ext(scan::AltY)});
    Edit();
    EXPECT_EQ(Text(3, 2, 4), " ne ");
    EXPECT_EQ(Text(3, 3, 4), " wo ");
    EXPECT_EQ(Text(3, 4, 5), " hree");
    EXPECT_EQ(AttrAt(3, 2), 0x07);
    EXPECT_EQ(AtStep(7).CursorColumn, 3);
    EXPECT_EQ(AtStep(7).CursorRow, 3);
    EXPECT_EQ(AttrAt(78, 2), 0x07);  // the column that came in at the right
    EXPECT_EQ(CharAt(3, 23), ' ');
}

TEST_F(EditorTest, DeleteAndBackspace) {
    Type("abcdef");
    Keys({Ext(scan::Home), Ext(scan::Del), Ext(scan::End), Backspace, Ext(scan::Home), Ext(scan::Right),
          Ext(scan::Right), Backspace});
    Edit();
    EXPECT_EQ(Text(3, 2, 5), "bdef ");
    EXPECT_EQ(AttrAt(78, 2), 0x07);  // cells that come in at the right are blank 07h
    EXPECT_EQ(AtStep(15).CursorColumn, 4);
}

TEST_F(EditorTest, ClearingUsesTheDefaultColourAndAltLTheCurrentOne) {
    Type("hello world");
    Keys({Ext(scan::Home), Ext(scan::AltA), Ext(scan::Down), Enter});  // current colour 1Fh
    Type("X");
    Keys({Ext(scan::Right), Ext(scan::Right), Ext(scan::Right), Ext(scan::AltT), Ext(scan::AltL)});
    Edit();
    // Before Alt-L: Alt-T blanked from the cursor in the style's colour.
    const testkit::Frame& cleared = AtStep(21);
    EXPECT_EQ(cleared.Text(2, 3, 8), "Xhel    ");
    EXPECT_EQ(cleared.At(3, 2).Attr, 0x1F);
    EXPECT_EQ(cleared.At(6, 2).Attr, Default);
    for (int column = 7; column <= 78; ++column) EXPECT_EQ(cleared.At(column, 2).Attr, Default) << column;
    EXPECT_EQ(cleared.CursorColumn, 7);
    // Alt-L: the whole row in the current colour, characters kept.
    EXPECT_EQ(Text(3, 2, 4), "Xhel");
    for (int column = 3; column <= 78; ++column) EXPECT_EQ(AttrAt(column, 2), 0x1F) << column;
}

TEST_F(EditorTest, AltLDoesNothingInAColourMode) {
    Keys({Ext(scan::AltW)});
    Type("Ab");
    Keys({Ext(scan::AltL)});
    Edit();
    EXPECT_EQ(AttrAt(3, 2), 0x07);
    EXPECT_EQ(AttrAt(4, 2), 0x0F);
}

TEST_F(EditorTest, AltUTakesTheColourUnderTheCursorAndEndsTheMode) {
    entry.LineCount = 1;
    body.Lines[0].assign(style::Colour(0x5A) + "Z");
    Keys({Ext(scan::AltW), Ext(scan::AltU)});
    Type("q");
    Edit();
    EXPECT_EQ(AtStep(3).Text(25, 1, 8), " Colour ");
    EXPECT_EQ(AttrAt(3, 2), 0x5A);
}

TEST_F(EditorTest, AltCClearsTheAreaAndStartsOver) {
    Type("abc");
    Keys({Ext(scan::AltA), Ext(scan::Up), Enter, Ext(scan::Down), Ext(scan::AltC)});
    Type("d");
    Keys({Ext(scan::CtrlHome)});
    Edit();
    const testkit::Frame& cleared = AtStep(9);
    EXPECT_EQ(cleared.Text(2, 3, 3), "   ");
    EXPECT_EQ(cleared.Text(25, 13, 2), " 1");
    EXPECT_EQ(cleared.CursorColumn, 3);
    EXPECT_EQ(cleared.At(1, 25).Attr, Default);  // the palette's 1Dh is gone
    const testkit::Frame& typed = AtStep(10);
    EXPECT_EQ(typed.At(3, 2).Char, 'd');
    EXPECT_EQ(typed.At(3, 2).Attr, Default);
    // Ctrl-Home does the same.
    EXPECT_EQ(Text(3, 2, 3), "   ");
    EXPECT_EQ(AttrAt(3, 2), Default);
}

// --- The boxes as the editor uses them ---------------------------------------------------

TEST_F(EditorTest, SubjectBoxPlacesItsFieldByTheStyleWidthAndWritesTheLabel) {
    struct Case {
        int Max;
        int FieldColumn;
    } cases[] = {{62, 10}, {20, 31}};
    for (const Case& c : cases) {
        state::CurrentStyle.MaxSubjectLength = static_cast<std::uint8_t>(c.Max);
        entry.Subject.assign("Hi");
        if (c.Max == 20) fe.AddKeys(Enter);  // the second edit's own subject box
        Keys({Ext(scan::AltB), Ext(scan::End), "!", Enter});
        Edit();
        const testkit::Frame& field = fe.Frames()[fe.Frames().size() - 4];
        EXPECT_EQ(field.Text(12, c.FieldColumn, 3), "Hi\xB0") << c.Max;
        EXPECT_EQ(field.At(c.FieldColumn - 1, 12).Char, ' ') << c.Max;
        EXPECT_EQ(entry.Subject.str(), "Hi!");
        const std::string label = "[ Hi! ]" + std::string(static_cast<std::size_t>(c.Max - 3), '\xC4');
        EXPECT_EQ(Text(3, 1, c.Max + 4), label) << c.Max;
        EXPECT_EQ(CharAt(c.Max + 7, 1), 0xC4);
    }
}

TEST_F(EditorTest, TheSubjectBoxKeepsTheTypingColour) {
    Keys({Ext(scan::AltA), Ext(scan::Right), Ext(scan::Down), Enter});  // background 1 -> 2
    Keys({Ext(scan::AltB), Enter});
    Type("k");
    Edit();
    EXPECT_EQ(AttrAt(3, 2), 0x2E);
}

TEST_F(EditorTest, AnEmptiedSubjectAfterAltBCanEndTheEdit) {
    Keys({Ext(scan::AltB), Backspace, Backspace, Backspace, Backspace, Backspace, Backspace, Backspace, Enter,
          Enter});
    EXPECT_FALSE(Edit(false));
    EXPECT_EQ(entry.Subject.size(), 0u);
}

TEST_F(EditorTest, ReadingDelayBox) {
    struct Case {
        std::vector<std::string> Keys;
        int Stored;
    } cases[] = {
        {{"9", "a", Ext(scan::Up), "3", Enter}, 3},
        {{Backspace, Enter}, 0},
        {{"5", Esc}, 4},
        {{"7", "8", Enter}, 7},
    };
    bool first = true;
    for (const Case& c : cases) {
        if (!first) fe.AddKeys(Enter);  // each edit opens on its subject box
        first = false;
        entry.ReadingDelay = 4;
        fe.AddKeys(Ext(scan::AltE));
        for (const std::string& k : c.Keys) fe.AddKeys(k);
        Edit();
        EXPECT_EQ(entry.ReadingDelay, c.Stored);
    }
    // The digit at (36, 15) in white on blue, with the cursor on it.
    const testkit::Frame& box = fe.Frames()[fe.Frames().size() - 4];
    EXPECT_EQ(box.At(36, 15).Char, '7');
    EXPECT_EQ(box.At(36, 15).Attr, 0x1F);
    EXPECT_EQ(box.CursorColumn, 36);
    EXPECT_EQ(box.CursorRow, 15);
}

TEST_F(EditorTest, BoxesLeaveTheTextAndTheCursorAsTheyWere) {
    Type("text");
    const std::vector<std::string> boxes[] = {
        {Ext(scan::F1), "x"},   {Ext(scan::AltA), Esc}, {"`", Esc},
        {Ext(scan::AltM), Esc}, {Ext(scan::AltE), Esc}, {Ext(scan::AltX), Esc},
        {Ext(scan::AltB), Esc},
    };
    for (const auto& keys : boxes)
        for (const std::string& k : keys) fe.AddKeys(k);
    Edit();
    const testkit::Frame& before = AtStep(5);
    std::size_t step = 5;
    for (const auto& keys : boxes) {
        step += keys.size();
        const testkit::Frame& after = AtStep(step);
        EXPECT_EQ(after.Cells, before.Cells) << step;
        EXPECT_EQ(after.CursorColumn, 7);
        EXPECT_EQ(after.CursorRow, 2);
        EXPECT_TRUE(after.CursorVisible());
    }
    // The help shows its arrows, which the picture cannot hold.
    EXPECT_EQ(AtStep(5 + 1).At(10, 14).Char, 0x1A);
    EXPECT_EQ(AtStep(5 + 1).At(10, 15).Char, 0x1B);
    EXPECT_EQ(AtStep(5 + 1).Text(6, 5, 4), "Home");
}

TEST_F(EditorTest, PastedTextIsTypedAsIfKeyByKey) {
    const std::string text =
        "Pasted text arrives all at once, and every key of it counts; the row wraps at its last word "
        "and the rest goes on below.\r-- A second line after Enter.";
    // All of it waiting at once, as a paste reads from the terminal.
    fe.AddKeys(text);
    Edit();
    std::vector<std::string> pasted;
    for (int row = 2; row <= 5; ++row) pasted.push_back(Text(3, row, 76));

    // The same keys one at a time.
    SetUp();
    Type(text);
    Edit();
    for (int row = 2; row <= 5; ++row) EXPECT_EQ(Text(3, row, 76), pasted[static_cast<std::size_t>(row - 2)]);
    EXPECT_EQ(pasted[0].substr(0, 12), "Pasted text ");
    auto trimmed = [](const std::string& row) { return row.substr(0, row.find_last_not_of(' ') + 1); };
    EXPECT_EQ(trimmed(pasted[0]) + " " + trimmed(pasted[1]), text.substr(0, text.find('\r')));
    EXPECT_EQ(pasted[2].substr(0, 13), "-- A second l");
}

TEST_F(EditorTest, BellAndTheTopCharactersAreTyped) {
    Keys({"\x07", "\xFF", "\t", "\x01"});  // Tab and other controls are not text
    Edit();
    EXPECT_EQ(CharAt(3, 2), 0x07);
    EXPECT_EQ(CharAt(4, 2), 0xFF);
    EXPECT_EQ(CharAt(5, 2), ' ');
}

// --- Preview ------------------------------------------------------------------------

TEST_F(EditorTest, PreviewShowsTheBulletinAsACallerSeesItAndComesBack) {
    entry.Subject.assign("Big news");
    entry.ReadingDelay = 3;
    entry.LineCount = 2;
    body.Lines[1].assign(style::Colour(0x9A) + "bright");  // a bright background shows as plain
    Type("|N");
    Keys({"\x07", Ext(scan::Down), Ext(scan::F2)});
    fe.AddKeys(" ");           // the pause prompt's key
    fe.TypeDuringWaits = "q";  // keys pressed during the count are thrown away
    Type("!");
    Edit();

    const std::size_t pauseStep = 6;
    const testkit::Frame& shown = AtStep(pauseStep);
    EXPECT_FALSE(shown.CursorVisible());
    // Find the body lines under the template: two blanks of indent in 07h.
    int first = 0;
    for (int row = 1; row <= 25 && first == 0; ++row)
        if (shown.Text(row, 1, 5) == "  |N ") first = row;
    ASSERT_NE(first, 0) << "the body line with its codes shown as typed";
    EXPECT_EQ(shown.At(1, first).Attr, 0x07);
    EXPECT_EQ(shown.At(3, first).Attr, Default);
    EXPECT_EQ(shown.Text(first + 1, 1, 8), "  bright");
    EXPECT_EQ(shown.At(3, first + 1).Attr, 0x1A);
    // The bell: 800 Hz for 100 ms, then 10 ms of silence.
    ASSERT_GE(fe.Tones().size(), 2u);
    EXPECT_EQ(fe.Tones()[0].Hertz, 800u);
    EXPECT_EQ(fe.Tones()[1].Hertz, 0u);
    EXPECT_EQ(fe.Tones()[1].AtMs - fe.Tones()[0].AtMs, 100u);
    // The count: 3, 2, 1, a second each, after "Reading delay...".
    std::vector<const RecordingFrontEnd::Snapshot*> seconds;
    for (const auto& w : fe.Waits)
        if (w.Milliseconds == 1000) seconds.push_back(&w);
    ASSERT_EQ(seconds.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const testkit::Frame& f = seconds[static_cast<std::size_t>(i)]->Screen;
        const int row = f.CursorRow;
        EXPECT_EQ(f.Text(row, 1, 16), "Reading delay...");
        EXPECT_EQ(f.At(17, row).Char, '3' - i);
        EXPECT_EQ(f.CursorColumn, 18);
        if (i > 0) {
            EXPECT_EQ(
                seconds[static_cast<std::size_t>(i)]->AtMs - seconds[static_cast<std::size_t>(i) - 1]->AtMs,
                1000u);
        }
    }
    // Back in the editor: the screen, the cursor and typing as before.
    EXPECT_TRUE(AtStep(pauseStep + 1).Cells == AtStep(pauseStep - 1).Cells);
    EXPECT_EQ(AtStep(pauseStep + 1).CursorRow, 3);
    EXPECT_EQ(Text(3, 3, 7), "bri!ght");
    EXPECT_EQ(AttrAt(6, 3), Default);
}

TEST_F(EditorTest, ADamagedReadingDelayCountsDownFromSevenAtMost) {
    entry.Subject.assign("Big news");
    entry.ReadingDelay = 200;
    Keys({Ext(scan::F2), " "});
    Edit();
    int seconds = 0;
    for (const auto& w : fe.Waits)
        if (w.Milliseconds == 1000) ++seconds;
    EXPECT_EQ(seconds, 7);
}

TEST_F(EditorTest, PreviewCountsDownOnlyWhereTheConfiguredPackageHasAWaitCode) {
    // The news files of a package without a wait code leave the countdown
    // out; the preview shows what they will show.
    const std::pair<state::BbsPackage, bool> cases[] = {
        {state::BbsPackage::Classic, true}, {state::BbsPackage::Synchronet, true},
        {state::BbsPackage::Mystic, true},  {state::BbsPackage::Enigma, false},
        {state::BbsPackage::Wwiv, true},    {state::BbsPackage::Renegade, true},
        {state::BbsPackage::None, false},
    };
    entry.ReadingDelay = 3;
    bool first = true;
    for (const auto& [package, counts] : cases) {
        state::Config.BbsSoftware = static_cast<std::uint8_t>(package);
        if (!first) fe.AddKeys(Enter);  // the subject box
        first = false;
        fe.Waits.clear();
        Keys({Ext(scan::F2), " "});
        Edit();
        int seconds = 0;
        for (const auto& w : fe.Waits)
            if (w.Milliseconds == 1000) ++seconds;
        EXPECT_EQ(seconds, counts ? 3 : 0) << static_cast<int>(package);
        // The pause prompt's frame: the third of the five key steps.
        const testkit::Frame& pause = fe.Frames().at(fe.Frames().size() - 3);
        bool shown = false;
        for (int row = 1; row <= 25; ++row)
            shown = shown || pause.Text(row, 1, 80).find("Reading delay") != std::string::npos;
        EXPECT_FALSE(shown) << static_cast<int>(package);  // a count, when there is one, is erased
    }
}

TEST_F(EditorTest, ALongBulletinPausesWithMore) {
    entry.LineCount = 22;
    for (int n = 0; n < 22; ++n) body.Lines[n].assign(style::Colour(0x0E) + "line " + std::to_string(n + 1));
    Keys({Ext(scan::AltP), "x", " "});
    Edit();
    const testkit::Frame& more = AtStep(2);
    const int row = more.CursorRow;
    EXPECT_EQ(more.Text(row, 1, 8), "[-More-]");
    EXPECT_EQ(more.At(1, row).Attr, 0x04);
    EXPECT_EQ(more.At(2, row).Attr, 0x0C);
    EXPECT_EQ(more.At(8, row).Attr, 0x04);
    EXPECT_EQ(more.Text(row - 1, 1, 9), "  line 20");  // the template's rows and 20 lines fill the screen
    // After the key the prompt is erased and the rest follows.
    const testkit::Frame& pause = AtStep(3);
    bool sawLast = false;
    for (int r = 1; r <= 25; ++r) {
        EXPECT_EQ(pause.Text(r, 1, 8).find("-More-"), std::string::npos) << r;
        sawLast = sawLast || pause.Text(r, 1, 9) == "  line 22";
    }
    EXPECT_TRUE(sawLast);
}

// --- Any keys at all ------------------------------------------------------------------------

// Random keys, every key of the loop and its boxes among them (but those that
// end the edit, and the shell, import and export, which reach outside): the
// cursor, wherever it shows, stays inside the text area, and the frame
// around the text stays whole.
TEST_F(EditorTest, AnyKeysKeepTheCursorInTheAreaAndTheFrameWhole) {
    const std::uint8_t extended[] = {scan::Up,       scan::Down,      scan::Left,     scan::Right, scan::Home,
                                     scan::End,      scan::PgUp,      scan::PgDn,     scan::Ins,   scan::Del,
                                     scan::CtrlLeft, scan::CtrlRight, scan::CtrlHome, scan::AltA,  scan::AltB,
                                     scan::AltC,     scan::AltE,      scan::AltF,     scan::AltI,  scan::AltL,
                                     scan::AltM,     scan::AltR,      scan::AltT,     scan::AltU,  scan::AltW,
                                     scan::AltY,     scan::AltP,      scan::F1,       scan::F2};
    const std::string plain = "abc XYZ 123 -/.,!\x07\x08\x03\r`\xC4\xFF\t";
    unsigned seed = 12345;
    auto next = [&](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    for (int run = 0; run < 40; ++run) {
        RecordingFrontEnd keys;  // each run a script of its own
        entry = {};
        entry.Subject.assign("Subject");
        body = {};
        state::CurrentStyle.StyleFlags = static_cast<std::uint8_t>(run % 2);
        keys.AddKeys(Enter);
        for (int k = 0; k < 400; ++k) {
            if (next(3) == 0)
                keys.AddExtended(extended[next(std::size(extended))]);
            else
                keys.AddKey(static_cast<std::uint8_t>(plain[next(static_cast<unsigned>(plain.size()))]));
        }
        // Whatever box is open closes, and the edit ends.
        for (int k = 0; k < 6; ++k) keys.AddKeys(Esc);
        for (int k = 0; k < 40; ++k) {
            keys.AddKeys(Esc);
            keys.AddKeys(Enter);
        }
        try {
            editor::EditBulletin(entry, body);
        } catch (const testkit::ScriptExhausted&) {
            FAIL() << "run " << run << ": the edit did not end";
        }
        ASSERT_GT(keys.Frames().size(), 400u) << "run " << run << " ended early";
        for (std::size_t i = 0; i < keys.Frames().size(); ++i) {
            const testkit::Frame& f = keys.Frames()[i];
            if (!f.CursorVisible()) continue;
            ASSERT_TRUE(f.CursorColumn >= 3 && f.CursorColumn <= 78 && f.CursorRow >= 2 && f.CursorRow <= 23)
                << "run " << run << " frame " << i << ": cursor at " << f.CursorColumn << "," << f.CursorRow;
        }
        for (int row = 2; row <= 23; ++row) {
            ASSERT_EQ(CharAt(1, row), 0xBA) << "run " << run << " row " << row;
            ASSERT_EQ(CharAt(80, row), 0xBA) << "run " << run << " row " << row;
            ASSERT_EQ(CharAt(2, row), ' ') << "run " << run << " row " << row;
            ASSERT_EQ(CharAt(79, row), ' ') << "run " << run << " row " << row;
        }
        ASSERT_EQ(Text(1, 24, 3), "\xD3\xC4\xC4") << "run " << run;
        ASSERT_EQ(CharAt(80, 24), 0xBD) << "run " << run;
        ASSERT_EQ(Text(21, 25, 9), "  F1 Help") << "run " << run;
    }
}

// --- An external editor instead of the built-in one -------------------------------------

class ExternalEditorRun : public EditorTest {
  protected:
    void Editor(const std::string& script) {
        testsupport::WriteAll(dir / "ed.sh", "#!/bin/sh\n" + script);
        std::filesystem::permissions(dir / "ed.sh", std::filesystem::perms::owner_all);
        state::Config.ExternalEditor = "./ed.sh";
    }
    // The current directory: the exchange file lies there.
    testkit::TempDir temp{"veditrun", testkit::TempDir::Enter::Yes};
    const std::filesystem::path& dir = temp.Dir();
};

TEST_F(ExternalEditorRun, TheTextComesBackAndTheSaveQuestionDecides) {
    Editor("printf 'From afar\\r\\n' > \"$1\"\n");
    Keys({Enter});  // Yes
    EXPECT_TRUE(Edit(false));
    EXPECT_EQ(entry.LineCount, 1);
    EXPECT_EQ(body.Lines[0].str(), "From afar");
    EXPECT_EQ(fe.ChildrenRun(), 1);
    // The question stood over the text the editor brought back.
    EXPECT_EQ(fe.LastFrame().Text(12, 34, 13), "Are you sure?");
    EXPECT_EQ(fe.LastFrame().Text(2, 3, 9), "From afar");
}

TEST_F(ExternalEditorRun, NoToTheSaveQuestionEndsTheEditUnsaved) {
    Editor("printf 'From afar\\r\\n' > \"$1\"\n");
    Keys({Ext(scan::Right), Enter});
    EXPECT_FALSE(Edit(false));
    EXPECT_EQ(fe.ChildrenRun(), 1);
}

TEST_F(ExternalEditorRun, AnEditorThatFailsEndsTheEditWithoutAQuestion) {
    Editor("exit 1\n");
    Keys({" "});  // the key after "Editor returned errorlevel #1."
    EXPECT_FALSE(Edit(false));
    EXPECT_EQ(fe.LastFrame().Text(13, 25, 30), "Editor returned errorlevel #1.");
}

// --- Shell -----------------------------------------------------------------------------

TEST_F(EditorTest, AltDComesBackToTheSameScreenCursorAndColour) {
    setenv("COMSPEC", "/bin/true", 1);
    Type("ab");
    Keys({Ext(scan::AltD)});
    Type("c");
    Edit();
    unsetenv("COMSPEC");
    EXPECT_EQ(fe.ChildrenRun(), 1);
    EXPECT_TRUE(AtStep(4).Cells == AtStep(3).Cells);
    EXPECT_EQ(AtStep(4).CursorColumn, 5);
    EXPECT_EQ(Text(3, 2, 3), "abc");
    EXPECT_EQ(AttrAt(5, 2), Default);
}

TEST_F(EditorTest, TheShellKeepsTheSaveSlotOfABoxUnderIt) {
    setenv("COMSPEC", "/bin/true", 1);
    screen::WriteAt(1, 1, "the editor", 0x07);
    screen::SaveScreen(0);  // a box opens over the editor...
    screen::WriteAt(1, 1, "the box   ", 0x4F);
    screen::ShellToDos();  // ...and the shell runs from inside it
    unsetenv("COMSPEC");
    EXPECT_EQ(Text(1, 1, 10), "the box   ");
    screen::RestoreScreen(0);  // the box closes
    EXPECT_EQ(Text(1, 1, 10), "the editor");
    EXPECT_EQ(AttrAt(1, 1), 0x07);
}

}  // namespace
