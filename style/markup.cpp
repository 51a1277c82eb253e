// SPDX-License-Identifier: MIT
#include "style/markup.h"

#include "platform/pc/console.h"
#include "platform/pc/text.h"
#include "platform/pc/version.h"

namespace style {

namespace {

bool IsDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }

bool IsRunLetter(std::uint8_t c) { return c == 'F' || c == 'f' || c == 'H' || c == 'h'; }

}  // namespace

// Callers pass a pos inside the markup, since at() does no bounds check of its own. Length is at
// least 1 in each result, so a walk that adds it always moves on.
MarkupElement ReadMarkupElement(std::string_view markup, std::size_t pos, bool templateMode) {
    const std::size_t n = markup.size();
    const auto at = [&](std::size_t i) { return static_cast<std::uint8_t>(markup[i]); };
    MarkupElement e;
    e.Byte = at(pos);
    const bool lead = e.Byte == 0 || e.Byte == '|' || (templateMode && (e.Byte == '!' || e.Byte == '@'));
    if (!lead) return e;
    // A lead byte in last place has no operand. It keeps its own value in Byte and a Length of 1.
    if (pos + 1 >= n) {
        e.Kind = MarkupKind::CutOff;
        return e;
    }
    e.Length = 2;
    if (e.Byte == 0) {
        e.Kind = MarkupKind::Colour;
        e.Byte = at(pos + 1);
    } else if (e.Byte != '|') {
        e.Kind = MarkupKind::Repeat;
        e.Fill = at(pos + 1);
    } else {
        e.Byte = at(pos + 1);
        e.Kind = IsRunLetter(e.Byte) ? MarkupKind::Run : MarkupKind::Code;
        if (e.Kind == MarkupKind::Run) {
            // The cut is tested first because it keeps the two digit reads below inside the
            // markup. "|F7" at the very end has one byte after the letter, so it is cut.
            e.CountCut = pos + 3 >= n;
            if (!e.CountCut && IsDigit(at(pos + 2)) && IsDigit(at(pos + 3))) {
                // "|F07" gives 0 * 10 + 7 = 7 and takes four bytes. Without two digits Count stays
                // -1 and Length stays 2, which leaves the following bytes to the caller.
                e.Count = (at(pos + 2) - '0') * 10 + (at(pos + 3) - '0');
                e.Length = 4;
            }
        }
    }
    return e;
}

std::string PlaceholderText(std::uint8_t letter, const TemplateValues& values) {
    // Style is read before the letter is looked at, so it must be set even for letters that need
    // only the subject or the board's name.
    const int width = values.Style->MaxSubjectLength;
    const std::string picture = values.Style->DatePicture.str();
    switch (platform::UpperCaseChar(letter)) {
        case 'B': return std::string(values.BbsName);
        case 'D': return FormatDate(values.Date, picture);
        case 'L': return platform::PadRight(values.Subject, width);
        case 'N': return FormatDate(values.Newest, picture);
        case 'R': return platform::PadLeft(values.Subject, width);
        case 'S': return std::string(values.Subject);
        case 'V': return platform::ProgramVersion;
        default: return {};
    }
}

// Walks the line with template mode off, so "!" and "@" are drawn as characters. Colour changes
// stay in TextAttr after the return.
void DrawMarkupLine(std::string_view markup, DayNumber newest, std::string_view datePicture) {
    namespace console = platform::console;
    std::size_t i = 0;
    while (i < markup.size()) {
        const MarkupElement e = ReadMarkupElement(markup, i, false);
        switch (e.Kind) {
            case MarkupKind::CutOff: return;
            case MarkupKind::Colour: console::TextAttr = e.Byte; break;
            case MarkupKind::Code:
                if (e.Byte == 'N') console::Write(FormatDate(newest, datePicture));
                break;
            case MarkupKind::Run:
                // Only an upper-case blank run means anything on the screen.
                if (e.Byte != 'F') {
                    // Only the bar and the letter are passed over, and the walk goes on right
                    // behind them: "|H05" draws "05".
                    i += 2;
                    continue;
                }
                if (e.CountCut) return;
                if (e.Count >= 0) {
                    console::Write(std::string(e.Count, ' '));
                } else {
                    // Not a count: the two bytes show as they are.
                    console::WriteChar(static_cast<std::uint8_t>(markup[i + 2]));
                    console::WriteChar(static_cast<std::uint8_t>(markup[i + 3]));
                }
                i += 4;
                continue;
            default: console::WriteChar(e.Byte); break;
        }
        i += e.Length;
    }
}

}  // namespace style
