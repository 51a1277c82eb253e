#include "vestran/app/compile_window.h"

#include <cstdint>
#include <string>

#include "pictures/vestran/images.h"
#include "screen/keys.h"
#include "screen/screen.h"
#include "style/dates.h"
#include "vestran/news/compile.h"
#include "vestran/store/bulletins.h"

namespace app {

namespace {

// Colours of the compile window.
constexpr std::uint8_t BlueOnGrey = 0x71;
constexpr std::uint8_t BrightWhiteOnGrey = 0x7F;
constexpr std::uint8_t RedOnGrey = 0x74;
constexpr std::uint8_t BrownOnGrey = 0x76;

constexpr int ProgressWidth = 35;

// A key, with the second byte of an extended key.
void WaitForKey() { screen::ReadFullKey(); }

void ShowProgress(int done, int count) {
    if (done == 0) {
        screen::WriteAt(25, 13, "Compiling...   ", BlueOnGrey);
        return;
    }
    screen::WriteAt(24, 15, style::RepeatChar(static_cast<char>(219), done * ProgressWidth / count),
                    BrownOnGrey);
    screen::WriteAt(39, 16, style::PadLeft(std::to_string(done * 100 / count), 3) + "%", BrightWhiteOnGrey);
}

}  // namespace

void CompileBulletins() {
    screen::CursorOff();
    screen::SaveScreen();
    screen::Show(pictures::vestran::CompileBox);

    if (store::BulletinCount == 0) {
        screen::WriteAt(32, 14, "Nothing to compile!", BlueOnGrey);
        WaitForKey();
        screen::RestoreScreen();
        return;
    }

    screen::WriteAt(25, 13, "Initializing...", BlueOnGrey);
    screen::WriteAt(24, 15, style::RepeatChar(static_cast<char>(176), ProgressWidth), BrightWhiteOnGrey);

    news::CompileOptions options;
    options.CannotCreate = news::WhenCannotCreate::WriteNone;
    options.Progress = ShowProgress;
    const news::CompileResult result = news::Compile(options);

    if (result.Bulletins == 0) {
        // Every bulletin was purged. The caller redraws its screen.
        screen::WriteAt(25, 13, std::string(15, ' '), BlueOnGrey);
        screen::WriteAt(32, 14, "Nothing to compile!", BlueOnGrey);
        screen::WriteAt(24, 15, std::string(ProgressWidth, ' '), BrightWhiteOnGrey);
        WaitForKey();
        return;
    }
    if (result.GivenUp) {
        for (const news::OutputResult& output : result.Outputs) {
            if (output.Error == 0) continue;
            screen::WriteAt(24, 13, "Unable to create ", RedOnGrey);
            screen::WriteAt(24, 14, output.Name + "!", RedOnGrey);
        }
        WaitForKey();
        screen::RestoreScreen();
        return;
    }

    screen::WriteAt(25, 13, "All done!  Press any key...", BlueOnGrey);
    WaitForKey();
    screen::RestoreScreen();
}

}  // namespace app
