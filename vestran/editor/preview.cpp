// SPDX-License-Identifier: MIT
#include "style/preview.h"

#include <algorithm>
#include <string>

#include "platform/pc/clock.h"
#include "platform/pc/console.h"
#include "platform/pc/keyboard.h"
#include "screen/keys.h"
#include "screen/screen.h"
#include "style/markup.h"
#include "vestran/editor/body.h"
#include "vestran/editor/keys.h"
#include "vestran/state/bbs_codes.h"
#include "vestran/state/state.h"
#include "vestran/store/bulletins.h"

namespace editor {

namespace {

namespace console = platform::console;

constexpr int LastTextRow = 24;  // a caller's screen, less the prompt's row
const std::string MorePrompt = std::string("\0\x04[\0\x0C-More-\0\x04]", 14);

void DrawMarkup(std::string_view markup) {
    style::DrawMarkupLine(markup, store::Table.NewestDate(), state::CurrentStyle.DatePicture.str());
}

// One body line as the board sends it: colours (never a blinking one), a
// bell as a short tone, every other byte as it is. The "|" codes are the
// compiler's business and show as typed.
void WriteBodyLine(std::string_view line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto b = static_cast<std::uint8_t>(line[i]);
        if (b == 0) {
            if (i + 1 >= line.size()) break;
            console::TextAttr = static_cast<std::uint8_t>(line[++i]) & 0x7F;
        } else if (b == 0x07) {
            platform::Sound(800);
            platform::Delay(100);
            platform::NoSound();
            platform::Delay(10);
        } else {
            console::WriteChar(b);
        }
    }
}

void ReadingDelayCount(int seconds) {
    console::TextAttr = state::CurrentStyle.DefaultColour;
    console::Write("\r\nReading delay...");
    for (int n = seconds; n >= 1; --n) {
        console::Write(std::to_string(n));
        platform::Delay(1000);
        console::WriteChar(0x08);
        // The count is the caller's to sit through: keys pressed meanwhile
        // are thrown away.
        while (platform::keyboard::KeyPressed()) platform::keyboard::ReadKey();
    }
    console::GotoXY(1, console::WhereY() > 1 ? console::WhereY() - 1 : 1);
    console::ClrEol();
}

void ShowPauseString() {
    console::TextColor(7);
    DrawMarkup("\r\n" + state::CurrentStyle.PauseString.str());
    console::TextColor(7);
    screen::ReadFullKey();
}

}  // namespace

void PreviewBulletin(store::IndexEntry& entry, store::BulletinBody& body) {
    const style::StyleRecord& style = state::CurrentStyle;
    const int column = console::WhereX();
    const int row = console::WhereY();
    const std::uint8_t colour = console::TextAttr;
    screen::SaveScreen(0);
    CaptureBody(entry, body);
    screen::CursorOff();

    console::TextAttr = 0x0F;
    console::ClrScr();
    const std::string subject = entry.Subject.str(), board = state::Config.BbsName.str();
    style::PreviewTemplate(
        style, {subject, static_cast<style::DayNumber>(entry.Date.get()), board, store::Table.NewestDate()});

    console::TextAttr = style.DefaultColour;
    int rowCounter = console::WhereY();
    for (int n = 1; n <= entry.LineCount && n <= store::BodyLines; ++n) {
        const std::uint8_t lineColour = console::TextAttr;
        if (rowCounter > LastTextRow) {
            DrawMarkup(MorePrompt);
            screen::ReadFullKey();
            for (int i = 0; i < 8; ++i) console::Write("\b \b");
            rowCounter = 1;
        }
        console::TextAttr = 0x07;
        console::Write("  ");
        console::TextAttr = lineColour;
        WriteBodyLine(body.Lines[n - 1].str());
        console::WriteLn();
        ++rowCounter;
    }
    // A damaged entry counts down no longer than the news files do, and a
    // board whose package has no wait code shows no count at all, as its
    // news files have none.
    const int delay = std::min<int>(entry.ReadingDelay, store::MaxReadingDelay);
    if (delay > 0 && !state::CodesOf(state::ConfiguredPackage(state::Config)).Wait.empty())
        ReadingDelayCount(delay);
    ShowPauseString();

    screen::CursorOn();
    screen::RestoreScreen(0);
    console::GotoXY(column, row);
    console::TextAttr = colour;
}

}  // namespace editor
