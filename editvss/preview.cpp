// SPDX-License-Identifier: MIT
#include "editvss/preview.h"

#include <string>

#include "platform/pc/console.h"
#include "screen/helpers.h"
#include "screen/keys.h"
#include "screen/screen.h"
#include "style/dates.h"
#include "style/markup.h"

namespace editvss {

namespace {

namespace console = platform::console;

bool PastLimit(const DrawLimit& limit) {
    if (limit.LastColumn == 0) return false;
    int row = console::WhereY();
    return row > limit.LastRow || (row == limit.LastRow && console::WhereX() > limit.LastColumn);
}

// Writes at the cursor until the limit is passed; false once it is.
bool WriteLimited(std::string_view bytes, const DrawLimit& limit) {
    for (char c : bytes) {
        if (PastLimit(limit)) return false;
        console::WriteChar(static_cast<std::uint8_t>(c));
    }
    return true;
}

}  // namespace

void DrawMarkup(std::string_view text, bool expandCodes, DrawLimit limit) {
    std::size_t i = 0;
    while (i < text.size()) {
        const style::MarkupElement e = style::ReadMarkupElement(text, i, false);
        if (e.Kind == style::MarkupKind::Colour) {
            console::TextAttr = e.Byte;
            i += e.Length;
            continue;
        }
        if (e.Kind == style::MarkupKind::CutOff && (text[i] == '\0' || expandCodes)) return;
        if (!expandCodes || e.Kind == style::MarkupKind::Char || e.Kind == style::MarkupKind::CutOff) {
            if (!WriteLimited(text.substr(i, 1), limit)) return;
            ++i;
            continue;
        }
        // "|" codes: only an upper-case blank run shows anything.
        if (e.Kind == style::MarkupKind::Run && e.Byte == 'F') {
            if (e.CountCut) return;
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
    console::TextAttr = 0x70;
    console::ClrEol();
    screen::WriteAt(30, 1, "Preview Bulletin Style", 0x70);
    console::GotoXY(1, 3);

    // No board and no bulletins here: fixed samples and today's date.
    const style::TemplateValues values{&record, subject, style::ClockToday(), 0, "BBS Name________________"};
    const int width = record.MaxSubjectLength;
    const int subjectLength = static_cast<int>(subject.size());

    const std::string_view markup(reinterpret_cast<const char*>(record.Template),
                                  style::TemplateBytes(record));
    // A line end starts a new line unless the line's own text has just
    // wrapped there; an empty line stays an empty line, as in the news.
    bool lineEmpty = true;
    std::size_t i = 0;
    while (i < markup.size()) {
        const style::MarkupElement e = style::ReadMarkupElement(markup, i, true);
        if (e.Kind != style::MarkupKind::Colour && !(e.Kind == style::MarkupKind::Char && e.Byte == 0x0D))
            lineEmpty = false;
        switch (e.Kind) {
            case style::MarkupKind::CutOff: i = markup.size(); continue;
            case style::MarkupKind::Colour: console::TextAttr = e.Byte; break;
            case style::MarkupKind::Repeat: {
                int count = e.Byte == '!' ? subjectLength : width - subjectLength;
                console::Write(
                    std::string(static_cast<std::size_t>(count > 0 ? count : 0), static_cast<char>(e.Fill)));
                break;
            }
            case style::MarkupKind::Code:
                // Upper-case letters only; there is no newest bulletin to
                // date "|N".
                if (e.Byte >= 'A' && e.Byte <= 'Z' && e.Byte != 'N')
                    console::Write(style::PlaceholderText(e.Byte, values));
                break;
            case style::MarkupKind::Run:
                if (e.Byte == 'F' && e.Count >= 0) {
                    console::Write(std::string(static_cast<std::size_t>(e.Count), ' '));
                    i += 4;
                    continue;
                }
                // Any other run uses up its two bytes; what follows is read
                // again as ordinary bytes.
                i += 2;
                continue;
            case style::MarkupKind::Char:
                if (e.Byte == 0x0D) {
                    if (lineEmpty || console::WhereX() != 1) console::WriteLn();
                    lineEmpty = true;
                } else {
                    console::WriteChar(e.Byte);
                }
                break;
        }
        i += e.Length;
    }
    console::WriteLn();
    if (screen::TestFlag(record.StyleFlags, style::WackyStart)) {
        screen::WriteMessage("  Bulletin Text..");
    } else {
        console::TextAttr = record.DefaultColour;
        console::Write("  Bulletin Text..");
    }
    console::WriteLn();
    console::WriteLn();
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
