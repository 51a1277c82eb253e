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

// The writer's own bytes (colours, runs, codes): text the output holds back
// is decided by them first.
void CollectCode(NewsOutput& o, std::string_view bytes) {
    if (!o.Enabled || bytes.empty()) return;
    if (o.WatchLineEnds && bytes.find('\n') != std::string_view::npos) o.AfterLineEnd = true;
    if (!o.Literal.Holding()) {
        Collect(o, bytes);
        return;
    }
    std::string encoded;
    o.Literal.Code(bytes, encoded);
    Collect(o, encoded);
}

// Something shown in attr comes next: after a line end, on a board that may
// have reset the colours there, they are stated in full first.
inline void ColoursComing(NewsOutput& o, std::uint8_t attr) {
    if (!o.AfterLineEnd) return;
    o.AfterLineEnd = false;
    // 7 is the reset's own; 0 is text before any colour was set, which the
    // terminal shows in its own colours, as it does after the reset.
    if (attr != 7 && attr != 0) CollectCode(o, FullSgrSequence(attr));
}

// One byte of the sysop's text, shown in attr, from place.
inline void CollectText(NewsOutput& o, char c, std::uint8_t attr, int place) {
    if (!o.Enabled) return;
    if (o.WatchLineEnds) {
        if (c == '\n')
            o.AfterLineEnd = true;
        else if (c != '\r')
            ColoursComing(o, attr);
    }
    if (!o.Literal.Holding() && !o.Literal.Special(static_cast<std::uint8_t>(c))) {
        CollectByte(o, c);
        return;
    }
    std::string encoded;
    o.Literal.Text(static_cast<std::uint8_t>(c), attr, place, encoded);
    Collect(o, encoded);
}

void CollectTextAll(NewsOutputs& out, std::string_view text, int place) {
    for (NewsOutput* o : {&out.Ascii, &out.Ansi, &out.Avatar}) {
        if (!o->Enabled) continue;
        for (const char c : text) CollectText(*o, c, out.CurrentAttr, place);
    }
}

bool AnyHeld(const NewsOutputs& out) {
    return out.Ascii.Literal.Holding() || out.Ansi.Literal.Holding() || out.Avatar.Literal.Holding();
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

std::string FullSgrSequence(std::uint8_t to) {
    const int fg = to & 0x0F, bg = to >> 4;
    std::string s = "\x1b[0";
    if (fg >= 8) s += ";1";
    if (fg % 8 != 7) s += std::string(";3") + AnsiColourDigits[fg % 8];
    if (bg != 0) s += std::string(";4") + AnsiColourDigits[bg % 8];
    return s + "m";
}

namespace {

void ChangeColour(NewsOutputs& out, std::uint8_t a) {
    if (out.Ansi.AfterLineEnd) {
        // The terminal holds these colours or the board's reset: set them
        // whatever it holds.
        out.Ansi.AfterLineEnd = false;
        if (a != 7 || out.CurrentAttr != 7) CollectCode(out.Ansi, FullSgrSequence(a));
    } else if (a != out.CurrentAttr && out.Ansi.Enabled) {
        if (out.Ansi.Literal.Holding()) {
            char s[SgrBlock];
            CollectCode(out.Ansi, {s, BuildSgr(out.CurrentAttr, a, s)});
        } else {
            // Built in place: a body may change colour at every cell.
            MakeRoom(out.Ansi, SgrBlock);
            out.Ansi.Unwritten += BuildSgr(out.CurrentAttr, a, out.Ansi.Buffer.get() + out.Ansi.Unwritten);
        }
    }
    // AVATAR terminals are cheap to set: it always gets the code.
    const char avatar[] = {22, 1, static_cast<char>(a)};
    CollectCode(out.Avatar, {avatar, 3});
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
    // Text held back waits for what follows, and the first thing after a
    // watched line end may need its colours: the reader's path decides.
    if (AnyHeld(out) || out.Ansi.AfterLineEnd) return i;
    const bool* const leader = out.Leaders.data();
    while (i < n) {
        const std::size_t end = std::min(n, i + CommonChunk);
        const std::size_t chunk = end - i;
        char* ascii = RoomFor(out.Ascii, chunk);
        char* ansi = RoomFor(out.Ansi, chunk * SgrBlock / 2 + SgrBlock);
        char* avatar = RoomFor(out.Avatar, chunk * 2 + 3);
        std::uint8_t attr = out.CurrentAttr;
        while (i < end) {
            const auto b = static_cast<std::uint8_t>(markup[i]);
            if (b != 0 && b != '|' && !(templateMode && (b == '!' || b == '@')) && !leader[b]) {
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

std::size_t WriteMarkupElement(NewsOutputs& out, std::string_view markup, std::size_t i, bool templateMode) {
    const int place = PlaceNumber(out.Place);
    const MarkupElement e = ReadMarkupElement(markup, i, templateMode);
    switch (e.Kind) {
        case MarkupKind::CutOff:
            // A colour change, code or repeat cut off by the end has no
            // operand; only a bar outside a template is plain text.
            if (e.Byte == '|' && !templateMode) CollectTextAll(out, "|", place);
            break;
        case MarkupKind::Colour: ChangeColour(out, e.Byte); break;
        case MarkupKind::Run:
            if (e.Count < 0) {
                // Not a run after all: the bar goes, the letter is text.
                return i + 1;
            }
            if (e.Byte == 'F' || e.Byte == 'f') {
                const std::string blanks(e.Count, ' ');
                CollectCode(out.Ascii, blanks);
                if ((out.CurrentAttr >> 4) == 0) {
                    // On black the cursor may simply skip ahead.
                    CollectCode(out.Ansi, "\x1b[" + std::to_string(e.Count) + "C");
                } else {
                    // A coloured background has to be painted.
                    ColoursComing(out.Ansi, out.CurrentAttr);
                    CollectCode(out.Ansi, blanks);
                }
                const char avatar[] = {22, 25, 1, 32, static_cast<char>(e.Count)};
                CollectCode(out.Avatar, {avatar, 5});
            } else {
                std::string erase;
                for (int k = 0; k < e.Count; ++k) erase += "\x08\x20\x08";
                WriteCode(out, erase);
            }
            break;
        case MarkupKind::Code: {
            if (!templateMode) {
                // Outside a template a bar is text, and so is the letter.
                CollectTextAll(out, "|", place);
                return i + 1;
            }
            // The subject and the board's name are the sysop's own text.
            TextPlace from = out.Place;
            switch (e.Byte | 0x20) {
                case 'l':
                case 'r':
                case 's': from.Source = TextSource::Subject; break;
                case 'b':
                    from.Source = TextSource::BbsName;
                    from.Bulletin = 0;
                    break;
                default: break;
            }
            from.Line = 0;
            CollectTextAll(out, Placeholder(out, e.Byte), PlaceNumber(from));
            break;
        }
        case MarkupKind::Repeat: {
            const int subjectLength = static_cast<int>(SubjectOf(out).size());
            int count = subjectLength;
            if (e.Byte == '@') {
                count = StyleOf(out).MaxSubjectLength - subjectLength;
                // A subject longer than the style allows gets no padding.
                if (count < 0) count = 0;
            }
            CollectTextAll(out, std::string(count, static_cast<char>(e.Fill)), place);
            break;
        }
        case MarkupKind::Char: {
            const char c = static_cast<char>(e.Byte);
            CollectText(out.Ascii, c, out.CurrentAttr, place);
            CollectText(out.Ansi, c, out.CurrentAttr, place);
            CollectText(out.Avatar, c, out.CurrentAttr, place);
            break;
        }
    }
    return i + e.Length;
}

void WriteMarkup(NewsOutputs& out, std::string_view markup, bool templateMode) {
    const std::size_t n = markup.size();
    std::size_t i = 0;
    while (i < n) {
        // Characters and whole colour changes are taken here; the rest goes
        // through the reader.
        i = WriteCommon(out, markup, i, templateMode);
        if (i < n) i = WriteMarkupElement(out, markup, i, templateMode);
    }
}

void WriteText(NewsOutputs& out, std::string_view text, const TextPlace& place) {
    CollectTextAll(out, text, PlaceNumber(place));
}

void WriteCode(NewsOutputs& out, std::string_view code) {
    for (NewsOutput* o : {&out.Ascii, &out.Ansi, &out.Avatar}) CollectCode(*o, code);
}

void WriteRaw(NewsOutput& which, std::string_view bytes) { CollectCode(which, bytes); }

void FlushOutputs(NewsOutputs& out) {
    for (NewsOutput* o : {&out.Ascii, &out.Ansi, &out.Avatar}) {
        if (!o->Enabled) continue;
        if (o->Literal.Holding()) {
            std::string rest;
            o->Literal.End(rest);
            Collect(*o, rest);
        }
        WriteOut(*o);
    }
}

void WriteLiterallyFor(NewsOutputs& out, BbsPackage package, std::string_view pauseCode) {
    out.Ascii.Literal = LiteralText(package, NewsKind::Ascii, pauseCode);
    out.Ansi.Literal = LiteralText(package, NewsKind::Ansi, pauseCode);
    out.Avatar.Literal = LiteralText(package, NewsKind::Avatar, pauseCode);
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        out.Leaders[b] = (out.Ascii.Enabled && out.Ascii.Literal.Special(byte)) ||
                         (out.Ansi.Enabled && out.Ansi.Literal.Special(byte)) ||
                         (out.Avatar.Enabled && out.Avatar.Literal.Special(byte));
    }
    // WWIV's page pause is followed by its reset at the next line end.
    out.Ansi.WatchLineEnds = package == BbsPackage::Wwiv;
    out.Ansi.AfterLineEnd = false;
    if (out.Ansi.WatchLineEnds && out.Ansi.Enabled) out.Leaders['\n'] = true;
}

int PlaceNumber(const TextPlace& place) {
    return static_cast<int>(place.Source) << 16 | (place.Bulletin & 0xFF) << 8 | (place.Line & 0xFF);
}

TextPlace PlaceOf(int number) {
    return {static_cast<TextSource>(number >> 16 & 0xFF), number >> 8 & 0xFF, number & 0xFF};
}

}  // namespace news
