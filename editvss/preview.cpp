// SPDX-License-Identifier: MIT
#include "editvss/preview.h"

#include <string>

#include "platform/pc/console.h"
#include "screen/helpers.h"
#include "screen/keys.h"
#include "screen/screen.h"
#include "style/dates.h"
#include "style/markup.h"
#include "style/preview.h"

namespace editvss {

namespace {

namespace console = platform::console;

// A LastColumn of 0 switches the limit off, whatever LastRow holds. Otherwise the cell
// (LastColumn, LastRow) itself still counts as inside: with {78, 22} a cursor at column 78 of row
// 22 may write, one at column 79 or on row 23 may not.
bool PastLimit(const DrawLimit& limit) {
    if (limit.LastColumn == 0) return false;
    int row = console::WhereY();
    return row > limit.LastRow || (row == limit.LastRow && console::WhereX() > limit.LastColumn);
}

// Writes at the cursor until the limit is passed; false once it is.
bool WriteLimited(std::string_view bytes, const DrawLimit& limit) {
    for (char c : bytes) {
        // Tested before each byte, not after, so text that ends exactly in the last cell still
        // returns true.
        if (PastLimit(limit)) return false;
        console::WriteChar(static_cast<std::uint8_t>(c));
    }
    return true;
}

}  // namespace

// Works through the text one markup element at a time. TextAttr keeps the last colour met, so a
// caller that needs its old colour must put it back.
void DrawMarkup(std::string_view text, bool expandCodes, DrawLimit limit) {
    std::size_t i = 0;
    while (i < text.size()) {
        const style::MarkupElement e = style::ReadMarkupElement(text, i, false);
        if (e.Kind == style::MarkupKind::Colour) {
            console::TextAttr = e.Byte;
            i += e.Length;
            continue;
        }
        // A colour code without its attribute byte ends the drawing in both modes. A cut-off "|"
        // code ends it only when codes are expanded; otherwise its bytes are drawn as plain
        // characters.
        if (e.Kind == style::MarkupKind::CutOff && (text[i] == '\0' || expandCodes)) return;
        if (!expandCodes || e.Kind == style::MarkupKind::Char || e.Kind == style::MarkupKind::CutOff) {
            if (!WriteLimited(text.substr(i, 1), limit)) return;
            ++i;
            continue;
        }
        // "|" codes: only an upper-case blank run shows anything.
        if (e.Kind == style::MarkupKind::Run && e.Byte == 'F') {
            if (e.CountCut) return;
            // A run takes four bytes: "|F05" writes five blanks and moves i on by 4. With a
            // negative Count the two bytes after the code are written as they stand.
            bool inside = e.Count >= 0
                              ? WriteLimited(std::string(static_cast<std::size_t>(e.Count), ' '), limit)
                              : WriteLimited(text.substr(i + 2, 2), limit);
            if (!inside) return;
            i += 4;
            continue;
        }
        i += 2;
    }
}

void PreviewStyle(const style::StyleRecord& record, std::string_view subject, bool framed) {
    int column = console::WhereX(), row = console::WhereY();
    std::uint8_t attr = console::TextAttr;
    if (framed) {
        screen::CursorOff();
        screen::SaveScreen();
    }
    console::TextAttr = 0x0F;
    console::ClrScr();
    // ClrEol paints with the current attribute, which turns the top row into a bar for the title.
    console::TextAttr = 0x70;
    console::ClrEol();
    screen::WriteAt(30, 1, "Preview Bulletin Style", 0x70);
    console::GotoXY(1, 3);

    // No board and no bulletins here: fixed samples and today's date.
    style::TemplatePreview preview;
    preview.Subject = subject;
    preview.Date = style::ClockToday();
    preview.BbsName = "BBS Name________________";
    preview.ShowsNewest = false;
    preview.CutRunEnds = false;
    preview.KeepsEmptyLines = true;
    style::PreviewTemplate(record, preview);
    if (screen::TestFlag(record.StyleFlags, style::WackyStart)) {
        screen::WriteMessage("  Bulletin Text..");
    } else {
        console::TextAttr = record.DefaultColour;
        console::Write("  Bulletin Text..");
    }
    console::WriteLn();
    console::WriteLn();
    // No limit is passed here, so a long pause string may run on to the next row, unlike in the
    // settings form.
    DrawMarkup(record.PauseString.str(), true);
    screen::ReadFullKey();

    if (framed) {
        console::GotoXY(column, row);
        console::TextAttr = attr;
        screen::RestoreScreen();
        screen::CursorOn();
    }
}

}  // namespace editvss
