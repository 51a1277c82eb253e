// SPDX-License-Identifier: MIT
// The two-button question of both editors (Continue/Return, Yes/No): the
// buttons and their keys. The caller draws its own box around them.
#pragma once

#include <cstdint>
#include <string_view>

namespace widgets {

// A button as the box shows it: its label between bullets ("∙∙Yes∙∙").
// Selected, the bullets become blanks and the whole button is white on red.
struct Button {
    int Column;  // the first bullet, inside the bracket
    int Row;
    std::string_view Label;
    int BulletsBefore;
    int BulletsAfter;
};

constexpr std::uint8_t SelectedButtonAttr = 0x4F;
constexpr std::uint8_t ButtonLabelAttr = 0x70;
constexpr std::uint8_t ButtonBulletAttr = 0x78;
constexpr std::uint8_t ButtonBracketAttr = 0x7F;

void DrawButton(const Button& button, bool selected);

enum class Answer { First, Second, Escaped };

struct ButtonPair {
    Button First;   // the positive one: Continue, Yes
    Button Second;  // the negative one: Return, No
    // Keys that choose a button at once, either case; 0 for none.
    char FirstKey = 0;
    char SecondKey = 0;
};

// Draws both buttons and reads keys: any arrow switches the selection, Enter
// takes it, Esc gives Escaped (the caller's negative answer), a button's key
// takes that button. Every other key is ignored.
Answer AskButtons(const ButtonPair& buttons, bool firstSelected);

}  // namespace widgets
