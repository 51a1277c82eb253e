// SPDX-License-Identifier: MIT
#include "widgets/question.h"

#include <string>

#include "platform/pc/keyboard.h"
#include "screen/keys.h"
#include "screen/screen.h"

namespace widgets {

namespace {

// Paints two-state buttons and runs the loop that lets the user pick one of two. AskButtons keeps
// the selection in a single bool and repaints both buttons before each key it reads, so the screen
// follows that bool. It leaves the buttons on screen when it returns.
constexpr char Bullet = '\xF9';  // ∙

// A key of 0 matches nothing, so a button without a key cannot be chosen by letter. Only a-z is
// folded: 'y' (121) becomes 'Y' (89).
bool IsKey(std::uint8_t typed, char key) {
    if (key == 0) return false;
    auto upper = [](std::uint8_t c) {
        return (c >= 'a' && c <= 'z') ? static_cast<std::uint8_t>(c - 32) : c;
    };
    return upper(typed) == upper(static_cast<std::uint8_t>(key));
}

}  // namespace

void DrawButton(const Button& b, bool selected) {
    const int labelColumn = b.Column + b.BulletsBefore;
    // With Column 24, two bullets before and a ten-cell label, the label starts at 26 and the
    // trailing bullets at 36.
    const int afterColumn = labelColumn + static_cast<int>(b.Label.size());
    // Blanks replace the bullets one for one, so both states cover the same cells and repainting
    // leaves nothing behind.
    if (selected) {
        std::string text(static_cast<std::size_t>(b.BulletsBefore), ' ');
        text += b.Label;
        text.append(static_cast<std::size_t>(b.BulletsAfter), ' ');
        screen::WriteAt(b.Column, b.Row, text, SelectedButtonAttr);
        return;
    }
    screen::WriteAt(b.Column, b.Row, std::string(static_cast<std::size_t>(b.BulletsBefore), Bullet),
                    ButtonBulletAttr);
    screen::WriteAt(labelColumn, b.Row, b.Label, ButtonLabelAttr);
    screen::WriteAt(afterColumn, b.Row, std::string(static_cast<std::size_t>(b.BulletsAfter), Bullet),
                    ButtonBulletAttr);
}

Answer AskButtons(const ButtonPair& buttons, bool firstSelected) {
    namespace scan = platform::scan;
    for (;;) {
        DrawButton(buttons.First, firstSelected);
        DrawButton(buttons.Second, !firstSelected);
        const screen::Key key = screen::ReadFullKey();
        // Char 0 means the key is identified by Scan.
        if (key.Char == 0) {
            if (key.Scan == scan::Up || key.Scan == scan::Down || key.Scan == scan::Left ||
                key.Scan == scan::Right)
                firstSelected = !firstSelected;
        } else if (key.Char == screen::key::Enter) {
            return firstSelected ? Answer::First : Answer::Second;
        } else if (key.Char == screen::key::Esc) {
            return Answer::Escaped;
        } else if (IsKey(key.Char, buttons.FirstKey)) {
            return Answer::First;
        } else if (IsKey(key.Char, buttons.SecondKey)) {
            return Answer::Second;
        }
    }
}

}  // namespace widgets
