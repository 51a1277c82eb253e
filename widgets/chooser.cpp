// SPDX-License-Identifier: MIT
#include "widgets/chooser.h"

#include <string>

#include "platform/pc/keyboard.h"
#include "screen/keys.h"
#include "screen/screen.h"
#include "widgets/linedraw.h"

namespace widgets {

namespace {

constexpr std::uint8_t SampleAttr = 0x74;
constexpr std::uint8_t ChosenAttr = 0xE0;
// SampleRow gives seven cells and Draw puts one blank between samples.
constexpr int SampleSpacing = 8;  // from one sample's start to the next

// One sample row of a style: the corners and a three-cell line, or the two
// sides, with a blank on either side.
std::string SampleRow(int style, int row) {
    using namespace stroke;
    std::uint8_t left = 0, middle = 0, right = 0;
    // Each corner takes the two strokes that run along the box's sides: for style 1 the top row is
    // DAh, three C4h and BFh.
    if (row == 0) {
        left = BoxCharFor(style, Right | Down);
        middle = BoxCharFor(style, Right | Left);
        right = BoxCharFor(style, Down | Left);
    } else if (row == 1) {
        left = right = BoxCharFor(style, Up | Down);
        middle = ' ';
    } else {
        left = BoxCharFor(style, Up | Right);
        middle = BoxCharFor(style, Right | Left);
        right = BoxCharFor(style, Up | Left);
    }
    std::string text(1, ' ');
    text += static_cast<char>(left);
    text.append(3, static_cast<char>(middle));
    text += static_cast<char>(right);
    text += ' ';
    return text;
}

// Repainting all samples in the plain colour first clears the earlier highlight, so no previous
// choice has to be remembered. Sample 3 is then written again 16 cells from the left.
void Draw(int left, int top, int chosen) {
    for (int row = 0; row < 3; ++row) {
        std::string all;
        for (int s = 1; s <= LineStyleCount; ++s) {
            all += SampleRow(s, row);
            if (s < LineStyleCount) all += ' ';
        }
        screen::WriteAt(left, top + row, all, SampleAttr);
        screen::WriteAt(left + (chosen - 1) * SampleSpacing, top + row, SampleRow(chosen, row), ChosenAttr);
    }
}

}  // namespace

bool LinedrawChooser(const screen::CrunchedImage& box, std::uint8_t& style) {
    namespace scan = platform::scan;
    if (style != 0) {
        style = 0;
        return false;
    }
    const int left = box.Column + 4;
    const int top = box.Row + 5;
    int chosen = 1;

    screen::CursorOff();
    // The screen is saved before the box is shown, so that RestoreScreen brings back what lay
    // under it; both ways out of the loop reach that call.
    screen::SaveScreen(0);
    screen::Show(box);
    for (;;) {
        Draw(left, top, chosen);
        const screen::Key key = screen::ReadFullKey();
        if (key.Char == 0) {
            // Wrapping keeps the choice from 1 to LineStyleCount, the range BoxCharFor accepts.
            // Other extended keys just cause a redraw.
            if (key.Scan == scan::Up || key.Scan == scan::Left)
                chosen = chosen == 1 ? LineStyleCount : chosen - 1;
            else if (key.Scan == scan::Right || key.Scan == scan::Down)
                chosen = chosen == LineStyleCount ? 1 : chosen + 1;
        } else if (key.Char == screen::key::Enter) {
            style = static_cast<std::uint8_t>(chosen);
            break;
        } else if (key.Char == screen::key::Esc) {
            style = 0;
            break;
        }
    }
    screen::CursorOn();
    screen::RestoreScreen(0);
    // A taken style is at least 1, so 0 can only mean Esc.
    return style != 0;
}

}  // namespace widgets
