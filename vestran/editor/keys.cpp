// SPDX-License-Identifier: MIT
#include "vestran/editor/keys.h"

#include <string>

#include "platform/pc/console.h"
#include "platform/pc/random.h"
#include "screen/screen.h"
#include "screen/shell_to_dos.h"
#include "vestran/editor/body.h"
#include "vestran/editor/dialogs.h"
#include "vestran/editor/exchange.h"
#include "vestran/state/state.h"
#include "widgets/cell_editor.h"

namespace editor {

namespace {

namespace console = platform::console;
namespace scan = platform::scan;

// Turns one key at a time into changes of the screen cells at the console cursor, and tells the
// editing loop whether to go on, save or give up. HandleKey sends extended keys to ExtendedKey,
// answers a few control keys itself and offers the others to the cell editor; what that declines
// is typed. Typing takes its attribute from TypingColour and, when a row above the last is full,
// moves the last word down with WrapLastWord. The colouring mode, the last fading colour and the
// line-drawing style live in EditorState between keys, while cursor position and current colour
// are the console's own.
constexpr std::uint8_t Backquote = 0x60;
constexpr std::uint8_t Alt2 = scan::Alt1 + 1;
constexpr std::uint8_t Bell = 0x07;
constexpr std::uint8_t PositionAttr = 0x0B;
constexpr int StatusRow = 25;

int Column() { return console::WhereX(); }
int Row() { return console::WhereY(); }
void MoveTo(int column, int row) { console::GotoXY(column, row); }

std::uint8_t DefaultColour() { return state::CurrentStyle.DefaultColour; }

bool IsLower(std::uint8_t ch) { return ch >= 'a' && ch <= 'z'; }
bool IsUpper(std::uint8_t ch) { return ch >= 'A' && ch <= 'Z'; }
bool IsDigit(std::uint8_t ch) { return ch >= '0' && ch <= '9'; }
bool IsPunctuation(std::uint8_t ch) {
    return (ch >= 0x21 && ch <= 0x2F) || (ch >= 0x3A && ch <= 0x40) || (ch >= 0x5B && ch <= 0x60) ||
           (ch >= 0x7B && ch <= 0x7E);
}

// Blank, letters, digits and punctuation cover all of printable ASCII, so the last return is left
// for control codes such as the bell, 7Fh and the upper half of the code page.
std::uint8_t WackyColour(std::uint8_t ch) {
    if (ch == ' ' || IsLower(ch)) return 0x0F;
    if (IsUpper(ch)) return 0x07;
    if (IsDigit(ch)) return 0x0B;
    if (IsPunctuation(ch)) return 0x09;
    return 0x01;
}

// With Random(n) giving 0 to n - 1, blanks and small letters get one of the bright colours 9 to
// 15, and everything else one of 1 to 8. Black on black (0) cannot come up.
std::uint8_t RandomColour(std::uint8_t ch) {
    if (ch == ' ' || IsLower(ch)) return static_cast<std::uint8_t>(9 + platform::Random(7));
    return static_cast<std::uint8_t>(1 + platform::Random(8));
}

// The colour follows from the cells already on screen to the left, not from a count of typed
// letters, so it also fits after the cursor has been moved. A new word "abcdef" comes out as 07,
// 0E, 0E, 0E, 0F, 0F: the fifth letter is the first with three 0E cells before it.
std::uint8_t FadingColour(EditorState& state, int column, int row) {
    std::uint8_t colour;
    const screen::CellValue left = screen::ReadCell(column - 1, row);
    if (column == AreaLeft || left.Char == ' ') {
        colour = 0x07;
    } else if (left.Attr == 0x07) {
        colour = 0x0E;
    } else if (left.Attr == 0x0E) {
        const bool longYellow =
            screen::ReadCell(column - 2, row).Attr == 0x0E && screen::ReadCell(column - 3, row).Attr == 0x0E;
        colour = longYellow ? 0x0F : 0x0E;
    } else {
        // After 0F, or after a character in a colour foreign to this mode, the colour given last
        // is repeated; this keeps the rest of a long word at 0F.
        colour = state.LastFadingColour;
    }
    state.LastFadingColour = colour;
    return colour;
}

void WriteCell(int column, int row, std::uint8_t ch, std::uint8_t attr) {
    screen::WriteAt(column, row, std::string(1, static_cast<char>(ch)), attr);
}

void DrawModeLabel(const EditorState& state) {
    struct Piece {
        const char* Text;
        std::uint8_t Attr;
    };
    // Each piece starts where the one before ended. The pieces of every colouring mode add up to
    // eight columns, so one such label fully covers another.
    auto draw = [](std::initializer_list<Piece> pieces) {
        int column = 1;
        for (const Piece& p : pieces) {
            const std::string text = p.Text;
            screen::WriteAt(column, StatusRow, text, p.Attr);
            column += static_cast<int>(text.size());
        }
    };
    switch (state.Mode) {
        case ColourMode::Wacky: draw({{" W", 0x07}, {"acky", 0x0F}, {"! ", 0x09}}); return;
        case ColourMode::Random:
            draw({{" R", 0x0B}, {"a", 0x0D}, {"n", 0x0C}, {"d", 0x09}, {"o", 0x0A}, {"m ", 0x0E}});
            return;
        case ColourMode::Fading: draw({{" F", 0x07}, {"adi", 0x0E}, {"ng ", 0x0F}}); return;
        case ColourMode::Normal: break;
    }
    // The label is drawn in the current colour: a sample of what typing gives.
    // Built by appending: a blank put in front of a temporary string is an
    // insert that GCC 12's optimiser takes for an overlapping copy.
    std::string label(1, ' ');
    label += widgets::ModeWord(state.Cells);
    label += ' ';
    screen::WriteAt(1, StatusRow, label, console::TextAttr);
}

// The leading blank wipes the old tens digit when the number drops from 10 to 9.
std::string TwoDigits(int n) {
    std::string text = std::to_string(n);
    return text.size() < 2 ? " " + text : text;
}

void ShellOut() {
    screen::CursorOn();
    // The shell puts the cursor and the colour back as they were.
    screen::ShellToDos();
}

// The bulletin editor's own extended keys; the rest are the cell editor's.
KeyResult ExtendedKey(EditorState& state, store::IndexEntry& entry, store::BulletinBody& body,
                      std::uint8_t code) {
    const int y = Row();
    switch (code) {
        case scan::Right:
            // At the end of a row Right goes on at the start of the next.
            if (Column() < AreaRight) break;
            // On the last row the key is used up and the cursor stays.
            if (y < AreaBottom) MoveTo(AreaLeft, y + 1);
            return KeyResult::Editing;
        case scan::AltA: PaletteDialog(state); return KeyResult::Editing;
        case scan::AltB: return AskSubject(entry) ? KeyResult::Editing : KeyResult::Abandoned;
        case scan::AltC:
        case scan::CtrlHome: widgets::ClearArea(state.Cells, DefaultColour()); return KeyResult::Editing;
        case scan::AltD: ShellOut(); return KeyResult::Editing;
        case scan::AltE: ReadingDelayDialog(entry); return KeyResult::Editing;
        case scan::AltF: ToggleMode(state, ColourMode::Fading); return KeyResult::Editing;
        case scan::AltR: ToggleMode(state, ColourMode::Random); return KeyResult::Editing;
        case scan::AltW: ToggleMode(state, ColourMode::Wacky); return KeyResult::Editing;
        case scan::AltL:
            // Only typing in Normal mode has one colour to give a row.
            if (state.Mode != ColourMode::Normal) return KeyResult::Editing;
            break;
        case scan::AltM: LinedrawDialog(state); return KeyResult::Editing;
        case scan::AltT: widgets::ClearToEndOfRow(state.Cells, DefaultColour()); return KeyResult::Editing;
        case scan::AltU: state.Mode = ColourMode::Normal; break;  // and the colour is taken below
        case scan::AltP:
        case scan::F2: PreviewBulletin(entry, body); return KeyResult::Editing;
        case scan::AltS:
        case scan::F4:
            // The capture comes before the question, so entry and body hold the screen's text even
            // when the answer is no and editing goes on.
            CaptureBody(entry, body);
            return SaveQuestion(entry.LineCount) ? KeyResult::Saved : KeyResult::Editing;
        case scan::AltX: return AbortQuestion() ? KeyResult::Abandoned : KeyResult::Editing;
        case scan::Alt1: ImportText(entry, body); return KeyResult::Editing;
        case Alt2: ExportText(entry, body); return KeyResult::Editing;
        case scan::F1: QuickHelpBox(); return KeyResult::Editing;
        default: break;
    }
    // The result is not looked at: an extended key that the cell editor does not know either has
    // no character to type.
    widgets::EditCellKey(state.Cells, screen::Key{0, code});
    return KeyResult::Editing;
}

}  // namespace

void DrawStatus(const EditorState& state) {
    DrawModeLabel(state);
    // Screen positions become positions within the text: the cursor at column 3 of screen row 2
    // shows as row 1, column 1.
    screen::WriteAt(13, StatusRow, TwoDigits(Row() - 1), PositionAttr);
    screen::WriteAt(16, StatusRow, TwoDigits(Column() - 2), PositionAttr);
}

std::uint8_t TypingColour(EditorState& state, std::uint8_t ch, int column, int row) {
    switch (state.Mode) {
        case ColourMode::Wacky: return WackyColour(ch);
        case ColourMode::Random: return RandomColour(ch);
        case ColourMode::Fading: return FadingColour(state, column, row);
        case ColourMode::Normal: break;
    }
    return console::TextAttr;
}

void TypeCharacter(EditorState& state, std::uint8_t ch) {
    const int y = Row();
    // The colour is settled before the cell is written, as Fading reads the neighbours left of the
    // cursor.
    if (!widgets::TypeCell(state.Cells, ch, TypingColour(state, ch, Column(), y))) return;
    // Past the last column: the word goes on on the next row; on the last
    // row further typing stays on its last cell.
    if (y < AreaBottom) WrapLastWord();
}

// Collects cells from the right edge back to the nearest blank, hyphen or slash, which itself
// stays on the row: of "well-known" only "known" moves. The word keeps its colours and overwrites
// what the next row has there; nothing on that row is shifted. Without a row below, the writes
// would land outside the text area.
void WrapLastWord() {
    const int y = Row();
    struct Cell {
        std::uint8_t Char;
        std::uint8_t Attr;
    };
    Cell word[AreaWidth];
    int length = 0;
    for (int column = AreaRight; column >= AreaLeft; --column) {
        const screen::CellValue cell = screen::ReadCell(column, y);
        if (cell.Char == ' ' || cell.Char == '-' || cell.Char == '/') break;
        word[length++] = Cell{cell.Char, cell.Attr};
    }
    if (length == AreaWidth) {
        // One long word fills the row: nothing to carry over.
        MoveTo(AreaLeft, y + 1);
        return;
    }
    for (int i = 0; i < length; ++i) {
        // The word was gathered last letter first, so it is read back from the end.
        const Cell& c = word[length - 1 - i];
        WriteCell(AreaLeft + i, y + 1, c.Char, c.Attr);
    }
    // A length of 0 means the row ends in a separator; then only the cursor moves. A word of 5
    // blanks columns 74 to 78.
    if (length > 0)
        screen::WriteAt(AreaRight + 1 - length, y, std::string(static_cast<std::size_t>(length), ' '),
                        console::TextAttr);
    MoveTo(AreaLeft + length, y + 1);
}

void CentreLine(int row) {
    int last = 0;  // the last column with a character, 0 for a blank row
    for (int column = AreaRight; column >= AreaLeft; --column)
        if (screen::ReadCell(column, row).Char != ' ') {
            last = column;
            break;
        }
    if (last == 0) return;
    // Needs no bound, since the row is known to hold a character by now.
    int start = AreaLeft;
    while (screen::ReadCell(start, row).Char == ' ') ++start;
    const int length = last - start + 1;
    // The text columns are 3 to 78. Ten characters start at (82 - 10) / 2 = 36 and end at 45, with
    // 33 free cells on either side; an odd length leaves the spare cell on the right.
    const int target = (82 - length) / 2;
    // Blanks come in at the left, moving only the cells up to one past the
    // text (from 0, column `last` is that cell), so nothing is pushed off
    // the row.
    for (int i = 0; i < target - start; ++i, ++last) screen::InsertCell(AreaLeft - 1, row - 1, last, row - 1);
    // Runs only when the text sits too far right, so at most one of the two loops does anything.
    // The cells deleted at the left edge are all blanks, because the target is never left of the
    // first text column.
    for (int i = 0; i < start - target; ++i)
        screen::DeleteCell(AreaLeft - 1, row - 1, AreaRight - 1, row - 1);
}

void ToggleMode(EditorState& state, ColourMode mode) {
    if (state.Mode == mode) {
        state.Mode = ColourMode::Normal;
        return;
    }
    // Turning a colouring mode on ends line drawing. Going from one colouring mode straight to
    // another passes through here too.
    state.Cells.LinedrawStyle = 0;
    state.Mode = mode;
}

KeyResult HandleKey(EditorState& state, store::IndexEntry& entry, store::BulletinBody& body,
                    screen::Key key) {
    if (key.Char == 0) return ExtendedKey(state, entry, body, key.Scan);
    switch (key.Char) {
        case screen::key::CtrlC: CentreLine(Row()); return KeyResult::Editing;
        case screen::key::Esc: return AbortQuestion() ? KeyResult::Abandoned : KeyResult::Editing;
        case Backquote: PaletteDialog(state); return KeyResult::Editing;
        default: break;
    }
    // The cell editor has first say, so a key it uses is never typed as well.
    if (widgets::EditCellKey(state.Cells, key)) return KeyResult::Editing;
    // The bell is the one control code that can be typed, as a bulletin may hold it as a tone; the
    // others are dropped.
    if (key.Char == Bell || key.Char >= 0x20) TypeCharacter(state, key.Char);
    return KeyResult::Editing;
}

}  // namespace editor
