// SPDX-License-Identifier: MIT
#include "vestran/editor/body.h"

#include <string>

#include "platform/pc/console.h"
#include "screen/screen.h"
#include "style/markup.h"

namespace editor {

namespace console = platform::console;

void CaptureBody(store::IndexEntry& entry, store::BulletinBody& body) {
    body = store::BulletinBody{};
    int lineCount = 0;
    for (int n = 1; n <= AreaHeight; ++n) {
        const int row = n + 1;
        // A blank is a blank whatever its colour: coloured blanks at the end
        // of a row are not worth a byte of the line.
        int last = 0;
        for (int column = AreaRight; column >= AreaLeft; --column) {
            if (screen::ReadCell(column, row).Char != ' ') {
                last = column;
                break;
            }
        }
        if (last == 0) continue;

        std::string line;
        std::uint8_t previous = 0;
        for (int column = AreaLeft; column <= last; ++column) {
            const screen::CellValue cell = screen::ReadCell(column, row);
            if (column == AreaLeft || cell.Attr != previous) line += style::Colour(cell.Attr);
            line += static_cast<char>(cell.Char);
            previous = cell.Attr;
        }
        // 3 bytes for the first cell and at most 3 for each of the 75 others:
        // the 228 bytes of a line slot always hold a whole row.
        body.Lines[n - 1].assign(line);
        lineCount = n;
    }
    entry.LineCount = static_cast<std::uint8_t>(lineCount);
}

void ShowBody(const store::IndexEntry& entry, const store::BulletinBody& body) {
    const int count = store::LinesInUse(entry);
    for (int n = 1; n <= count; ++n) {
        // A line is shown as it is stored, a cell for each character: a
        // control byte is a glyph here, not a move of the cursor, and a "|"
        // is a bar, as callers see it. What a capture takes back is then the
        // line itself, however often the bulletin is opened and saved. The
        // one code that shows otherwise is a blank run ("|F" and two
        // digits): callers get blanks there, and so does the screen, as the
        // other screens that draw markup show it.
        const std::string line = body.Lines[n - 1].str();
        int column = AreaLeft;
        for (std::size_t i = 0; i < line.size() && column <= AreaRight; ++i) {
            const auto b = static_cast<std::uint8_t>(line[i]);
            if (b == 0) {
                if (i + 1 >= line.size()) break;  // a colour change without its colour
                console::TextAttr = static_cast<std::uint8_t>(line[++i]);
                continue;
            }
            if (b == '|') {
                const style::MarkupElement run = style::ReadMarkupElement(line, i, false);
                if (run.Kind == style::MarkupKind::Run && run.Byte == 'F' && run.Count >= 0) {
                    for (int k = 0; k < run.Count && column <= AreaRight; ++k)
                        screen::WriteAt(column++, n + 1, " ", console::TextAttr);
                    i += run.Length - 1;
                    continue;
                }
            }
            screen::WriteAt(column++, n + 1, std::string_view(&line[i], 1), console::TextAttr);
        }
    }
}

void ClearEditArea(std::uint8_t attr) {
    console::TextAttr = attr;
    console::ClearWindow(AreaLeft, AreaTop, AreaRight, AreaBottom);
}

}  // namespace editor
