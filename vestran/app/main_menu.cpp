// SPDX-License-Identifier: MIT
#include "vestran/app/main_menu.h"

#include <array>
#include <string_view>

#include "pictures/vestran/images.h"
#include "platform/pc/console.h"
#include "platform/pc/frontend.h"
#include "platform/pc/runerror.h"
#include "platform/pc/text.h"
#include "platform/pc/video.h"
#include "screen/keys.h"
#include "screen/screen.h"
#include "screen/shell_to_dos.h"
#include "vestran/app/bulletin_list.h"
#include "vestran/app/compile_window.h"
#include "vestran/app/error_report.h"
#include "vestran/app/halt.h"
#include "vestran/app/setup_menu.h"
#include "vestran/app/startup.h"
#include "vestran/app/style_menu.h"
#include "vestran/state/lock.h"
#include "vestran/state/state.h"

namespace app {

using namespace style;
using namespace state;

namespace {

using screen::key::Enter;
using screen::key::Esc;
using screen::key::Space;

constexpr int ItemCount = 6;
constexpr int QuitItem = 6;

// Every label is exactly 21 characters, so a highlight always covers the
// same cells.
constexpr std::array<std::string_view, ItemCount> Labels = {
    " Add A New Bulletin  ", " Edit Old Entries    ", " View Bulletin Style ",
    " Setup Menu          ", " Compile Bulletins   ", " Quit To DOS         ",
};
static_assert(Labels[0].size() == 21 && Labels[5].size() == 21);

int LabelRow(int item) { return 11 + item; }

void Highlight(int item) { screen::WriteAt(33, LabelRow(item), Labels[item - 1], 0x9F); }

// WriteMessage puts back the class colours that the image has there.
void Unhighlight(int item) {
    platform::console::GotoXY(33, LabelRow(item));
    screen::WriteMessage(Labels[item - 1]);
}

// The item a choosing key selects, or 0.
int ItemForKey(std::uint8_t key) {
    switch (key) {
        case '1':
        case 'A': return 1;
        case '2':
        case 'E': return 2;
        case '3':
        case 'V': return 3;
        case '4':
        case 'S': return 4;
        case '5':
        case 'C': return 5;
        case '6':
        case 'Q':
        case Esc: return 6;
        default: return 0;
    }
}

void RunItem(int item) {
    RefreshToday();
    switch (item) {
        case 1: AddBulletin(); break;
        case 2: EditOldEntries(); break;
        case 3: app::ViewBulletinStyle(); break;
        case 4: SetupMenu(); break;
        case 5: CompileBulletins(); break;
        default: break;
    }
}

void ShowHelp() {
    screen::SaveScreen(0);
    screen::Show(pictures::vestran::MainHelpBox);
    screen::ReadFullKey();
    screen::RestoreScreen(0);
}

// An action can leave a background colour set in the console (a style's
// pause prompt, for one); the labels WriteMessage puts back must sit on the
// black of the image.
void DrawMenu(int item) {
    screen::Show(pictures::vestran::MainScreen);
    platform::console::TextAttr = 0x07;
    Highlight(item);
}

}  // namespace

void MainMenu() {
    int item = 1;
    DrawMenu(item);
    for (;;) {
        const screen::Key pressed = screen::ReadFullKey();
        std::uint8_t key = platform::UpperCaseChar(pressed.Char);
        if (int chosen = ItemForKey(key)) {
            // The action runs at once; the old highlight stays, the screen is
            // redrawn after the action anyway.
            item = chosen;
            key = Enter;
        }
        if (key == Enter || key == Space) {
            if (item == QuitItem) {
                if (key == Enter) return;
                continue;
            }
            RunItem(item);
            DrawMenu(item);
        } else if (key == 0) {
            switch (pressed.Scan) {
                case platform::scan::F1: ShowHelp(); break;
                case platform::scan::AltD:
                    screen::CursorOn();
                    screen::ShellToDos();
                    screen::CursorOff();
                    break;
                case platform::scan::Up:
                case platform::scan::Left:
                    Unhighlight(item);
                    item = item == 1 ? ItemCount : item - 1;
                    Highlight(item);
                    break;
                case platform::scan::Down:
                case platform::scan::Right:
                    Unhighlight(item);
                    item = item == ItemCount ? 1 : item + 1;
                    Highlight(item);
                    break;
                default: break;
            }
        }
    }
}

namespace {

void CloseProgram() {
    platform::console::TextAttr = 0x07;
    platform::console::ClrScr();
    screen::Show(pictures::vestran::ClosingBox);
    platform::console::GotoXY(1, 7);
    screen::SetBlink(true);
    screen::CursorOn();
}

}  // namespace

int RunVestran() {
    // A freshly started PC program: a cleared colour text screen.
    platform::SetVideoMode(3);
    platform::console::Reset();
    screen::StartScreen();
    int exitCode = 0;
    try {
        screen::SetBlink(false);
        screen::CursorOff();
        LoadConfiguration();
        MainMenu();
        CloseProgram();
    } catch (const platform::RunTimeError& error) {
        ErrorReporter(error);
        // A failed run must not look like a success to the event script
        // that started it: the error number is the exit code.
        exitCode = error.Code;
    } catch (const ProgramHalt& halt) {
        exitCode = halt.ExitCode;
    } catch (const platform::LeftAtNotice&) {
        exitCode = platform::LeftAtNoticeExitCode;
    }
    state::UnlockHomeDirectory();
    screen::RestoreStartupCursor();
    return exitCode;
}

}  // namespace app
