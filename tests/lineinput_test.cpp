// SPDX-License-Identifier: MIT
// LineInput and NumberInput, driven key by key through the scripted front end.
#include "screen/lineinput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pc/console.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/video.h"
#include "screen/screen.h"
#include "testing/machine.h"
#include "testing/scripted.h"
#include "tests/support/case_name.h"

namespace {

namespace console = platform::console;
using platform::scan::Del;
using platform::scan::End;
using platform::scan::Home;
using platform::scan::Left;
using platform::scan::Right;

// The field's first cell, counted from 1 as GotoXY takes it. Field positions also count from 1, so
// position p lies in column FieldColumn + p - 1: position 3 is column 22.
constexpr int FieldColumn = 20;
constexpr int FieldRow = 10;

// One key step: a plain key, or an extended key when Scan is set.
struct Key {
    // Sent only when Scan is 0; Queue ignores it for an extended key.
    std::uint8_t Char = 0;
    std::uint8_t Scan = 0;
};
Key Ext(std::uint8_t scan) { return Key{0, scan}; }
// The cast keeps bytes from 80h up as 128 to 255 where char is signed, so "\xFE" arrives as key
// 254.
std::vector<Key> Typed(const std::string& text) {
    std::vector<Key> keys;
    for (char c : text) keys.push_back(Key{static_cast<std::uint8_t>(c), 0});
    return keys;
}
// Joins key scripts in reading order. One operand has to be a std::vector<Key> already, which is
// why the tables spell that type out before a braced list.
std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
const std::vector<Key> Enter{{13, 0}};
const std::vector<Key> Esc{{27, 0}};

// GoogleTest builds a new fixture for every test, so no queued key or recorded frame passes from
// one test to the next.
class LineInputTest : public ::testing::Test {
  protected:
    // The cursor starts off and the colour is a known yellow on black, so a test can tell what the
    // input field changed and what it put back. The field opens where GotoXY leaves the cursor.
    void SetUp() override {
        testkit::ResetProgramState();
        screen::CursorOff();
        console::TextAttr = 0x0E;
        console::GotoXY(FieldColumn, FieldRow);
    }
    // A nonzero Scan decides for an extended key. Keys are added behind those still waiting, so a
    // script may be queued in parts.
    void Queue(const std::vector<Key>& keys) {
        for (const Key& k : keys) {
            if (k.Scan)
                fe.AddExtended(k.Scan);
            else
                fe.AddKey(k.Char);
        }
    }
    // The whole script is queued before the call, because LineInput returns only once it has read
    // an ending key. Without Enter or Esc in the script it throws, as the last LineInput test
    // shows.
    int Run(std::string& text, int width, std::string_view filter, const std::vector<Key>& keys) {
        Queue(keys);
        return screen::LineInput(text, width, filter);
    }
    // Looks into a recorded frame, that is, the field while it was being edited. Frames count
    // columns and rows from 1.
    static testkit::Cell FieldCell(const testkit::Frame& f, int position) {
        return f.At(FieldColumn + position - 1, FieldRow);
    }
    // Looks at the live screen, for what is left after LineInput has returned. CellChar and
    // CellAttr count from 0, hence one less than in FieldCell both ways: position 1 is column 19,
    // row 9.
    static testkit::Cell ScreenCell(int position) {
        return testkit::Cell{platform::CellChar(FieldColumn + position - 2, FieldRow - 1),
                             platform::CellAttr(FieldColumn + position - 2, FieldRow - 1)};
    }

    testkit::ScriptedFrontEnd fe;
};

struct EditCase {
    const char* Name;
    std::string Text;
    int Width;
    std::string Filter;  // empty: no filter
    std::vector<Key> Keys;
    int Result;
    std::string Final;
    // Taken before that last key acts. Typing "abc" and Enter gives 4, the cell after the text; in
    // a full field of width 5 it is 5, as the cursor never leaves the field.
    int CursorAtLastKey;  // field position the cursor stood on when the last key was read
};

// GoogleTest finds this by argument type and prints the case's name in a failure instead of the
// struct's raw bytes.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.Name; }

class LineInputEdits : public LineInputTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(LineInputEdits, GiveThisText) {
    const EditCase& c = GetParam();
    std::string text = c.Text;
    // A copy in a local string, since Run takes only a view and the characters have to outlive the
    // call.
    std::string filter = c.Filter.empty() ? std::string(screen::AnyCharacter) : c.Filter;
    int result = Run(text, c.Width, filter, c.Keys);
    EXPECT_EQ(result, c.Result);
    EXPECT_EQ(text, c.Final);
    // One frame is recorded per key read, so frame i shows the field before key i acts. ASSERT
    // stops here on a mismatch, since the last frame would then not belong to the last key.
    ASSERT_EQ(fe.Frames().size(), c.Keys.size());
    EXPECT_EQ(fe.LastFrame().CursorColumn, FieldColumn + c.CursorAtLastKey - 1);
    EXPECT_EQ(fe.LastFrame().CursorRow, FieldRow);
    EXPECT_EQ(fe.KeysLeft(), 0u);
}

// The cursor starts after the text, or on the last cell when the field is full. Backspace takes
// the character before the cursor, except on the text's last character, which it deletes itself:
// "abc", Left, Backspace gives "ab", but "abcd", Left, Left, Backspace gives "acd". Typing in a
// full field pushes the last character out: "abcde" with X then Y becomes "abcdX", then "abcdY".
// The FFh literal is split because "\xFFb" would read as one hex escape.
INSTANTIATE_TEST_SUITE_P(
    Table, LineInputEdits,
    ::testing::Values(
        EditCase{"TypingInsertsAtTheCursor", "", 10, "", Typed("abc") + Enter, 13, "abc", 4},
        EditCase{"InsertInTheMiddle", "ac", 10, "", std::vector<Key>{Ext(Left)} + Typed("b") + Enter, 13,
                 "abc", 3},
        EditCase{"EscGivesBackTheTextOnEntry", "hello", 10, "", Typed("xyz") + Esc, 27, "hello", 9},
        EditCase{"TextLongerThanTheWidthIsCut", "abcdefgh", 5, "", Enter, 13, "abcde", 5},
        EditCase{"EscGivesBackEvenALongerText", "abcdefgh", 5, "", Typed("x") + Esc, 27, "abcdefgh", 5},
        EditCase{"FullFieldCursorOnTheLastCharacterPushesItOut", "abcde", 5, "", Typed("XY") + Enter, 13,
                 "abcdY", 5},
        EditCase{"TypingIntoAFullFieldFromTheMiddle", "abcde", 5, "",
                 std::vector<Key>{Ext(Home)} + Typed("X") + Enter, 13, "Xabcd", 2},
        EditCase{"BackspaceOnTheLastCharacterDeletesIt", "abcde", 5, "", std::vector<Key>{{8, 0}} + Enter, 13,
                 "abcd", 5},
        EditCase{"BackspaceOnTheLastCharacterOfAShortText", "abc", 10, "",
                 std::vector<Key>{Ext(Left), {8, 0}} + Enter, 13, "ab", 3},
        EditCase{"BackspaceAfterTheTextDeletesTheOneBefore", "abc", 10, "", std::vector<Key>{{8, 0}} + Enter,
                 13, "ab", 3},
        EditCase{"BackspaceInTheMiddleDeletesTheOneBefore", "abcd", 10, "",
                 std::vector<Key>{Ext(Left), Ext(Left), {8, 0}} + Enter, 13, "acd", 2},
        EditCase{"BackspaceAtTheStartDoesNothing", "abc", 10, "", std::vector<Key>{Ext(Home), {8, 0}} + Enter,
                 13, "abc", 1},
        EditCase{"DelRemovesTheCharacterUnderTheCursor", "abc", 10, "",
                 std::vector<Key>{Ext(Home), Ext(Del), Ext(Right)} + Typed("X") + Enter, 13, "bXc", 3},
        EditCase{"DelAfterTheTextDoesNothing", "abc", 10, "", std::vector<Key>{Ext(Del)} + Enter, 13, "abc",
                 4},
        EditCase{
            "RightStopsOneCellAfterTheText", "ab", 10, "",
            std::vector<Key>{Ext(Home), Ext(Right), Ext(Right), Ext(Right), Ext(Right)} + Typed("X") + Enter,
            13, "abX", 4},
        EditCase{"RightStopsAtTheWidth", "abc", 3, "", std::vector<Key>{Ext(Right)} + Typed("X") + Enter, 13,
                 "abX", 3},
        EditCase{"LeftStopsAtTheStart", "ab", 10, "",
                 std::vector<Key>{Ext(Left), Ext(Left), Ext(Left)} + Typed("X") + Enter, 13, "Xab", 2},
        EditCase{"EndGoesAfterTheText", "abc", 10, "",
                 std::vector<Key>{Ext(Home), Ext(End)} + Typed("X") + Enter, 13, "abcX", 5},
        EditCase{"EndInAFullFieldGoesToTheLastCell", "abc", 3, "",
                 std::vector<Key>{Ext(Home), Ext(End)} + Enter, 13, "abc", 3},
        EditCase{"DigitFilterIgnoresLetters", "", 5, "0123456789", Typed("1a2B3") + Enter, 13, "123", 4},
        EditCase{"CapitalFilterTakesSmallLetters", "", 3, "YN", Typed("yxn") + Enter, 13, "YN", 3},
        EditCase{"FFhIsNeverInserted", "", 5, "",
                 Typed("a\xFF"
                       "b") +
                     Enter,
                 13, "ab", 3},
        EditCase{"FEhIsInserted", "", 5, "", Typed("\xFE") + Enter, 13, "\xFE", 2},
        EditCase{"OtherControlAndExtendedKeysAreIgnored", "ab", 10, "",
                 std::vector<Key>{{9, 0}, {1, 0}, Ext(platform::scan::F1), Ext(platform::scan::Up)} + Enter,
                 13, "ab", 3},
        EditCase{"WidthOneField", "", 1, "", Typed("ab") + Enter, 13, "b", 1}),
    testsupport::CaseName());

TEST_F(LineInputTest, FieldIsWhiteOnBlueWithLightBlueShadesAndTheCursorOn) {
    std::string text = "ab";
    Run(text, 6, screen::AnyCharacter, Enter);
    // The field as drawn on entry, before Enter is handled.
    const auto& f = fe.Frames()[0];
    EXPECT_EQ(FieldCell(f, 1).Char, 'a');
    EXPECT_EQ(FieldCell(f, 1).Attr, 0x1F);
    EXPECT_EQ(FieldCell(f, 2).Attr, 0x1F);
    for (int p = 3; p <= 6; ++p) {
        EXPECT_EQ(FieldCell(f, p).Char, 0xB0);
        EXPECT_EQ(FieldCell(f, p).Attr, 0x19);
    }
    EXPECT_EQ(FieldCell(f, 7).Char, ' ') << "the field ends at its width";
    EXPECT_EQ(FieldCell(f, 7).Attr, 0x07);
    EXPECT_EQ(f.CursorStart, 6);
    EXPECT_EQ(f.CursorEnd, 7);
}

// Frame 2 follows Home and Del, with "bcd" left and cell 4 freed. The first Backspace, at position
// 1, does nothing; End and the second one remove the "d", so frame 5 shows "bc" and a shade in
// cell 3.
TEST_F(LineInputTest, DeletingLeavesAShadeOnTheFreedCell) {
    std::string text = "abcd";
    Run(text, 6, screen::AnyCharacter,
        std::vector<Key>{Ext(Home), Ext(Del), {8, 0}, Ext(End), {8, 0}} + Enter);
    const auto& afterDel = fe.Frames()[2];
    EXPECT_EQ(FieldCell(afterDel, 1).Char, 'b');
    EXPECT_EQ(FieldCell(afterDel, 3).Char, 'd');
    EXPECT_EQ(FieldCell(afterDel, 4).Char, 0xB0);
    EXPECT_EQ(FieldCell(afterDel, 4).Attr, 0x19);
    const auto& afterBackspace = fe.Frames()[5];
    EXPECT_EQ(FieldCell(afterBackspace, 2).Char, 'c');
    EXPECT_EQ(FieldCell(afterBackspace, 3).Char, 0xB0);
    EXPECT_EQ(FieldCell(afterBackspace, 3).Attr, 0x19);
    EXPECT_EQ(text, "bc");
}

TEST_F(LineInputTest, BothEndingsLeaveTheTextInTheCallersColourOnBlack) {
    for (bool enter : {true, false}) {
        // GoogleTest has already run this once, but the first ending moves the cursor and changes
        // the colour, so the second starts afresh.
        SetUp();
        console::TextAttr = 0x4E;  // yellow on red
        std::string text = "abc";
        Run(text, 6, screen::AnyCharacter, Typed("d") + (enter ? Enter : Esc));
        // Of 4Eh the yellow foreground stays and the red background turns black, giving 0Eh.
        // TextAttr itself is left at that value too.
        for (int p = 1; p <= 6; ++p) EXPECT_EQ(ScreenCell(p).Attr, 0x0E) << p;
        EXPECT_EQ(ScreenCell(1).Char, 'a');
        EXPECT_EQ(ScreenCell(3).Char, 'c');
        EXPECT_EQ(ScreenCell(4).Char, enter ? 'd' : ' ');
        EXPECT_EQ(ScreenCell(5).Char, ' ') << "no shade is left";
        EXPECT_EQ(ScreenCell(6).Char, ' ');
        EXPECT_EQ(console::TextAttr, 0x0E);
        EXPECT_EQ(platform::Bios.CursorStart, 1) << "the cursor is off again";
        EXPECT_EQ(platform::Bios.CursorEnd, 0);
    }
}

// The caller's string comes back whole while the screen shows five characters of it; drawing all
// eight would overwrite cells 6 to 8 beside the field.
TEST_F(LineInputTest, EscShowsOnlyTheFieldsWidthOfALongerText) {
    std::string text = "abcdefgh";
    Run(text, 5, screen::AnyCharacter, Esc);
    EXPECT_EQ(text, "abcdefgh");
    EXPECT_EQ(ScreenCell(5).Char, 'e');
    EXPECT_EQ(ScreenCell(6).Char, ' ') << "the field does not spill over its neighbours";
}

TEST_F(LineInputTest, AScriptThatEndsWithoutEnterFailsInsteadOfHanging) {
    std::string text;
    Queue(Typed("ab"));
    // The third read finds the script empty and throws, so a missing ending key shows as a failed
    // test and not a stuck one.
    EXPECT_THROW(screen::LineInput(text, 5, screen::AnyCharacter), testkit::ScriptExhausted);
}

// ---- NumberInput ----

struct NumberCase {
    const char* Name;
    std::int32_t Value;
    std::vector<Key> Keys;
    std::int32_t Final;
};

void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.Name; }

class NumberInputs : public LineInputTest, public ::testing::WithParamInterface<NumberCase> {};

// The field is two digits wide throughout. "45" therefore opens full with the cursor on the 5, and
// two Backspaces empty it.
TEST_P(NumberInputs, GiveThisValue) {
    const NumberCase& c = GetParam();
    std::int32_t value = c.Value;
    Queue(c.Keys);
    screen::NumberInput(value, 2);
    EXPECT_EQ(value, c.Final);
    EXPECT_EQ(fe.KeysLeft(), 0u);
}

// An empty field on Enter keeps the old value, so 45 survives losing both digits, while a typed
// "0" does store zero. "123" gives 13 because the 3 pushes out the 2 on the last cell.
INSTANTIATE_TEST_SUITE_P(
    Table, NumberInputs,
    ::testing::Values(
        NumberCase{"DeletingAllDigitsKeepsTheValue", 45, std::vector<Key>{{8, 0}, {8, 0}} + Enter, 45},
        NumberCase{"TypingZeroStoresZero", 45, std::vector<Key>{{8, 0}, {8, 0}} + Typed("0") + Enter, 0},
        NumberCase{"TypingFromZero", 0, Typed("12") + Enter, 12},
        NumberCase{"LettersAreIgnored", 7, Typed("x3") + Enter, 73},
        NumberCase{"EscKeepsTheValue", 45, std::vector<Key>{{8, 0}} + Typed("9") + Esc, 45},
        NumberCase{"EnterOnAnEmptyZeroStaysZero", 0, Enter, 0},
        NumberCase{"TheWidthLimitsTheDigits", 0, Typed("123") + Enter, 13}),
    testsupport::CaseName());

// With no "0" to delete first, typing "12" gives 12. Both cells are shades and the cursor waits on
// the first.
TEST_F(LineInputTest, NumberInputShowsZeroAsAnEmptyField) {
    std::int32_t value = 0;
    Queue(Enter);
    screen::NumberInput(value, 2);
    EXPECT_EQ(FieldCell(fe.Frames()[0], 1).Char, 0xB0);
    EXPECT_EQ(FieldCell(fe.Frames()[0], 2).Char, 0xB0);
    EXPECT_EQ(fe.Frames()[0].CursorColumn, FieldColumn);
}

}  // namespace
