// SPDX-License-Identifier: MIT
#include "editvss/settings_form.h"

#include <array>
#include <charconv>
#include <string_view>

#include "editvss/current_style.h"
#include "editvss/load_save.h"
#include "editvss/preview.h"
#include "editvss/questions.h"
#include "editvss/template_editor.h"
#include "pictures/editvss/images.h"
#include "platform/pc/console.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/text.h"
#include "screen/helpers.h"
#include "screen/keys.h"
#include "screen/lineinput.h"
#include "screen/screen.h"
#include "screen/shell_to_dos.h"
#include "style/markup.h"
#include "widgets/palette.h"

namespace editvss {

namespace {

namespace console = platform::console;
namespace scan = platform::scan;
namespace pics = pictures::editvss;

// Fields are numbered from 1 in the order of FieldTable. The arrow-key functions count on 1 to 4
// being the left column and 5 to 8 the right, so a new or moved field means changing the table,
// these numbers and those functions together.
constexpr int FieldCount = 8;
constexpr int TitleField = 1, CreatorField = 2, DateField = 3, PauseField = 4, TextColourField = 5,
              TitleBarField = 6, FontField = 7, SubjectLengthField = 8;

struct Field {
    int Column;  // where the label starts
    int Row;
    int Width;
    std::string_view Help;
    // Gives 4 + 12 + 3 = 19 for the upper left fields and 48 + 13 + 3 = 64 for the right ones.
    // ShowSettings writes its values at these same columns as plain numbers, so the two must be
    // changed together.
    int ValueColumn() const { return Column + Width + 3; }
};

// clang-format off
const std::array<Field, FieldCount> FieldTable = {{
    {4, 15, 12, "Title you would like to give this bulletin style."},
    {4, 16, 12, "Creator's name."},
    {4, 17, 12, "Date format to be used.  See VESTRAN.TXT for more information."},
    {2, 20, 19, "String shown to the users when a key must be pressed to continue."},
    {48, 15, 13, "Default colour of the bulletin text."},
    {48, 16, 13, "Colour that the title bar at the beginning of the bulletin should be in."},
    {48, 17, 13, "When editing a bulletin, should Vestran start up in \"Normal\" or \"Wacky\" mode?"},
    {48, 18, 13, "Maximum length of the subject field (20-62)."},
}};
// clang-format on

constexpr std::string_view DateLegend =
    "Mmm=Month (Aug) \xFE MM=Month (08) \xFE DD=Day (31) \xFE Ddd=Day (Wed) \xFE YY=Year (96)";
constexpr std::string_view PauseLegend = "Press ` or Alt-A to change the colour.";

// The pause string is shown and edited in 76 cells, columns 3 to 78 of this row, away from its
// label on row 20.
constexpr int PauseRow = 22, PauseFirst = 3, PauseLast = 78;
// This key opens the palette in EditPauseString, so the character itself can't be typed into a
// pause string.
constexpr std::uint8_t Grave = 0x60;

// Markup cut to a length, never between a colour code's two bytes.
std::string CutMarkup(std::string text, std::size_t length) {
    // From here on the text is longer than length, so the loop below never starts on a byte
    // outside it.
    if (text.size() <= length) return text;
    std::size_t i = 0;
    while (i < length) i += text[i] == '\0' ? 2 : 1;
    // Stepping beyond length means the cut would fall inside a colour code, so its zero byte goes
    // too. With length 4, three letters and then a colour code take i from 3 to 5, and three bytes
    // are kept.
    text.resize(i > length ? length - 1 : length);
    return text;
}

// number must be 1 to FieldCount; 0 would wrap round to a huge index.
const Field& FieldOf(int number) { return FieldTable[static_cast<std::size_t>(number - 1)]; }

// Padding to 78 characters wipes what a longer help text left behind.
void WriteHelpLine(std::string_view text) { screen::WriteAt(2, 25, platform::PadRight(text, 78), 0x83); }

void Highlight(int number, std::uint8_t background) {
    const Field& f = FieldOf(number);
    HighlightLabel(f.Column, f.Row, f.Width, background);
}

// count must not be negative: the cast would make an enormous length of it.
std::string Blanks(int count) { return std::string(static_cast<std::size_t>(count), ' '); }

// The end of the program from inside the form.
void LeaveProgram() {
    screen::SetBlink(true);
    screen::CursorOn();
    // The background is set first because ClrScr fills the screen with the current attribute.
    console::TextBackground(0);
    console::ClrScr();
}

// The key that ended the input is not looked at: whatever text holds afterwards goes into the
// record.
void EditText(platform::StrN<15>& value, int width) {
    std::string text = value.str();
    screen::LineInput(text, width, screen::AnyCharacter);
    value = text;
}

void EditSubjectLength(std::uint8_t& value) {
    std::string text = std::to_string(value);
    screen::LineInput(text, 2, screen::AnyCharacter);
    int number = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole text has to be a number from 20 to 62. "45" is taken; an empty field, "4x" (where
    // end stops before the x) and "70" leave the old value as it was.
    if (error == std::errc() && end == text.data() + text.size() && !text.empty() && number >= 20 &&
        number <= 62)
        value = static_cast<std::uint8_t>(number);
}

// Changes CurrentStyle.Record directly. Nothing is redrawn here: the next pass of SettingsForm
// shows the new value and puts the field's help back over any legend.
void EditField(int number) {
    const Field& f = FieldOf(number);
    style::StyleRecord& record = CurrentStyle.Record;
    console::GotoXY(f.ValueColumn(), f.Row);
    console::TextBackground(0);
    switch (number) {
        case TitleField: EditText(record.Title, 15); break;
        case CreatorField: EditText(record.Creator, 15); break;
        case DateField: {
            WriteHelpLine(DateLegend);
            std::string text = record.DatePicture.str();
            screen::LineInput(text, 14, screen::AnyCharacter);
            record.DatePicture = text;
            break;
        }
        case PauseField: {
            WriteHelpLine(PauseLegend);
            std::string text = record.PauseString.str();
            EditPauseString(text);
            // Each colour change costs two bytes beside the character, so 76 cells in many colours
            // can come to more than the record holds. The cut keeps whole colour codes.
            record.PauseString = CutMarkup(text, platform::StrN<100>::Capacity);
            break;
        }
        case TextColourField: TextColourChooser(record.DefaultColour); break;
        case TitleBarField: TitleBarColourChooser(record.TitleBarColour); break;
        // Nothing is typed here: Enter or Space on this field flips the flag at once.
        case FontField:
            if (screen::TestFlag(record.StyleFlags, style::WackyStart)) {
                screen::ExcludeFlag(record.StyleFlags, style::WackyStart);
            } else {
                screen::IncludeFlag(record.StyleFlags, style::WackyStart);
            }
            break;
        case SubjectLengthField: EditSubjectLength(record.MaxSubjectLength); break;
        default: break;
    }
}

int FieldAbove(int f) { return f == 1 ? FieldCount : f - 1; }
int FieldBelow(int f) { return f == FieldCount ? 1 : f + 1; }
// The two columns of the form: Right and Left cross between them; the pause
// string, alone on its row, sits under Date Format on the left.
int FieldRight(int f) { return f <= 4 ? f + 4 : f - 4; }
int FieldLeft(int f) {
    if (f <= 3) return f + 4;
    // The pause string goes to the date field above it, not across. Right from field 4 leads to 8
    // and Left from 8 back to 4, but Left from 4 leads to 3.
    if (f == 4) return 3;
    return f - 4;
}

// Runs the colour chooser of one of the two boxes; the blocks sit at
// column 2n + offset of row 17.
void RunChooser(const screen::CrunchedImage& box, std::uint8_t& value, int lowest, int highest, int offset) {
    screen::SaveScreen();
    screen::Show(box);
    // A value outside the range only starts the marker at lowest; the value itself changes on
    // Enter or Space alone, so Esc keeps even an odd one.
    int n = value < lowest || value > highest ? lowest : value;
    // For the text colours, 1 to 15 with offset 24, the markers run from column 2 * 1 + 24 = 26 to
    // 2 * 15 + 24 = 54, which is 29 cells.
    const int firstMarker = 2 * lowest + offset;
    const int markerCells = 2 * (highest - lowest) + 1;
    while (true) {
        // Markers stand above and below the blocks; each row is blanked first so that the previous
        // marker goes.
        for (int row : {16, 18}) {
            screen::WriteAt(firstMarker, row, Blanks(markerCells), 0x00);
            screen::WriteAt(2 * n + offset, row, "\x04", 0x0F);
        }
        screen::Key key = screen::ReadFullKey();
        if (key.Char == 0) {
            // Both directions wrap round at the ends of the range.
            if (key.Scan == scan::Left || key.Scan == scan::Up) n = n == lowest ? highest : n - 1;
            if (key.Scan == scan::Right || key.Scan == scan::Down) n = n == highest ? lowest : n + 1;
        } else if (key.Char == screen::key::Enter || key.Char == screen::key::Space) {
            value = static_cast<std::uint8_t>(n);
            break;
        } else if (key.Char == screen::key::Esc) {
            break;
        }
    }
    screen::RestoreScreen();
}

}  // namespace

// Repaints width + 1 cells, keeping each character and its foreground and replacing the high half
// of the attribute. Background 12 over attribute 0Fh gives 12 * 16 + 15 = CFh. background must be
// 0 to 15 to fit the byte.
void HighlightLabel(int column, int row, int width, std::uint8_t background) {
    for (int c = column; c <= column + width; ++c) {
        screen::CellValue cell = screen::ReadCell(c, row);
        std::uint8_t attr = static_cast<std::uint8_t>(background * 16 + cell.Attr % 16);
        screen::WriteAt(c, row, std::string(1, static_cast<char>(cell.Char)), attr);
    }
}

// Draws the values from CurrentStyle.Record over the form that is already on the screen. It moves
// the cursor and leaves TextAttr changed, so callers that care must save both.
void ShowSettings() {
    const style::StyleRecord& record = CurrentStyle.Record;
    // Values are padded to the full field width so that a shorter one covers the longer one before
    // it.
    screen::WriteAt(19, 15, platform::PadRight(record.Title.str(), 15), 0x0A);
    screen::WriteAt(19, 16, platform::PadRight(record.Creator.str(), 15), 0x0A);
    screen::WriteAt(19, 17, platform::PadRight(record.DatePicture.str(), 14), 0x0A);

    // DrawMarkup writes only the cells it needs, so the rest of an earlier, longer string has to
    // be blanked first.
    screen::WriteAt(PauseFirst, PauseRow, Blanks(PauseLast - PauseFirst + 1), 0x00);
    console::GotoXY(PauseFirst, PauseRow);
    console::TextBackground(0);
    // Only what fits between the brackets: a long pause string must not
    // run over the frame and the rows below.
    DrawMarkup(record.PauseString.str(), true, {PauseLast, PauseRow});

    screen::WriteAt(64, 15, "\xDB\xDB", record.DefaultColour);
    if (record.TitleBarColour != 0) {
        // The six blanks after the two blocks cover what is left of the eight letters of
        // "Disabled".
        screen::WriteAt(64, 16, "\xDB\xDB      ", record.TitleBarColour);
    } else {
        screen::WriteAt(64, 16, "Disabled", 0x0D);
    }
    if (screen::TestFlag(record.StyleFlags, style::WackyStart)) {
        // The three pieces fill columns 64 to 69, the same six cells as "Normal", so either covers
        // the other without padding.
        screen::WriteAt(64, 17, "W", 0x07);
        screen::WriteAt(65, 17, "acky", 0x0F);
        screen::WriteAt(69, 17, "!", 0x09);
    } else {
        screen::WriteAt(64, 17, "Normal", 0x0A);
    }
    screen::WriteAt(64, 18, platform::PadRight(std::to_string(record.MaxSubjectLength), 2), 0x0A);
}

// Starts at 1, so black can't be chosen for the text; the title bar chooser includes 0, which
// ShowSettings displays as "Disabled".
void TextColourChooser(std::uint8_t& value) { RunChooser(pics::TextColourBox, value, 1, 15, 24); }

void TitleBarColourChooser(std::uint8_t& value) { RunChooser(pics::TitleBarColourBox, value, 0, 7, 33); }

// The screen row is the edit buffer: the string is drawn into it, keys change cells and attributes
// there, and only Enter has ReadPauseString build text again from the cells. Esc leaves text
// untouched.
void EditPauseString(std::string& text) {
    console::TextColor(15);
    screen::WriteAt(PauseFirst, PauseRow, Blanks(PauseLast - PauseFirst + 1), 0x0F);
    console::GotoXY(PauseFirst, PauseRow);
    // Codes are not expanded here, so "|" codes stand as ordinary characters that can be edited.
    // The last colour drawn stays in TextAttr and is the one typing goes on with.
    DrawMarkup(text, false, {PauseLast, PauseRow});
    // A string that fills the row leaves the cursor beyond column 78; it is brought back to the
    // last cell so that typing can't touch the frame.
    if (console::WhereY() != PauseRow || console::WhereX() > PauseLast) console::GotoXY(PauseLast, PauseRow);
    screen::CursorOn();

    bool accepted = false;
    while (true) {
        int column = console::WhereX();
        screen::Key key = screen::ReadFullKey();
        if (key.Char == screen::key::Enter) {
            accepted = true;
            break;
        }
        if (key.Char == screen::key::Esc) break;
        if (key.Char == 0) {
            switch (key.Scan) {
                case scan::AltA: {
                    std::uint8_t colour = console::TextAttr;
                    // The new colour applies to what is typed from now on; cells already there
                    // keep theirs.
                    if (widgets::ColourPalette(pics::PaletteBox, colour)) console::TextAttr = colour;
                    break;
                }
                case scan::Del:
                    // DeleteCell and InsertCell are given positions counted from 0, while GotoXY
                    // and WriteAt count from 1, hence the - 1 on every argument.
                    screen::DeleteCell(column - 1, PauseRow - 1, PauseLast - 1, PauseRow - 1);
                    break;
                case scan::Left:
                    if (column > PauseFirst) console::GotoXY(column - 1, PauseRow);
                    break;
                case scan::Right:
                    if (column < PauseLast) console::GotoXY(column + 1, PauseRow);
                    break;
                case scan::Home: console::GotoXY(PauseFirst, PauseRow); break;
                case scan::End: console::GotoXY(PauseLast, PauseRow); break;
                default: break;
            }
        } else if (key.Char == Grave) {
            std::uint8_t colour = console::TextAttr;
            if (widgets::ColourPalette(pics::PaletteBox, colour)) console::TextAttr = colour;
        } else if (key.Char == screen::key::Backspace) {
            // In the first column there is nothing to delete, and the cell to the left belongs to
            // the frame. Elsewhere column - 2 is the cell left of the cursor, counted from 0.
            if (column > PauseFirst) {
                screen::DeleteCell(column - 2, PauseRow - 1, PauseLast - 1, PauseRow - 1);
                console::GotoXY(column - 1, PauseRow);
            }
        } else if (key.Char >= 0x20 && key.Char <= 0xFE) {
            screen::InsertCell(column - 1, PauseRow - 1, PauseLast - 1, PauseRow - 1);
            screen::WriteAt(column, PauseRow, std::string(1, static_cast<char>(key.Char)), console::TextAttr);
            // In the last cell the cursor stays put, so further keys replace the character at
            // column 78.
            if (column < PauseLast) console::GotoXY(column + 1, PauseRow);
        }
    }
    screen::CursorOff();
    // Must come before the row is blanked, since the cells hold the only copy of the edited
    // string.
    if (accepted) ReadPauseString(text);
    screen::WriteAt(PauseFirst, PauseRow, Blanks(PauseLast - PauseFirst + 1), 0x07);
}

void ReadPauseString(std::string& text) {
    // Blanks at the end go, whatever their colour, and so does a colour
    // change that nothing follows. Trimmed by cells, not by bytes: an
    // attribute byte can be 00h or 20h and pass for a code or a blank.
    int last = PauseFirst - 1;
    // If only blanks are found, last stays at PauseFirst - 1, the loop below does not run and text
    // ends up empty.
    for (int column = PauseFirst; column <= PauseLast; ++column)
        if (screen::ReadCell(column, PauseRow).Char != ' ') last = column;
    text.clear();
    for (int column = PauseFirst; column <= last; ++column) {
        screen::CellValue cell = screen::ReadCell(column, PauseRow);
        // The first cell always gets a colour code, later ones only where the attribute differs
        // from the cell before. "Hi" in 0Fh and "!" in 0Eh become seven bytes: two codes of two
        // bytes and three characters. Testing the column first also avoids comparing with the
        // frame.
        if (column == PauseFirst || cell.Attr != screen::ReadCell(column - 1, PauseRow).Attr)
            text += style::Colour(cell.Attr);
        text += static_cast<char>(cell.Char);
    }
}

void FormQuickHelp() {
    screen::SaveScreen();
    screen::Show(pics::FormHelpBox);
    screen::ReadFullKey();
    screen::RestoreScreen();
}

// Each pass redraws all values from the record, so edits, loads and previews need no redrawing of
// their own here. The cursor position and colour found on entry are put back only on the way to
// the template; the other exits go through LeaveProgram, which clears the screen.
FormEnd SettingsForm() {
    int column = console::WhereX(), row = console::WhereY();
    std::uint8_t attr = console::TextAttr;
    int field = 1;
    while (true) {
        // Repeated on every pass because some actions, such as a framed preview, turn the cursor
        // on again.
        screen::CursorOff();
        ShowSettings();
        Highlight(field, 12);
        WriteHelpLine(FieldOf(field).Help);
        screen::Key key = screen::ReadFullKey();
        if (key.Char == screen::key::Enter || key.Char == screen::key::Space) {
            EditField(field);
            continue;
        }
        if (key.Char == screen::key::Esc) {
            if (AbortQuestion()) {
                LeaveProgram();
                return FormEnd::ProgramEnds;
            }
            continue;
        }
        if (key.Char == screen::key::Tab) break;
        if (key.Char != 0) continue;

        // The old label has to lose its highlight before field changes, as its number is gone
        // afterwards.
        Highlight(field, 0);
        bool leave = false;
        switch (key.Scan) {
            case scan::Up: field = FieldAbove(field); break;
            case scan::Down: field = FieldBelow(field); break;
            case scan::Right: field = FieldRight(field); break;
            case scan::Left: field = FieldLeft(field); break;
            // A break in here would leave only the switch, so the flag carries the wish to leave
            // on to the loop.
            case scan::F6: leave = true; break;
            case scan::F1: FormQuickHelp(); break;
            case scan::AltO:
                // EncodeTemplate is called before loading too, because LoadStyleDialog may first
                // save the current style.
                EncodeTemplate();
                LoadStyleDialog();
                break;
            case scan::AltP:
                EncodeTemplate();
                PreviewStyle(CurrentStyle.Record, "Subject", true);
                break;
            case scan::AltS:
                EncodeTemplate();
                // Only a written file ends the program. After NotSaved or Failed the form carries
                // on with the style still in memory.
                if (SaveStyleDialog() == SaveOutcome::Saved) {
                    LeaveProgram();
                    return FormEnd::ProgramEnds;
                }
                break;
            case scan::AltX:
                if (AbortQuestion()) {
                    LeaveProgram();
                    return FormEnd::ProgramEnds;
                }
                break;
            case scan::AltD:
                screen::CursorOn();
                screen::ShellToDos();
                screen::CursorOff();
                break;
            default: break;
        }
        if (leave) break;
    }
    Highlight(field, 0);
    screen::WriteAt(2, 25, Blanks(77), 0x83);
    // Undoes the cursor moves and colours of ShowSettings and the field editors, so the template
    // editor finds them as it left them.
    console::GotoXY(column, row);
    console::TextAttr = attr;
    screen::CursorOn();
    return FormEnd::BackToTemplate;
}

}  // namespace editvss
