// SPDX-License-Identifier: MIT
#include "vestran/app/compile_window.h"

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <string>

#include "pictures/vestran/images.h"
#include "platform/dos/dos.h"
#include "platform/pc/text.h"
#include "screen/keys.h"
#include "screen/screen.h"
#include "vestran/app/error_report.h"
#include "vestran/news/compile.h"
#include "vestran/news/unwritten.h"
#include "vestran/state/home.h"
#include "vestran/state/state.h"
#include "vestran/store/bulletins.h"

namespace app {

namespace {

// Colours of the compile window.
constexpr std::uint8_t BlueOnGrey = 0x71;
constexpr std::uint8_t BrightWhiteOnGrey = 0x7F;
constexpr std::uint8_t RedOnGrey = 0x74;
constexpr std::uint8_t BrownOnGrey = 0x76;
constexpr std::uint8_t BlackOnGrey = 0x70;

constexpr int ProgressWidth = 35;
// The window's inside: columns 23 to 58 of rows 12 to 16. Messages start at
// column 24 and keep a blank before the right edge.
constexpr int InsideColumn = 23;
constexpr int InsideWidth = 36;
constexpr int MessageWidth = 34;

// A key, with the second byte of an extended key.
void WaitForKey() { screen::ReadFullKey(); }

void ShowProgress(int done, int count) {
    if (done == 0) {
        screen::WriteAt(25, 13, "Compiling...   ", BlueOnGrey);
        return;
    }
    screen::WriteAt(24, 15, platform::RepeatChar(static_cast<char>(219), done * ProgressWidth / count),
                    BrownOnGrey);
    screen::WriteAt(39, 16, platform::PadLeft(std::to_string(done * 100 / count), 3) + "%",
                    BrightWhiteOnGrey);
}

// A text cut to the message width; a long path keeps its end, where the
// file's own name is.
std::string Fitted(const std::string& text) {
    if (text.size() <= static_cast<std::size_t>(MessageWidth)) return text;
    return "..." + text.substr(text.size() - (MessageWidth - 3));
}

// Why, as --compile says it, begun as a sentence. The other file of a
// second spelling goes by its own name (the path is on the row below): in
// full the words would not fit the window.
std::string WhyInWindow(const news::OutputResult& output) {
    const std::size_t cut = output.SameAs.find_last_of("\\/:");
    const std::string other = cut == std::string::npos ? output.SameAs : output.SameAs.substr(cut + 1);
    std::string words = CannotCreateInWords(output.Error, output.OwnFile, output.NotAFile, other);
    if (!other.empty() && output.NotAFile.empty() && !output.OwnFile &&
        words.size() >= static_cast<std::size_t>(MessageWidth))
        words = "same file as " + other;
    if (!words.empty()) words[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(words[0])));
    return words;
}

// Which file could not be created, as configured, and why, in words, with
// the Linux path it stands for.
void ShowCannotCreate(const news::OutputResult& output) {
    for (int row = 13; row <= 16; ++row)
        screen::WriteAt(InsideColumn, row, std::string(InsideWidth, ' '), BlackOnGrey);
    const std::string linuxPath =
        std::filesystem::path(platform::dos::HostPath(output.Name)).lexically_normal().string();
    screen::WriteAt(24, 13, "Unable to create ", RedOnGrey);
    screen::WriteAt(24, 14, Fitted(output.Name + "!"), RedOnGrey);
    screen::WriteAt(24, 15, Fitted(WhyInWindow(output) + ":"), RedOnGrey);
    screen::WriteAt(24, 16, Fitted(linuxPath), RedOnGrey);
}

}  // namespace

news::CompileInputs ProgramCompileInputs() {
    state::RefreshToday();
    return {state::Config, state::CurrentStyle, store::Table, state::HomeDirectory, state::TodayNumber()};
}

void CompileBulletins() {
    screen::CursorOff();
    screen::SaveScreen();
    screen::Show(pictures::vestran::CompileBox);

    if (store::Table.Count() == 0) {
        screen::WriteAt(32, 14, "Nothing to compile!", BlueOnGrey);
        WaitForKey();
        screen::RestoreScreen();
        return;
    }

    screen::WriteAt(25, 13, "Initializing...", BlueOnGrey);
    screen::WriteAt(24, 15, platform::RepeatChar(static_cast<char>(176), ProgressWidth), BrightWhiteOnGrey);

    news::CompileOptions options;
    options.CannotCreate = news::WhenCannotCreate::WriteNone;
    options.Progress = ShowProgress;
    const news::CompileResult result = news::Compile(ProgramCompileInputs(), options);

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
            if (output.Error != 0) ShowCannotCreate(output);
        }
        WaitForKey();
        screen::RestoreScreen();
        return;
    }

    screen::WriteAt(25, 13, "All done!  Press any key...", BlueOnGrey);
    // Text the package will still take for its codes: how much, and where
    // the list of it is (the window has room for no more).
    const std::string list = state::HomePath(state::WarningsFileName);
    const int error =
        news::WriteUnwrittenList(list, result.Unwritten, state::ConfiguredPackage(state::Config));
    if (const std::size_t n = result.Unwritten.size(); n > 0) {
        const std::string count = std::to_string(n) + (n == 1 ? " code in text: " : " codes in text: ");
        screen::WriteAt(
            25, 14, Fitted(count + (error == 0 ? "see " + std::string(state::WarningsFileName) : "no list")),
            RedOnGrey);
    }
    WaitForKey();
    screen::RestoreScreen();
}

}  // namespace app
