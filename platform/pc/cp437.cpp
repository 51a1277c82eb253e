// SPDX-License-Identifier: MIT
#include "platform/pc/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace platform {

// Converts between code page 437 bytes, Unicode code points and UTF-8. This table, indexed by
// byte, gives the forward direction; a sorted copy of it, built on first use, gives the reverse by
// binary search. The string conversions decode or encode one character at a time through
// DecodeUtf8 and AppendUtf8. Bytes below 20h and 7Fh stand for pictures here, not controls, which
// is why plain string conversion and text file conversion are separate functions.
const char32_t Cp437ToUnicode[256] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00-07 (00 shows as blank)
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08-0F
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10-17
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18-1F
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 20-27
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 28-2F
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 30-37
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 38-3F
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 40-47
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 48-4F
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 50-57
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 58-5F
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 60-67
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 68-6F
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 70-77
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 78-7F
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80-87
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88-8F
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90-97
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98-9F
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0-A7
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8-AF
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0-B7
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8-BF
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0-C7
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8-CF
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0-D7
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8-DF
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0-E7
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8-EF
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0-F7
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8-FF
};

namespace {

// The faces and suits, arrows and triangles a sysop draws with on the PC.
constexpr std::uint8_t ControlLookAlike[32] = {
    ' ',  'o', 'O',  '*', '*',  '*', '*',  0xF9,  // 00-07: blank, faces, suits, bullet
    0xDB, 'o', 0xDB, 'o', 'o',  'd', 'd',  '*',   // 08-0F: inverse bullet/circle, signs, notes, sun
    '>',  '<', '|',  '!', 'P',  'S', 0xDC, '|',   // 10-17: triangles, arrows, pilcrow, section, bar
    '^',  'v', '>',  '<', 0xC0, '-', '^',  'v',   // 18-1F: arrows, right angle, triangles
};
constexpr std::uint8_t DeleteLookAlike = '^';  // 7Fh, the house

// Sorted (code point, byte) pairs for the reverse lookup. Byte 00h is left
// out so that a blank always maps to 20h.
struct ReverseTable {
    std::array<std::pair<char32_t, std::uint8_t>, 255> Pairs;
    ReverseTable() {
        // Byte b lands in slot b - 1, which fills all 255 slots.
        for (int b = 1; b < 256; ++b) Pairs[b - 1] = {Cp437ToUnicode[b], static_cast<std::uint8_t>(b)};
        // Pairs compare by code point first, the order that the search in UnicodeToCp437 relies
        // on.
        std::sort(Pairs.begin(), Pairs.end());
    }
};

const ReverseTable& Reverse() {
    // Built once, at the first lookup, and shared by all later ones.
    static const ReverseTable table;
    return table;
}

}  // namespace

// 01h gives 'o' and 7Fh gives '^', while 41h stays 'A'.
std::uint8_t ControlStandIn(std::uint8_t byte) {
    return byte < 0x20 ? ControlLookAlike[byte] : byte == 0x7F ? DeleteLookAlike : byte;
}

int UnicodeToCp437(char32_t codePoint) {
    // U+0000 is not in the reverse table, so without this line it would count as a character the
    // code page lacks.
    if (codePoint == 0) return 0;
    const auto& pairs = Reverse().Pairs;
    // Paired with byte 0, the lowest, the key sorts at or before any entry for the same code
    // point. U+00E9 finds byte 82h.
    auto it = std::lower_bound(pairs.begin(), pairs.end(), std::make_pair(codePoint, std::uint8_t{0}));
    if (it != pairs.end() && it->first == codePoint) return it->second;
    return -1;
}

// Writes the shortest form: U+2502 becomes E2 94 82. The code point is not checked, so surrogates
// and values past U+10FFFF are for the caller to keep out.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// pos must be inside the text on entry, as the lead byte is read without a check. Each call moves
// pos forward by at least one, so a loop over the text ends.
char32_t DecodeUtf8(std::string_view text, std::size_t& pos) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(pos);
    int extra = lead < 0x80             ? 0
                : (lead & 0xE0) == 0xC0 ? 1
                : (lead & 0xF0) == 0xE0 ? 2
                : (lead & 0xF8) == 0xF0 ? 3
                                        : -1;
    // The whole sequence must fit: a three-byte lead at position 1 of a 3-byte text needs position
    // 3 and is refused.
    if (extra < 0 || pos + extra >= text.size() + (extra == 0 ? 1 : 0)) {
        if (extra == 0) return text[pos++] & 0x7F;
        ++pos;
        return 0xFFFD;
    }
    // The shift leaves the payload bits of the lead byte: 1Fh, 0Fh or 07h for one, two or three
    // bytes to follow.
    char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        // Only the lead is consumed here, so a character after a broken sequence is kept: C3 41
        // gives U+FFFD, then 'A'.
        if ((byte(pos + i) & 0xC0) != 0x80) {
            ++pos;
            return 0xFFFD;
        }
        // Each following byte adds six bits: C3 A9 gives (3 << 6) | 29h = E9h.
        cp = (cp << 6) | (byte(pos + i) & 0x3F);
    }
    // Overlong forms, UTF-16 surrogates and code points past U+10FFFF are
    // malformed too: an overlong NUL must not pass for a 00h byte.
    static constexpr char32_t Least[] = {0, 0x80, 0x800, 0x10000};
    // Least is the smallest value that needs this many bytes: C0 80 decodes to 0, below 80h, and
    // is refused.
    if (cp < Least[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
        ++pos;
        return 0xFFFD;
    }
    pos += extra + 1;
    return cp;
}

std::string Cp437ToUtf8(std::uint8_t byte) {
    std::string out;
    AppendUtf8(out, Cp437ToUnicode[byte]);
    return out;
}

// Byte 00h comes out as a space, so converting back gives 20h for it.
std::string Cp437ToUtf8(std::string_view bytes) {
    std::string out;
    for (unsigned char b : bytes) AppendUtf8(out, Cp437ToUnicode[b]);
    return out;
}

// ASCII control characters become '?' here, line feeds included, because the table holds pictures
// at those bytes. Malformed input gives one '?' for each byte skipped.
std::string Utf8ToCp437(std::string_view utf8) {
    std::string out;
    for (std::size_t pos = 0; pos < utf8.size();) {
        int b = UnicodeToCp437(DecodeUtf8(utf8, pos));
        out += b < 0 ? '?' : static_cast<char>(b);
    }
    return out;
}

// Empty and pure ASCII input give false. A lone 82h, é in code page 437, cannot start a sequence
// and gives false too.
bool IsUtf8Text(std::string_view bytes) {
    bool beyondAscii = false;
    for (std::size_t pos = 0; pos < bytes.size();) {
        std::size_t start = pos;
        char32_t cp = DecodeUtf8(bytes, pos);
        // A genuine U+FFFD takes three bytes; a malformed sequence gives it for one.
        if (cp == 0xFFFD && pos - start == 1) return false;
        beyondAscii |= cp >= 0x80;
    }
    return beyondAscii;
}

std::string Utf8TextToCp437(std::string_view utf8) {
    std::string out;
    for (std::size_t pos = 0; pos < utf8.size();) {
        char32_t cp = DecodeUtf8(utf8, pos);
        // Control characters must bypass the reverse lookup, which does not have them; this keeps
        // line ends and tabs intact.
        if (cp < 0x80) {
            out += static_cast<char>(cp);
            continue;
        }
        // A picture glyph is found here: U+263A becomes byte 01h.
        int b = UnicodeToCp437(cp);
        out += b < 0 ? '?' : static_cast<char>(b);
    }
    return out;
}

}  // namespace platform
