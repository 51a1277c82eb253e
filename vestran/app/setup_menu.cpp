// SPDX-License-Identifier: MIT
#include "vestran/app/setup_menu.h"

#include <cstdint>
#include <string>

#include "pictures/vestran/images.h"
#include "platform/pc/console.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/runerror.h"
#include "platform/pc/text.h"
#include "screen/helpers.h"
#include "screen/keys.h"
#include "screen/lineinput.h"
#include "screen/screen.h"
#include "vestran/app/style_menu.h"
#include "vestran/state/bbs_codes.h"
#include "vestran/state/state.h"
#include "widgets/save_failure.h"

namespace app {

using namespace style;
using namespace state;

namespace {

constexpr int ItemCount = 16;
constexpr int LabelColumn = 14;
constexpr int ValueColumn = 35;
constexpr int ToggleColumn = 38;
constexpr int HelpColumn = 12;
constexpr int HelpWidth = 58;
constexpr std::uint8_t HighlightAttr = 0x9F;
constexpr std::uint8_t ValueAttr = 0x0A;
constexpr std::uint8_t UnsetAttr = 0x02;
constexpr std::uint8_t HelpAttr = 0x09;
constexpr int PackageNameWidth = 10;  // "Synchronet"

constexpr const char* Labels[ItemCount] = {
    " SysOp's Name      ",    " BBS Name          ",    " Signature         ",    " Pause Code        ",
    " ANSI File Name    ",    " ASCII File Name   ",    " AVATAR File Name  ",    " Style             ",
    " External Editor   ",    " Days Old          ",    " Maximum Bulletins ",    " Allow <S> Aborting   ",
    " Display Today's Date ", " Prompt For Enter     ", " Clear Screen         ", " BBS Software         ",
};

// The two help rows at the foot of the form. Second is empty for a one-row help, never null.
struct HelpText {
    const char* First;
    const char* Second;
};

constexpr HelpText Help[ItemCount] = {
    {"SysOp's name.", ""},
    {"Your board's name.", ""},
    {"Your signature is displayed at the end of each bulletin.", ""},
    {"The pause code is what will be used when the user is to",
     "press a key.  Some BBSs use \"\x01\" and others may use \"%PA\"."},
    {"Enter the full path and file name of the ANSI news file",
     "that will be created (or leave blank to disable)."},
    {"Enter the full path and file name of the ASCII news file",
     "that will be created (or leave blank to disable)."},
    {"Enter the full path and file name of the AVATAR news file",
     "that will be created (or leave blank to disable)."},
    {"This is the file name of the bulletin design.", ""},
    {"To use an external editor instead of the internal one,",
     "enter its command-line here.  (ie. C:\\DOS\\EDIT.EXE)"},
    {"How many days old should a bulletin be before", "automatically being deleted?  (0 disables)"},
    {"What is the maximum number of bulletins that Vestran", "should keep?  (1-50)"},
    {"Should users be allowed to abort the displaying of the", "bulletins by hitting <S>?"},
    {"Display the \"Today's date is...\" string at the top of the", "bulletin?"},
    {"Should the user be prompted to hit [Enter] after each", "bulletin is displayed?"},
    {"Should the screen be cleared after displaying the",
     "bulletin file?  (Some BBS software doesn't do this.)"},
    {"Which BBS software shows the news?  The news files get its",
     "own codes for the date, waits, pauses and aborting."},
};

// Item 1 is on row 5 and item 15 on row 19, matching the picture.
int RowOf(int item) { return item + 4; }

// "No " has a trailing blank to wipe the "s" of a "Yes" drawn before it.
const char* YesNo(int bit) { return screen::TestFlag(Config.OptionFlags, bit) ? "Yes" : "No "; }

// A refused entry leaves the digits typed into the two-cell field on the
// screen; the blank after a one-digit number wipes the second one.
std::string NumberText(int n) {
    // 7 becomes "7 ", while 14 stays as it is.
    std::string text = std::to_string(n);
    if (text.size() < 2) text += ' ';
    return text;
}

void WriteNameOr(int row, const std::string& name, const char* unset) {
    if (name.empty())
        screen::WriteAt(ValueColumn, row, unset, UnsetAttr);
    else
        screen::WriteAt(ValueColumn, row, name, ValueAttr);
}

void DrawForm(int item) {
    screen::WriteAt(LabelColumn, RowOf(item), Labels[item - 1], HighlightAttr);

    screen::WriteAt(ValueColumn, RowOf(1), Config.SysopName.str(), ValueAttr);
    screen::WriteAt(ValueColumn, RowOf(2), Config.BbsName.str(), ValueAttr);
    screen::WriteAt(ValueColumn, RowOf(3), Config.Signature.str(), ValueAttr);
    // The edited form of a control code ("^A") is longer than the stored
    // one; the blanks wipe what the edit left behind.
    screen::WriteAt(ValueColumn, RowOf(4), Config.PauseCode.str() + "    ", ValueAttr);
    WriteNameOr(RowOf(5), Config.AnsiFileName.str(), "Disabled");
    WriteNameOr(RowOf(6), Config.AsciiFileName.str(), "Disabled");
    WriteNameOr(RowOf(7), Config.AvatarFileName.str(), "Disabled");
    screen::WriteAt(ValueColumn, RowOf(8), Config.StyleFileName.str(), ValueAttr);
    WriteNameOr(RowOf(9), Config.ExternalEditor.str(), "Not Used");
    screen::WriteAt(ValueColumn, RowOf(10), NumberText(Config.DaysOld), ValueAttr);
    screen::WriteAt(ValueColumn, RowOf(11), NumberText(Config.MaximumBulletins), ValueAttr);
    screen::WriteAt(ToggleColumn, RowOf(12), YesNo(AllowAbort), ValueAttr);
    switch (Config.TodaysDatePlacement) {
        case 0: screen::WriteAt(ToggleColumn, RowOf(13), "No          ", ValueAttr); break;
        case 1: screen::WriteAt(ToggleColumn, RowOf(13), "Above Header", ValueAttr); break;
        case 2: screen::WriteAt(ToggleColumn, RowOf(13), "Below Header", ValueAttr); break;
        default: break;
    }
    screen::WriteAt(ToggleColumn, RowOf(14), YesNo(PromptForEnter), ValueAttr);
    screen::WriteAt(ToggleColumn, RowOf(15), YesNo(ClearScreen), ValueAttr);
    // Padded to the longest name, so that a shorter one wipes the one before.
    screen::WriteAt(
        ToggleColumn, RowOf(16),
        platform::PadRight(state::CodesOf(state::ConfiguredPackage(Config)).Name, PackageNameWidth),
        ValueAttr);

    screen::WriteAt(HelpColumn, 23, platform::PadRight(Help[item - 1].First, HelpWidth), HelpAttr);
    screen::WriteAt(HelpColumn, 24, platform::PadRight(Help[item - 1].Second, HelpWidth), HelpAttr);
}

// The image's own label colours come back through WriteMessage.
// A style preview can leave a background colour in the console; the labels
// that WriteMessage puts back must sit on the picture's black.
void DrawFormScreen() {
    screen::Show(pictures::vestran::SetupScreen);
    platform::console::TextAttr = 0x07;
}

// WriteMessage writes at the cursor, so the cursor has to be placed first. Call this before the
// item number changes, or the old label stays highlighted.
void Unhighlight(int item) {
    platform::console::GotoXY(LabelColumn, RowOf(item));
    screen::WriteMessage(Labels[item - 1]);
}

bool ExactNames() { return state::LooksUpNamesExactly(state::ConfiguredPackage(Config)); }

template <std::size_t N>
void EditText(platform::StrN<N>& field, int width, bool upperCase) {
    std::string text = field.str();
    // Esc keeps the field exactly as stored, small letters included.
    if (screen::LineInput(text, width, screen::AnyCharacter) == screen::key::Esc) return;
    if (upperCase) text = platform::UpperCase(text);
    field = text;
}

// Control codes cannot be typed into a line input, so they are edited as
// caret pairs. Only ^A goes back to its code: the other pairs are texts
// some BBS packages use literally.
void EditPauseCode() {
    std::string text = Config.PauseCode.str();
    for (int code = 1; code <= 26; ++code) {
        const char ch = static_cast<char>(code);
        const char caret[] = {'^', static_cast<char>(code + 64), '\0'};
        for (auto at = text.find(ch); at != std::string::npos; at = text.find(ch))
            platform::ReplaceAt(text, static_cast<int>(at) + 1, 1, caret);
    }
    if (text.size() > 7) text.resize(7);
    // Esc keeps the stored code as it is: the caret form of a long code
    // may not fit the field, and cutting it would change the code.
    if (screen::LineInput(text, 7, screen::AnyCharacter) == screen::key::Esc) return;
    for (auto at = platform::UpperCase(text).find("^A"); at != std::string::npos;
         at = platform::UpperCase(text).find("^A"))
        platform::ReplaceAt(text, static_cast<int>(at) + 1, 2, "\x01");
    Config.PauseCode = text;
}

void FlipFlag(int bit) {
    if (screen::TestFlag(Config.OptionFlags, bit))
        screen::ExcludeFlag(Config.OptionFlags, bit);
    else
        screen::IncludeFlag(Config.OptionFlags, bit);
}

void EditItem(int item) {
    switch (item) {
        case 1: EditText(Config.SysopName, 30, false); break;
        case 2: EditText(Config.BbsName, 24, false); break;
        case 3: EditText(Config.Signature, 14, false); break;
        case 4: EditPauseCode(); break;
        // Capitals, as DOS boards name their files; as typed for a board
        // that looks its names up case-sensitively.
        case 5: EditText(Config.AnsiFileName, 35, !ExactNames()); break;
        case 6: EditText(Config.AsciiFileName, 35, !ExactNames()); break;
        case 7: EditText(Config.AvatarFileName, 35, !ExactNames()); break;
        case 8:
            app::SelectStyle();
            DrawFormScreen();
            break;
        // A Linux command line: its options mean what their case says.
        case 9: EditText(Config.ExternalEditor, 20, false); break;
        case 10: {
            std::int32_t days = Config.DaysOld;
            screen::NumberInput(days, 2);
            if (days >= 0 && days <= 99) Config.DaysOld = static_cast<std::uint8_t>(days);
            break;
        }
        case 11: {
            std::int32_t most = Config.MaximumBulletins;
            screen::NumberInput(most, 2);
            if (most >= 0 && most <= 50) Config.MaximumBulletins = static_cast<std::uint8_t>(most);
            break;
        }
        case 12: FlipFlag(AllowAbort); break;
        case 13:
            Config.TodaysDatePlacement = Config.TodaysDatePlacement >= 2
                                             ? 0
                                             : static_cast<std::uint8_t>(Config.TodaysDatePlacement + 1);
            break;
        case 14: FlipFlag(PromptForEnter); break;
        case 15: FlipFlag(ClearScreen); break;
        case 16: state::ChangePackage(Config, state::NextPackage(state::ConfiguredPackage(Config))); break;
        default: break;
    }
}

// The selection wraps at both ends: 15 is followed by 1, and 1 is preceded by 15.
int NextItem(int item) { return item == ItemCount ? 1 : item + 1; }
int PreviousItem(int item) { return item == 1 ? ItemCount : item - 1; }

}  // namespace

void SetupMenu() {
    DrawFormScreen();
    int item = 1;
    for (;;) {
        DrawForm(item);
        const screen::Key key = screen::ReadFullKey();
        if (key.Char == screen::key::Enter || key.Char == screen::key::Space) {
            platform::console::GotoXY(ValueColumn, RowOf(item));
            EditItem(item);
            if (key.Char == screen::key::Enter) {
                Unhighlight(item);
                item = NextItem(item);
            }
        } else if (key.Char == 0) {
            if (key.Scan == platform::scan::Up || key.Scan == platform::scan::Left) {
                Unhighlight(item);
                item = PreviousItem(item);
            } else if (key.Scan == platform::scan::Down || key.Scan == platform::scan::Right) {
                Unhighlight(item);
                item = NextItem(item);
            }
        } else if (key.Char == screen::key::Esc) {
            // A home that cannot take the file is told, with the file and
            // why; the settings stay for this run and are saved when the
            // form is left again. Staying in the form would hold the sysop
            // there for as long as the home stays read-only.
            if (const int rc = state::WriteConfiguration(); rc != 0) {
                platform::RunTimeError failure{};
                failure.Code = rc;
                failure.File.Path = state::ConfigPath();
                widgets::ShowSaveFailure(pictures::vestran::SaveFailedBox, failure, screen::VestranBeepHertz);
            }
            return;
        }
    }
}

}  // namespace app
