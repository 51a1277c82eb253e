#include "vestran/news/writers.h"

#include <cctype>

#include "platform/console.h"
#include "platform/runerror.h"
#include "platform/version.h"
#include "style/style.h"
#include "vestran/state/state.h"
#include "vestran/store/bulletins.h"

namespace news {

using namespace style;

namespace {

// A buffer goes to its file once it holds more than this many bytes.
constexpr std::size_t FlushThreshold = 200;

bool IsDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }

// The two bytes at markup[at] as a decimal number, or -1 when they are not
// two digits or lie beyond the end.
int TwoDigitOperand(std::string_view markup, std::size_t at) {
    if (at + 1 >= markup.size()) return -1;
    auto hi = static_cast<std::uint8_t>(markup[at]);
    auto lo = static_cast<std::uint8_t>(markup[at + 1]);
    if (!IsDigit(hi) || !IsDigit(lo)) return -1;
    return (hi - '0') * 10 + (lo - '0');
}

void Flush(NewsOutput& o) {
    if (o.Pending.empty()) return;
    platform::CheckIo(platform::dos::WriteRecords(o.File, o.Pending.data(), o.Pending.size()));
    o.Pending.clear();
}

void Collect(NewsOutput& o, std::string_view bytes) {
    if (o.Enabled) o.Pending.append(bytes);
}

std::string SubjectOf(const NewsOutputs& out) {
    return out.Bulletin ? out.Bulletin->Subject.str() : std::string{};
}

DayNumber DateOf(const NewsOutputs& out) { return out.Bulletin ? out.Bulletin->Date.get() : out.Newest; }

// The text a "|" code stands for in a template; empty for letters that are
// not placeholders.
std::string Placeholder(const NewsOutputs& out, std::uint8_t letter) {
    const StyleRecord& style = StyleOf(out);
    const int width = style.MaxSubjectLength;
    switch (std::toupper(letter)) {
        case 'B': return out.BbsName;
        case 'D': return FormatDate(DateOf(out), style.DatePicture.str());
        case 'L': return PadRight(SubjectOf(out), width);
        case 'N': return FormatDate(out.Newest, style.DatePicture.str());
        case 'R': return PadLeft(SubjectOf(out), width);
        case 'S': return SubjectOf(out);
        case 'V': return platform::ProgramVersion;
        default: return {};
    }
}

}  // namespace

const StyleRecord& StyleOf(const NewsOutputs& out) { return out.Style ? *out.Style : state::CurrentStyle; }

std::string SgrSequence(std::uint8_t from, std::uint8_t to) {
    const int cf = from & 0x0F, cb = from >> 4;
    const int nf = to & 0x0F, nb = to >> 4;
    std::string s = "\x1b[";
    bool reset = false;
    if (nf < 8 && cf >= 8) {
        s += '0';
        reset = true;
    } else if (nf >= 8 && cf < 8) {
        s += '1';
    }
    // A reset already leaves grey on black, so grey needs no colour of its own.
    const bool foreground = (nf % 8 != cf % 8 || reset) && !(reset && nf == 7);
    if (foreground) {
        if (s.back() != '[') s += ';';
        s += '3';
        s += AnsiColourDigits[nf % 8];
    }
    const bool background = nb != cb || (reset && nb != 0);
    if (background) {
        if (s.back() != '[') s += ';';
        s += '4';
        s += AnsiColourDigits[nb % 8];
    }
    s += 'm';
    return s;
}

void WriteMarkup(NewsOutputs& out, std::string_view markup, bool templateMode) {
    NewsOutput* const outputs[] = {&out.Ascii, &out.Ansi, &out.Avatar};
    const std::size_t n = markup.size();
    std::string common;
    std::size_t i = 0;
    while (i < n) {
        for (NewsOutput* o : outputs) {
            if (o->Enabled && o->Pending.size() > FlushThreshold) Flush(*o);
        }
        common.clear();
        const auto b = static_cast<std::uint8_t>(markup[i]);

        if (b == 0) {
            // A colour change cut off by the end of the markup has no attribute.
            if (i + 1 >= n) break;
            const auto a = static_cast<std::uint8_t>(markup[i + 1]);
            if (a != out.CurrentAttr) Collect(out.Ansi, SgrSequence(out.CurrentAttr, a));
            // AVATAR terminals are cheap to set: it always gets the code.
            const char avatar[] = {22, 1, static_cast<char>(a)};
            Collect(out.Avatar, {avatar, 3});
            out.CurrentAttr = a;
            i += 2;
            continue;
        }

        if (b == '|') {
            const std::uint8_t code = i + 1 < n ? static_cast<std::uint8_t>(markup[i + 1]) : 0;
            const bool isRun = code == 'F' || code == 'f' || code == 'H' || code == 'h';
            if (isRun) {
                const int count = TwoDigitOperand(markup, i + 2);
                if (count < 0) {
                    // Not a run after all: the bar goes, the letter is text.
                    i += 1;
                    continue;
                }
                if (code == 'F' || code == 'f') {
                    const std::string blanks(count, ' ');
                    Collect(out.Ascii, blanks);
                    if ((out.CurrentAttr >> 4) == 0) {
                        // On black the cursor may simply skip ahead.
                        std::string digits{markup.substr(i + 2, 2)};
                        if (digits[0] == '0') digits.erase(0, 1);
                        Collect(out.Ansi, "\x1b[" + digits + "C");
                    } else {
                        // A coloured background has to be painted.
                        Collect(out.Ansi, blanks);
                    }
                    const char avatar[] = {22, 25, 1, 32, static_cast<char>(count)};
                    Collect(out.Avatar, {avatar, 5});
                } else {
                    for (int k = 0; k < count; ++k) common += "\x08\x20\x08";
                }
                i += 4;
            } else if (templateMode) {
                if (i + 1 < n) common = Placeholder(out, code);
                i += 2;
            } else {
                common.assign(1, '|');
                i += 1;
            }
        } else if ((b == '!' || b == '@') && templateMode) {
            if (i + 1 < n) {
                const auto c = static_cast<char>(markup[i + 1]);
                const int subjectLength = static_cast<int>(SubjectOf(out).size());
                int count = subjectLength;
                if (b == '@') {
                    count = StyleOf(out).MaxSubjectLength - subjectLength;
                    // A subject longer than the style allows gets no padding.
                    if (count < 0) count = 0;
                }
                common.assign(count, c);
            }
            i += 2;
        } else {
            common.assign(1, static_cast<char>(b));
            i += 1;
        }

        for (NewsOutput* o : outputs) Collect(*o, common);
    }
    for (NewsOutput* o : outputs) {
        if (o->Enabled) Flush(*o);
    }
}

void WriteRaw(NewsOutputs&, NewsOutput& which, std::string_view bytes) {
    if (!which.Enabled || bytes.empty()) return;
    Flush(which);
    platform::CheckIo(platform::dos::WriteRecords(which.File, bytes.data(), bytes.size()));
}

}  // namespace news
