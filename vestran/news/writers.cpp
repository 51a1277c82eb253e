// SPDX-License-Identifier: MIT
#include "vestran/news/writers.h"

#include <algorithm>
#include <cstring>

#include "platform/pc/runerror.h"
#include "style/markup.h"
#include "style/style.h"
#include "vestran/store/bulletins.h"

namespace news {

using namespace style;

namespace {

// The news files are written in blocks of this size, not an element at a
// time: a run of colour changes makes thousands of tiny pieces. Every write
// also has the file system update the file's times, so a few large blocks
// cost less than many small ones (the heaviest news, 1.4 MB, takes six);
// beyond this size the memory of the blocks costs more than it saves.
constexpr std::size_t BlockSize = 256 * 1024;
// Room for the longest SGR sequence (ESC [ 0 ; 3 n ; 4 n m is 10 bytes).
constexpr std::size_t SgrBlock = 16;

// Bytes out of the buffer: to the file, or to memory.
void Emit(NewsOutput& o, const char* bytes, std::size_t n) {
    if (o.Memory) {
        o.Memory->append(bytes, n);
    } else {
        platform::CheckIo(platform::dos::WriteRecords(o.File, bytes, n));
    }
    o.BytesWritten += n;
}

void WriteOut(NewsOutput& o) {
    if (o.Unwritten == 0) return;
    Emit(o, o.Buffer.get(), o.Unwritten);
    o.Unwritten = 0;
}

// Room for n more bytes in the buffer: the block is written when full.
inline void MakeRoom(NewsOutput& o, std::size_t n) {
    if (!o.Buffer) o.Buffer = std::make_unique_for_overwrite<char[]>(BlockSize);
    if (o.Unwritten + n > BlockSize) WriteOut(o);
}

void Collect(NewsOutput& o, std::string_view bytes) {
    if (!o.Enabled || bytes.empty()) return;
    MakeRoom(o, bytes.size());
    if (bytes.size() > BlockSize) {
        // Larger than a block: straight out.
        Emit(o, bytes.data(), bytes.size());
        return;
    }
    std::memcpy(o.Buffer.get() + o.Unwritten, bytes.data(), bytes.size());
    o.Unwritten += bytes.size();
}

// One byte, the commonest case, without a call.
inline void CollectByte(NewsOutput& o, char c) {
    if (!o.Enabled) return;
    if (o.Unwritten >= BlockSize || !o.Buffer) MakeRoom(o, 1);
    o.Buffer[o.Unwritten++] = c;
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

const StyleRecord& StyleOf(const NewsOutputs& out) {
    static const StyleRecord blank{};
    return out.Style ? *out.Style : blank;
}

namespace {

// What an SGR sequence holds besides its ESC "[" and "m": a reset or bold
// ("0" or "1"), the foreground and the background, each or not.
constexpr unsigned Reset = 1, Bold = 2, Foreground = 4, Background = 8;

constexpr unsigned SgrParts(std::uint8_t from, std::uint8_t to) {
    const int cf = from & 0x0F, cb = from >> 4;
    const int nf = to & 0x0F, nb = to >> 4;
    const bool reset = nf < 8 && cf >= 8;
    const bool bold = nf >= 8 && cf < 8;
    // A reset already leaves grey on black, so grey needs no colour of its own.
    const bool foreground = (nf % 8 != cf % 8 || reset) && !(reset && nf == 7);
    const bool background = nb != cb || (reset && nb != 0);
    return Reset * reset | Bold * bold | Foreground * foreground | Background * background;
}

// Every SGR sequence a change to an attribute can take, by its parts: the
// text in the first 15 bytes and its length in the last, so that one copy of
// 16 bytes writes it (a body may change colour at every cell).
struct SgrTable {
    char Entry[256][16][SgrBlock];
};

constexpr SgrTable MakeSgrTable() {
    SgrTable t{};
    for (unsigned to = 0; to < 256; ++to) {
        for (unsigned parts = 0; parts < 16; ++parts) {
            char* s = t.Entry[to][parts];
            std::size_t n = 0;
            s[n++] = '\x1b';
            s[n++] = '[';
            if (parts & (Reset | Bold)) s[n++] = (parts & Bold) ? '1' : '0';
            if (parts & Foreground) {
                if (parts & (Reset | Bold)) s[n++] = ';';
                s[n++] = '3';
                s[n++] = AnsiColourDigits[(to & 0x0F) % 8];
            }
            if (parts & Background) {
                if (parts & (Reset | Bold | Foreground)) s[n++] = ';';
                s[n++] = '4';
                s[n++] = AnsiColourDigits[(to >> 4) % 8];
            }
            s[n++] = 'm';
            s[SgrBlock - 1] = static_cast<char>(n);
        }
    }
    return t;
}

constexpr SgrTable Sgr = MakeSgrTable();

// The parts of every change, looked up rather than worked out: one load
// instead of a dozen steps, for a body that changes colour at every cell.
struct PartsTable {
    std::uint8_t Of[256][256];
};

constexpr PartsTable MakePartsTable() {
    PartsTable t{};
    for (unsigned from = 0; from < 256; ++from)
        for (unsigned to = 0; to < 256; ++to)
            t.Of[from][to] = static_cast<std::uint8_t>(
                SgrParts(static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(to)));
    return t;
}
constexpr PartsTable Parts = MakePartsTable();

// The SGR sequence into a buffer with SgrBlock bytes of room; returns its
// length.
inline std::size_t BuildSgr(std::uint8_t from, std::uint8_t to, char* s) {
    const char* entry = Sgr.Entry[to][Parts.Of[from][to]];
    std::memcpy(s, entry, SgrBlock);
    return static_cast<std::uint8_t>(entry[SgrBlock - 1]);
}

}  // namespace

std::string SgrSequence(std::uint8_t from, std::uint8_t to) {
    char s[SgrBlock];
    return std::string(s, BuildSgr(from, to, s));
}

namespace {

void ChangeColour(NewsOutputs& out, std::uint8_t a) {
    if (a != out.CurrentAttr && out.Ansi.Enabled) {
        // Built in place: a body may change colour at every cell.
        MakeRoom(out.Ansi, SgrBlock);
        out.Ansi.Unwritten += BuildSgr(out.CurrentAttr, a, out.Ansi.Buffer.get() + out.Ansi.Unwritten);
    }
    // AVATAR terminals are cheap to set: it always gets the code.
    CollectByte(out.Avatar, 22);
    CollectByte(out.Avatar, 1);
    CollectByte(out.Avatar, static_cast<char>(a));
    out.CurrentAttr = a;
}

// Markup bytes the common path takes at a time: room for their worst case
// is made once, and then every byte goes straight into the buffers.
constexpr std::size_t CommonChunk = 4096;

// Where an enabled output's next byte goes, with room for the worst case of
// `bytes` markup bytes of characters and colour changes (a character gives
// each output a byte; a colour change, two markup bytes, gives ANSI up to an
// SGR sequence and AVATAR three bytes): null for a disabled output.
char* RoomFor(NewsOutput& o, std::size_t room) {
    if (!o.Enabled) return nullptr;
    MakeRoom(o, room);
    return o.Buffer.get() + o.Unwritten;
}

void Advance(NewsOutput& o, const char* end) {
    if (o.Enabled) o.Unwritten = static_cast<std::size_t>(end - o.Buffer.get());
}

// The two commonest elements, a character and a whole colour change, by the
// reader's own rules, from markup[i] on: written without a call or a check of
// room per byte (a body may change colour at every cell). Returns where the
// first other element starts, or the end.
std::size_t WriteCommon(NewsOutputs& out, std::string_view markup, std::size_t i, bool templateMode) {
    const std::size_t n = markup.size();
    while (i < n) {
        const std::size_t end = std::min(n, i + CommonChunk);
        const std::size_t chunk = end - i;
        char* ascii = RoomFor(out.Ascii, chunk);
        char* ansi = RoomFor(out.Ansi, chunk * SgrBlock / 2 + SgrBlock);
        char* avatar = RoomFor(out.Avatar, chunk * 2 + 3);
        std::uint8_t attr = out.CurrentAttr;
        while (i < end) {
            const auto b = static_cast<std::uint8_t>(markup[i]);
            if (b != 0 && b != '|' && !(templateMode && (b == '!' || b == '@'))) {
                if (ascii) *ascii++ = static_cast<char>(b);
                if (ansi) *ansi++ = static_cast<char>(b);
                if (avatar) *avatar++ = static_cast<char>(b);
                ++i;
                continue;
            }
            if (b != 0 || i + 1 >= n) break;
            const auto to = static_cast<std::uint8_t>(markup[i + 1]);
            if (ansi && to != attr) ansi += BuildSgr(attr, to, ansi);
            // AVATAR terminals are cheap to set: it always gets the code.
            if (avatar) {
                avatar[0] = 22;
                avatar[1] = 1;
                avatar[2] = static_cast<char>(to);
                avatar += 3;
            }
            attr = to;
            i += 2;
        }
        Advance(out.Ascii, ascii);
        Advance(out.Ansi, ansi);
        Advance(out.Avatar, avatar);
        out.CurrentAttr = attr;
        if (i < end) break;  // an element the reader has to take
    }
    return i;
}

}  // namespace

void WriteMarkup(NewsOutputs& out, std::string_view markup, bool templateMode) {
    NewsOutput* const outputs[] = {&out.Ascii, &out.Ansi, &out.Avatar};
    const std::size_t n = markup.size();
    std::string common;
    std::size_t i = 0;
    while (i < n) {
        // Characters and whole colour changes are taken here; the rest goes
        // through the reader.
        i = WriteCommon(out, markup, i, templateMode);
        if (i >= n) break;
        common.clear();
        const MarkupElement e = ReadMarkupElement(markup, i, templateMode);
        switch (e.Kind) {
            case MarkupKind::CutOff:
                // A colour change, code or repeat cut off by the end has no
                // operand; only a bar outside a template is plain text.
                if (e.Byte == '|' && !templateMode) common.assign(1, '|');
                break;
            case MarkupKind::Colour: ChangeColour(out, e.Byte); break;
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
            case MarkupKind::Char: {
                // The commonest element: straight to the outputs.
                const char c = static_cast<char>(e.Byte);
                CollectByte(out.Ascii, c);
                CollectByte(out.Ansi, c);
                CollectByte(out.Avatar, c);
                i += e.Length;
                continue;
            }
        }
        i += e.Length;

        for (NewsOutput* o : outputs) Collect(*o, common);
    }
}

void WriteRaw(NewsOutputs&, NewsOutput& which, std::string_view bytes) { Collect(which, bytes); }

void FlushOutputs(NewsOutputs& out) {
    for (NewsOutput* o : {&out.Ascii, &out.Ansi, &out.Avatar}) {
        if (o->Enabled) WriteOut(*o);
    }
}

}  // namespace news
