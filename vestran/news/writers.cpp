#include "vestran/news/writers.h"

#include "platform/console.h"
#include "platform/runerror.h"
#include "style/markup.h"
#include "style/style.h"
#include "vestran/state/state.h"
#include "vestran/store/bulletins.h"

namespace news {

using namespace style;

namespace {

// A buffer goes to its file once it holds more than this many bytes.
constexpr std::size_t FlushThreshold = 200;

void Flush(NewsOutput& o) {
    if (o.Pending.empty()) return;
    platform::CheckIo(platform::dos::WriteRecords(o.File, o.Pending.data(), o.Pending.size()));
    o.BytesWritten += o.Pending.size();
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
    const std::string subject = SubjectOf(out);
    return PlaceholderText(letter, {&StyleOf(out), subject, DateOf(out), out.Newest, out.BbsName});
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
        const MarkupElement e = ReadMarkupElement(markup, i, templateMode);
        switch (e.Kind) {
            case MarkupKind::CutOff:
                // A colour change, code or repeat cut off by the end has no
                // operand; only a bar outside a template is plain text.
                if (e.Byte == '|' && !templateMode) common.assign(1, '|');
                break;
            case MarkupKind::Colour: {
                const std::uint8_t a = e.Byte;
                if (a != out.CurrentAttr) Collect(out.Ansi, SgrSequence(out.CurrentAttr, a));
                // AVATAR terminals are cheap to set: it always gets the code.
                const char avatar[] = {22, 1, static_cast<char>(a)};
                Collect(out.Avatar, {avatar, 3});
                out.CurrentAttr = a;
                break;
            }
            case MarkupKind::Run:
                if (e.Count < 0) {
                    // Not a run after all: the bar goes, the letter is text.
                    i += 1;
                    continue;
                }
                if (e.Byte == 'F' || e.Byte == 'f') {
                    const std::string blanks(e.Count, ' ');
                    Collect(out.Ascii, blanks);
                    if ((out.CurrentAttr >> 4) == 0) {
                        // On black the cursor may simply skip ahead.
                        Collect(out.Ansi, "\x1b[" + std::to_string(e.Count) + "C");
                    } else {
                        // A coloured background has to be painted.
                        Collect(out.Ansi, blanks);
                    }
                    const char avatar[] = {22, 25, 1, 32, static_cast<char>(e.Count)};
                    Collect(out.Avatar, {avatar, 5});
                } else {
                    for (int k = 0; k < e.Count; ++k) common += "\x08\x20\x08";
                }
                break;
            case MarkupKind::Code:
                if (!templateMode) {
                    // Outside a template a bar is text, and so is the letter.
                    common.assign(1, '|');
                    i += 1;
                    for (NewsOutput* o : outputs) Collect(*o, common);
                    continue;
                }
                common = Placeholder(out, e.Byte);
                break;
            case MarkupKind::Repeat: {
                const int subjectLength = static_cast<int>(SubjectOf(out).size());
                int count = subjectLength;
                if (e.Byte == '@') {
                    count = StyleOf(out).MaxSubjectLength - subjectLength;
                    // A subject longer than the style allows gets no padding.
                    if (count < 0) count = 0;
                }
                common.assign(count, static_cast<char>(e.Fill));
                break;
            }
            case MarkupKind::Char: common.assign(1, static_cast<char>(e.Byte)); break;
        }
        i += e.Length;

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
    which.BytesWritten += bytes.size();
}

}  // namespace news
