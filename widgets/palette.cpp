// SPDX-License-Identifier: MIT
#include "widgets/palette.h"

#include <string>

#include "platform/pc/keyboard.h"
#include "screen/keys.h"
#include "screen/screen.h"
#include "widgets/question.h"

namespace widgets {

namespace {

constexpr std::uint8_t MarkerAttr = 0x74;
constexpr int ForegroundCount = 16;
constexpr int BackgroundCount = 8;

struct PaletteLayout {
    int Left;
    int Top;
    const PaletteTexts& Texts;
    // From the box's top-left cell (the bulletin editor's box at 19, 3).
    Button Foreground() const { return {Left + 5, Top + 2, Texts.Foreground, 2, 2}; }
    Button Background() const { return {Left + 25, Top + 2, Texts.Background, 2, 2}; }
    int ListTop() const { return Top + 4; }
    int SampleColumn() const { return Left + 25; }
    int SampleTop() const { return Top + 15; }
};

void DrawMarkers(int openColumn, int closeColumn, int top, int count, int chosen) {
    for (int i = 0; i < count; ++i) {
        const bool on = i == chosen;
        screen::WriteAt(openColumn, top + i, on ? ">>" : "  ", MarkerAttr);
        screen::WriteAt(closeColumn, top + i, on ? "<<" : "  ", MarkerAttr);
    }
}

void Draw(const PaletteLayout& at, bool foregroundActive, int f, int b) {
    DrawButton(at.Foreground(), foregroundActive);
    DrawButton(at.Background(), !foregroundActive);
    DrawMarkers(at.Left + 2, at.Left + 20, at.ListTop(), ForegroundCount, f);
    // A bright background (8-15) has no row of its own: no marker then.
    DrawMarkers(at.Left + 22, at.Left + 40, at.ListTop(), BackgroundCount, b);
    const auto sample = static_cast<std::uint8_t>(b * 16 + f);
    const std::string blanks(at.Texts.Sample.size(), ' ');
    screen::WriteAt(at.SampleColumn(), at.SampleTop(), blanks, sample);
    screen::WriteAt(at.SampleColumn(), at.SampleTop() + 1, at.Texts.Sample, sample);
    screen::WriteAt(at.SampleColumn(), at.SampleTop() + 2, blanks, sample);
}

// One step up or down a list of count entries, wrapping at both ends. A
// bright background (above the list) counts down one by one with Up, as
// every value does, and wraps to the top of the list with Down, so that no
// step can leave the attribute's four bits.
int Step(int value, int delta, int count) {
    if (delta < 0) return value > 0 ? value - 1 : count - 1;
    return value >= count - 1 ? 0 : value + 1;
}

}  // namespace

bool ColourPalette(const screen::CrunchedImage& box, std::uint8_t& colour, const PaletteTexts& texts) {
    namespace scan = platform::scan;
    const PaletteLayout at{box.Column, box.Row, texts};
    int f = colour & 0x0F;
    int b = colour >> 4;
    bool foregroundActive = true;

    screen::CursorOff();
    screen::SaveScreen(0);
    screen::Show(box);
    bool taken = false;
    for (;;) {
        Draw(at, foregroundActive, f, b);
        const screen::Key key = screen::ReadFullKey();
        if (key.Char == 0) {
            const int delta = key.Scan == scan::Up ? -1 : key.Scan == scan::Down ? 1 : 0;
            if (delta != 0) {
                if (foregroundActive)
                    f = Step(f, delta, ForegroundCount);
                else
                    b = Step(b, delta, BackgroundCount);
            } else if (key.Scan == scan::Left || key.Scan == scan::Right) {
                foregroundActive = !foregroundActive;
            }
        } else if (key.Char == screen::key::Enter || key.Char == '`') {
            colour = static_cast<std::uint8_t>(b * 16 + f);
            taken = true;
            break;
        } else if (key.Char == screen::key::Esc) {
            break;
        }
    }
    screen::RestoreScreen(0);
    screen::CursorOn();
    return taken;
}

}  // namespace widgets
