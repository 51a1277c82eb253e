// SPDX-License-Identifier: MIT
#include "editvss/template_editor.h"

#include <cstring>
#include <string>
#include <vector>

#include "editvss/current_style.h"
#include "editvss/load_save.h"
#include "editvss/preview.h"
#include "editvss/questions.h"
#include "editvss/settings_form.h"
#include "pictures/editvss/images.h"
#include "platform/pc/console.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/text.h"
#include "screen/keys.h"
#include "screen/screen.h"
#include "screen/shell_to_dos.h"
#include "widgets/cell_editor.h"
#include "widgets/chooser.h"

namespace editvss {

namespace {

namespace console = platform::console;
namespace scan = platform::scan;
namespace pics = pictures::editvss;

constexpr int LastColumn = 80;
constexpr std::uint8_t Grave = 0x60;
constexpr std::uint8_t Plain = 0x07;

struct EditorState {
    widgets::CellEditor Cells{{1, WindowTop, LastColumn, WindowBottom}};
    bool Exit = false;
    bool FormEnded = false;  // the settings form has already cleared the screen
};

void ShowStatus(const EditorState& state) {
    int column = console::WhereX(), row = console::WhereY();
    screen::WriteAt(12, 9, widgets::ModeWord(state.Cells), console::TextAttr);
    widgets::ShowCursorShape(state.Cells);
    screen::WriteAt(4, 9, platform::PadLeft(std::to_string(row - 4), 2), 0x08);
    screen::WriteAt(7, 9, platform::PadLeft(std::to_string(column), 2), 0x08);
}

void Settings(EditorState& state) {
    if (SettingsForm() == FormEnd::ProgramEnds) state.Exit = state.FormEnded = true;
}

// The template window's own extended keys; the rest are the cell editor's.
void ExtendedKey(std::uint8_t code, EditorState& state) {
    switch (code) {
        case scan::F2: widgets::DeleteColumn(state.Cells); break;
        case scan::AltA: widgets::ChooseColour(pics::PaletteBox); break;
        case scan::AltC: widgets::ClearArea(state.Cells, Plain); break;
        case scan::AltD: screen::ShellToDos(); break;
        case scan::AltM: widgets::LinedrawChooser(pics::LinedrawBox, state.Cells.LinedrawStyle); break;
        case scan::AltT: widgets::ClearToEndOfRow(state.Cells, CurrentStyle.Record.DefaultColour); break;
        case scan::AltO:
        case scan::F4:
            EncodeTemplate();
            LoadStyleDialog();
            break;
        case scan::AltP:
            EncodeTemplate();
            PreviewStyle(CurrentStyle.Record, "Subject", true);
            break;
        case scan::AltS:
            EncodeTemplate();
            if (SaveStyleDialog() == SaveOutcome::Saved) state.Exit = true;
            break;
        case scan::AltX:
            if (AbortQuestion()) state.Exit = true;
            break;
        case scan::F1: EditorQuickHelp(); break;
        case scan::F6: Settings(state); break;
        default: widgets::EditCellKey(state.Cells, screen::Key{0, code}); break;
    }
}

void PlainKey(std::uint8_t ch, EditorState& state) {
    switch (ch) {
        case Grave: widgets::ChooseColour(pics::PaletteBox); break;
        case screen::key::Tab: Settings(state); break;
        case screen::key::Esc:
            if (AbortQuestion()) state.Exit = true;
            break;
        default:
            if (widgets::EditCellKey(state.Cells, screen::Key{ch, 0})) break;
            // Typing at the right edge stays there.
            if (ch == 0x07 || (ch >= 0x20 && ch <= 0xFE))
                widgets::TypeCell(state.Cells, ch, console::TextAttr);
            break;
    }
}

}  // namespace

void ShowTemplate() {
    screen::WriteAt(69, 1, platform::PadLeft(CurrentStyle.Name + ".VSS", 12), 0x87);
    console::ClearWindow(1, WindowTop, LastColumn, WindowBottom);
    // Every byte is a cell: the window shows control bytes as their glyphs,
    // as the cells they were typed into did, and a template longer than the
    // window is not drawn over the frame below it.
    const std::uint8_t* t = CurrentStyle.Record.Template;
    const std::size_t n = style::TemplateBytes(CurrentStyle.Record);
    int column = 1, row = WindowTop;
    // A line end moves to the next row, except after a row that filled all
    // 80 columns (its last character has moved on already). An empty row is
    // an empty row, as in the news files.
    bool rowEmpty = true;
    for (std::size_t i = 0; i < n && row <= WindowBottom; ++i) {
        std::uint8_t b = t[i];
        if (b == 0) {
            if (i + 1 < n) console::TextAttr = t[++i];
        } else if (b == 0x0D) {
            if (rowEmpty || column != 1) {
                column = 1;
                ++row;
            }
            rowEmpty = true;
        } else {
            screen::WriteAt(column, row, std::string(1, static_cast<char>(b)), console::TextAttr);
            rowEmpty = false;
            if (++column > LastColumn) {
                column = 1;
                ++row;
            }
        }
    }
    console::GotoXY(1, WindowTop);
}

namespace {

bool HasBackground(std::uint8_t attr) { return (attr & 0xF0) != 0; }

// The last column of a window row worth storing, 0 for none. From the end:
// a run of blanks in one colour goes when its background is black and stays
// (and everything before it) when it is not; the blanks after the last
// character go too, unless some colour of the row has a background. The
// trimming is done on the cells rather than on the bytes, where an
// attribute of 00h or 20h would pass for a colour code or a blank.
int LastStoredColumn(int row) {
    int end = LastColumn;
    while (end >= 1) {
        const std::uint8_t attr = screen::ReadCell(end, row).Attr;
        int start = end, lastChar = 0;
        while (start > 1 && screen::ReadCell(start - 1, row).Attr == attr) --start;
        for (int column = end; column >= start && lastChar == 0; --column)
            if (screen::ReadCell(column, row).Char != ' ') lastChar = column;
        if (lastChar == 0) {
            if (HasBackground(attr)) return end;
            end = start - 1;
            continue;
        }
        for (int column = 1; column <= end; ++column)
            if (HasBackground(screen::ReadCell(column, row).Attr)) return end;
        return lastChar;
    }
    return 0;
}

}  // namespace

void EncodeTemplate() {
    std::vector<std::uint8_t> t;
    for (int row = WindowTop; row <= WindowBottom; ++row) {
        const int last = LastStoredColumn(row);
        for (int column = 1; column <= last; ++column) {
            screen::CellValue cell = screen::ReadCell(column, row);
            if (column == 1 || cell.Attr != screen::ReadCell(column - 1, row).Attr) {
                t.push_back(0);
                t.push_back(cell.Attr);
            }
            t.push_back(cell.Char);
        }
        t.push_back(0x0D);
    }
    // Empty rows at the end are one line end.
    while (t.size() >= 2 && t[t.size() - 1] == 0x0D && t[t.size() - 2] == 0x0D) t.pop_back();

    style::StyleRecord& record = CurrentStyle.Record;
    std::memset(record.Template, 0, style::TemplateCapacity - 1);
    std::memcpy(record.Template, t.data(), t.size());
    record.TemplateLength.set(static_cast<std::uint16_t>(t.size()));
}

void EditorQuickHelp() {
    screen::CursorOff();
    screen::SaveScreen();
    screen::Show(pics::EditorHelpBox);
    screen::WriteAt(48, 19, "\x1A", 0x7F);
    screen::WriteAt(48, 20, "\x1B", 0x7F);
    screen::ReadFullKey();
    screen::RestoreScreen();
    screen::CursorOn();
}

void TemplateEditor() {
    console::TextAttr = Plain;
    console::ClrScr();
    screen::SetBlink(false);
    screen::Show(pics::MainScreen);

    EditorState state;
    ShowTemplate();
    ShowSettings();
    console::GotoXY(1, WindowTop);
    console::TextAttr = Plain;
    screen::CursorOn();

    while (true) {
        ShowStatus(state);
        screen::Key key = screen::ReadFullKey();
        if (key.Char == 0) {
            ExtendedKey(key.Scan, state);
        } else {
            PlainKey(key.Char, state);
        }
        if (state.Exit) break;
    }
    if (state.FormEnded) return;
    screen::SetBlink(true);
    console::TextAttr = Plain;
    console::ClrScr();
}

}  // namespace editvss
