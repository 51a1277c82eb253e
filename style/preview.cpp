// SPDX-License-Identifier: MIT
#include "style/preview.h"

#include <string>

#include "platform/pc/console.h"
#include "platform/pc/text.h"
#include "style/dates.h"
#include "style/markup.h"

namespace style {

namespace con = platform::console;

void PreviewTemplate(const StyleRecord& style, std::string_view subject, DayNumber date,
                     std::string_view bbsName, DayNumber newest) {
    const std::string_view markup(reinterpret_cast<const char*>(style.Template), TemplateBytes(style));
    const TemplateValues values{&style, subject, date, newest, bbsName};
    const int width = style.MaxSubjectLength;
    const int subjectLength = static_cast<int>(subject.size());

    std::size_t i = 0;
    while (i < markup.size()) {
        const MarkupElement e = ReadMarkupElement(markup, i, true);
        if (e.Kind == MarkupKind::CutOff) break;
        switch (e.Kind) {
            case MarkupKind::Colour: con::TextAttr = e.Byte; break;
            case MarkupKind::Repeat:
                con::Write(platform::RepeatChar(static_cast<char>(e.Fill),
                                                e.Byte == '!' ? subjectLength : width - subjectLength));
                break;
            case MarkupKind::Code:
                // The preview knows the placeholders by their upper-case
                // letters only.
                if (e.Byte >= 'A' && e.Byte <= 'Z') con::Write(PlaceholderText(e.Byte, values));
                break;
            case MarkupKind::Run:
                // The screen shows upper-case blank runs only; the rest are
                // skipped as two bytes.
                if (e.Byte == 'F' && e.CountCut) {
                    i = markup.size();
                    continue;
                }
                if (e.Byte == 'F' && e.Count >= 0) {
                    con::Write(std::string(static_cast<std::size_t>(e.Count), ' '));
                    i += 4;
                    continue;
                }
                i += 2;
                continue;
            default:
                if (e.Byte == 13) {
                    // An 80-column line has already wrapped to the next one.
                    if (con::WhereX() != 1) con::WriteLn();
                } else {
                    con::WriteChar(e.Byte);
                }
                break;
        }
        i += e.Length;
    }
    con::WriteLn();
}

}  // namespace style
