// SPDX-License-Identifier: MIT
#include "vestran/editor/body.h"

#include <cstring>
#include <string>

#include "platform/pc/console.h"
#include "platform/pc/video.h"
#include "screen/screen.h"
#include "style/markup.h"
#include "vestran/state/state.h"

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

namespace {

// A line's "|F" runs and control bytes move the console cursor where it
// likes, past the end of the row, onto the frame, or over the bottom of the
// screen, which scrolls it. Whatever a line draws outside its own row of the
// area is put back as it was, so one odd line cannot spoil the frame or the
// lines around it.
void DrawLineInItsRow(int n, const std::string& markup) {
    const int row = n + 1;
    std::uint8_t before[platform::VisibleScreenBytes];
    std::memcpy(before, platform::VideoMemory, sizeof before);

    console::GotoXY(AreaLeft, row);
    style::DrawMarkupLine(markup, store::Table.NewestDate(), state::CurrentStyle.DatePicture.str());

    std::uint8_t drawn[AreaWidth * 2];
    const std::size_t rowStart = platform::CellOffset(AreaLeft - 1, row - 1);
    std::memcpy(drawn, platform::VideoMemory + rowStart, sizeof drawn);
    std::memcpy(platform::VideoMemory, before, sizeof before);
    std::memcpy(platform::VideoMemory + rowStart, drawn, sizeof drawn);
}

}  // namespace

void ShowBody(const store::IndexEntry& entry, const store::BulletinBody& body) {
    const int count = entry.LineCount < AreaHeight ? entry.LineCount : AreaHeight;
    for (int n = 1; n <= count; ++n) DrawLineInItsRow(n, body.Lines[n - 1].str());
}

void ClearEditArea(std::uint8_t attr) {
    console::TextAttr = attr;
    console::ClearWindow(AreaLeft, AreaTop, AreaRight, AreaBottom);
}

}  // namespace editor
