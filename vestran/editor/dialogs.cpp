// SPDX-License-Identifier: MIT
#include "vestran/editor/dialogs.h"

#include <algorithm>
#include <string>

#include "pictures/vestran/images.h"
#include "platform/pc/console.h"
#include "platform/pc/keyboard.h"
#include "screen/helpers.h"
#include "screen/keys.h"
#include "screen/lineinput.h"
#include "screen/screen.h"
#include "vestran/state/state.h"
#include "widgets/cell_editor.h"
#include "widgets/chooser.h"
#include "widgets/question.h"

namespace editor {

namespace {

namespace console = platform::console;
namespace pics = pictures::vestran;

constexpr std::uint8_t BoxTextAttr = 0x71;  // blue on grey
constexpr std::uint8_t FrameAttr = 0x08;    // the editor's frame
constexpr std::uint8_t DelayDigitAttr = 0x1F;
// The same limit as the upper bound in SubjectWidth; the two must change together, or a subject
// typed in full is cut when it is stored.
constexpr std::size_t SubjectCapacity = 62;  // the index entry's field
constexpr int DelayColumn = 36, DelayRow = 15;
// At most 9 would work here: the box shows and reads the delay as a single digit character.
constexpr int MaxReadingDelay = 7;

const char HorizontalLine = '\xC4';  // ─

// Where the cursor stood and what colour was current when a box opened.
struct Place {
    // The initialisers read the console when a Place is constructed, so it has to be declared
    // before the box moves the cursor or changes the colour.
    int Column = console::WhereX();
    int Row = console::WhereY();
    std::uint8_t Colour = console::TextAttr;
    void Restore() const {
        console::GotoXY(Column, Row);
        console::TextAttr = Colour;
    }
};

}  // namespace

// Shares screen save 0 with the other boxes, so it may open only after they have restored theirs;
// AskSubject calls it between two runs of SubjectDialog for that reason.
bool AbortQuestion() {
    static const widgets::ButtonPair buttons{{25, 13, "Continue", 2, 2}, {44, 13, "Return", 3, 3}};
    screen::CursorOff();
    screen::SaveScreen(0);
    screen::Show(pics::AbortBox);
    const widgets::Answer answer = widgets::AskButtons(buttons, true);
    screen::RestoreScreen(0);
    return answer == widgets::Answer::First;
}

bool SaveQuestion(int lineCount) {
    static const widgets::ButtonPair buttons{{31, 14, "Yes", 2, 2}, {43, 14, "No", 2, 3}};
    screen::CursorOff();
    screen::SaveScreen(0);
    screen::Show(pics::SaveBox);
    // With nothing to save, the box just drawn serves as a notice, and the function returns before
    // the question and its brackets are written over it.
    if (lineCount == 0) {
        screen::WriteAt(31, 13, "No bulletin entered!", BoxTextAttr);
        screen::Beep(screen::VestranBeepHertz);
        screen::ReadFullKey();
        screen::RestoreScreen(0);
        screen::CursorOn();
        return false;
    }
    screen::WriteAt(34, 12, "Are you sure?", BoxTextAttr);
    // The brackets enclose seven cells for each button: columns 31 to 37 for Yes and 43 to 49 for
    // No.
    screen::WriteAt(30, 14, "[", widgets::ButtonBracketAttr);
    screen::WriteAt(38, 14, "]   [", widgets::ButtonBracketAttr);
    screen::WriteAt(50, 14, "]", widgets::ButtonBracketAttr);
    // It opens on Yes: the sysop asked to save, and No is one arrow away.
    const bool yes = widgets::AskButtons(buttons, true) == widgets::Answer::First;
    screen::RestoreScreen(0);
    // After Yes the cursor stays hidden; EditBulletin shows it again itself if the save then
    // fails.
    if (!yes) screen::CursorOn();
    return yes;
}

void WriteSubjectLabel(std::string_view subject, int maxLength) {
    // The four extra cells are the brackets and their blanks. With maxLength 20, "News" makes a
    // label of 8 cells and 16 line characters follow, which also wipe out a longer label written
    // earlier.
    const auto width = static_cast<std::size_t>(maxLength + 4);
    std::string label;
    if (!subject.empty()) {
        label = "[ ";
        label += subject;
        label += " ]";
    }
    if (label.size() < width) label.append(width - label.size(), HorizontalLine);
    screen::WriteAt(3, 1, label, FrameAttr);
}

void SubjectDialog(store::IndexEntry& entry, int maxLength) {
    const Place place;
    screen::SaveScreen(0);
    screen::Show(pics::SubjectBox);
    std::string text = entry.Subject.str();
    // Centres the field on 80 columns: a width of 62 starts at column 10 and ends at 71, a width
    // of 20 runs from 31 to 50.
    console::GotoXY((82 - maxLength) / 2, 12);
    screen::LineInput(text, maxLength, screen::AnyCharacter);
    if (text.size() > SubjectCapacity) text.resize(SubjectCapacity);
    entry.Subject.assign(text);
    // The restore comes before the label, since it would otherwise bring back the old top border
    // over the new subject.
    screen::RestoreScreen(0);
    WriteSubjectLabel(text, maxLength);
    // The field leaves the console's colour on a black background; the text
    // typed next keeps the colour it had before the box.
    place.Restore();
    screen::CursorOn();
}

int SubjectWidth() { return std::clamp<int>(state::CurrentStyle.MaxSubjectLength, 20, 62); }

bool AskSubject(store::IndexEntry& entry) {
    const int maxLength = SubjectWidth();
    SubjectDialog(entry, maxLength);
    // Only an empty subject leads to the abort question, so Esc on a bulletin that already has a
    // subject simply goes on with it.
    while (entry.Subject.size() == 0) {
        if (AbortQuestion()) return false;
        SubjectDialog(entry, maxLength);
    }
    return true;
}

// Works on a copy of the delay and writes the entry only on Enter: a stored 9 shows as 7, becomes
// 7 on Enter and stays 9 on Esc.
void ReadingDelayDialog(store::IndexEntry& entry) {
    const Place place;
    screen::SaveScreen(0);
    screen::Show(pics::ReadingDelayBox);
    // A damaged entry may hold more than one digit can show; the box only
    // ever offers 0 to 7.
    int value = std::min<int>(entry.ReadingDelay, MaxReadingDelay);
    auto show = [&] {
        screen::WriteAt(DelayColumn, DelayRow, std::string(1, static_cast<char>('0' + value)),
                        DelayDigitAttr);
    };
    show();
    console::GotoXY(DelayColumn, DelayRow);
    for (;;) {
        const screen::Key key = screen::ReadFullKey();
        if (key.Char == screen::key::Enter) {
            entry.ReadingDelay = static_cast<std::uint8_t>(value);
            break;
        }
        if (key.Char == screen::key::Esc) break;
        if (key.Char == screen::key::Backspace) {
            // Backspace goes to 0, not back to the delay the box opened with.
            value = 0;
            show();
        } else if (key.Char >= '0' && key.Char <= '0' + MaxReadingDelay) {
            value = key.Char - '0';
            show();
        }
    }
    screen::RestoreScreen(0);
    place.Restore();
}

void PaletteDialog(EditorState& state) {
    // A chooser that returns false leaves the mode alone, so Fading, for example, carries on.
    if (widgets::ChooseColour(pics::PaletteBox)) state.Mode = ColourMode::Normal;
}

void LinedrawDialog(EditorState& state) {
    if (widgets::LinedrawChooser(pics::LinedrawBox, state.Cells.LinedrawStyle))
        state.Mode = ColourMode::Normal;
}

void QuickHelpBox() {
    screen::CursorOff();
    screen::SaveScreen(0);
    screen::Show(pics::QuickHelpBox);
    // The arrows are below 20h, where a crunched image has its codes.
    screen::WriteAt(10, 14, "\x1A", 0x7F);
    // 1Bh is drawn as the left arrow of the PC character set, not taken as an escape.
    screen::WriteAt(10, 15, "\x1B", 0x7F);
    screen::ReadFullKey();
    screen::RestoreScreen(0);
    screen::CursorOn();
}

}  // namespace editor
