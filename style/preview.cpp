// SPDX-License-Identifier: MIT
#include "style/preview.h"

#include <string>

#include "platform/pc/console.h"
#include "platform/pc/text.h"
#include "style/dates.h"
#include "style/markup.h"

namespace style {

namespace con = platform::console;

void PreviewTemplate(const StyleRecord& style, const TemplatePreview& preview) {
    const std::string_view markup(reinterpret_cast<const char*>(style.Template), TemplateBytes(style));
    const TemplateValues values{&style, preview.Subject, preview.Date, preview.Newest, preview.BbsName};
    const int width = style.MaxSubjectLength;
    const int subjectLength = static_cast<int>(preview.Subject.size());

    bool lineEmpty = true;  // nothing but colours since the last line end
    std::size_t i = 0;
    while (i < markup.size()) {
        const MarkupElement e = ReadMarkupElement(markup, i, true);
        if (e.Kind == MarkupKind::CutOff) break;
        const bool lineEnd = e.Kind == MarkupKind::Char && e.Byte == 13;
        if (e.Kind != MarkupKind::Colour && !lineEnd) lineEmpty = false;
        switch (e.Kind) {
            case MarkupKind::Colour: con::TextAttr = e.Byte; break;
            case MarkupKind::Repeat:
                con::Write(platform::RepeatChar(static_cast<char>(e.Fill),
                                                e.Byte == '!' ? subjectLength : width - subjectLength));
                break;
            case MarkupKind::Code:
                // The preview knows the placeholders by their upper-case
                // letters only.
                if (e.Byte >= 'A' && e.Byte <= 'Z' && (e.Byte != 'N' || preview.ShowsNewest))
                    con::Write(PlaceholderText(e.Byte, values));
                break;
            case MarkupKind::Run:
                // The screen shows upper-case blank runs only; the rest are
                // skipped as two bytes, and what follows is read again.
                if (e.Byte == 'F' && e.CountCut && preview.CutRunEnds) {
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
                if (lineEnd) {
                    // An 80-column line has already wrapped to the next one.
                    if (con::WhereX() != 1 || (lineEmpty && preview.KeepsEmptyLines)) con::WriteLn();
                    lineEmpty = true;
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
