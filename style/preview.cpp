#include "style/preview.h"

#include <cctype>
#include <string>

#include "platform/console.h"
#include "platform/version.h"
#include "style/dates.h"

namespace style {

namespace con = platform::console;

namespace {

std::string Expand(const StyleRecord& style, DayNumber date) {
    return FormatDate(date, style.DatePicture.str());
}

}  // namespace

void PreviewTemplate(const StyleRecord& style, std::string_view subject, DayNumber date,
                     std::string_view bbsName, DayNumber newest) {
    const std::uint8_t* t = style.Template;
    const std::size_t n = TemplateBytes(style);
    const int width = style.MaxSubjectLength;
    const int subjectLength = static_cast<int>(subject.size());

    std::size_t i = 0;
    while (i < n) {
        std::uint8_t b = t[i];
        if (b == 0) {
            if (i + 1 >= n) break;
            con::TextAttr = t[i + 1];
            i += 2;
        } else if (b == 13) {
            // An 80-column line has already wrapped to the next one.
            if (con::WhereX() != 1) con::WriteLn();
            i += 1;
        } else if (b == '!') {
            if (i + 1 >= n) break;
            con::Write(RepeatChar(static_cast<char>(t[i + 1]), subjectLength));
            i += 2;
        } else if (b == '@') {
            if (i + 1 >= n) break;
            con::Write(RepeatChar(static_cast<char>(t[i + 1]), width - subjectLength));
            i += 2;
        } else if (b == '|') {
            if (i + 1 >= n) break;
            std::uint8_t code = t[i + 1];
            i += 2;
            switch (code) {
                case 'B': con::Write(bbsName); break;
                case 'D': con::Write(Expand(style, date)); break;
                case 'F':
                    if (i + 1 >= n) {
                        i = n;  // its operand lies beyond the end
                    } else if (std::isdigit(t[i]) && std::isdigit(t[i + 1])) {
                        con::Write(
                            std::string(static_cast<std::size_t>((t[i] - '0') * 10 + (t[i + 1] - '0')), ' '));
                        i += 2;
                    }
                    break;
                case 'L': con::Write(PadRight(subject, width)); break;
                case 'N': con::Write(Expand(style, newest)); break;
                case 'R': con::Write(PadLeft(subject, width)); break;
                case 'S': con::Write(subject); break;
                case 'V': con::Write(platform::ProgramVersion); break;
                default: break;
            }
        } else {
            con::WriteChar(b);
            i += 1;
        }
    }
    con::WriteLn();
}

}  // namespace style
