// SPDX-License-Identifier: MIT
#include "widgets/save_failure.h"

#include <filesystem>

#include "platform/dos/dos.h"
#include "platform/pc/console.h"
#include "screen/helpers.h"
#include "screen/keys.h"
#include "screen/screen.h"

namespace widgets {

namespace {

// Turns a run-time error into two lines of text and shows them over the current screen until a key
// is pressed. ShowSaveFailure notes the cursor and colour before drawing and puts them back after
// the screen is restored.
constexpr int TextColumn = 11, ReasonRow = 11, PathRow = 12;
constexpr std::size_t TextWidth = 60;
constexpr std::uint8_t RedOnGrey = 0x74;

}  // namespace

std::string SaveFailureReason(const platform::RunTimeError& error) {
    // The colon leads on to the path in the row below; without a path that row's text is empty.
    return platform::ErrorInWords(error.Code) + (error.File.Path.empty() ? "." : ":");
}

std::string SaveFailurePath(const platform::RunTimeError& error, std::size_t width) {
    if (error.File.Path.empty()) return {};
    std::string path =
        std::filesystem::path(platform::dos::HostPathOf(error.File)).lexically_normal().string();
    // At width 60 a 75-character path becomes the dots plus its last 57 characters. The width must
    // be at least 3, as the subtraction is unsigned.
    if (path.size() > width) path = "..." + path.substr(path.size() - (width - 3));
    return path;
}

void ShowSaveFailure(const screen::CrunchedImage& box, const platform::RunTimeError& error,
                     unsigned beepHertz, std::string_view given) {
    namespace console = platform::console;
    const int column = console::WhereX(), row = console::WhereY();
    const std::uint8_t colour = console::TextAttr;
    screen::SaveScreen();
    screen::Show(box);
    std::string reason = given.empty() ? SaveFailureReason(error) : std::string(given) + ":";
    // Cutting comes after the colon is added, so an overlong reason loses it.
    if (reason.size() > TextWidth) reason.resize(TextWidth);
    screen::WriteAt(TextColumn, ReasonRow, reason, RedOnGrey);
    screen::WriteAt(TextColumn, PathRow, SaveFailurePath(error, TextWidth), RedOnGrey);
    screen::Beep(beepHertz);
    screen::ReadFullKey();
    screen::RestoreScreen();
    console::GotoXY(column, row);
    console::TextAttr = colour;
}

}  // namespace widgets
