// SPDX-License-Identifier: MIT
#include "vestran/news/template.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/pc/text.h"
#include "style/markup.h"

namespace news {

using namespace style;

namespace {

const std::string CrLf = "\r\n";

}  // namespace

int MeasureTemplateLine(std::string_view line, const StyleRecord& style, std::string_view bbsName) {
    const int subjectWidth = style.MaxSubjectLength;
    const int dateWidth = static_cast<int>(style.DatePicture.size());
    int width = 0;
    std::size_t i = 0;
    while (i < line.size()) {
        const MarkupElement e = ReadMarkupElement(line, i, true);
        switch (e.Kind) {
            case MarkupKind::CutOff:
                // A bare "@" at the end (a style editor trims the blank
                // after it) has no padding character: the writer puts
                // nothing there.
                if (e.Byte == '|') return width;
                i += 2;
                continue;
            case MarkupKind::Colour: break;
            case MarkupKind::Repeat:
                // Together with "!" an "@" always makes the full subject width.
                if (e.Byte == '@') width += subjectWidth;
                break;
            case MarkupKind::Code:
                switch (platform::UpperCaseChar(e.Byte)) {  // letters a-z only
                    case 'D':
                    case 'N': width += dateWidth; break;
                    case 'L':
                    case 'R': width += subjectWidth; break;
                    case 'V': width += 4; break;
                    case 'B': width += static_cast<int>(bbsName.size()); break;
                    default: break;  // "|S" counts with its "@"
                }
                break;
            case MarkupKind::Run:
                if (e.Count < 0) {
                    // Not a run: the bar shows nothing, the letter is text.
                    i += 1;
                    continue;
                }
                // An erase run steps back over what it erases.
                width = (e.Byte == 'F' || e.Byte == 'f') ? width + e.Count : std::max(0, width - e.Count);
                break;
            case MarkupKind::Char:
                if (e.Byte == 96) {
                    // A colour code of version 1.12 data.
                    i += 3;
                    continue;
                }
                width += 1;
                break;
        }
        i += e.Length;
    }
    return width;
}

void WriteWrapFixUp(NewsOutputs& out) {
    const int background = out.CurrentAttr >> 4;
    if (background == 0) {
        WriteRaw(out.Ansi, " \x1b[A\r\n");
        WriteRaw(out.Avatar, std::string{22, 3, 13, 10});
    } else {
        WriteRaw(out.Ansi,
                 std::string(" \x1b[40m\x1b[A\r\n\x1b[K\x1b[4") + AnsiColourDigits[background % 8] + "m");
        WriteRaw(out.Avatar,
                 std::string{22, 1, 0, 22, 7, 22, 3, 13, 10, 22, 1, static_cast<char>(out.CurrentAttr)});
    }
}

void WriteTemplateHeader(NewsOutputs& out) {
    const StyleRecord& style = StyleOf(out);
    const std::size_t length = TemplateBytes(style);
    std::string line;
    for (std::size_t k = 0; k < length; ++k) {
        const std::uint8_t b = style.Template[k];
        // A 13 right after a 0 is the attribute of a colour change.
        if (b == 13 && !(k > 0 && style.Template[k - 1] == 0)) {
            if (MeasureTemplateLine(line, style, out.BbsName) == 80) {
                WriteMarkup(out, line, true);
                WriteWrapFixUp(out);
            } else {
                // Apart, so that the line end is never taken for the
                // operand of a code the line ends in: a bare "@" (a style
                // editor trims the blank after it) repeated the CR, "!" too,
                // and a bar swallowed it.
                WriteMarkup(out, line, true);
                WriteMarkup(out, CrLf, true);
            }
            line.clear();
        } else {
            line += static_cast<char>(b);
        }
    }
}

}  // namespace news
