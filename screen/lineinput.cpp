// SPDX-License-Identifier: MIT
#include "screen/lineinput.h"

#include <algorithm>
#include <charconv>

#include "platform/pc/console.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/text.h"
#include "screen/keys.h"
#include "screen/screen.h"

namespace screen {

namespace {

namespace console = platform::console;

// Runs a one-line edit field at the console cursor. LineInput draws the text and the shades, then
// loops on ReadFullKey, changing the caller's string and redrawing from the changed position on,
// until Enter or Esc has Finish repaint the field. Positions count from 1 and never pass the
// field's width or the cell just after the text. NumberInput runs the same loop on a number's
// digits.
constexpr std::uint8_t Shade = 0xB0;  // the light shade of the empty part
constexpr std::uint8_t FieldText = 15;
constexpr std::uint8_t FieldShade = 9;
constexpr std::uint8_t FieldBackground = 1;

struct Field {
    int Column;  // first cell, from 1
    int Row;
    int Width;

    // With Column 20, position 3 is column 22.
    void CursorTo(int position) const { console::GotoXY(Column + position - 1, Row); }
};

// Leaves FieldText as the foreground: the edit loop's later writes set no colour themselves.
void WriteShades(int count) {
    console::TextColor(FieldShade);
    for (int i = 0; i < count; ++i) console::WriteChar(Shade);
    console::TextColor(FieldText);
}

// Writes the text again from the position on, one shade on the cell the text
// gave up, and puts the cursor back.
void RedrawAfterDelete(const Field& field, const std::string& text, int position) {
    field.CursorTo(position);
    console::Write(std::string_view(text).substr(static_cast<std::size_t>(position - 1)));
    WriteShades(1);
    field.CursorTo(position);
}

// Both endings leave the final text in the caller's colour on black.
void Finish(const Field& field, const std::string& text, std::uint8_t keptAttr) {
    // The whole attribute goes back first; set after the background, it would undo the black.
    console::TextAttr = keptAttr;
    console::TextBackground(0);
    field.CursorTo(1);
    std::string_view shown = text;
    // A text kept from entry can be longer than the field; the field never
    // spills over its neighbours.
    if (shown.size() > static_cast<std::size_t>(field.Width))
        shown = shown.substr(0, static_cast<std::size_t>(field.Width));
    console::Write(shown);
    // Blanks cover the leftover shades: "abc" in a field of 10 is followed by seven.
    for (int i = static_cast<int>(shown.size()); i < field.Width; ++i) console::WriteChar(' ');
}

}  // namespace

int LineInput(std::string& text, int width, std::string_view filter) {
    width = std::clamp(width, 1, 255);
    const bool filtered = !filter.empty() && filter != AnyCharacter;
    // Taken before the cut below, so Esc gives back even an over-long text whole, while Enter
    // returns it cut to the width.
    const std::string kept = text;
    if (text.size() > static_cast<std::size_t>(width)) text.resize(static_cast<std::size_t>(width));
    const std::uint8_t keptAttr = console::TextAttr;
    // The cursor's place on entry anchors the field, so it is read before the first write moves
    // the cursor.
    const Field field{console::WhereX(), console::WhereY(), width};
    auto length = [&] { return static_cast<int>(text.size()); };

    console::TextBackground(FieldBackground);
    console::TextColor(FieldText);
    console::Write(text);
    WriteShades(width - length());
    // The cursor starts on the first empty cell. A full field has none: 5 characters in width 5
    // give 6, which is pulled back to 5.
    int position = length() + 1;
    if (position > width) position = width;
    field.CursorTo(position);
    CursorOn();

    for (;;) {
        const Key pressed = ReadFullKey();
        std::uint8_t key = pressed.Char;
        if (key == 0) {
            switch (pressed.Scan) {
                case platform::scan::Left:
                    if (position > 1) --position;
                    break;
                case platform::scan::Right:
                    // Stops one cell past the text, where typing appends, or on the last cell of a
                    // full field.
                    if (position < width && position <= length()) ++position;
                    break;
                case platform::scan::Del:
                    if (position <= length()) {
                        text.erase(static_cast<std::size_t>(position - 1), 1);
                        RedrawAfterDelete(field, text, position);
                    }
                    break;
                case platform::scan::Home: position = 1; break;
                case platform::scan::End: position = std::min(length() + 1, width); break;
                default: break;
            }
            field.CursorTo(position);
            continue;
        }

        // Only a key the filter lacks is converted, so a filter with both cases keeps what was
        // typed. With "YN", 'y' becomes 'Y' and passes the second test below.
        if (filtered && filter.find(static_cast<char>(key)) == std::string_view::npos)
            key = platform::UpperCaseChar(key);

        if (key >= 0x20 && key <= 0xFE) {
            if (filtered && filter.find(static_cast<char>(key)) == std::string_view::npos) continue;
            text.insert(static_cast<std::size_t>(position - 1), 1, static_cast<char>(key));
            // In a full field the last character drops off: 'x' typed at position 1 of "abc",
            // width 3, gives "xab".
            if (length() > width) text.resize(static_cast<std::size_t>(width));
            field.CursorTo(position);
            console::Write(std::string_view(text).substr(static_cast<std::size_t>(position - 1)));
            if (position < width) ++position;
            field.CursorTo(position);
        } else if (key == key::Backspace) {
            if (position == 1) continue;
            if (position != length()) --position;
            text.erase(static_cast<std::size_t>(position - 1), 1);
            RedrawAfterDelete(field, text, position);
        } else if (key == key::Esc) {
            text = kept;
            Finish(field, text, keptAttr);
            CursorOff();
            return key::Esc;
        } else if (key == key::Enter) {
            CursorOff();
            Finish(field, text, keptAttr);
            return key::Enter;
        }
        // Other control keys mean nothing here.
    }
}

void NumberInput(std::int32_t& value, int width) {
    std::string text = value == 0 ? std::string() : std::to_string(value);
    LineInput(text, width, "0123456789");
    std::int32_t number = 0;
    const char* end = text.data() + text.size();
    // The filter keeps out typed letters but not too many digits: 2147483648 is out of range for
    // the 32-bit number, so the old value stays. After Esc the text is the old number again and
    // reads back unchanged.
    auto [ptr, ec] = std::from_chars(text.data(), end, number);
    // An empty or unreadable entry leaves the value as it was.
    if (!text.empty() && ec == std::errc() && ptr == end) value = number;
}

}  // namespace screen
