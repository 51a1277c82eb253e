// SPDX-License-Identifier: MIT
// The settings form: moving between the fields, and what each field takes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editvss/settings_form.h"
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
namespace fs = std::filesystem;

// Where each field's label starts (the highlight's first cell).
const int LabelColumn[] = {0, 4, 4, 4, 2, 48, 48, 48, 48};
// Entry 0 in both tables is a filler, so a field's number from 1 to 8 is its index. The two are
// read in pairs: field 5 has column 48 and row 15.
const int LabelRow[] = {0, 15, 16, 17, 20, 15, 16, 17, 18};

// Gives the first ten characters of a field's help line. Each text from 1 to 8 is cut to exactly
// ten, because FormMoves compares ten cells of row 25 with it. A longer or shorter entry would
// fail for its length alone.
const char* FieldHelpStart(int field) {
    const char* help[] = {"",           "Title you ", "Creator's ", "Date forma", "String sho",
                          "Default co", "Colour tha", "When editi", "Maximum le"};
    // The array is local but the string literals it points to live as long as the program, so the
    // pointer stays valid after the return.
    return help[field];
}

// Finds the field by its colour on the screen, since the form offers no number to ask for. The
// cell looked at is the second of the label.
int HighlightedField(const testkit::Frame& f) {
    // The upper four bits of an attribute are the background, so the text colour plays no part:
    // C0h to CFh all give 12 after the shift.
    for (int field = 1; field <= 8; ++field)
        if (f.At(LabelColumn[field] + 1, LabelRow[field]).Attr >> 4 == 12) return field;
    // 0 means that no label is lit, which LeavingPutsTheLabelAndTheHelpLineBack expects once the
    // form is left.
    return 0;
}

// The cases fix a ring of eight fields for Up and Down. Sideways moves are less regular: three
// times Down reaches field 4, from where Right gives 8 but Left gives 3, while both keys lead from
// 8 to 4.
struct MoveCase {
    const char* Name;  // the keys pressed
    // Extended scan codes, pressed one by one between the Tab into the form and the Tab out of it.
    std::vector<std::uint8_t> Scans;
    int Field;
};

// WithParamInterface adds GetParam without a second ::testing::Test base, which TestWithParam
// would bring in beside the one from EditvssSession.
class FormMoves : public EditvssSession, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(FormMoves, GoToTheField) {
    // Tab moves from the template window into the form, where field 1 is lit before another key is
    // pressed.
    Keys({"\t"});
    for (std::uint8_t s : GetParam().Scans) Keys({Ext(s)});
    Keys({"\t"});
    Abandon();
    EXPECT_EQ(Run(), 0);
    // Frame n is the screen after n keys. The first Tab counts as one, so ThreeTimesDownThenLeft
    // with its four moves is read at frame 5, before the closing Tab puts the highlight out.
    const testkit::Frame& f = At(1 + GetParam().Scans.size());
    EXPECT_EQ(HighlightedField(f), GetParam().Field);
    // Text takes the row first and At takes the column first; keep this in mind when copying
    // positions between the two.
    EXPECT_EQ(f.Text(25, 2, 10), std::string(FieldHelpStart(GetParam().Field)));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, FormMoves, ::testing::Values(
    MoveCase{"NoKey", {}, 1},
    MoveCase{"Up", {scan::Up}, 8},
    MoveCase{"EightTimesDown", {scan::Down, scan::Down, scan::Down, scan::Down, scan::Down, scan::Down, scan::Down, scan::Down}, 1},
    MoveCase{"ThreeTimesDownThenLeft", {scan::Down, scan::Down, scan::Down, scan::Left}, 3},
    MoveCase{"ThreeTimesDownThenRight", {scan::Down, scan::Down, scan::Down, scan::Right}, 8},
    MoveCase{"UpThenLeft", {scan::Up, scan::Left}, 4},
    MoveCase{"UpThenRight", {scan::Up, scan::Right}, 4},
    MoveCase{"Right", {scan::Right}, 5},
    MoveCase{"DownThenLeft", {scan::Down, scan::Left}, 6}),
    testsupport::CaseName());
// clang-format on

using Form = EditvssSession;

// F6 leaves the form here as Tab does elsewhere. Down goes first, so that it is the second label
// that has to be put back.
TEST_F(Form, LeavingPutsTheLabelAndTheHelpLineBack) {
    Keys({"\t", Ext(scan::Down), Ext(scan::F6)});
    Abandon();
    EXPECT_EQ(Run(), 0);
    const testkit::Frame& back = BeforeAbandon();
    EXPECT_EQ(HighlightedField(back), 0);
    EXPECT_EQ(back.Text(25, 2, 77), std::string(77, ' '));
    // The window's first cell is row 5, column 1 of the screen, and the cursor returns there.
    EXPECT_EQ(back.CursorRow, 5);
    EXPECT_EQ(back.CursorColumn, 1);
}

struct LengthCase {
    const char* Name;
    // May be empty: the field is then left blank before Enter.
    std::string Typed;
    std::string Shown;
};

class SubjectLengths : public EditvssSession, public ::testing::WithParamInterface<LengthCase> {};

// A number out of range, a text that is no number and an empty field all leave the old value
// standing: 19 shows 62 again, while 20 shows 20.
TEST_P(SubjectLengths, AreTakenOnlyFromTwentyToSixtyTwo) {
    // Max Sub Len, Enter; the field starts with "62": empty it, type, Enter.
    Keys({"\t", Ext(scan::Up), "\r", Ext(scan::Home), Ext(scan::Del), Ext(scan::Del)});
    Type(GetParam().Typed);
    // Enter ends the editing and Tab leaves the form, so the frame checked shows the value the
    // form kept and not the text being typed.
    Keys({"\r", "\t"});
    Abandon();
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(BeforeAbandon().Text(18, 64, 2), GetParam().Shown);
}

// 19 and 20 lie on the two sides of the lower limit, and 63 lies just above the upper one. The
// field starts at 62, so a 62 after these entries means that they were refused.
INSTANTIATE_TEST_SUITE_P(
    Table, SubjectLengths,
    ::testing::Values(LengthCase{"Nineteen", "19", "62"}, LengthCase{"SixtyThree", "63", "62"},
                      LengthCase{"Twenty", "20", "20"}, LengthCase{"FortyFive", "45", "45"},
                      LengthCase{"NotANumber", "4x", "62"}, LengthCase{"Empty", "", "62"}),
    testsupport::CaseName());

TEST_F(Form, DefaultFontFlipsAndTheOtherFlagsStay) {
    style::StyleRecord s = style::DefaultStyle();
    // A bit other than the font's is set beforehand, so that a save which rebuilt the flags from
    // nothing would lose it and fail.
    s.StyleFlags = 0x80;
    WriteStyle("DEFAULT.VSS", s);
    // Two Ups reach field 7 by way of 8. Three Enters are an odd number of flips: 80h becomes 81h,
    // 80h and 81h again, and Alt-S with Enter saves the last.
    Keys({"\t", Ext(scan::Up), Ext(scan::Up), "\r", "\r", "\r", Ext(scan::AltS), "\r"});
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(At(4).Text(17, 64, 6), "Wacky!");
    EXPECT_EQ(At(4).At(64, 17).Attr, 0x07);
    EXPECT_EQ(At(5).Text(17, 64, 6), "Normal");
    EXPECT_EQ(ReadStyle("DEFAULT.VSS").StyleFlags, 0x81);
}

TEST_F(Form, TheColourChoosersWrapAndNoTitleBarReadsDisabled) {
    // Text colour from 15: Right wraps to 1, Left back to 15, Left to 14.
    Keys({"\t", Ext(scan::Right), "\r", Ext(scan::Right), Ext(scan::Left), Ext(scan::Left), "\r"});
    // Title bar from 4: Left four times reaches 0.
    Keys({Ext(scan::Down), " ", Ext(scan::Left), Ext(scan::Left), Ext(scan::Left), Ext(scan::Left), " "});
    // The keys before this one also show that a blank opens and closes a chooser as Enter does.
    Keys({"\t"});
    Abandon();
    EXPECT_EQ(Run(), 0);
    // Frame 3 is the chooser just opened, with a full block as the sample of colour 1.
    EXPECT_EQ(At(3).Text(17, 26, 1), "\xDB");
    EXPECT_EQ(At(4).At(26, 16).Char, 0x04);  // colour 1, marked above and below
    EXPECT_EQ(At(4).At(26, 18).Char, 0x04);
    // The samples stand two columns apart from column 26 on, so colour n is at 24 + 2n: 26 for
    // colour 1 and 54 for colour 15.
    EXPECT_EQ(At(5).At(54, 16).Char, 0x04);  // colour 15
    EXPECT_EQ(At(5).At(26, 16).Char, ' ');
    const testkit::Frame& f = BeforeAbandon();
    // The value is drawn in the colour it stands for, so the attribute itself tells that 14 was
    // taken.
    EXPECT_EQ(f.At(64, 15).Attr, 14);
    // The title bar can go down to 0, which reads as a word; the text colour goes round between 1
    // and 15 and does not stop at 0.
    EXPECT_EQ(f.Text(16, 64, 8), "Disabled");
    EXPECT_EQ(f.At(64, 16).Attr, 0x0D);
}

TEST_F(Form, APauseStringIsStoredAsTypedAndShownWithItsBlankRun) {
    Keys({"\t", Ext(scan::Down), Ext(scan::Down), Ext(scan::Down), "\r", Ext(scan::Home)});
    // The cursor stays on the first cell after Home, so each Del takes the character there and
    // draws the rest of the old text in.
    for (int i = 0; i < 40; ++i) Keys({Ext(scan::Del)});
    Type("|F05 Hi");
    Keys({"\r", Ext(scan::AltS), "\r"});
    EXPECT_EQ(Run(), 0);
    // The editor shows the code itself; the form shows the blanks.
    const testkit::Frame& editing = At(6 + 40 + 7);
    EXPECT_EQ(editing.Text(22, 3, 8), "|F05 Hi ");
    EXPECT_EQ(editing.Text(25, 2, 38), "Press ` or Alt-A to change the colour.");
    const testkit::Frame& shown = At(6 + 40 + 7 + 1);
    // The code for five blanks and the typed blank after it make six, followed by Hi and one blank
    // of the row.
    EXPECT_EQ(shown.Text(22, 3, 9), "      Hi ");
    // The stored string starts with a colour code for 05h, which was not typed: it comes from the
    // attribute of the cells.
    EXPECT_EQ(ReadStyle("DEFAULT.VSS").PauseString.str(), Colour(0x05) + "|F05 Hi");
}

TEST_F(Form, EscAsksAndReturnStaysWhileAltXContinueEndsTheProgram) {
    Keys({"\t", Ext(scan::Down), "\x1b", Ext(scan::Left), "\r"});
    // Five keys are queued by now, so this is the number of the frame that follows the answer
    // Return.
    const std::size_t back = Queued();
    // Alt-X asks again with Continue lit, so Enter alone ends the program. No Abandon is needed.
    Keys({Ext(scan::AltX), "\r"});
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(At(3).Text(12, 24, 32), "Warning!  About to lose changes!");
    EXPECT_EQ(At(3).At(25, 14).Attr, 0x4F);  // Continue first
    // The form is still on field 2, where Esc was pressed.
    EXPECT_EQ(HighlightedField(At(back)), 2);
    EXPECT_TRUE(fs::is_empty(dir_));
    const testkit::Frame end = fe_.CurrentFrame();
    // The form's row 15 must be blank on black, and blinking and the cursor must be back for
    // whatever uses the screen next.
    EXPECT_EQ(end.Text(15), std::string(80, ' '));
    EXPECT_EQ(end.At(1, 15).Attr >> 4, 0);
    EXPECT_TRUE(end.Blink);
    EXPECT_TRUE(end.CursorVisible());
}

TEST_F(Form, AltSInTheFormSavesTheTemplateOnScreen) {
    // Q goes into the window before Tab, so the save made inside the form has to fetch the
    // template from the screen.
    Keys({"Q", "\t", Ext(scan::AltS), "\r"});
    EXPECT_EQ(Run(), 0);
    style::StyleRecord saved = ReadStyle("DEFAULT.VSS");
    // A colour code is two bytes, so the first three bytes are the code for 07h and the letter.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(saved.Template), 3), Colour(0x07) + "Q");
}

class PauseCells : public ::testing::Test {
  protected:
    // These tests call ReadPauseString on the bare screen without running the program, so cells
    // left by an earlier test must go first.
    void SetUp() override { testkit::ResetProgramState(); }
};

TEST_F(PauseCells, BlanksAndColourCodesAtTheEndAreDropped) {
    std::string text;
    // The 76 cells from column 3 to 78 of row 22 are filled, so that no older text stands behind
    // what is read.
    screen::WriteAt(3, 22, std::string(76, ' '), 0x00);
    editvss::ReadPauseString(text);
    EXPECT_EQ(text, "");

    // Black on green is attribute 20h, the same byte as a blank.
    screen::WriteAt(3, 22, std::string(76, ' '), 0x20);
    editvss::ReadPauseString(text);
    EXPECT_EQ(text, "");

    // The green blanks written before still fill the rest of the row and are dropped. The blank
    // before the a stays, because text follows it.
    screen::WriteAt(3, 22, "Hit", 0x0E);
    screen::WriteAt(6, 22, " a", 0x0C);
    editvss::ReadPauseString(text);
    EXPECT_EQ(text, Colour(0x0E) + "Hit" + Colour(0x0C) + " a");

    // Hi in black on black cannot be seen but is text, so its code 00h must be kept; the grey
    // blanks after it go.
    screen::WriteAt(3, 22, std::string(76, ' '), 0x07);
    screen::WriteAt(3, 22, "Hi", 0x00);
    editvss::ReadPauseString(text);
    EXPECT_EQ(text, Colour(0x00) + "Hi");
}

}  // namespace
